#pragma once

#include "tarvos/game/Base.h"

namespace tarvos::data
{
	class Animation;
}

namespace tarvos::game
{
	// The clock of an animation a map object plays: a loop runs while time < duration and pauses from
	// duration to duration + loopDelay. It never ends by itself; its owner removes it after the
	// definition's loops. Random draws use the base library's 15-bit generator, in a fixed order.
	class Animation : public Base
	{
	public:
		// Not owned; null until bound, and after loading until the owner finds the definition again.
		data::Animation* animationData = nullptr;
		float time = 0.0f;
		float speed = 1.0f;
		// Left before the first loop starts.
		float delay = 0.0f;
		// Length of the pause after the current loop.
		float loopDelay = 0.0f;
		// Loops completed, each with its pause.
		int currentLoop = 0;

		Animation() = default;
		~Animation() override;

		dstr getClassName() const override { return "tarvos::game::Animation"; }
		dstr getTypeName() const override { return "tarvos::game::Animation"; }
		darray<strova::Variable*> getVariables() override;

		// Speed, start time, delay and first loop pause drawn from the definition, in that order.
		void _applyDataDefaults() override;

		// A draw in [min, max): min + r x (max - min) x 2^-30 with r from two 15-bit results; min, and no
		// draw, when min >= max.
		static float _randomIn(float min, float max);

	protected:
		// Points every definition pointer of the animation at the definition, then binds it as a map thing
		// does and advances by 0.
		void _bind(data::Animation* definition);
		void _advance() override;
	};
} // namespace tarvos::game
