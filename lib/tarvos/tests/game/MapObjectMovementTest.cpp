/*
 * Checks the walking of map objects: how paths are built, how advance() turns time into distance,
 * and what happens to facing, jump height and leftover time. An object follows the positions of
 * its path one by one; positionCenter moves smoothly, while mapPosition changes only when a
 * position is reached. timeBudget starts at the time given to advance() and is charged only for
 * segments that are completed. Most expected numbers rest on a base speed of 230 units per second.
 * DefinitionWorld supplies the definitions, the map and a prepared answer for path searches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ludra/pather/Path.h"
#include "support/DefinitionWorld.h"
#include "support/LogCapture.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/MapObject.h"

// Walking, jumping and turning of map objects.
namespace tarvos::test
{
	namespace
	{
		using ludra::Direction;
		using ludra::Position2;

		// A path from the start through the positions, owned by the caller until handed over.
		ludra::pather::Path* pathThrough(const Position2& start, const std::vector<Position2>& positions)
		{
			// The path is built from pointers, so each position is copied to the heap. The list
			// must not be empty, because its last entry becomes the target.
			darray<Position2*> owned;
			for (const Position2& position : positions)
			{
				owned.add(new Position2(position));
			}
			return new ludra::pather::Path(start, positions.back(), owned);
		}

		// Copies the positions still ahead, so a list compares by value; an object without a path
		// gives an empty one.
		std::vector<Position2> positionsOf(const game::MapObject& object)
		{
			std::vector<Position2> result;
			if (object.path != nullptr)
			{
				for (const Position2* position : object.path->positions)
				{
					result.push_back(*position);
				}
			}
			return result;
		}

		class MapObjectMovementTest : public ::testing::Test
		{
		protected:
			DefinitionWorld world;

			// Bound to "crate" (speed 1, four directions) at the position, on the world's map.
			std::unique_ptr<game::MapObject> standing(const Position2& at, const dstr& definition = "crate")
			{
				auto object = std::make_unique<game::MapObject>();
				object->_setMap(this->world.map());
				object->setDataObject(this->world.mapObject(definition));
				object->setMapPosition(at);
				return object;
			}
		};
	} // namespace

	TEST_F(MapObjectMovementTest, StepsSpendTheBudgetOnlyWhenAPositionIsReached)
	{
		// One call of advance() and the state expected after it. Positions are absolute, not
		// relative to the step before.
		struct Step
		{
			float time;
			float x;
			float y;
			Position2 mapPosition;
			float budgetLeft;
			bool moving;
		};
		struct Case
		{
			const char* what;
			Direction toward;
			int distance;
			std::function<void(game::MapObject&)> setUp;
			std::vector<Step> steps;
		};
		// In the first case 0.05 s covers 11.5 units; no position is reached, so the budget stays
		// at 0.05. The next 0.1 s needs 0.05 s for the other 11.5 units and keeps 0.05. In the
		// second case the object walks at 138 per second, 13.8 units in 0.1 s, but the last 9.2
		// units cost 9.2 / 230 = 0.04 s, which leaves 0.06.
		const std::vector<Case> cases = {
		    {"23 units right at 230 per second",
		     Direction::Right,
		     23,
		     [](game::MapObject&) {},
		     {{0.05f, 11.5f, 0.0f, Position2(0, 0), 0.05f, true}, {0.1f, 23.0f, 0.0f, Position2(23, 0), 0.05f, false}}},
		    {"down at the direction factor 0.6; the 9.2 units left charged at 230",
		     Direction::Down,
		     23,
		     [](game::MapObject&) { game::MapObject::directionSpeedFactors[Direction::Down] = 0.6f; },
		     {{0.1f, 0.0f, 13.8f, Position2(0, 0), 0.1f, true}, {0.1f, 0.0f, 23.0f, Position2(0, 23), 0.06f, false}}},
		    {"forced speed 2 over own 0.5",
		     Direction::Right,
		     46,
		     [](game::MapObject& o)
		     {
			     o.moveSpeed = 0.5f;
			     // The forced speed replaces the own one: 2 times 230 is 460 per second, so 0.05 s
			     // covers 23 units.
			     o.forceMoveSpeed = 2.0f;
		     },
		     {{0.05f, 23.0f, 0.0f, Position2(0, 0), 0.05f, true}, {0.1f, 46.0f, 0.0f, Position2(46, 0), 0.05f, false}}},
		    {"own speed 0.5 times the definition's; the 11.5 units left charged at 115",
		     Direction::Left,
		     23,
		     [](game::MapObject& o) { o.moveSpeed = 0.5f; },
		     {{0.1f, -11.5f, 0.0f, Position2(0, 0), 0.1f, true}, {0.25f, -23.0f, 0.0f, Position2(-23, 0), 0.15f, false}}},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			auto object = standing(Position2(0, 0));
			c.setUp(*object);
			object->move(c.toward, c.distance, Direction::None);
			for (const Step& step : c.steps)
			{
				object->advance(step.time);
				EXPECT_NEAR(object->positionCenter.x, step.x, 1e-4);
				EXPECT_NEAR(object->positionCenter.y, step.y, 1e-4);
				EXPECT_EQ(object->mapPosition, step.mapPosition);
				EXPECT_NEAR(object->timeBudget, step.budgetLeft, 1e-6);
				EXPECT_EQ(object->isMoving(), step.moving);
			}
			EXPECT_EQ(object->path, nullptr);
			// The factors are static and shared by all objects, so the 0.6 for Down must not reach
			// the next case.
			game::MapObject::directionSpeedFactors.clear();
		}
	}

	TEST_F(MapObjectMovementTest, CurrentSpeedPerDirection)
	{
		auto object = standing(Position2(0, 0), "runner");
		game::MapObject::directionSpeedFactors[Direction::Up] = 0.6f;
		game::MapObject::directionSpeedFactors[Direction::Down] = 0.6f;
		// The runner's 115 is half of 230. With the factor 0.6, Up gives 69; UpLeft has no entry
		// of its own and stays at 115.
		EXPECT_FLOAT_EQ(object->getCurrentSpeed(Direction::Right), 115.0f);
		EXPECT_FLOAT_EQ(object->getCurrentSpeed(Direction::Up), 69.0f);
		EXPECT_FLOAT_EQ(object->getCurrentSpeed(Direction::UpLeft), 115.0f);
		object->forceMoveSpeed = 2.0f;
		// The forced 2 takes the place of the runner's half, but the direction factor still
		// applies: 2 * 230 * 0.6 = 276.
		EXPECT_FLOAT_EQ(object->getCurrentSpeed(Direction::Down), 276.0f);
	}

	TEST_F(MapObjectMovementTest, PathBuilders)
	{
		auto object = standing(Position2(10, 10));
		// Set beforehand to show that a new path clears an earlier jump.
		object->jumpMaxHeight = 30;
		// The y axis points down, so three units up and right lead from (10, 10) to (13, 7).
		object->move(Direction::UpRight, 3, Direction::Left);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(13, 7)}));
		EXPECT_EQ(object->path->start, Position2(10, 10));
		EXPECT_EQ(object->path->target, Position2(13, 7));
		EXPECT_EQ(object->pathDirection, Direction::Left);
		EXPECT_EQ(object->jumpMaxHeight, 0);
		// Four directions only: the diagonal is named by its horizontal part.
		EXPECT_EQ(object->direction, Direction::Right);
		object->clearPath();

		// The start is the floor of the actual position.
		object->positionCenter = mvec2(4.7f, -2.3f);
		// 4.7 and -2.3 are floored to 4 and -3, and adding (-4, 2) gives the target (0, -1).
		object->moveFor(Position2(-4, 2), Direction::None);
		EXPECT_EQ(object->path->start, Position2(4, -3));
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(0, -1)}));
		object->clearPath();

		object->movePath({Position2(5, 0), Position2(5, 5), Position2(9, 5)}, Direction::Up);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(5, 0), Position2(5, 5), Position2(9, 5)}));
		EXPECT_EQ(object->path->target, Position2(9, 5));
		ludra::pather::Path* before = object->path;
		// An empty list is ignored: the path being walked and its final facing both stay.
		object->movePath({}, Direction::Down);
		EXPECT_EQ(object->path, before);
		EXPECT_EQ(object->pathDirection, Direction::Up);
	}

	TEST_F(MapObjectMovementTest, SeveralPositionsPassedInOneStepAndTheFinalFacingAppliedOnce)
	{
		auto object = standing(Position2(0, 0));
		// Three segments of 23 units, 0.1 s each. A step of 0.25 s completes two of them and goes
		// 11.5 units into the third; that part is not charged, so 0.05 s remains.
		object->movePath({Position2(23, 0), Position2(23, 23), Position2(0, 23)}, Direction::Up);
		EXPECT_EQ(object->direction, Direction::Right);
		object->advance(0.25f);
		EXPECT_EQ(object->mapPosition, Position2(23, 23));
		EXPECT_EQ(object->direction, Direction::Left);
		EXPECT_EQ(object->pathDirection, Direction::Up);
		EXPECT_NEAR(object->timeBudget, 0.05f, 1e-6);
		EXPECT_NEAR(object->positionCenter.x, 23.0f - 11.5f, 1e-4);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(0, 23)}));
		// The last 11.5 units cost 0.05 s of the full second. On arrival the centre is set exactly
		// on the position.
		object->advance(1.0f);
		EXPECT_EQ(object->mapPosition, Position2(0, 23));
		EXPECT_EQ(object->positionCenter, mvec2(0.0f, 23.0f));
		EXPECT_EQ(object->direction, Direction::Up);
		EXPECT_EQ(object->pathDirection, Direction::None);
		EXPECT_EQ(object->path, nullptr);
		EXPECT_NEAR(object->timeBudget, 0.95f, 1e-5);
		// Turned by hand to show that the final facing, already used and reset to None, is not
		// applied again.
		object->direction = Direction::Left;
		object->advance(1.0f);
		EXPECT_EQ(object->direction, Direction::Left);

		// Without a final facing the last walking direction stays.
		object->move(Direction::Right, 5, Direction::None);
		object->advance(1.0f);
		EXPECT_EQ(object->direction, Direction::Right);
		// A standing object leaves the whole budget.
		object->advance(0.3f);
		// Each advance() sets the budget anew instead of adding to what was left before.
		EXPECT_EQ(object->timeBudget, 0.3f);
	}

	TEST_F(MapObjectMovementTest, NewPathFinishesTheSegmentInProgressFirst)
	{
		auto object = standing(Position2(0, 0));
		object->move(Direction::Right, 23, Direction::None);
		// Halfway, at 11.5 of 23 units, so the segment to (23, 0) is in progress when the new
		// paths arrive.
		object->advance(0.05f);
		// A new path that does not start with the position being walked to gets it in front.
		object->movePath({Position2(50, 50)}, Direction::None);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(23, 0), Position2(50, 50)}));
		EXPECT_EQ(object->direction, Direction::Right);
		// One that starts with it keeps its own positions.
		object->movePath({Position2(23, 0), Position2(23, 9)}, Direction::None);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(23, 0), Position2(23, 9)}));
		// A new path without positions takes it alone.
		object->_setPath(new ludra::pather::Path(Position2(0, 0), Position2(0, 0), {}), Direction::Up);
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(23, 0)}));
		object->advance(1.0f);
		EXPECT_EQ(object->mapPosition, Position2(23, 0));
		// The facing given with the empty path is applied once the kept segment ends.
		EXPECT_EQ(object->direction, Direction::Up);
		// No path at all stops the object where it stands.
		object->move(Direction::Down, 23, Direction::None);
		object->advance(0.05f);
		// Unlike an empty path, a null one drops the segment in progress as well, and its facing
		// is not used.
		object->_setPath(nullptr, Direction::Left);
		EXPECT_EQ(object->path, nullptr);
		EXPECT_NEAR(object->positionCenter.y, 11.5f, 1e-4);
		EXPECT_EQ(object->direction, Direction::Down);
	}

	TEST_F(MapObjectMovementTest, PositionAlreadyStoodOnIsReachedAtOnce)
	{
		auto object = standing(Position2(5, 5));
		// A distance of zero still makes a path with one position, so the object counts as moving
		// until the next advance().
		object->move(Direction::Right, 0, Direction::Left);
		ASSERT_TRUE(object->isMoving());
		object->advance(0.1f);
		EXPECT_FALSE(object->isMoving());
		// A segment of no length costs nothing, so the comparison can be exact.
		EXPECT_EQ(object->timeBudget, 0.1f);
		EXPECT_EQ(object->direction, Direction::Left);

		object->movePath({Position2(5, 5), Position2(28, 5)}, Direction::None);
		object->advance(0.15f);
		EXPECT_FALSE(object->isMoving());
		EXPECT_EQ(object->mapPosition, Position2(28, 5));
		// Only the 23 units to (28, 5) are charged, 0.1 of the 0.15 s.
		EXPECT_NEAR(object->timeBudget, 0.05f, 1e-6);
	}

	TEST_F(MapObjectMovementTest, ZeroSpeedNeverArrivesAndNeverDividesByZero)
	{
		auto object = standing(Position2(0, 0));
		object->moveSpeed = 0.0f;
		object->move(Direction::Right, 10, Direction::None);
		object->advance(1.0f);
		EXPECT_TRUE(object->isMoving());
		EXPECT_EQ(object->positionCenter, mvec2(0.0f, 0.0f));
		// No position is reached, so the whole second stays in the budget.
		EXPECT_EQ(object->timeBudget, 1.0f);
	}

	TEST_F(MapObjectMovementTest, MoveToAsksTheRunningMapsPathGraph)
	{
		support::LogCapture log;
		auto object = standing(Position2(10, 10));
		// The object already stands there: no search is made, and the wanted facing is not stored.
		object->moveTo(Position2(10, 10), Direction::Left);
		EXPECT_TRUE(DefinitionWorld::pathSearches.empty());
		EXPECT_EQ(object->pathDirection, Direction::None);

		// The prepared result for the next search, which serves that one search only. The searches
		// themselves are recorded as "from>to".
		DefinitionWorld::nextPath = pathThrough(Position2(10, 10), {Position2(20, 10), Position2(20, 30)});
		object->jumpMaxHeight = 12;
		object->moveTo(Position2(20, 30), Direction::Up);
		EXPECT_EQ(DefinitionWorld::pathSearches, (darray<dstr>{"10,10>20,30"}));
		EXPECT_EQ(positionsOf(*object), (std::vector<Position2>{Position2(20, 10), Position2(20, 30)}));
		EXPECT_EQ(object->jumpMaxHeight, 0);
		// 0.02 s at 230 per second is 4.6 units, which puts the centre at 14.6, between two
		// positions.
		object->advance(0.02f);

		// No way there: a warning, and the object stops between positions.
		object->moveTo(Position2(99, 99), Direction::Up);
		EXPECT_EQ(object->path, nullptr);
		EXPECT_NEAR(object->positionCenter.x, 14.6f, 1e-4);
		// The search starts from the last position reached, (10, 10), not from the centre at 14.6.
		EXPECT_EQ(log.lines("tarvos"), (std::vector<dstr>{"WARNING: Could not find path from '10,10' to '99,99'!"}));
	}

	TEST_F(MapObjectMovementTest, JumpArc)
	{
		auto object = standing(Position2(0, 100));
		object->setHeight(50.0f);
		// The resting value, with the height already set, against which the arc is measured.
		const float plain = object->getY();
		object->move(Direction::Right, 46, Direction::None);
		// Has to come after move(), which sets the jump height to 0.
		object->jumpMaxHeight = 40;
		EXPECT_TRUE(object->isJumping());
		// At the start of the way the arc is still at zero, although the object counts as jumping.
		EXPECT_EQ(object->getY(), plain);
		object->advance(0.1f);
		ASSERT_NEAR(object->positionCenter.x, 23.0f, 1e-4);
		// At 23 of 46 units the sine reaches 1, so the object is the full 40 units higher; up
		// means a smaller y.
		EXPECT_NEAR(object->getY(), plain - 40.0f, 1e-3);
		object->advance(0.05f);
		// 34.5 of 46 units is three quarters of the way: the sine of 135 degrees is about 0.707, a
		// lift of about 28.3.
		EXPECT_NEAR(object->getY(), plain - 40.0f * (float)std::sin(M_PI * 34.5 / 46.0), 1e-3);
		object->advance(0.1f);
		EXPECT_FALSE(object->isMoving());
		EXPECT_FALSE(object->isJumping());
		// Landing leaves the height set; the jump is over because there is no path any more.
		EXPECT_EQ(object->jumpMaxHeight, 40);
		EXPECT_EQ(object->getY(), plain);
		// The ground position is what the z-order uses.
		EXPECT_EQ(object->getZOrder(), 100);
	}

	TEST_F(MapObjectMovementTest, TurnToward)
	{
		auto cook = standing(Position2(100, 100));
		cook->direction = Direction::Right;
		auto above = standing(Position2(100, 40));
		EXPECT_EQ(cook->turnToward(above.get()), Direction::Up);
		EXPECT_EQ(cook->direction, Direction::Up);
		auto beside = standing(Position2(100, 100));
		// Without any offset to go by, the object turns Down.
		EXPECT_EQ(cook->turnToward(beside.get()), Direction::Down);
		EXPECT_EQ(cook->direction, Direction::Down);
		// The z-order counts, not the map position.
		beside->offsetZ = -20;
		beside->positionCenter.x = 100.9f;
		EXPECT_EQ(cook->turnToward(beside.get()), Direction::Up);

		auto runner = standing(Position2(0, 0), "runner");
		auto corner = standing(Position2(-30, 30));
		EXPECT_EQ(runner->turnToward(corner.get()), Direction::DownLeft);
		// From (100, 100) the corner lies 130 to the left and 70 up. With four directions that
		// becomes Left, while the runner above may face a diagonal.
		EXPECT_EQ(cook->turnToward(corner.get()), Direction::Left);
	}

	TEST_F(MapObjectMovementTest, RemainingWay)
	{
		auto object = standing(Position2(0, 0));
		EXPECT_EQ(object->calcRemainingPathLength(), 0.0f);
		EXPECT_EQ(object->calcRemainingPathDistance(), Position2(0, 0));
		// The segments are 50 (30 and 40 at a right angle), 40 and 30 long. The distance adds up
		// the absolute steps of each axis, 30 + 0 + 30 and 40 + 40 + 0, so walking back does not
		// cancel out.
		object->movePath({Position2(30, 40), Position2(30, 0), Position2(0, 0)}, Direction::None);
		EXPECT_FLOAT_EQ(object->calcRemainingPathLength(), 50.0f + 40.0f + 30.0f);
		EXPECT_EQ(object->calcRemainingPathDistance(), Position2(60, 80));
		// Both ways of rounding give (2, 3) here, which leaves 28 and 37 to the first position.
		object->positionCenter = mvec2(2.9f, 3.9f);
		// Floor for the length, truncation for the distance; the same away from zero.
		EXPECT_FLOAT_EQ(object->calcRemainingPathLength(), std::sqrt(28.0f * 28.0f + 37.0f * 37.0f) + 70.0f);
		EXPECT_EQ(object->calcRemainingPathDistance(), Position2(28 + 30, 37 + 40));
		// Below zero they differ: the floor is -1, so the length counts 31 and 41, while
		// truncation gives 0 and the distance counts 30 and 40.
		object->positionCenter = mvec2(-0.5f, -0.5f);
		EXPECT_FLOAT_EQ(object->calcRemainingPathLength(), std::sqrt(31.0f * 31.0f + 41.0f * 41.0f) + 70.0f);
		EXPECT_EQ(object->calcRemainingPathDistance(), Position2(30 + 30, 40 + 40));
	}
} // namespace tarvos::test
