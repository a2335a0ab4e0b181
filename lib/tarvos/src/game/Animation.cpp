/*
 * Runs the clock of an animation: binding a definition draws a random speed, start time, start
 * delay and loop pause, and each advance then moves the clock and counts finished loops. _bind
 * sets animationData before Base::setDataObject calls back into _applyDataDefaults, which reads
 * it. The time passed to advance arrives in timeBudget.
 */
#include "tarvos/game/Animation.h"

#include <cmath>

#include "dorvik/Random.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/data/Animation.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<Animation> registration("tarvos::game::Animation");
	}

	Animation::~Animation() = default;

	darray<strova::Variable*> Animation::getVariables()
	{
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(time));
		variables.add(STROVA_VARIABLE(speed));
		variables.add(STROVA_VARIABLE(delay));
		variables.add(STROVA_VARIABLE(loopDelay));
		variables.add(STROVA_VARIABLE(currentLoop));
		return variables;
	}

	float Animation::_randomIn(float min, float max)
	{
		// Equal bounds draw nothing; the range is half-open.
		return dorvik::randomFloat(min, max);
	}

	void Animation::_bind(data::Animation* definition)
	{
		this->animationData = definition;
		this->setDataObject(definition);
		// When no start delay was drawn, this zero step wraps a start time that already lies past
		// the first period.
		this->advance(0.0f);
	}

	void Animation::_applyDataDefaults()
	{
		const data::Animation* definition = this->animationData;
		if (definition == nullptr)
		{
			return;
		}
		if (definition->speedVariance > 0.0f)
		{
			// A variance of 0.2 gives a speed from 0.8 up to 1.2.
			this->speed = 1.0f + _randomIn(-definition->speedVariance, definition->speedVariance);
		}
		if (definition->startVariance > 0.0f && definition->duration > 0.0f)
		{
			this->time = definition->duration * _randomIn(0.0f, definition->startVariance);
		}
		this->delay = _randomIn(definition->minDelay, definition->maxDelay);
		this->loopDelay = _randomIn(definition->minLoopDelay, definition->maxLoopDelay);
	}

	void Animation::_advance()
	{
		const data::Animation* definition = this->animationData;
		// Inert until its definition is found again.
		if (definition == nullptr)
		{
			return;
		}
		// The delay is counted in scaled time: 0.3 left and a step of 0.5 move the clock by 0.2.
		float step = this->speed * this->timeBudget;
		if (this->delay > 0.0f)
		{
			if (this->delay > step)
			{
				this->delay -= step;
				this->timeBudget = 0.0f;
				return;
			}
			step -= this->delay;
			this->delay = 0.0f;
		}
		this->time += step;
		float period = definition->duration + this->loopDelay;
		// A drawn negative pause can make the period non-positive, and an infinite clock never gets
		// below it: either ends the wrapping, which otherwise would not end.
		while (period > 0.0f && this->time >= period && this->time - period < this->time)
		{
			// One long step can finish several loops, and each draws a new pause: with duration 1
			// and no pauses, a time of 2.5 becomes 0.5 and adds two loops.
			this->time -= period;
			this->currentLoop += 1;
			this->loopDelay = _randomIn(definition->minLoopDelay, definition->maxLoopDelay);
			period = definition->duration + this->loopDelay;
		}
	}
} // namespace tarvos::game
