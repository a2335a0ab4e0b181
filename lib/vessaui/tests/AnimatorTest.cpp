/*
 * Checks how an Animator computes its value, advances its timer, waits, expires and reads its
 * properties. Tests of the formula use a free animator on the stack, set its timer and call
 * _calculateValue directly. Tests of behaviour over time attach the fixture's animator to an
 * object at x = 20 and call step, which updates the dataset and then drains its event queue into
 * the shared events list. The numbers rest on the defaults: speed 1, amplitude 0.5 and one period,
 * so x rises by 0.5 in one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dorvik/Random.h"
#include "support/TestAnimator.h"
#include "support/UiFixture.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

using vessaui::Animator;

namespace
{
	// Shared by the tests because the callback is a plain function without a fixture to write to;
	// SetUp empties it.
	std::vector<std::string> events;

	void recordEvent(vessaui::EventArgs* args)
	{
		events.push_back(args->type);
	}

	// An object at x = 20 holding a test animator, both registered in a dataset so that the
	// animator's events are queued.
	class AnimatorTest : public support::UiTest
	{
	protected:
		vessaui::Dataset* dataset = nullptr;
		vessaui::Object* object = nullptr;
		support::TestAnimator* animator = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			events.clear();
			this->dataset = new vessaui::Dataset("menu");
			this->object = new vessaui::Object("object");
			this->object->setX(20.0f);
			this->dataset->registerObjects(this->object, true);
			this->animator = new support::TestAnimator("animator");
			this->animator->registerEvent(vessaui::Event::AnimationExpired, new vessaui::CallbackEvent(&recordEvent));
			this->animator->registerEvent(vessaui::Event::AnimationDelayExpired, new vessaui::CallbackEvent(&recordEvent));
		}
		void TearDown() override
		{
			// An animator that was not attached has no dataset and is deleted here. An attached
			// one is left to the dataset, since deleting it twice would be an error.
			if (this->animator->getDataset() == nullptr)
			{
				delete this->animator;
			}
			delete this->dataset;
			support::UiTest::TearDown();
		}

		// Attaches the animator to the object (its offset becomes the object's x) and registers it.
		void attach() { this->object->registerChild(this->animator); }

		// One update of the tree and a drain of the queue.
		void step(float dt)
		{
			// Events raised during the update wait in the queue, so the callbacks run only in the
			// second call.
			this->dataset->update(dt);
			this->dataset->processEvents();
		}
	};

	float customValue(Animator*, float time)
	{
		// Takes the plain timer: at 0.125 s it gives 12.5, and the offset of 10 makes that 22.5.
		// Neither speed nor amplitude scales it.
		return time * 100.0f;
	}
} // namespace

TEST_F(AnimatorTest, ValueFunctionsOverOnePeriod)
{
	struct Case
	{
		const Animator::AnimationFunction& function;
		float values[4];
	};
	// Amplitude 2, offset 10, speed 2 (a period of 0.5 s), read at 0, 1/4, 1/2 and 3/4 of a period.
	const Case cases[] = {
	    {Animator::AnimationFunction::Linear, {10.0f, 10.5f, 11.0f, 11.5f}},
	    {Animator::AnimationFunction::Sine, {10.0f, 12.0f, 10.0f, 8.0f}},
	    {Animator::AnimationFunction::SineAbs, {10.0f, 12.0f, 10.0f, 12.0f}},
	    {Animator::AnimationFunction::Square, {12.0f, 12.0f, 8.0f, 8.0f}},
	    {Animator::AnimationFunction::Saw, {10.0f, 11.0f, 8.0f, 9.0f}},
	    {Animator::AnimationFunction::Triangle, {10.0f, 12.0f, 10.0f, 8.0f}},
	    {Animator::AnimationFunction::Custom, {10.0f, 22.5f, 35.0f, 47.5f}},
	};
	for (const Case& c : cases)
	{
		support::TestAnimator animator("a");
		animator.setAnimationFunction(c.function);
		animator.setAmplitude(2.0f);
		animator.setOffset(10.0f);
		animator.setSpeed(2.0f);
		// Endless, so that no reading is changed by the animator expiring.
		animator.setPeriods(-1.0f);
		animator.setCustomFunction(&customValue);
		for (int i = 0; i < 4; ++i)
		{
			// Each i is a quarter of the 0.5 s period. At i = 3 the timer is 0.375: linear gives
			// 10 + 2 * 2 * 0.375 = 11.5, and sine is at its low point, 10 - 2 = 8.
			animator.setTimer(i * 0.125f);
			EXPECT_NEAR(animator._calculateValue(), c.values[i], 0.0001f) << c.function.getName() << " at " << i << "/4";
		}
	}
}

TEST_F(AnimatorTest, MultiplierGrowsTheAmplitudePerPeriod)
{
	support::TestAnimator animator("a");
	animator.setProperty("amplitude", "2");
	animator.setProperty("offset", "10");
	animator.setProperty("speed", "2");
	animator.setProperty("periods", "-1");
	animator.setProperty("multiplier", "1");
	// The linear part is 0.25 * speed 2 * amplitude 2 = 1; grown by 1.5 and added to the offset it
	// gives 11.5.
	animator.setTimer(0.25f);
	// v = 1 after half a period; one period passed grows it by (2 * 0.25 * 1 + 1).
	EXPECT_FLOAT_EQ(animator._calculateValue(), 11.5f);
}

TEST_F(AnimatorTest, CustomWithoutAFunctionIsTheOffset)
{
	support::TestAnimator animator("a");
	animator.setProperty("function", "custom");
	animator.setOffset(3.0f);
	animator.setTimer(0.5f);
	EXPECT_EQ(animator._calculateValue(), 3.0f);
}

TEST_F(AnimatorTest, NoiseStaysWithinItsBoundsForASeededRun)
{
	support::TestAnimator animator("a");
	animator.setProperty("function", "noise");
	animator.setAmplitude(2.0f);
	animator.setSpeed(2.0f);
	animator.setOffset(10.0f);
	animator.setPeriods(-1.0f);
	// The seed makes the run repeatable; the second loop seeds again and must draw the same 200
	// values in the same order.
	dorvik::srand(1234);
	std::vector<float> first;
	for (int i = 0; i < 200; ++i)
	{
		float value = animator._calculateValue();
		// The noise reaches amplitude * speed = 4 to either side of the offset 10, with the upper
		// bound left out.
		EXPECT_GE(value, 6.0f);
		EXPECT_LT(value, 14.0f);
		first.push_back(value);
	}
	// Guards against a constant value, which would pass the bounds and the repeat.
	EXPECT_NE(*std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()));
	dorvik::srand(1234);
	for (float expected : first)
	{
		EXPECT_EQ(animator._calculateValue(), expected) << "the same seed gives the same run";
	}
	// The product is now -4, and the result is exactly 10 + 4 rather than a random value.
	animator.setAmplitude(-2.0f);
	EXPECT_EQ(animator._calculateValue(), 14.0f) << "a negative range gives its magnitude";
}

TEST_F(AnimatorTest, DiscreteStepSnapsDownward)
{
	struct Case
	{
		float offset;
		float value;
	};
	// With amplitude 0 the value is the offset alone. Rounding goes down, not towards zero: -3
	// becomes -10, while exact multiples such as 30 and -10 stay.
	const Case cases[] = {{-3.0f, -10.0f}, {27.0f, 20.0f}, {30.0f, 30.0f}, {0.0f, 0.0f}, {-10.0f, -10.0f}};
	for (const Case& c : cases)
	{
		support::TestAnimator animator("a");
		animator.setProperty("discrete_step", "10");
		animator.setAmplitude(0.0f);
		animator.setOffset(c.offset);
		EXPECT_EQ(animator._calculateValue(), c.value) << c.offset;
	}
}

TEST_F(AnimatorTest, DefaultsRiseByHalfInOneSecondAndExpireOnce)
{
	this->attach();
	EXPECT_EQ(this->animator->getOffset(), 20.0f) << "the offset is taken from the object when attached";
	this->step(0.5f);
	EXPECT_FLOAT_EQ(this->object->getX(), 20.25f);
	this->step(0.5f);
	EXPECT_FLOAT_EQ(this->object->getX(), 20.5f);
	EXPECT_TRUE(this->animator->isExpired());
	// Two more steps after expiry must neither write the object nor queue the event again, hence
	// two writes and one event in all.
	this->step(0.5f);
	this->step(0.5f);
	EXPECT_FLOAT_EQ(this->object->getX(), 20.5f);
	EXPECT_EQ(events, (std::vector<std::string>{"AnimationExpired"}));
	EXPECT_EQ(this->animator->writes, 2);
}

TEST_F(AnimatorTest, ResetOnExpireReturnsToTheOffsetInTheExpiringStep)
{
	this->animator->setResetOnExpire(true);
	this->attach();
	this->step(0.6f);
	EXPECT_FLOAT_EQ(this->object->getX(), 20.3f);
	// The timer passes the end at 1.2 s, so this step writes the offset 20 directly; the end value
	// 20.5 is not shown first.
	this->step(0.6f);
	EXPECT_FLOAT_EQ(this->object->getX(), 20.0f);
}

TEST_F(AnimatorTest, DelayHoldsTheAnimatorAndSpillsItsRest)
{
	this->animator->setProperty("delay", "2");
	this->attach();
	// Three steps use up 1.5 of the 2 seconds; the timer stays at 0 and the object is not written.
	for (int i = 0; i < 3; ++i)
	{
		this->step(0.5f);
		EXPECT_EQ(this->animator->writes, 0) << "step " << i;
		EXPECT_EQ(this->animator->getTimer(), 0.0f);
	}
	// The delay ends exactly here with no time left over, so the single write shows the start
	// value and the timer still reads 0.
	this->step(0.5f);
	EXPECT_EQ(events, (std::vector<std::string>{"AnimationDelayExpired"}));
	EXPECT_EQ(this->animator->writes, 1);
	EXPECT_EQ(this->object->getX(), 20.0f);
	EXPECT_EQ(this->animator->getTimer(), 0.0f);
	this->step(0.5f);
	EXPECT_FLOAT_EQ(this->animator->getTimer(), 0.5f);

	support::TestAnimator spill("spill");
	spill.setDelay(0.3f);
	// The delay takes 0.3 of the 0.5 seconds; the remaining 0.2 goes to the timer in the same
	// update and is what getTimeDelta reports.
	spill.update(0.5f);
	EXPECT_FLOAT_EQ(spill.getTimer(), 0.2f);
	EXPECT_FLOAT_EQ(spill.getTimeDelta(), 0.2f);
}

TEST_F(AnimatorTest, InheritValueTakesTheObjectsValueWhenTheDelayEnds)
{
	this->animator->setDelay(1.0f);
	this->animator->setProperty("target", "100");
	this->attach();
	// Moved after attaching, so an offset of 60 can only have been read when the delay ended. The
	// amplitude is then worked out again as 100 - 60 = 40.
	this->object->setX(60.0f);
	this->step(1.0f);
	EXPECT_EQ(this->animator->getOffset(), 60.0f);
	EXPECT_EQ(this->animator->getAmplitude(), 40.0f);
	this->step(1.0f);
	EXPECT_FLOAT_EQ(this->object->getX(), 100.0f);
}

TEST_F(AnimatorTest, TargetWrittenBeforeAttachingEndsExactlyThere)
{
	this->animator->setProperty("target", "100");
	EXPECT_TRUE(this->animator->isInheritValue());
	this->attach();
	// The target is turned into an amplitude when the offset is known: 100 - 20 = 80, which one
	// period at speed 1 adds in full.
	EXPECT_EQ(this->animator->getAmplitude(), 80.0f);
	this->step(0.5f);
	this->step(0.5f);
	EXPECT_FLOAT_EQ(this->object->getX(), 100.0f);
}

TEST_F(AnimatorTest, EndlessAnimatorsNeverExpire)
{
	this->animator->setProperty("periods", "-1");
	this->attach();
	for (int i = 0; i < 10; ++i)
	{
		this->step(1.0f);
	}
	EXPECT_FALSE(this->animator->isExpired());
	EXPECT_TRUE(events.empty());
	// Ten seconds at 0.5 a second add 5 to the starting 20, well past the single default period.
	EXPECT_FLOAT_EQ(this->object->getX(), 25.0f);
}

TEST_F(AnimatorTest, NegativeAccelerationStopsTheAnimatorForever)
{
	this->animator->setProperty("acceleration", "-1");
	this->attach();
	for (int i = 0; i < 4; ++i)
	{
		// Each step takes 0.25 off the speed of 1, so four steps bring it to 0. The later steps
		// must not push it below, and a stopped animator does not count as expired.
		this->step(0.25f);
	}
	EXPECT_EQ(this->animator->getSpeed(), 0.0f);
	for (int i = 0; i < 20; ++i)
	{
		this->step(0.25f);
	}
	EXPECT_EQ(this->animator->getSpeed(), 0.0f);
	EXPECT_FALSE(this->animator->isExpired());
	EXPECT_TRUE(events.empty());
}

TEST_F(AnimatorTest, PropertiesClampTheirValues)
{
	struct Case
	{
		const char* property;
		const char* written;
		const char* read;
		const char* readAs;
	};
	// A row may write one name and read another, which shows how they are linked: peak_to_peak is
	// twice the amplitude, time is 1 / speed (4 gives 0.25), and func and function name the same
	// value. Speed has a small positive floor, and a discrete_step of 0.5 is cut to 0, while the
	// timer may be negative.
	const Case cases[] = {
	    {"speed", "0", "speed", "0.000001"},
	    {"speed", "-5", "speed", "0.000001"},
	    {"speed", "3", "speed", "3.000000"},
	    {"periods", "-1", "periods", "-1.000000"},
	    {"peak_to_peak", "10", "amplitude", "5.000000"},
	    {"peak_to_peak", "10", "peak_to_peak", "10.000000"},
	    {"time", "4", "speed", "0.250000"},
	    {"delay", "-3", "delay", "0.000000"},
	    {"discrete_step", "0.5", "discrete_step", "0"},
	    {"discrete_step", "-4", "discrete_step", "0"},
	    {"discrete_step", "3", "discrete_step", "3"},
	    {"timer", "-2", "timer", "-2.000000"},
	    {"function", "sine_abs", "func", "sine_abs"},
	    {"func", "triangle", "function", "triangle"},
	    {"reset_on_expire", "1", "reset_on_expire", "1"},
	};
	for (const Case& c : cases)
	{
		support::TestAnimator animator("a");
		EXPECT_TRUE(animator.setProperty(c.property, c.written)) << c.property;
		EXPECT_EQ(animator.getProperty(c.read), c.readAs) << c.property << "=" << c.written;
	}
}

TEST_F(AnimatorTest, RefusedPropertyValuesWarn)
{
	support::TestAnimator animator("a");
	animator.setProperty("speed", "2");
	// A refused time still counts as handled and returns true, leaving the speed as it was; an
	// unknown function name returns false.
	EXPECT_TRUE(animator.setProperty("time", "0"));
	EXPECT_TRUE(animator.setProperty("time", "-1"));
	EXPECT_EQ(animator.getSpeed(), 2.0f);
	EXPECT_EQ(this->uiLinesWith("WARNING: Cannot set \"time\" to 0 or less.").size(), 2u);
	EXPECT_FALSE(animator.setProperty("function", "bounce"));
	EXPECT_EQ(animator.getProperty("function"), "linear");
	EXPECT_EQ(this->uiLinesWith("WARNING: 'function=' does not support value 'bounce'.").size(), 1u);
	EXPECT_TRUE(animator.setProperty("reset", "1"));
	// Reading the old name logs a warning of its own, without the equals sign that marks a write.
	EXPECT_EQ(animator.getProperty("reset"), "1");
	EXPECT_EQ(this->uiLinesWith("WARNING: 'reset=' is deprecated. Use 'reset_on_expire=' instead.").size(), 1u);
	EXPECT_EQ(this->uiLinesWith("WARNING: 'reset' is deprecated. Use 'reset_on_expire' instead.").size(), 1u);
	EXPECT_EQ(animator.getProperty("time"), "") << "\"time\" only writes";
}

TEST_F(AnimatorTest, DisabledAnimatorsNeitherCountNorWrite)
{
	this->attach();
	this->animator->setEnabled(false);
	this->step(0.5f);
	EXPECT_EQ(this->animator->getTimer(), 0.0f);
	EXPECT_EQ(this->animator->writes, 0);
	EXPECT_FALSE(this->animator->isAnimated());
	EXPECT_FALSE(this->animator->isWaitingAnimation());
	// A disabled animator counts as expired, so nothing that waits for it to finish is held up.
	EXPECT_TRUE(this->animator->isExpired());
}

TEST_F(AnimatorTest, ResetShowsTheStartValueAtOnce)
{
	this->attach();
	this->step(0.5f);
	this->step(0.5f);
	// The animator has expired at x = 20.5; reset writes the offset to the object itself, without
	// another step, and sets it running again.
	this->animator->reset();
	EXPECT_EQ(this->animator->getTimer(), 0.0f);
	EXPECT_EQ(this->object->getX(), 20.0f);
	EXPECT_TRUE(this->object->isAnimated());
}

TEST_F(AnimatorTest, WaitingAndAnimatedStates)
{
	this->animator->setDelay(1.0f);
	this->attach();
	EXPECT_FALSE(this->animator->isAnimated());
	EXPECT_TRUE(this->animator->isWaitingAnimation());
	// The object answers for its animator: during the delay it is waiting but not animated.
	EXPECT_FALSE(this->object->isAnimated());
	EXPECT_TRUE(this->object->isWaitingAnimation());
	this->step(1.0f);
	EXPECT_TRUE(this->animator->isAnimated());
	EXPECT_TRUE(this->object->isAnimated());
}

TEST_F(AnimatorTest, DescriptionsFollowTheBaseObjects)
{
	darray<vessaui::PropertyDescription> descriptions = this->animator->getPropertyDescriptions();
	ASSERT_EQ(descriptions.size(), 22);
	// Indices 0 to 5 belong to the base object, so 6 is the first of the animator's own. Adding or
	// moving a description shifts these positions.
	EXPECT_EQ(descriptions[6].getName(), "function");
	EXPECT_EQ(descriptions[6].getType(), vessaui::PropertyDescription::Type::Enum);
	EXPECT_EQ(descriptions[17].getName(), "discrete_step");
	EXPECT_EQ(descriptions[17].getType(), vessaui::PropertyDescription::Type::Int);
	EXPECT_EQ(descriptions[21].getName(), "time");
}
