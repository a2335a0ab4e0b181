#pragma once

#include "dorvik/Vector2.h"
#include "tarvos/data/Base.h"

namespace tarvos::data
{
	// The definition of something shown with an image.
	class Viewable : public Base
	{
	public:
		dstr imageName;
		// Added to the thing's centre position when it is shown.
		mvec2 offset;
		float baseScale = 1.0f;

		Viewable() = default;
		~Viewable() override;

		dstr getClassName() const override { return "tarvos::data::Viewable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.Viewable"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.Viewable.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
