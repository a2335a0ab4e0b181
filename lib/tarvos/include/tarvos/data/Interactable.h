#pragma once

#include "tarvos/data/MapObject.h"

namespace tarvos::data
{
	// The definition of a map object the player can activate. Scripts see only what a map object has.
	class Interactable : public MapObject
	{
	public:
		dstr activationSoundName;

		Interactable() = default;
		~Interactable() override;

		dstr getClassName() const override { return "tarvos::data::Interactable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.Interactable"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.Interactable.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
