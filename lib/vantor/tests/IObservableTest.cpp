/*
 * Checks the native observable without any script: animate calls turn their arguments into
 * animator timing, updateAnimators runs the animators in list order and writes through the
 * setters, and stop calls or expiry take them out again. An animator is linked to its crate in the
 * first update after it was made, not when it is created. The crate's list is the state that the
 * tests share with the code under test, and a journal on the crate records setter calls where
 * order or absence matters. Step lengths are chosen so that the expected values can be worked out
 * by hand.
 */
#include "vantor/IObservable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "support/Observables.h"
#include "vantor/IObservableAnimator.h"

namespace
{
	using Function = vantor::IObservable::AnimationFunction;
	using support::Crate;

	// An X animator of the game's own, which the X stop rule reaches too.
	class BouncyX : public vantor::animator::X
	{
	};

	// Keeps the list order, so the result can be compared with the order in which the animators
	// were made.
	std::vector<std::string> classNames(Crate& crate)
	{
		std::vector<std::string> names;
		for (vantor::IObservableAnimator* animator : crate.getAnimators())
		{
			names.push_back(std::string(static_cast<vessaui::Animator*>(animator)->getClassName()));
		}
		return names;
	}
} // namespace

TEST(IObservableTest, AnimateSetsTheTimingByThePeriodRule)
{
	struct Case
	{
		const char* name;
		float speed, periodStart, periodLength, delay;
		float expectedSpeed, expectedPeriods, expectedTimer, expectedDelay;
	};
	// With a length of 0 or more, speed becomes speed * length and periods become start + length:
	// speed 3, start 0.5, length 2 give 6 and 2.5. With a negative length the speed is kept and
	// periods are -1, whatever the size of the negative number. The timer is start divided by the
	// resulting speed, so start 1 at speed 4 gives 0.25. Speeds of 0 or below end at 0.000001,
	// which is also why a length of 0 yields that speed.
	const Case cases[] = {
	    {"one period at 2 per second", 2.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f},
	    {"two periods from phase 0.5", 3.0f, 0.5f, 2.0f, 0.25f, 6.0f, 2.5f, 0.5f / 6.0f, 0.25f},
	    {"endless", 2.0f, 0.0f, -1.0f, 0.0f, 2.0f, -1.0f, 0.0f, 0.0f},
	    {"endless from phase 1", 4.0f, 1.0f, -3.0f, 0.0f, 4.0f, -1.0f, 0.25f, 0.0f},
	    {"no period at all", 2.0f, 0.0f, 0.0f, 0.0f, 0.000001f, 0.0f, 0.0f, 0.0f},
	    {"speed 0", 0.0f, 0.0f, 1.0f, 0.0f, 0.000001f, 1.0f, 0.0f, 0.0f},
	    {"negative speed, endless", -5.0f, 0.0f, -1.0f, 0.0f, 0.000001f, -1.0f, 0.0f, 0.0f},
	    {"negative delay", 1.0f, 0.0f, 1.0f, -3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Crate crate;
		vantor::animator::X* animator = crate.animateX(10.0f, 5.0f, c.speed, Function::Sine, c.periodStart, c.periodLength, c.delay);
		ASSERT_EQ(crate.animators.size(), 1);
		// The returned pointer is the list's own entry. It is valid until the animator is stopped
		// or expires, and the caller must not delete it.
		EXPECT_EQ(crate.animators[0], animator);
		EXPECT_EQ(animator->getOffset(), 10.0f);
		EXPECT_EQ(animator->getAmplitude(), 5.0f);
		EXPECT_EQ(animator->getAnimationFunction(), Function::Sine);
		EXPECT_FLOAT_EQ(animator->getSpeed(), c.expectedSpeed);
		EXPECT_FLOAT_EQ(animator->getPeriods(), c.expectedPeriods);
		EXPECT_FLOAT_EQ(animator->getTimer(), c.expectedTimer);
		EXPECT_FLOAT_EQ(animator->getDelay(), c.expectedDelay);
		// Not linked before the owner's next update.
		EXPECT_EQ(animator->getObservable(), nullptr);
		EXPECT_TRUE(animator->getName().empty());
	}
}

TEST(IObservableTest, EachAnimateMakesItsOwnPropertyClass)
{
	Crate crate;
	crate.animateX(0, 0, 1);
	crate.animateY(0, 0, 1);
	crate.animateWidth(0, 0, 1);
	crate.animateHeight(0, 0, 1);
	crate.animateScaleX(0, 0, 1);
	crate.animateScaleY(0, 0, 1);
	crate.animatePivotX(0, 0, 1);
	crate.animatePivotY(0, 0, 1);
	crate.animateAngle(0, 0, 1);
	crate.animateZOrder(0, 0, 1);
	crate.animateRed(0, 0, 1);
	crate.animateGreen(0, 0, 1);
	crate.animateBlue(0, 0, 1);
	crate.animateAlpha(0, 0, 1);
	// The list order equals the call order, so this one comparison covers both the class behind
	// each method and that new animators go to the end.
	EXPECT_EQ(classNames(crate), (std::vector<std::string>{"X", "Y", "Width", "Height", "ScaleX", "ScaleY", "PivotX", "PivotY", "Angle",
	                                                       "ZOrder", "Red", "Green", "Blue", "Alpha"}));
}

TEST(IObservableTest, OnePeriodAnimationWritesItsFinalValueAndGoesInTheUpdateItExpires)
{
	Crate crate;
	// The 77 must be gone after the first step: the animation starts from its offset of 10 and not
	// from the value it finds.
	crate.x = 77.0f;
	// Each step moves the value by amplitude * speed * time = 5 * 2 * 0.125 = 1.25, from 10 up to
	// 15.
	vantor::animator::X* animator = crate.animateX(10.0f, 5.0f, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
	// Four steps of 1/8 s make the half second the one period at speed 2 takes.
	const float expected[] = {11.25f, 12.5f, 13.75f, 15.0f};
	for (int step = 0; step < 4; ++step)
	{
		SCOPED_TRACE(step);
		crate.updateAnimators(0.125f);
		EXPECT_FLOAT_EQ(crate.x, expected[step]);
		// The animator is deleted in the fourth update, so its pointer may be used in the first
		// three passes only.
		if (step < 3)
		{
			ASSERT_EQ(crate.animators.size(), 1);
			EXPECT_EQ(animator->getObservable(), &crate);
			EXPECT_TRUE(crate.isAnimated());
		}
	}
	EXPECT_EQ(crate.animators.size(), 0);
	EXPECT_FALSE(crate.isAnimated());
	EXPECT_FALSE(crate.isWaitingAnimation());
}

TEST(IObservableTest, ZeroLengthAnimationNeverWritesAndGoesAtTheNextUpdate)
{
	Crate crate;
	std::vector<std::string> journal;
	crate.journal = &journal;
	crate.x = 77.0f;
	// A length of 0 gives 0 periods, so the animator has expired before it ran. The update removes
	// it without calling a setter, and x keeps its 77.
	crate.animateX(10.0f, 5.0f, 2.0f, Function::Linear, 0.0f, 0.0f, 0.0f);
	EXPECT_FALSE(crate.isWaitingAnimation());
	crate.updateAnimators(0.125f);
	EXPECT_EQ(crate.x, 77.0f);
	EXPECT_TRUE(journal.empty());
	EXPECT_EQ(crate.animators.size(), 0);
}

TEST(IObservableTest, EndlessAnimationRunsUntilStopped)
{
	Crate crate;
	crate.animateX(0.0f, 1.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	// Forty steps of 0.5 s are 20 s, or 20 periods at speed 1. The linear function goes on growing
	// past one period and does not wrap, hence the expected 20.
	for (int step = 0; step < 40; ++step)
	{
		crate.updateAnimators(0.5f);
	}
	ASSERT_EQ(crate.animators.size(), 1);
	EXPECT_FLOAT_EQ(crate.x, 20.0f);
	crate.animateStopX();
	EXPECT_EQ(crate.animators.size(), 0);
}

TEST(IObservableTest, ColourAndZOrderValuesAreCutNotClamped)
{
	struct Case
	{
		float value;
		int red;
		int zOrder;
	};
	// The fraction goes first, toward zero, and then the low 8 bits are kept for the colours:
	// 300.7 becomes 300 and then 300 - 256 = 44, while -2.7 becomes -2 and then 256 - 2 = 254. The
	// z order takes the cut number as it is.
	const Case cases[] = {
	    {300.7f, 44, 300}, {256.0f, 0, 256}, {255.9f, 255, 255}, {-1.0f, 255, -1}, {-0.9f, 0, 0}, {-2.7f, 254, -2}, {127.5f, 127, 127},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.value);
		Crate crate;
		// Amplitude 0: the value is the offset.
		crate.animateRed(c.value, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		crate.animateGreen(c.value, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		crate.animateBlue(c.value, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		crate.animateAlpha(c.value, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		crate.animateZOrder(c.value, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		// The animators are endless and have amplitude 0, so the length of this step has no
		// influence on the values.
		crate.updateAnimators(0.1f);
		EXPECT_EQ(crate.red, c.red);
		EXPECT_EQ(crate.green, c.red);
		EXPECT_EQ(crate.blue, c.red);
		EXPECT_EQ(crate.alpha, c.red);
		EXPECT_EQ(crate.zOrder, c.zOrder);
	}
}

TEST(IObservableTest, ValuesBeyondTheIntegersDoNotBreakTheCut)
{
	Crate crate;
	// C++ leaves a plain cast to int undefined for NaN and for numbers outside the int range, so
	// the outcome is pinned here. The z order ends at INT_MIN, whose low 8 bits are 0, the same
	// value that red shows for NaN.
	crate.animateRed(NAN, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	crate.animateZOrder(1e20f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	crate.updateAnimators(0.1f);
	EXPECT_EQ(crate.red, 0);
	EXPECT_EQ(crate.zOrder, INT_MIN);
}

TEST(IObservableTest, EveryPropertyClassDrivesItsOwnProperty)
{
	Crate crate;
	std::vector<std::string> journal;
	crate.journal = &journal;
	// Fourteen different numbers, so a class that drives the wrong property or a setter called
	// twice changes the journal.
	const float values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
	crate.animateX(values[0], 0, 1, Function::Linear, 0, -1);
	crate.animateY(values[1], 0, 1, Function::Linear, 0, -1);
	crate.animateWidth(values[2], 0, 1, Function::Linear, 0, -1);
	crate.animateHeight(values[3], 0, 1, Function::Linear, 0, -1);
	crate.animateScaleX(values[4], 0, 1, Function::Linear, 0, -1);
	crate.animateScaleY(values[5], 0, 1, Function::Linear, 0, -1);
	crate.animatePivotX(values[6], 0, 1, Function::Linear, 0, -1);
	crate.animatePivotY(values[7], 0, 1, Function::Linear, 0, -1);
	crate.animateAngle(values[8], 0, 1, Function::Linear, 0, -1);
	crate.animateZOrder(values[9], 0, 1, Function::Linear, 0, -1);
	crate.animateRed(values[10], 0, 1, Function::Linear, 0, -1);
	crate.animateGreen(values[11], 0, 1, Function::Linear, 0, -1);
	crate.animateBlue(values[12], 0, 1, Function::Linear, 0, -1);
	crate.animateAlpha(values[13], 0, 1, Function::Linear, 0, -1);
	crate.updateAnimators(0.1f);
	// A single update calls the setters in the order the animators were made. The float setters
	// log six decimals, the z order and colours plain integers, which shows that those values were
	// cut before the call.
	EXPECT_EQ(journal,
	          (std::vector<std::string>{"setX 1.000000", "setY 2.000000", "setWidth 3.000000", "setHeight 4.000000", "setScaleX 5.000000",
	                                    "setScaleY 6.000000", "setPivotX 7.000000", "setPivotY 8.000000", "setAngle 9.000000",
	                                    "setZOrder 10", "setRed 11", "setGreen 12", "setBlue 13", "setAlpha 14"}));
}

TEST(IObservableTest, TheLastAnimatorOfAPropertyWins)
{
	Crate crate;
	std::vector<std::string> journal;
	crate.journal = &journal;
	// A second animation of the same property does not replace the first. Both run and both write
	// in each update, so the later entry in the list has the last word; call animateStopX first to
	// have just one.
	crate.animateX(10.0f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	crate.animateX(20.0f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	crate.updateAnimators(0.1f);
	EXPECT_EQ(crate.x, 20.0f);
	EXPECT_EQ(journal, (std::vector<std::string>{"setX 10.000000", "setX 20.000000"}));
}

TEST(IObservableTest, DelayedAnimatorLeavesThePropertyAloneUntilItsDelayEnds)
{
	Crate crate;
	std::vector<std::string> journal;
	crate.journal = &journal;
	// The 3 differs from the offset of 10, so an early write during the delay would be noticed.
	crate.x = 3.0f;
	crate.animateX(10.0f, 4.0f, 1.0f, Function::Linear, 0.0f, 1.0f, 0.25f);
	// During its delay an animator counts as waiting but not as animated.
	EXPECT_FALSE(crate.isAnimated());
	EXPECT_TRUE(crate.isWaitingAnimation());
	crate.updateAnimators(0.125f);
	EXPECT_EQ(crate.x, 3.0f);
	EXPECT_TRUE(journal.empty());
	// The delay ends inside this step with nothing left of it: the start value.
	crate.updateAnimators(0.125f);
	EXPECT_EQ(journal, std::vector<std::string>{"setX 10.000000"});
	EXPECT_TRUE(crate.isAnimated());
	crate.updateAnimators(0.5f);
	// Half a second at speed 1 is half a period: 10 + 4 * 0.5 = 12.
	EXPECT_FLOAT_EQ(crate.x, 12.0f);
}

TEST(IObservableTest, InheritedValueAndTargetComeFromTheObservableWhenTheDelayEnds)
{
	Crate crate;
	crate.x = 3.0f;
	vantor::animator::X* animator = crate.animateX(0.0f, 0.0f, 1.0f, Function::Linear, 0.0f, 1.0f, 0.25f);
	// The target is given as an end value, and the amplitude is worked out from it when the delay
	// ends. Until then the start value is open.
	animator->setTarget(50.0f);
	crate.updateAnimators(0.125f);
	// Moved by someone else while the animator waits.
	crate.x = 20.0f;
	crate.updateAnimators(0.125f);
	// The offset is the 20 found at the end of the delay and not the 3 from the time of the call.
	// The amplitude is what remains to the target, 50 - 20 = 30.
	EXPECT_EQ(animator->getOffset(), 20.0f);
	EXPECT_EQ(animator->getAmplitude(), 30.0f);
	EXPECT_EQ(crate.x, 20.0f);
	crate.updateAnimators(0.5f);
	// Half of the period is done: 20 + 30 * 0.5 = 35. The next half second brings it to 50 and
	// removes the animator.
	EXPECT_FLOAT_EQ(crate.x, 35.0f);
	crate.updateAnimators(0.5f);
	EXPECT_FLOAT_EQ(crate.x, 50.0f);
	EXPECT_EQ(crate.animators.size(), 0);
}

TEST(IObservableTest, StopRemovesEveryAnimatorOfItsClassAndKeepsTheOthersInOrder)
{
	Crate crate;
	vantor::animator::X* first = crate.animateX(0, 0, 1);
	vantor::animator::Y* y = crate.animateY(0, 0, 1);
	vantor::animator::X* second = crate.animateX(0, 0, 1);
	// Added to the list by hand, after which the list owns it and the stop below deletes it. It is
	// matched as a class derived from the X animator, not by an exact type.
	BouncyX* bouncy = new BouncyX();
	crate.animators.add(bouncy);
	vantor::animator::Red* red = crate.animateRed(0, 0, 1);
	(void)first;
	(void)second;
	crate.animateStopX();
	// Both X animators and the derived one are deleted, so their pointers must not be followed any
	// more. The remaining two close up without changing places.
	ASSERT_EQ(crate.animators.size(), 2);
	EXPECT_EQ(crate.animators[0], y);
	EXPECT_EQ(crate.animators[1], red);
	// Stopping a property that has no animator leaves the list as it was.
	crate.animateStopAlpha();
	EXPECT_EQ(crate.animators.size(), 2);
	crate.animateStopY();
	crate.animateStopRed();
	EXPECT_EQ(crate.animators.size(), 0);
}

TEST(IObservableTest, DisabledAnimatorGoesAtTheNextUpdateAndASleepingOneWaits)
{
	Crate crate;
	vantor::animator::X* disabled = crate.animateX(5.0f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	vantor::animator::Y* sleeping = crate.animateY(0.0f, 1.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
	// Disabling ends an animator: the next update drops it before it writes its offset of 5.
	// Putting one to sleep just pauses it.
	disabled->setEnabled(false);
	sleeping->setAwake(false);
	crate.updateAnimators(0.5f);
	ASSERT_EQ(crate.animators.size(), 1);
	EXPECT_EQ(crate.animators[0], sleeping);
	EXPECT_EQ(crate.x, 0.0f);
	EXPECT_EQ(crate.y, 0.0f);
	// Time does not pass for a sleeping animator, so after waking it starts where it stopped. The
	// y of 0.5 below comes from the second step alone.
	EXPECT_EQ(sleeping->getTimer(), 0.0f);
	sleeping->setAwake(true);
	crate.updateAnimators(0.5f);
	EXPECT_FLOAT_EQ(crate.y, 0.5f);
}

TEST(IObservableTest, AnimatorMadeDuringAnUpdateFirstRunsInTheNextOne)
{
	// A custom value function that starts another animation of its owner while it runs.
	static Crate* owner = nullptr;
	// Static, because the custom function captures nothing and can reach the crate and the new
	// animator only through variables that outlive the call.
	static vantor::animator::Y* started = nullptr;
	Crate crate;
	owner = &crate;
	// Statics keep their value between runs of the same test in one process, so the start state is
	// set here each time.
	started = nullptr;
	vantor::animator::X* animator = crate.animateX(0.0f, 1.0f, 1.0f, Function::Custom, 0.0f, -1.0f, 0.0f);
	animator->setCustomFunction(
	    [](vessaui::Animator*, float) -> float
	    {
		    // The function runs in every update, and without this check each run would add one
		    // more animator.
		    if (started == nullptr)
		    {
			    started = owner->animateY(7.0f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		    }
		    return 0.0f;
	    });
	crate.updateAnimators(0.1f);
	ASSERT_NE(started, nullptr);
	// The list grew while the update was going through it. The new entry is kept but not run in
	// that same pass, which is why it has no observable yet and y is still 0.
	ASSERT_EQ(crate.animators.size(), 2);
	EXPECT_EQ(started->getObservable(), nullptr);
	EXPECT_EQ(crate.y, 0.0f);
	crate.updateAnimators(0.1f);
	EXPECT_EQ(crate.y, 7.0f);
	// The crate ends with this scope, so the static pointer to it is cleared.
	owner = nullptr;
}

TEST(IObservableTest, ShapeAndColourHelpersGoThroughTheGettersAndSetters)
{
	Crate crate;
	crate.x = 1.0f;
	crate.y = 2.0f;
	crate.width = 15.0f;
	// The negative height tells cutting toward zero from rounding down: half of -9 is -4.5, which
	// is cut to -4, where rounding down would give -5.
	crate.height = -9.0f;
	crate.scaleX = 0.5f;
	crate.scaleY = 2.0f;
	crate.pivotX = 3.0f;
	crate.pivotY = 4.0f;
	EXPECT_EQ(crate.getPosition(), mvec2(1.0f, 2.0f));
	EXPECT_EQ(crate.getSize(), mvec2(15.0f, -9.0f));
	EXPECT_EQ(crate.getScale(), mvec2(0.5f, 2.0f));
	EXPECT_EQ(crate.getPivot(), mvec2(3.0f, 4.0f));
	EXPECT_EQ(crate.getRect(), mrect(1.0f, 2.0f, 15.0f, -9.0f));
	// Cut toward zero.
	EXPECT_EQ(crate.getCenterX(), 7.0f);
	EXPECT_EQ(crate.getCenterY(), -4.0f);

	std::vector<std::string> journal;
	// Attached after the fields were filled and the getters checked, so the journal holds the four
	// calls from setColor alone.
	crate.journal = &journal;
	crate.setColor(vessa::Color(1, 2, 3, 4));
	EXPECT_EQ(journal, (std::vector<std::string>{"setRed 1", "setGreen 2", "setBlue 3", "setAlpha 4"}));
	EXPECT_EQ(crate.getColor(), vessa::Color(1, 2, 3, 4));
	EXPECT_EQ(crate.getLuaClassName(), "vantor.IObservable");
	EXPECT_EQ(crate.getLuaMetatableName(), "vantor.IObservable.__class_metatable");
}
