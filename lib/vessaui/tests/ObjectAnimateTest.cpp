/*
 * Drives an object's timed property changes by calling update() with chosen time steps and reading
 * the property back, so no result depends on a real clock. The animate calls append a dynamic
 * animator and leave earlier ones running, while moveY replaces the animator of its own kind.
 * update() advances the animators, writes their values into the object and then deletes those that
 * have expired. The tests therefore check the list of animators, often through classNames(), as
 * well as the property itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "vessaui/Animators.h"
#include "vessaui/Object.h"

using Function = vessaui::Animator::AnimationFunction;

namespace
{
	class ObjectAnimateTest : public support::UiTest
	{
	protected:
		vessaui::Object object = vessaui::Object("panel");
	};

	// Reduces the animators to their class names in list order, so that one comparison shows both
	// which kinds remain and how they are ordered.
	std::vector<std::string> classNames(const vessaui::Object& object)
	{
		std::vector<std::string> result;
		for (vessaui::Animator* animator : object.getDynamicAnimators())
		{
			result.push_back(animator->getClassName());
		}
		return result;
	}
} // namespace

// The stored speed is the given speed times the size of the duration, and the stored periods are
// the start plus the duration. A start of 0.25 with duration 1 gives 1.25 periods and a timer that
// already stands at 0.25, so one full period is still left to run.
TEST_F(ObjectAnimateTest, TheGeneralFamilyTurnsDurationsIntoSpeedAndPeriods)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		float speed;
		float start;
		float duration;
		float delay;
		float expectedSpeed;
		float expectedPeriods;
		float expectedTimer;
		float expectedDelay;
	};
	// Zero, NaN and negative speeds all end at the floor of 0.000001, so an animator never has a
	// speed that stands still or runs backwards. A negative duration keeps its sign in the periods
	// but not in the speed, and a negative delay becomes 0.
	const Case cases[] = {
	    {2, 0, 1, 0, 2, 1, 0, 0},
	    {2, 0, 2, 0, 4, 2, 0, 0},
	    {2, 0, -1, 0, 2, -1, 0, 0},
	    {0, 0, 1, 0, 0.000001f, 1, 0, 0},
	    {nan, 0, 1, 0, 0.000001f, 1, 0, 0},
	    {-3, 0, -1, 0, 0.000001f, -1, 0, 0},
	    {1, 0.25f, 1, 0, 1, 1.25f, 0.25f, 0},
	    {2, 0, 1, 1.5f, 2, 1, 0, 1.5f},
	    {2, 0, 1, -4, 2, 1, 0, 0},
	};
	for (const Case& c : cases)
	{
		vessaui::Animator* animator = this->object.animateX(100, 50, c.speed, Function::Linear, c.start, c.duration, c.delay);
		EXPECT_FLOAT_EQ(animator->getSpeed(), c.expectedSpeed) << c.speed << " " << c.duration;
		EXPECT_FLOAT_EQ(animator->getPeriods(), c.expectedPeriods) << c.speed << " " << c.duration;
		EXPECT_FLOAT_EQ(animator->getTimer(), c.expectedTimer) << c.start;
		EXPECT_FLOAT_EQ(animator->getDelay(), c.expectedDelay) << c.delay;
		EXPECT_FLOAT_EQ(animator->getOffset(), 100.0f);
		EXPECT_FLOAT_EQ(animator->getAmplitude(), 50.0f);
		EXPECT_EQ(animator->getParent(), &this->object);
		EXPECT_TRUE(animator->getChildren().size() == 0 && this->object.getChildAnimators().size() == 0) << "in neither child list";
	}
	// The loop never calls update(), so nothing can expire and the nine rows leave nine animators
	// of the same kind side by side.
	EXPECT_EQ(this->object.getDynamicAnimators().size(), 9) << "the general family leaves the others alone";
}

// Duration scales the speed and the periods alike, so it cancels out of the running time. Speed 2
// with duration 2 is stored as speed 4 over 2 periods, which ends after 2 / 4 = 0.5 s, just as 2
// over 1 does. What grows is the distance: 100 + 50 * 2 = 200 instead of 150.
TEST_F(ObjectAnimateTest, AnAnimationExpiresAfterOneOverSpeedWhateverItsDuration)
{
	struct Case
	{
		float duration;
		std::vector<float> xs;
	};
	// Linear from 100 by 50 per period, at speed 2: after 0.25 s and 0.5 s.
	const Case cases[] = {{1, {125, 150}}, {2, {150, 200}}};
	for (const Case& c : cases)
	{
		this->object.setX(0);
		this->object.animateX(100, 50, 2, Function::Linear, 0, c.duration, 0);
		this->object.update(0.25f);
		EXPECT_FLOAT_EQ(this->object.getX(), c.xs[0]);
		EXPECT_TRUE(this->object.hasDynamicAnimation());
		this->object.update(0.25f);
		EXPECT_FLOAT_EQ(this->object.getX(), c.xs[1]) << "the last value is written in the step it expires";
		EXPECT_FALSE(this->object.hasDynamicAnimation()) << "and it is deleted at the end of that step";
	}
	// The value 7 differs from the offset of 100, so even a single write by the animator would
	// show up here.
	this->object.setX(7);
	this->object.animateX(100, 50, 2, Function::Linear, 0, 0, 0);
	this->object.update(0.1f);
	EXPECT_EQ(this->object.getX(), 7.0f) << "a duration of 0 changes nothing";
	EXPECT_FALSE(this->object.hasDynamicAnimation());
}

// The second argument is a speed, so a move takes one over it in seconds: moveY(100, 1) is
// halfway, at 50, after 0.5 s.
TEST_F(ObjectAnimateTest, MoveYReachesItsTargetAndAReplacementStartsWhereTheOldOneWas)
{
	this->object.setY(0);
	this->object.moveY(100, 1);
	this->object.update(0.5f);
	EXPECT_FLOAT_EQ(this->object.getY(), 50.0f);
	// The replacement takes the current y of 50 as its offset and the remaining 300 - 50 = 250 as
	// its amplitude, so y does not jump. At speed 2, 0.25 s covers half of that: 50 + 125 = 175.
	this->object.moveY(300, 2);
	ASSERT_EQ(classNames(this->object), std::vector<std::string>{"MoverY"}) << "the earlier MoverY is gone";
	EXPECT_FLOAT_EQ(this->object.getDynamicAnimators()[0]->getOffset(), 50.0f);
	EXPECT_FLOAT_EQ(this->object.getDynamicAnimators()[0]->getAmplitude(), 250.0f);
	this->object.update(0.25f);
	EXPECT_FLOAT_EQ(this->object.getY(), 175.0f);
	this->object.update(0.25f);
	EXPECT_FLOAT_EQ(this->object.getY(), 300.0f);
	EXPECT_FALSE(this->object.hasDynamicAnimation());

	// The vector forms add one animator per axis, x before y. At speed 4 a single step of 0.25 s
	// completes all four.
	this->object.move(mvec2(10, 20), 4);
	this->object.scale(mvec2(2, 3), 4);
	EXPECT_EQ(classNames(this->object), (std::vector<std::string>{"MoverX", "MoverY", "ScalerX", "ScalerY"}));
	this->object.update(0.25f);
	EXPECT_EQ(this->object.getPosition(), mvec2(10, 20));
	EXPECT_EQ(this->object.getScale(), mvec2(2, 3));
}

// Alpha is still 0 when the fade out is queued, yet that fade runs down from 255. Its starting
// value must therefore not be fixed from the alpha at the time of the call.
TEST_F(ObjectAnimateTest, AFadeInFollowedByAQueuedFadeOutFrameByFrame)
{
	this->object.setAlpha(0);
	this->object.fadeAlpha(255, 2);
	this->object.fadeAlphaQueue(2, 1.5f);
	// Every 0.25 s: the fade in reaches 255 after 0.5 s; the queued fade starts at 1.5 s from 255.
	const int expected[] = {127, 255, 255, 255, 255, 255, 127, 0};
	for (int frame = 0; frame < 8; ++frame)
	{
		this->object.update(0.25f);
		EXPECT_EQ(this->object.getAlpha(), expected[frame]) << "after " << (frame + 1) * 0.25f << " s";
	}
	EXPECT_FALSE(this->object.hasDynamicAnimation());
}

// The delay is raised to 0, so the first step already counts in full: 0.25 s at speed 2 takes
// alpha from 200 to 100.
TEST_F(ObjectAnimateTest, AQueuedFadeWithANegativeDelayStartsAtOnceFromTheCurrentAlpha)
{
	this->object.setAlpha(200);
	this->object.fadeAlphaQueue(2, -1);
	EXPECT_EQ(this->object.getDynamicAnimators()[0]->getDelay(), 0.0f);
	const int expected[] = {100, 0};
	for (int frame = 0; frame < 2; ++frame)
	{
		this->object.update(0.25f);
		EXPECT_EQ(this->object.getAlpha(), expected[frame]) << "frame " << frame;
	}
	EXPECT_FALSE(this->object.hasDynamicAnimation());
	// Unlike moveY, queueing a second animator of the same kind does not remove the first.
	this->object.setAlpha(80);
	this->object.fadeAlphaQueue(1, 0);
	this->object.fadeAlphaQueue(1, 0);
	EXPECT_EQ(this->object.getDynamicAnimators().size(), 2) << "queued fades leave each other alone";
}

// The number in the name comes from a counter shared by all objects. Earlier tests may have
// advanced it, so only the difference between two names made in a row is checked.
TEST_F(ObjectAnimateTest, DynamicAnimatorNamesCountAcrossObjects)
{
	vessaui::Object other("other");
	dstr first = this->object.animateX(0, 1, 1)->getName();
	dstr second = other.animateY(0, 1, 1)->getName();
	ASSERT_TRUE(first.startsWith("dynamic_animator_"));
	// The prefix "dynamic_animator_" is 17 characters long, so the number starts at index 17.
	int number = (int)dstr(first.substr(17));
	EXPECT_EQ(second, "dynamic_animator_" + dstr(number + 1));
}

TEST_F(ObjectAnimateTest, EachStopRemovesItsKindAndKeepsTheOthersInOrder)
{
	using Make = std::function<vessaui::Animator*(vessaui::Object&)>;
	using Stop = std::function<void(vessaui::Object&)>;
	struct Case
	{
		const char* kind;
		Make make;
		Stop stop;
	};
	const Case cases[] = {
	    {"MoverX", [](vessaui::Object& o) { return o.animateX(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopX(); }},
	    {"MoverY", [](vessaui::Object& o) { return o.animateY(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopY(); }},
	    {"ScalerX", [](vessaui::Object& o) { return o.animateScaleX(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopScaleX(); }},
	    {"ScalerY", [](vessaui::Object& o) { return o.animateScaleY(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopScaleY(); }},
	    {"ResizerX", [](vessaui::Object& o) { return o.animateWidth(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopWidth(); }},
	    {"ResizerY", [](vessaui::Object& o) { return o.animateHeight(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopHeight(); }},
	    {"Rotator", [](vessaui::Object& o) { return o.animateAngle(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopAngle(); }},
	    {"PivotMoverX", [](vessaui::Object& o) { return o.animatePivotX(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopPivotX(); }},
	    {"PivotMoverY", [](vessaui::Object& o) { return o.animatePivotY(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopPivotY(); }},
	    {"RedChanger", [](vessaui::Object& o) { return o.animateRed(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopRed(); }},
	    {"GreenChanger", [](vessaui::Object& o) { return o.animateGreen(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopGreen(); }},
	    {"BlueChanger", [](vessaui::Object& o) { return o.animateBlue(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopBlue(); }},
	    {"AlphaChanger", [](vessaui::Object& o) { return o.animateAlpha(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopAlpha(); }},
	    {"ZOrderChanger", [](vessaui::Object& o) { return o.animateZOrder(0, 1, 1); }, [](vessaui::Object& o) { o.animateStopZOrder(); }},
	};
	// Two animators of the tested kind stand between an endless MoverX and an endless MoverY. The
	// stop call must remove both of them and may touch a neighbour only if it is of that same
	// kind.
	for (const Case& c : cases)
	{
		vessaui::Object target("target");
		target.animateX(0, 1, 1, Function::Sine, 0, -1);
		EXPECT_EQ(c.make(target)->getClassName(), c.kind);
		c.make(target);
		target.animateY(0, 1, 1, Function::Sine, 0, -1);
		c.stop(target);
		std::vector<std::string> left = classNames(target);
		EXPECT_EQ(std::count(left.begin(), left.end(), std::string(c.kind)), 0) << c.kind;
		// When the tested kind is MoverX or MoverY, one of the two neighbours goes as well and one
		// animator is left. For the other kinds both neighbours stay.
		EXPECT_EQ(left.size(), (std::string(c.kind) == "MoverX" || std::string(c.kind) == "MoverY") ? 1u : 2u) << c.kind;
	}

	this->object.animateX(0, 1, 1, Function::Sine, 0, -1);
	this->object.animateY(0, 1, 1, Function::Sine, 0, -1);
	this->object.animateAlpha(0, 1, 1, Function::Sine, 0, -1);
	EXPECT_EQ(this->object.animateScale(0, 1, 1, Function::Sine, 0, -1).size(), 2);
	EXPECT_EQ(classNames(this->object), (std::vector<std::string>{"MoverX", "MoverY", "AlphaChanger", "ScalerX", "ScalerY"}));
	// Ten steps of 1 s at speed 1 would end a one-period animation many times over. The duration
	// of -1 is what keeps these five alive.
	for (int frame = 0; frame < 10; ++frame)
	{
		this->object.update(1.0f);
	}
	EXPECT_EQ(this->object.getDynamicAnimators().size(), 5) << "an endless animation runs until stopped";
	this->object.scaleStop();
	EXPECT_EQ(classNames(this->object), (std::vector<std::string>{"MoverX", "MoverY", "AlphaChanger"}));
	this->object.moveStop();
	EXPECT_EQ(classNames(this->object), (std::vector<std::string>{"AlphaChanger"}));
	this->object.animateStopAll();
	EXPECT_FALSE(this->object.hasDynamicAnimation());
}
