#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"
#include "vessaui/BaseObject.h"

namespace vessaui
{
	// The child of an object that drives one value of it over time with a periodic function scaled
	// by an amplitude, shifted by an offset, optionally growing, accelerating and snapped to a step.
	// Each kind reads and writes its value through _getObjectValue and _setObjectValue.
	class Animator : public BaseObject
	{
	public:
		class AnimationFunction : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(AnimationFunction);

		public:
			static const AnimationFunction Linear;
			static const AnimationFunction Sine;
			static const AnimationFunction SineAbs;
			static const AnimationFunction Square;
			static const AnimationFunction Saw;
			static const AnimationFunction Triangle;
			static const AnimationFunction Noise;
			static const AnimationFunction Custom;
		};

		using CustomFunction = float (*)(Animator* animator, float time);

		explicit Animator(const dstr& name);
		Animator(const Animator& other) = default;

		Animator* clone() const override = 0;
		// On attachment (and, with inherit value, when the delay ends) the offset becomes the
		// object's current value.
		void notifyEvent(const dstr& type, EventArgs* args) override;
		dstr getClassName() const override { return "Animator"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		bool isAnimated() const override;
		bool isWaitingAnimation() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		// Advances the delay and the timer; the kinds write the value to the parent around it.
		void update(float timeDelta) override;

		bool isExpired() const;
		// Back to the start; an awake animator shows its start value at once.
		void reset();
		// A positive number of seconds per period; 0 or less is refused with a warning.
		void setTime(float value);
		float _calculateValue();
		// A dynamic animation, as objects and observables start one: with duration 0 or more, duration periods
		// from the phase start in 1/speed seconds; with a negative duration, until stopped; after the delay.
		void _setUpAnimation(float offset, float amplitude, float speed, const AnimationFunction& function, float start,
		                     float duration, float delay);
		// Never 0 or negative, so that the timer stays finite; a NaN fails the comparison and becomes the minimum too.
		static float _positiveSpeed(float value);

		float getTimeDelta() const { return this->timeDelta; }
		float getValue() const { return this->value; }
		AnimationFunction getAnimationFunction() const { return this->function; }
		void setAnimationFunction(const AnimationFunction& value) { this->function = value; }
		float getTimer() const { return this->timer; }
		void setTimer(float value) { this->timer = value; }
		float getDelay() const { return this->delay; }
		void setDelay(float value) { this->delay = value; }
		float getPeriods() const { return this->periods; }
		void setPeriods(float value) { this->periods = value; }
		float getAmplitude() const { return this->amplitude; }
		void setAmplitude(float value) { this->amplitude = value; }
		float getSpeed() const { return this->speed; }
		void setSpeed(float value) { this->speed = value; }
		float getOffset() const { return this->offset; }
		void setOffset(float value) { this->offset = value; }
		float getMultiplier() const { return this->multiplier; }
		void setMultiplier(float value) { this->multiplier = value; }
		float getAcceleration() const { return this->acceleration; }
		void setAcceleration(float value) { this->acceleration = value; }
		int getDiscreteStep() const { return this->discreteStep; }
		void setDiscreteStep(int value) { this->discreteStep = value; }
		bool isResetOnExpire() const { return this->resetOnExpire; }
		void setResetOnExpire(bool value) { this->resetOnExpire = value; }
		bool isInheritValue() const { return this->inheritValue; }
		void setInheritValue(bool value) { this->inheritValue = value; }
		float getTarget() const { return this->target; }
		// Also sets use target and inherit value.
		void setTarget(float value);
		bool isUseTarget() const { return this->useTarget; }
		CustomFunction getCustomFunction() const { return this->customFunction; }
		void setCustomFunction(CustomFunction value) { this->customFunction = value; }

	protected:
		float timeDelta = 0.0f;
		float value = 0.0f;
		AnimationFunction function = AnimationFunction::Linear;
		float timer = 0.0f;
		float delay = 0.0f;
		float periods = 1.0f;
		float amplitude = 0.5f;
		float speed = 1.0f;
		float offset = 0.0f;
		float multiplier = 0.0f;
		float acceleration = 0.0f;
		int discreteStep = 0;
		bool resetOnExpire = false;
		bool inheritValue = false;
		float target = 0.0f;
		bool useTarget = false;
		CustomFunction customFunction = nullptr;

		virtual float _getObjectValue() = 0;
		virtual void _setObjectValue(float value) = 0;

		// The offset (and with a target the amplitude) from the object's current value.
		void _inheritObjectValue();
		bool _isPastEnd() const;
		float _snap(float value) const;
		// The kinds' update: the value is written while animated, in the step the animator expires
		// and in the step its delay ends; a colour channel is clamped to 0..255 and written only when
		// its byte changes.
		void _updateAndWrite(float timeDelta, bool colorChannel);
	};
} // namespace vessaui
