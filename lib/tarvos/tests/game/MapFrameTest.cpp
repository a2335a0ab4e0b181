#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/Log.h"
#include "support/LevelFixture.h"
#include "tarvos/Interpreter.h"
#include "tarvos/tarvos.h"

// The frame of a map: objects, their interpreters and the extra ones through the consistency passes and
// the finishing step, with real map objects walking and real sequence scripts.
namespace tarvos::test
{
	namespace
	{
		using ::testing::ElementsAre;

		class MapFrameTest : public LevelTest
		{
		};

		// The events that are no object updates.
		darray<dstr> notes()
		{
			darray<dstr> result;
			for (const dstr& event : LevelTest::events())
			{
				if (!event.startsWith("a ") && !event.startsWith("b "))
				{
					result.add(event);
				}
			}
			return result;
		}

		const char* const waitForWalk = "tarvos.actions.waitWhile(moving('a'))";
	} // namespace

	TEST_F(MapFrameTest, AWalkEndingInsideTheFrameHandsTheRestToAScriptWhoseSecondWalkUsesIt)
	{
		RecordingObject* a = this->addWalker("a");
		a->move(ludra::Direction::Right, 69, ludra::Direction::None); // 0.3 s at 230 units per second
		give(a, {waitForWalk, "walk('a', 46)", waitForWalk, "note('done')"});

		this->map->update(0.5f);

		EXPECT_EQ(a->getMapPosition(), ludra::Position2(115, 0));
		EXPECT_FALSE(a->isMoving());
		EXPECT_NEAR(a->updatedTotal(), 0.5f, 1e-5f);
		EXPECT_TRUE(events().has("done"));
		EXPECT_FALSE(a->interpreter->hasScripts());
	}

	TEST_F(MapFrameTest, AFrameWithoutMovementRunsNoInterpreterInThePassesAndHandsOutTheWholeFrame)
	{
		RecordingObject* a = this->addWalker("a");
		give(a, {"note('first')", "tarvos.actions.startWaiting(0.3)", "note('after the wait')"});

		this->map->update(0.5f);

		// The object gets the whole frame before its script runs, then zero-time updates until nothing runs.
		ASSERT_GE(events().size(), 4);
		EXPECT_EQ(events()[0], "a 0.5");
		EXPECT_EQ(events()[1], "first");
		EXPECT_EQ(events()[2], "after the wait");
		for (int i = 3; i < events().size(); ++i)
		{
			EXPECT_EQ(events()[i], "a 0") << i;
		}
		EXPECT_NEAR(a->updatedTotal(), 0.5f, 1e-6f);
	}

	TEST_F(MapFrameTest, PassesThatDoNotSettleEndAfterTwentyWithOneDebugLine)
	{
		const bool savedDebug = dorvik::Log::levelDebug;
		dorvik::Log::levelDebug = true;
		RecordingObject* a = this->addWalker("a");
		// Each step of one unit ends long before the frame does and the script starts the next at once.
		a->move(ludra::Direction::Right, 1, ludra::Direction::None);
		give(a, {waitForWalk, "walk('a', 1)"}, true);

		this->map->update(0.5f);
		dorvik::Log::levelDebug = savedDebug;

		EXPECT_EQ(this->countLogged("DEBUG: Map::updateConsistentMapState() was run all 20 times!", "tarvos"), 1);
		EXPECT_GE(a->getMapPosition().x, 19);
		EXPECT_LE(a->getMapPosition().x, 21);
		// The finishing step hands out what the passes left, so the frame still adds up.
		EXPECT_NEAR(a->updatedTotal(), 0.5f, 1e-4f);
	}

	TEST_F(MapFrameTest, APausedInterpreterKeepsItsObjectsTimeAndSpendsNothing)
	{
		RecordingObject* a = this->addWalker("a");
		a->move(ludra::Direction::Right, 69, ludra::Direction::None);
		give(a, {"note('ran')"});
		a->interpreter->paused = true;

		this->map->update(0.5f);

		EXPECT_EQ(a->getMapPosition(), ludra::Position2(69, 0));
		EXPECT_FALSE(events().has("ran"));
		EXPECT_TRUE(a->interpreter->hasScripts());
		EXPECT_NEAR(a->updatedTotal(), 0.5f, 1e-5f);
	}

