/*
 * Turns the animation clock into a frame number and an image name. bind starts with newly drawn
 * random values, while rebind swaps the definition pointers alone, so that a loaded clock, delay
 * and loop count go on.
 */
#include "tarvos/game/FrameAnimation.h"

#include "Numbers.h"
#include "strova/Factory.h"
#include "tarvos/data/FrameAnimation.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<FrameAnimation> registration("tarvos::game::FrameAnimation");
	}

	FrameAnimation::~FrameAnimation() = default;

	void FrameAnimation::bind(data::FrameAnimation* definition)
	{
		this->frameAnimationData = definition;
		this->_bind(definition);
	}

	void FrameAnimation::rebind(data::FrameAnimation* definition)
	{
		this->frameAnimationData = definition;
		this->animationData = definition;
		this->_rebindDataObject(definition);
	}

	int FrameAnimation::getFrame() const
	{
		const data::FrameAnimation* definition = this->frameAnimationData;
		if (definition == nullptr)
		{
			return 0;
		}
		// A negative loop count runs without end; a finished animation shows frame 0.
		if (definition->loops >= 0 && this->currentLoop >= definition->loops)
		{
			return 0;
		}
		if (definition->frames <= 0 || definition->duration <= 0.0f)
		{
			return 0;
		}
		const int rest = (definition->resetFramesOnLoop ? 0 : definition->frames - 1);
		// The rest frame covers the start delay and the pause between loops.
		if (this->delay > 0.0f || this->time >= definition->duration)
		{
			return rest;
		}
		// Four frames over a duration of 2 at time 1.5 give 4 * 1.5 / 2 = frame 3.
		const int frame = detail::truncateToInt((double)definition->frames * this->time / definition->duration);
		// A clock run backwards by a negative speed would name frame -1 and below.
		if (frame < 0)
		{
			return 0;
		}
		return frame < definition->frames ? frame : rest;
	}

	dstr FrameAnimation::getImageBaseName() const
	{
		return this->frameAnimationData != nullptr ? this->frameAnimationData->imageBaseName : dstr();
	}
} // namespace tarvos::game
