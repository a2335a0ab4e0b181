#pragma once

#include "tarvos/data/Animation.h"

namespace tarvos::data
{
	// A run of numbered images "<base>.<frame>".
	class FrameAnimation : public Animation
	{
	public:
		dstr imageBaseName;
		int frames = 1;
		// The map object's direction suffix goes between the base name and the frame number.
		bool useDirection = true;
		// Frame shown in delays, loop pauses and after the last loop: 0 when set, else the last frame.
		bool resetFramesOnLoop = false;

		FrameAnimation() = default;
		~FrameAnimation() override;

		dstr getClassName() const override { return "tarvos::data::FrameAnimation"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.FrameAnimation"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.FrameAnimation.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