	TEST_F(MapFrameTest, AnObjectWhoseTopmostOwnerSleepsIsSkipped)
	{
		RecordingObject* top = this->addWalker("top");
		RecordingObject* middle = this->addWalker("middle");
		RecordingObject* bottom = this->addWalker("bottom");
		RecordingObject* free = this->addWalker("free");
		top->awake = false;
		middle->owner = top;
		bottom->owner = middle;
		for (RecordingObject* mapObject : {middle, bottom, free})
		{
			mapObject->move(ludra::Direction::Right, 23, ludra::Direction::None);
			give(mapObject, {"note('" + mapObject->id + "')"});
		}

		this->map->update(0.5f);

		EXPECT_EQ(middle->getMapPosition(), ludra::Position2(0, 0));
		EXPECT_EQ(bottom->getMapPosition(), ludra::Position2(0, 0));
		EXPECT_TRUE(middle->updates.empty());
		EXPECT_TRUE(bottom->updates.empty());
		EXPECT_EQ(free->getMapPosition(), ludra::Position2(23, 0));
		EXPECT_TRUE(events().has("free"));
		EXPECT_FALSE(events().has("middle"));
		EXPECT_FALSE(events().has("bottom"));
	}

	TEST_F(MapFrameTest, AnExtraInterpreterRunsInThePassesAfterTheObjectsAndCanStartAWalk)
	{
		RecordingObject* a = this->addWalker("a");
		a->move(ludra::Direction::Right, 23, ludra::Direction::None); // 0.1 s
		give(a, {waitForWalk, "note('object')"});
		Interpreter extra;
		extra.addScript(scriptOf({waitForWalk, "note('extra')", "walk('a', 23)"}));
		this->map->extraInterpreters.add(&extra);

		this->map->update(0.5f);
		this->map->extraInterpreters.clear();

		// The extra interpreter runs after the object's in the same pass, and its walk still moves this frame.
		EXPECT_THAT(notes(), ElementsAre("object", "extra"));
		EXPECT_EQ(a->getMapPosition(), ludra::Position2(46, 0));
		EXPECT_FALSE(extra.hasScripts());
	}

	TEST_F(MapFrameTest, AMapUpdateFromInsideOneOfItsActionsIsRefusedAndRunsNothing)
	{
		RecordingObject* a = this->addWalker("a");
		RecordingObject* b = this->addWalker("b");
		lua_register(bindra::L, "updateMap",
		             [](lua_State*) -> int
		             {
			             gameState->map->update(0.5f);
			             return 0;
		             });
		give(a, {"updateMap()", "note('a done')"});
		give(b, {"note('b')"});

		this->map->update(0.5f);

		EXPECT_EQ(this->tarvosLines("cannot be updated while one of its interpreters is executing").size(), 1);
		// The nested update ran nothing: b's script and a's updates happened once each.
		EXPECT_EQ(events().count("b"), 1);
		EXPECT_EQ(a->updates.count(0.5f), 1);
		EXPECT_TRUE(events().has("a done"));
	}

	TEST_F(MapFrameTest, ScriptsThatNeverStopRunningZeroTimeActionsAreBoundPerFrame)
	{
		const bool savedDebug = dorvik::Log::levelDebug;
		dorvik::Log::levelDebug = true;
		RecordingObject* a = this->addWalker("a");
		// One action per finishing step, for ever: the interpreter ends each run after a pass without waits.
		give(a, {"note('tick')"}, true);
		a->interpreter->looping = true;

		this->map->update(0.5f);
		dorvik::Log::levelDebug = savedDebug;

		EXPECT_EQ(this->countLogged("DEBUG: Map::finishConsistentMapState() was run all 1000 times!", "tarvos"), 1);
	}
} // namespace tarvos::test
