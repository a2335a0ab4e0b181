/*
 * Drives one numeric value of a parent object over time, as an offset plus a shaped wave. A step
 * runs through _updateAndWrite, which advances the clock in update, asks _calculateValue for the
 * result and writes it to the object. The delay is used up first; only then does the timer move,
 * and speed times timer gives the phase in periods that the wave functions and the end test share.
 * Text properties reach the same fields through one lookup table, and names it lacks go to
 * BaseObject.
 */
#include "vessaui/Animator.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "dorvik/Util.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using Type = PropertyDescription::Type;

	// These constants are matched with == in the branch chain of _calculateValue, so a new one
	// needs a branch there as well as a row in functionWords.
	const Animator::AnimationFunction Animator::AnimationFunction::Linear("Linear");
	const Animator::AnimationFunction Animator::AnimationFunction::Sine("Sine");
	const Animator::AnimationFunction Animator::AnimationFunction::SineAbs("SineAbs");
	const Animator::AnimationFunction Animator::AnimationFunction::Square("Square");
	const Animator::AnimationFunction Animator::AnimationFunction::Saw("Saw");
	const Animator::AnimationFunction Animator::AnimationFunction::Triangle("Triangle");
	const Animator::AnimationFunction Animator::AnimationFunction::Noise("Noise");
	const Animator::AnimationFunction Animator::AnimationFunction::Custom("Custom");

	namespace
	{
		// An acceleration smaller than this in size leaves the speed alone, which also keeps a
		// negative speed from being raised to 0 in update.
		const float accelerationTolerance = 0.0001f;
		// Lower bound for speeds given as text or through _setUpAnimation, which divides by the
		// speed.
		const float minimumSpeed = 0.000001f;

		struct FunctionWord
		{
			const char* word;
			const Animator::AnimationFunction* function;
		};

		const FunctionWord functionWords[] = {
		    {"linear", &Animator::AnimationFunction::Linear},    {"sine", &Animator::AnimationFunction::Sine},
		    {"sine_abs", &Animator::AnimationFunction::SineAbs}, {"square", &Animator::AnimationFunction::Square},
		    {"saw", &Animator::AnimationFunction::Saw},          {"triangle", &Animator::AnimationFunction::Triangle},
		    {"noise", &Animator::AnimationFunction::Noise},      {"custom", &Animator::AnimationFunction::Custom},
		};

		// Reverse lookup for the getters; a function that matches no row reads as an empty string.
		dstr functionText(const Animator::AnimationFunction& function)
		{
			for (const FunctionWord& entry : functionWords)
			{
				if (*entry.function == function)
				{
					return entry.word;
				}
			}
			return "";
		}

		// An unknown word logs a warning, leaves the current function in place and makes
		// setProperty answer false.
		bool setFunction(Animator* self, const dstr& value)
		{
			for (const FunctionWord& entry : functionWords)
			{
				if (value == entry.word)
				{
					self->setAnimationFunction(*entry.function);
					return true;
				}
			}
			dlog::warn(logTag, "'function=' does not support value '" + value + "'.");
			return false;
		}

		// The fractional part in [0, 1), negative values included.
		float frac(float y)
		{
			if (y < 0.0f)
			{
				// The outer fmod matters for whole negative numbers: -0.25 gives 0.75, but -1
				// gives 1 - 0 = 1, which has to wrap to 0.
				return std::fmod(1.0f - std::fmod(-y, 1.0f), 1.0f);
			}
			return std::fmod(y, 1.0f);
		}

		// Lets a setter without a result serve as a table row, which must answer true for an
		// accepted value.
		template <class F> bool store(Animator* self, F setter)
		{
			setter(self);
			return true;
		}

		const detail::PropertyTable<Animator>& properties()
		{
			// Built once, on the first lookup. "function" and "func" share their handlers, and
			// "peak_to_peak" is stored as half its value in the amplitude. A null handler marks a
			// direction the row does not serve: "time" can be written but not read here.
			static const detail::PropertyTable<Animator> table = {
			    {"function", [](Animator* self) { return functionText(self->getAnimationFunction()); }, &setFunction},
			    {"func", [](Animator* self) { return functionText(self->getAnimationFunction()); }, &setFunction},
			    {"timer", [](Animator* self) { return dstr(self->getTimer()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setTimer((float)value); }); }},
			    {"delay", [](Animator* self) { return dstr(self->getDelay()); },
			     [](Animator* self, const dstr& value)
			     { return store(self, [&](Animator* a) { a->setDelay(std::max((float)value, 0.0f)); }); }},
			    {"periods", [](Animator* self) { return dstr(self->getPeriods()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setPeriods((float)value); }); }},
			    {"amplitude", [](Animator* self) { return dstr(self->getAmplitude()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setAmplitude((float)value); }); }},
			    {"peak_to_peak", [](Animator* self) { return dstr(self->getAmplitude() * 2.0f); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setAmplitude((float)value * 0.5f); }); }},
			    {"speed", [](Animator* self) { return dstr(self->getSpeed()); },
			     [](Animator* self, const dstr& value)
			     { return store(self, [&](Animator* a) { a->setSpeed(std::max((float)value, minimumSpeed)); }); }},
			    {"offset", [](Animator* self) { return dstr(self->getOffset()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setOffset((float)value); }); }},
			    {"multiplier", [](Animator* self) { return dstr(self->getMultiplier()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setMultiplier((float)value); }); }},
			    {"acceleration", [](Animator* self) { return dstr(self->getAcceleration()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setAcceleration((float)value); }); }},
			    {"discrete_step", [](Animator* self) { return dstr(self->getDiscreteStep()); },
			     [](Animator* self, const dstr& value)
			     {
				     // Steps below 1 are stored as 0, the value _snap takes as no rounding.
				     int step = (int)value;
				     return store(self, [&](Animator* a) { a->setDiscreteStep(step < 1 ? 0 : step); });
			     }},
			    {"reset_on_expire", [](Animator* self) { return boolText(self->isResetOnExpire()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setResetOnExpire(textBool(value)); }); }},
			    {"reset",
			     [](Animator* self)
			     {
				     dlog::warn(logTag, "'reset' is deprecated. Use 'reset_on_expire' instead.");
				     return boolText(self->isResetOnExpire());
			     },
			     [](Animator* self, const dstr& value)
			     {
				     // The old name still works and sets the same field as "reset_on_expire".
				     dlog::warn(logTag, "'reset=' is deprecated. Use 'reset_on_expire=' instead.");
				     self->setResetOnExpire(textBool(value));
				     return true;
			     }},
			    {"inherit_value", [](Animator* self) { return boolText(self->isInheritValue()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setInheritValue(textBool(value)); }); }},
			    {"target", [](Animator* self) { return dstr(self->getTarget()); },
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setTarget((float)value); }); }},
			    {"time", nullptr,
			     [](Animator* self, const dstr& value) { return store(self, [&](Animator* a) { a->setTime((float)value); }); }},
			};
			return table;
		}
	} // namespace

	Animator::Animator(const dstr& name) : BaseObject(name) {}

	darray<PropertyDescription> Animator::getPropertyDescriptions() const
	{
		// Shared by all animators after the first call. The deprecated "reset" is accepted by the
		// table but not listed here, so the two lists differ on purpose of use and must be edited
		// separately.
		static const darray<PropertyDescription> all =
		    BaseObject::getPropertyDescriptions() +
		    darray<PropertyDescription>{
		        PropertyDescription("function", Type::Enum),        PropertyDescription("func", Type::Enum),
		        PropertyDescription("timer", Type::Float),          PropertyDescription("delay", Type::Float),
		        PropertyDescription("periods", Type::Float),        PropertyDescription("amplitude", Type::Float),
		        PropertyDescription("peak_to_peak", Type::Float),   PropertyDescription("speed", Type::Float),
		        PropertyDescription("offset", Type::Float),         PropertyDescription("multiplier", Type::Float),
		        PropertyDescription("acceleration", Type::Float),   PropertyDescription("discrete_step", Type::Int),
		        PropertyDescription("reset_on_expire", Type::Bool), PropertyDescription("inherit_value", Type::Bool),
		        PropertyDescription("target", Type::Float),         PropertyDescription("time", Type::Float),
		    };
		return all;
	}

	dstr Animator::getProperty(const dstr& name)
	{
		const detail::PropertyRow<Animator>* row = properties().find(name);
		// A row without a getter is treated like an unknown name and passed to the base class.
		if (row != nullptr && row->get != nullptr)
		{
			return row->get(this);
		}
		return BaseObject::getProperty(name);
	}

	bool Animator::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<Animator>* row = properties().find(name);
		if (row != nullptr && row->set != nullptr)
		{
			return row->set(this, value);
		}
		return BaseObject::setProperty(name, value);
	}

	void Animator::notifyEvent(const dstr& type, EventArgs* args)
	{
		BaseObject::notifyEvent(type, args);
		// Attaching takes over the object's value whatever inheritValue says, replacing an offset
		// set earlier. After a delay this happens again only with inheritValue, since the object
		// may have changed during the wait.
		if (type == Event::AttachedToObject || (type == Event::AnimationDelayExpired && this->inheritValue))
		{
			this->_inheritObjectValue();
		}
	}

	void Animator::_inheritObjectValue()
	{
		if (this->parent == nullptr)
		{
			return;
		}
		this->offset = this->_getObjectValue();
		this->value = this->offset;
		if (this->useTarget)
		{
			// The amplitude is the distance still to go: from 10 to a target of 50 it becomes 40,
			// so a Linear run of one period with multiplier 0 ends on 50.
			this->amplitude = this->target - this->offset;
		}
	}

	bool Animator::_isPastEnd() const
	{
		// Negative periods mean the animation has no end. The size of the speed is used, so one
		// running backwards ends too.
		return (this->periods >= 0.0f && std::fabs(this->speed) * this->timer >= this->periods);
	}

	bool Animator::isExpired() const
	{
		// A disabled animator counts as expired although no AnimationExpired event was raised for
		// it.
		return (!this->enabled || this->_isPastEnd());
	}

	bool Animator::isAnimated() const
	{
		return (this->enabled && this->delay <= 0.0f && !this->_isPastEnd());
	}

	bool Animator::isWaitingAnimation() const
	{
		// Unlike isAnimated, this stays true while the delay is still running.
		return (this->enabled && !this->_isPastEnd());
	}

	void Animator::update(float timeDelta)
	{
		this->timeDelta = timeDelta;
		BaseObject::update(timeDelta);
		if (!this->enabled)
		{
			return;
		}
		if (this->delay > 0.0f)
		{
			// With a delay of 0.3 and a step of 0.5 the delay ends at -0.2, and the remaining 0.2
			// moves the timer in this same step.
			this->delay -= timeDelta;
			if (this->delay > 0.0f)
			{
				return;
			}
			// The animator handles the event itself first, so an inherited offset is in place
			// before triggerEvent runs.
			this->notifyEvent(Event::AnimationDelayExpired, nullptr);
			this->triggerEvent(Event::AnimationDelayExpired, (void*)nullptr);
			// What the step has left after the delay.
			this->timeDelta = -this->delay;
		}
		// Taken before the timer moves, so that AnimationExpired is raised on the step that
		// crosses the end and not on each later one.
		bool expiredBefore = this->_isPastEnd();
		this->timer += this->timeDelta;
		if (std::fabs(this->acceleration) >= accelerationTolerance)
		{
			// Braking stops at 0 instead of reversing. The phase is speed times the whole timer,
			// so a new speed rescales the time already elapsed: at timer 2, going from 1 to 1.5
			// moves the phase from 2 to 3.
			this->speed = std::max(this->acceleration * this->timeDelta + this->speed, 0.0f);
		}
		if (!expiredBefore && this->_isPastEnd())
		{
			this->notifyEvent(Event::AnimationExpired, nullptr);
			this->triggerEvent(Event::AnimationExpired, (void*)nullptr);
		}
	}

	void Animator::_updateAndWrite(float timeDelta, bool colorChannel)
	{
		float delayBefore = this->delay;
		bool animatedBefore = this->isAnimated();
		// The qualified call skips virtual dispatch, so an override of update can call this method
		// without recursion.
		Animator::update(timeDelta);
		// Nothing is written while waiting or after the end, which leaves the object's value free
		// for others. The step that ends the animation still writes its final value, and so does
		// one in which the delay and the whole animation both run out.
		if (!animatedBefore && !this->isAnimated() && !(delayBefore > 0.0f && this->delay <= 0.0f))
		{
			return;
		}
		float result = this->_calculateValue();
		if (!colorChannel)
		{
			this->value = result;
			this->_setObjectValue(result);
			return;
		}
		// The clamp keeps the conversion to a byte below within range.
		result = std::min(std::max(result, 0.0f), 255.0f);
		this->value = result;
		// Channels are compared as whole bytes: a move from 127.2 to 127.9 skips the write, while
		// the value field keeps the fraction.
		if ((unsigned char)(int)result != (unsigned char)(int)this->_getObjectValue())
		{
			this->_setObjectValue(result);
		}
	}

	void Animator::reset()
	{
		this->timer = 0.0f;
		if (this->awake)
		{
			// A step of zero length applies the rewound timer at once instead of on the next
			// frame.
			this->update(0.0f);
		}
	}

	void Animator::setTime(float value)
	{
		if (value <= 0.0f)
		{
			dlog::warn(logTag, "Cannot set \"time\" to 0 or less.");
			return;
		}
		// The value is the time one period takes: 2 gives a speed of 0.5, and the phase reaches 1
		// at timer 2.
		this->speed = 1.0f / value;
	}

	void Animator::_setUpAnimation(float offset, float amplitude, float speed, const AnimationFunction& function, float start,
	                               float duration, float delay)
	{
		this->offset = offset;
		this->amplitude = amplitude;
		this->function = function;
		if (duration >= 0.0f)
		{
			// The speed is scaled by the duration, so the run takes 1 / speed however many periods
			// it covers: speed 0.5 and duration 3 give 1.5, and 3 periods pass in 2 time units.
			this->speed = Animator::_positiveSpeed(speed * duration);
			this->periods = start + duration;
		}
		else
		{
			this->speed = Animator::_positiveSpeed(speed);
			this->periods = -1.0f;
		}
		// The animation begins at the phase start.
		this->timer = start / this->speed;
		this->delay = std::max(delay, 0.0f);
	}

	float Animator::_positiveSpeed(float value)
	{
		// Zero and negative speeds, and NaN, which fails the comparison, all become the minimum.
		return (value > minimumSpeed ? value : minimumSpeed);
	}

	// The amplitude is not known yet; _inheritObjectValue works it out from the object's value, so
	// inheritance is switched on here.
	void Animator::setTarget(float value)
	{
		this->target = value;
		this->useTarget = true;
		this->inheritValue = true;
	}

	float Animator::_snap(float value) const
	{
		if (this->discreteStep > 0)
		{
			// Rounds down to a multiple of the step, also below zero: with a step of 5, 12 becomes
			// 10 and -12 becomes -15.
			return dorvik::floorFloat(value / this->discreteStep) * this->discreteStep;
		}
		return value;
	}

	float Animator::_calculateValue()
	{
		if (this->delay > 0.0f)
		{
			return this->_snap(this->offset);
		}
		float t = this->timer;
		if (this->isExpired())
		{
			if (this->resetOnExpire)
			{
				return this->_snap(this->offset);
			}
			if (this->speed != 0.0f)
			{
				// The last step usually overshoots, so the time is pulled back to the exact end:
				// speed 0.5 and 1 period give 2.
				t = this->periods / std::fabs(this->speed);
			}
		}
		float x = this->speed * t;
		float v = 0.0f;
		if (this->function == AnimationFunction::Linear)
		{
			v = x * this->amplitude;
		}
		else if (this->function == AnimationFunction::Sine)
		{
			// The phase counts full turns, so 0.25 is 90 degrees and gives the full amplitude.
			v = (float)std::sin((double)(x * 360.0f) * 0.017453292519943295) * this->amplitude;
		}
		else if (this->function == AnimationFunction::SineAbs)
		{
			v = (float)std::fabs(std::sin((double)(x * 360.0f) * 0.017453292519943295)) * this->amplitude;
		}
		else if (this->function == AnimationFunction::Square)
		{
			v = (frac(x) < 0.5f ? this->amplitude : -this->amplitude);
		}
		else if (this->function == AnimationFunction::Saw)
		{
			// Rises from 0 at phase 0 towards the amplitude, jumps to its negative at 0.5 and
			// climbs back to 0.
			v = (frac(x + 0.5f) - 0.5f) * 2.0f * this->amplitude;
		}
		else if (this->function == AnimationFunction::Triangle)
		{
			float f = frac(x);
			// The falling half, from the amplitude at 0.25 through 0 at 0.5; the other branch
			// covers the two rising quarters, for example half the amplitude at 0.125.
			if (0.25f <= f && f < 0.75f)
			{
				v = (frac(x - 0.25f) - 0.25f) * -4.0f * this->amplitude;
			}
			else
			{
				v = (frac(x + 0.5f) - 0.5f) * 4.0f * this->amplitude;
			}
		}
		else if (this->function == AnimationFunction::Noise)
		{
			float range = this->speed * this->amplitude;
			v = (range < 0.0f ? -range : dorvik::randomFloat(-range, range));
		}
		else if (this->function == AnimationFunction::Custom)
		{
			// The custom function receives the time, not the phase; without one the value stays at
			// the offset.
			v = (this->customFunction != nullptr ? this->customFunction(this, t) : 0.0f);
		}
		// The multiplier grows or shrinks the wave with each period passed: after 2 periods, 1
		// makes it three times as large and -0.5 brings it to 0. Snapping comes last, so it
		// applies to the offset too.
		return this->_snap(this->offset + (std::fabs(this->speed) * t * this->multiplier + 1.0f) * v);
	}
} // namespace vessaui
