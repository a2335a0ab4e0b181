#pragma once

#include "vessaui/Animator.h"
#include "vessaui/Object.h"

namespace support
{
	// An animator kind for the tests: it drives its parent's x with the kinds' usual update (the value
	// is written while animated, in the step it expires and in the step its delay ends) and counts
	// its writes.
	class TestAnimator : public vessaui::Animator
	{
	public:
		int writes = 0;
		// Set by the destructor, so a test can see that its owner deleted it.
		bool* deleted = nullptr;

		explicit TestAnimator(const dstr& name) : vessaui::Animator(name) {}
		~TestAnimator() override
		{
			if (this->deleted != nullptr)
			{
				*this->deleted = true;
			}
		}

		TestAnimator* clone() const override { return new TestAnimator(*this); }
		dstr getClassName() const override { return "TestAnimator"; }

		void update(float timeDelta) override
		{
			float delayBefore = this->delay;
			bool animatedBefore = this->isAnimated();
			vessaui::Animator::update(timeDelta);
			if (animatedBefore || this->isAnimated() || (delayBefore > 0.0f && this->delay <= 0.0f))
			{
				this->value = this->_calculateValue();
				this->_setObjectValue(this->value);
			}
		}

	protected:
		float _getObjectValue() override { return (this->parent != nullptr ? this->parent->getX() : 0.0f); }
		void _setObjectValue(float value) override
		{
			++this->writes;
			if (this->parent != nullptr)
			{
				this->parent->setX(value);
			}
		}
	};
} // namespace support
