#pragma once

#include "tarvos/data/Base.h"

namespace tarvos::data
{
	// The timing of an animation a map object plays; times in seconds of game time.
	class Animation : public Base
	{
	public:
		float duration = 1.0f;
		float minDelay = 0.0f;
		float maxDelay = 0.0f;
		float minLoopDelay = 0.0f;
		float maxLoopDelay = 0.0f;
		// A running instance's speed is 1 plus a draw in [-speedVariance, speedVariance) when positive.
		float speedVariance = 0.0f;
		// A running instance starts at a draw in [0, startVariance x duration) when both are positive.
		float startVariance = 0.0f;
		// Negative: without end.
		int loops = -1;

		Animation() = default;
		~Animation() override;

		dstr getClassName() const override { return "tarvos::data::Animation"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "tarvos.data.Animation"; }
		dstr getLuaMetatableName() const override { return "tarvos.data.Animation.__class_metatable"; }

		static void _registerLuaMethods();
	};
} // namespace tarvos::data
