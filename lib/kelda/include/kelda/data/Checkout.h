#pragma once

#include "tarvos/data/Interactable.h"

namespace kelda::data
{
	// The definition of a checkout: how long the cook spends there per visit.
	class Checkout : public tarvos::data::Interactable
	{
	public:
		float serveTime = 0.0f;

		Checkout() = default;
		~Checkout() override;

		dstr getClassName() const override { return "kelda::data::Checkout"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.Checkout"; }
		dstr getLuaMetatableName() const override { return "kelda.data.Checkout.__class_metatable"; }

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
