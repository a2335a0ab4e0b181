/*
 * Exercises the animators that drive a map object's ground position and height. The animate calls
 * put an animator into the object's list and return it, and update moves the listed animators on
 * by the given seconds and writes their values to the object. The tests look at the rounding of
 * written values, the timing derived from the call arguments, removal by kind and creation by
 * class name. The last one attaches the animators to a viewable that is not a map object, where
 * reads and writes must be refused with a log line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>

#include "strova/Factory.h"
#include "support/LogCapture.h"
#include "tarvos/animator/OffsetZ.h"
#include "tarvos/animator/PositionCenterX.h"
#include "tarvos/animator/PositionCenterY.h"
#include "tarvos/game/MapObject.h"

// The animators of a map object's ground position and height.
namespace tarvos::test
{
	namespace
	{
		using Function = vessaui::Animator::AnimationFunction;

		// A lamp with an id, which is not a map object.
		class Lamp : public game::Viewable
		{
		public:
			dstr getId() const override { return "lamp_3"; }
		};

		// Makes the two value hooks public through using declarations, so a test can call them
		// directly without running a frame.
		template <class K> class Open : public K
		{
		public:
			using K::_getObjectValue;
			using K::_setObjectValue;
		};
	} // namespace

	TEST(PositionAnimatorsTest, WritesCutBothCoordinatesToWholeNumbers)
	{
		struct Case
		{
			const char* what;
			std::function<void(game::MapObject&)> animate;
			mvec2 position;
			int offsetZ;
		};
		// The amplitude is 0, so the animated value stays at the offset given first. Cutting goes
		// toward zero: 100.6 becomes 100 and -7.9 becomes -7, not -8. Writing one coordinate cuts
		// the other too, so y goes from 50.7 to 50 in the first case, while the height animator
		// leaves the fractions of the position alone.
		const Case cases[] = {
		    {"x", [](game::MapObject& o) { o.animatePositionCenterX(100.6f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f); },
		     mvec2(100.0f, 50.0f), 0},
		    {"y", [](game::MapObject& o) { o.animatePositionCenterY(-7.9f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f); },
		     mvec2(20.0f, -7.0f), 0},
		    {"height", [](game::MapObject& o) { o.animateOffsetZ(-3.7f, 0.0f, 1.0f, Function::Linear, 0.0f, -1.0f); }, mvec2(20.4f, 50.7f),
		     -3},
		};
		for (const Case& c : cases)
		{
			// A new object for each case, started with fractions in both coordinates so that the
			// cut of the untouched one is visible.
			game::MapObject object;
			object.positionCenter = mvec2(20.4f, 50.7f);
			object.mapPosition = ludra::Position2(20, 50);
			c.animate(object);
			object.update(0.1f);
			EXPECT_EQ(object.positionCenter, c.position) << c.what;
			EXPECT_EQ(object.offsetZ, c.offsetZ) << c.what;
			// Neither the map position nor a path is touched.
			EXPECT_EQ(object.mapPosition, ludra::Position2(20, 50)) << c.what;
		}
	}

	TEST(PositionAnimatorsTest, ReadTheObjectsValues)
	{
		game::MapObject object;
		object.positionCenter = mvec2(3.5f, -8.25f);
		object.offsetZ = 12;
		Open<animator::PositionCenterX> x;
		Open<animator::PositionCenterY> y;
		Open<animator::OffsetZ> z;
		x.setObservable(&object);
		y.setObservable(&object);
		z.setObservable(&object);
		EXPECT_EQ(x._getObjectValue(), 3.5f);
		EXPECT_EQ(y._getObjectValue(), -8.25f);
		EXPECT_EQ(z._getObjectValue(), 12.0f);
	}

	TEST(PositionAnimatorsTest, TimingAsTheSceneFrameworkSetsItUp)
	{
		game::MapObject object;
		animator::PositionCenterX* twice = object.animatePositionCenterX(0.0f, 10.0f, 1.0f, Function::Linear, 0.0f, 2.0f, -4.0f);
		// The speed is the third argument times the sixth, here 1 * 2. The negative delay of -4
		// comes out as 0.
		EXPECT_EQ(twice->getSpeed(), 2.0f);
		EXPECT_EQ(twice->getPeriods(), 2.0f);
		EXPECT_EQ(twice->getTimer(), 0.0f);
		EXPECT_EQ(twice->getDelay(), 0.0f);
		EXPECT_EQ(twice->getAmplitude(), 10.0f);
		EXPECT_EQ(twice->getAnimationFunction(), Function::Linear);

		animator::OffsetZ* halfway = object.animateOffsetZ(5.0f, 1.0f, 0.5f, Function::Sine, 1.0f, 3.0f, 0.25f);
		// Here the speed is 0.5 * 3 = 1.5. The fifth argument is a start given in periods: it is
		// added to the count, 3 + 1 = 4, and divided by the speed for the timer, 1 / 1.5.
		EXPECT_EQ(halfway->getSpeed(), 1.5f);
		EXPECT_EQ(halfway->getPeriods(), 4.0f);
		EXPECT_FLOAT_EQ(halfway->getTimer(), 1.0f / 1.5f);
		EXPECT_EQ(halfway->getDelay(), 0.25f);
		EXPECT_EQ(halfway->getOffset(), 5.0f);

		animator::PositionCenterY* still = object.animatePositionCenterY(0.0f, 1.0f, 0.0f, Function::Linear, 2.0f, -1.0f);
		// A speed of zero is raised to a tiny positive one, which keeps the division for the timer
		// finite: 2 / 0.000001. NaN ends up at the same value below.
		EXPECT_EQ(still->getSpeed(), 0.000001f);
		EXPECT_EQ(still->getPeriods(), -1.0f);
		EXPECT_TRUE(std::isfinite(still->getTimer()));
		animator::PositionCenterY* nan = object.animatePositionCenterY(0.0f, 1.0f, NAN, Function::Linear, 0.0f, 2.0f);
		EXPECT_EQ(nan->getSpeed(), 0.000001f);
		ASSERT_EQ(object.animators.size(), 4);

		// Two periods at speed 2 take one second; the endless one stays.
		object.update(0.5f);
		EXPECT_EQ(object.animators.size(), 4);
		// Now 1.1 seconds have passed, so the first animator is finished and must have left the
		// list. From here on its pointer is only compared, not followed.
		object.update(0.6f);
		for (vantor::IObservableAnimator* animator : object.animators)
		{
			EXPECT_NE(animator, twice);
		}
		// These rounds add 10,000 seconds. At speed 0.000001 that is about 0.01 of a period, so
		// the slow animators are far from done while the one with four periods ends.
		for (int i = 0; i < 100; ++i)
		{
			object.update(100.0f);
		}
		ASSERT_GE(object.animators.size(), 1);
		// The endless animator was added third and moves to the front once the two before it are
		// gone.
		EXPECT_EQ(object.animators[0], still);
	}

	TEST(PositionAnimatorsTest, StoppingOneKindLeavesTheOthersInOrder)
	{
		game::MapObject object;
		animator::PositionCenterX* first = object.animatePositionCenterX(0.0f, 1.0f, 1.0f);
		object.animateOffsetZ(0.0f, 1.0f, 1.0f);
		animator::PositionCenterY* second = object.animatePositionCenterY(0.0f, 1.0f, 1.0f);
		object.animateOffsetZ(0.0f, 1.0f, 1.0f);
		// Comes from animateX, a different kind, so stopping PositionCenterX must not take it
		// away.
		vantor::IObservableAnimator* third = object.animateX(0.0f, 1.0f, 1.0f);
		animator::PositionCenterX* fourth = object.animatePositionCenterX(0.0f, 1.0f, 1.0f);
		// Removes both height animators although others stand between them, and the rest keep
		// their order.
		object.animateStopOffsetZ();
		EXPECT_EQ(object.animators, (darray<vantor::IObservableAnimator*>{first, second, third, fourth}));
		object.animateStopPositionCenterX();
		EXPECT_EQ(object.animators, (darray<vantor::IObservableAnimator*>{second, third}));
		object.animateStopPositionCenterY();
		EXPECT_EQ(object.animators, (darray<vantor::IObservableAnimator*>{third}));
	}

	TEST(PositionAnimatorsTest, SavedAndShownUnderTheirOwnNames)
	{
		struct Case
		{
			dstr serialised;
			dstr shown;
		};
		// The factory needs the name with its namespaces, whereas the animator side reports the
		// short one.
		const Case cases[] = {{"tarvos::animator::PositionCenterX", "PositionCenterX"},
		                      {"tarvos::animator::PositionCenterY", "PositionCenterY"},
		                      {"tarvos::animator::OffsetZ", "OffsetZ"}};
		for (const Case& c : cases)
		{
			std::unique_ptr<strova::Serializable> created(strova::Factory::create(c.serialised));
			auto* animator = dynamic_cast<vantor::IObservableAnimator*>(created.get());
			ASSERT_NE(animator, nullptr) << c.serialised;
			EXPECT_EQ(created->getClassName(), c.serialised);
			// The object has two bases that each offer getClassName, and the static type decides
			// which is called: Serializable gives the full name, vessaui::Animator the short one.
			EXPECT_EQ(static_cast<vessaui::Animator*>(animator)->getClassName(), c.shown);
			EXPECT_EQ(animator->getLuaClassName(), vantor::animator::X().getLuaClassName());
		}
	}

	TEST(PositionAnimatorsTest, AnotherObservableIsReportedAndLeftAlone)
	{
		support::LogCapture log;
		Lamp lamp;
		lamp.positionCenter = mvec2(4.0f, 5.0f);
		Open<animator::PositionCenterX> x;
		x.setObservable(&lamp);
		// A read from the wrong kind of object gives 0 and logs, and a write logs and changes
		// nothing.
		EXPECT_EQ(x._getObjectValue(), 0.0f);
		x._setObjectValue(99.0f);
		EXPECT_EQ(lamp.positionCenter, mvec2(4.0f, 5.0f));
		Open<animator::OffsetZ> z;
		z.setObservable(&lamp);
		z._setObjectValue(3.0f);
		const dstr line = "ERROR: Cannot cast IObservable 'lamp_3' to tarvos::game::MapObject!";
		// One line each for the x read, the x write and the z write, so attaching the lamp with
		// setObservable logs nothing by itself.
		EXPECT_EQ(log.lines("tarvos"), (std::vector<dstr>{line, line, line}));

		// Run by the lamp's own frame as well.
		log.clear();
		// Goes through update instead of the opened hooks. The log was cleared first, so a line
		// found afterwards must come from this part; how many there are is left open.
		lamp.animators.add(new animator::PositionCenterY());
		lamp.update(0.1f);
		EXPECT_EQ(lamp.positionCenter, mvec2(4.0f, 5.0f));
		EXPECT_FALSE(log.lines("tarvos").empty());
	}
} // namespace tarvos::test
