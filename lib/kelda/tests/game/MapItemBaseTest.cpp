/*
 * Drives stations with chosen frame lengths and reads their timers, sounds and stock afterwards. A
 * frame is not treated as one step: the part left over after one point is spent on what follows
 * it, be it overprocessing, a shortened cooldown or the next execution. Speed factors scale that
 * time and are gathered from the game state, the upgradables on the map and the item sets. The
 * last tests cover the script that sends the player to work at a station. Each fixture builds its
 * own station on top of the shared kitchen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Upgradable.h"
#include "support/Kitchen.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"

// The timers every station shares: processing carried into overprocessing, the cooldown, continuous
// execution while the player stands at a generator, and the speed factors.
namespace kelda::test
{
	namespace
	{
		using game::MapItemBase;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class MapItemBaseTest : public KitchenTest
		{
		protected:
			data::MapItem* griddleData = nullptr;
			game::MapItem* griddle = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->addItem("pancake");
				// Processed at 2 s and overprocessed 1 s later, at 3 s; the expected times in the
				// table below all rest on these two points.
				this->griddleData = this->addMapItemData("griddle", "pancake", 0, 2.0f, 1.0f);
				this->griddleData->cooldownTime = 2.0f;
				this->griddleData->processedSoundName = "ding";
				this->griddleData->overprocessedSoundName = "smoke";
				this->griddle = this->addMapItem("griddle", "griddle");
				this->griddle->processing = true;
			}
		};

		// Start time, factors and frame length go in; the remaining fields describe the station
		// after that one update.
		struct TimerCase
		{
			const char* what;
			float processingSpeed;
			float overprocessingSpeed;
			float start;
			float frame;
			float expectedTime;
			darray<dstr> expectedSounds;
			float expectedCooldown;
			bool processed;
			bool overprocessed;
		};

		TEST_F(MapItemBaseTest, ProcessingCarriesTheRestOfAFrameIntoOverprocessingAtTheOtherFactor)
		{
			// With factor 2, a frame of 1.5 s reaches the 2 s point after 1 s, and the other 0.5 s
			// count at factor 1, giving 2.5. With factors 4 and 0.5 the point comes after 0.5 s,
			// and the rest adds 0.25. Going from 2.5 to 3.5 overshoots the burn point by 0.5, so
			// the cooldown of 2 s starts at 1.5.
			const TimerCase cases[] = {
			    {"process time reached mid-frame", 1.0f, 1.0f, 0.0f, 2.5f, 2.5f, {"ding"}, 0.0f, true, false},
			    {"faster processing, rest at the overprocessing factor", 2.0f, 1.0f, 0.0f, 1.5f, 2.5f, {"ding"}, 0.0f, true, false},
			    {"rest at half the overprocessing factor", 4.0f, 0.5f, 0.0f, 1.0f, 2.25f, {"ding"}, 0.0f, true, false},
			    {"not yet processed", 1.0f, 1.0f, 0.0f, 1.5f, 1.5f, {}, 0.0f, false, false},
			    {"overprocess point crossed: cooldown shortened by the overshoot",
			     1.0f,
			     1.0f,
			     2.5f,
			     1.0f,
			     3.5f,
			     {"smoke"},
			     1.5f,
			     false,
			     true},
			    {"both points in one frame", 1.0f, 1.0f, 0.0f, 3.25f, 3.25f, {"ding", "smoke"}, 1.75f, false, true},
			    {"processing factor 0 stands still", 0.0f, 1.0f, 0.5f, 3.0f, 0.5f, {}, 0.0f, false, false},
			    {"overprocessing factor 0 stands still", 1.0f, 0.0f, 2.0f, 5.0f, 2.0f, {}, 0.0f, true, false},
			    {"an empty frame changes nothing", 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, {}, 0.0f, false, false},
			};
			for (const TimerCase& c : cases)
			{
				SCOPED_TRACE(c.what);
				sounds().clear();
				// Rows that end burnt switch processing off and start a cooldown, so both are set
				// back before the next row.
				this->griddle->processing = true;
				this->griddle->cooldownTimer = 0.0f;
				this->griddle->processingTime = c.start;
				this->griddle->processingSpeed = c.processingSpeed;
				this->griddle->overprocessingSpeed = c.overprocessingSpeed;

				this->griddle->update(c.frame);

				EXPECT_FLOAT_EQ(this->griddle->processingTime, c.expectedTime);
				EXPECT_EQ(sounds(), c.expectedSounds);
				EXPECT_FLOAT_EQ(this->griddle->cooldownTimer, c.expectedCooldown);
				// Processed and overprocessed exclude each other: once the item is burnt,
				// isProcessed() answers false again.
				EXPECT_EQ(this->griddle->isProcessed(), c.processed);
				EXPECT_EQ(this->griddle->isOverprocessed(), c.overprocessed);
				// A burnt station no longer counts as cooking.
				EXPECT_EQ(this->griddle->processing, !c.overprocessed);
			}
		}

		TEST_F(MapItemBaseTest, AnOverprocessedItemKeepsCountingWithoutRestartingItsCooldown)
		{
			this->griddle->processingSpeed = 1.0f;
			this->griddle->overprocessingSpeed = 1.0f;
			this->griddle->processingTime = 2.5f;
			this->griddle->update(1.0f);
			ASSERT_FLOAT_EQ(this->griddle->cooldownTimer, 1.5f);

			// Already past the burn point, so this frame only takes 0.5 s off the cooldown and
			// plays no second sound.
			this->griddle->update(0.5f);

			EXPECT_FLOAT_EQ(this->griddle->cooldownTimer, 1.0f);
			// The burnt item keeps counting at the overprocessing factor.
			EXPECT_FLOAT_EQ(this->griddle->processingTime, 4.0f);
			EXPECT_THAT(sounds(), ElementsAre("smoke"));
		}

		TEST_F(MapItemBaseTest, NegativeFactorsFromTheGameStateStandTheTimerStill)
		{
			this->state->itemProcessingSpeed = -2.0f;
			this->griddle->processingTime = 1.0f;

			// Multiplied through, 0.5 s at -2 would turn the timer back from 1 to 0. The factor is
			// stored as it is, but the timer does not move.
			this->griddle->update(0.5f);

			EXPECT_FLOAT_EQ(this->griddle->processingSpeed, -2.0f);
			EXPECT_FLOAT_EQ(this->griddle->processingTime, 1.0f);
		}

		TEST_F(MapItemBaseTest, ProcessTimeAndOverprocessTimeOfZeroMeanNeverProcessedOrOverprocessed)
		{
			this->griddle->processingTime = 100.0f;
			// Without a process time there is no burn point either, even though the overprocess
			// time is still set and 100 s have passed.
			this->griddle->currentProcessTime = 0.0f;
			EXPECT_FALSE(this->griddle->isProcessed());
			EXPECT_FALSE(this->griddle->isOverprocessed());
			this->griddle->currentProcessTime = 2.0f;
			this->griddle->currentOverprocessTime = 0.0f;
			EXPECT_TRUE(this->griddle->isProcessed());
			EXPECT_FALSE(this->griddle->isOverprocessed());
		}

		TEST_F(MapItemBaseTest, PrepareExecuteSetsExecutingOnlyOnOkAndExecuteNeedsIt)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			this->state->finalItems = {this->item("bread")};
			this->state->inventoryLimit = 1;
			this->state->items.add(this->newItem("bread"));

			// One bread already fills the limit of 1. As executing stays false, the execute()
			// below refuses and the inventory keeps its single item.
			EXPECT_EQ(crate->prepareExecute(), MapItemBase::ExecuteResult::InventoryFull);
			EXPECT_FALSE(crate->executing);
			EXPECT_FALSE(crate->execute());
			EXPECT_EQ(this->state->items.size(), 1);

			this->state->inventoryLimit = 2;
			EXPECT_EQ(crate->prepareExecute(), MapItemBase::ExecuteResult::Ok);
			EXPECT_TRUE(crate->executing);
			EXPECT_TRUE(crate->execute());
			// A successful execution uses up the permission, so the next one needs its own
			// prepareExecute().
			EXPECT_FALSE(crate->executing);
			EXPECT_THAT(namesOf(this->state->items), ElementsAre("bread", "bread"));
		}

		TEST_F(MapItemBaseTest, ExecuteResultValuesAreNumberedInOrder)
		{
			// The numbers follow the order of declaration, so a value inserted in the middle would
			// shift those after it.
			EXPECT_EQ(
			    MapItemBase::ExecuteResult::getValues(),
			    (dmap<int, dstr>{{0, "Ok"}, {1, "Failed"}, {2, "InventoryFull"}, {3, "Cooldown"}, {4, "StockEmpty"}, {5, "StockFull"}}));
		}

		class ContinuousTest : public KitchenTest
		{
		protected:
			game::MapItemGenerator* counter = nullptr;
			game::MapItem* bin = nullptr;
			tarvos::game::MapObject* cook = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->addMapItemData("tomato_bin", "tomato", 1000);
				this->bin = this->addMapItem("bin", "tomato_bin");
				this->data.findMapItemGenerator("deli_counter")->executeSoundName = "bell";
				this->counter = this->addGenerator("counter", "deli_counter");
				this->counter->setMapPosition(ludra::Position2(3, 4));
				// Both images empty: the cooldown image is the image.
				this->counter->currentCooldownTime = 1.0f;
				this->cook = new tarvos::game::MapObject();
				this->cook->id = "cook";
				// Inside the counter's cell: 3.5 and 4.9 round down to 3 and 4, the position set
				// for the counter above.
				this->cook->positionCenter = mvec2(3.5f, 4.9f);
				this->map->addMapObject(this->cook);
				this->map->player = this->cook;
			}
		};

		TEST_F(ContinuousTest, AGeneratorExecutesOncePerFullCooldownInALongFrameWhileThePlayerStandsAtIt)
		{
			ASSERT_TRUE(this->counter->isContinuous());
			// The first cooldown ends 0.2 s into the frame and leaves 2.3 s; each execution then
			// starts a cooldown of 1 s.
			this->counter->cooldownTimer = 0.2f;

			this->counter->update(2.5f);

			// Overshoots 2.3, 1.3 and 0.3.
			EXPECT_THAT(sounds(), ElementsAre("bell", "bell", "bell"));
			EXPECT_EQ(this->bin->stockCount, 3);
			// The last overshoot of 0.3 is taken off a new cooldown of 1 s. The repeated float
			// subtraction needs a small tolerance.
			EXPECT_NEAR(this->counter->cooldownTimer, 0.7f, 1e-5f);
			EXPECT_FALSE(this->counter->executing);
		}

		TEST_F(ContinuousTest, AGeneratorWhoseCooldownEndsWhileThePlayerStandsElsewhereDoesNotExecute)
		{
			// Exactly on the edge, where the next cell begins, so the cook no longer counts as
			// standing at the counter.
			this->cook->positionCenter = mvec2(4.0f, 4.0f);
			this->counter->cooldownTimer = 0.2f;

			this->counter->update(2.5f);

			EXPECT_THAT(sounds(), IsEmpty());
			EXPECT_EQ(this->bin->stockCount, 0);
			// The timer ends at zero, not below, and no new cooldown begins without an execution.
			EXPECT_FLOAT_EQ(this->counter->cooldownTimer, 0.0f);
		}

		TEST_F(ContinuousTest, ATinyCooldownWrittenFromScriptsIsCappedPerFrameAndLoggedOnce)
		{
			// A full second would hold about 10000 cooldowns of this length, far more than one
			// frame may execute.
			this->counter->currentCooldownTime = 0.0001f;
			this->counter->cooldownTimer = 0.0001f;

			this->counter->update(1.0f);
			EXPECT_EQ(sounds().size(), MapItemBase::maxContinuousExecutions);
			// The cap left the timer at zero, so it is set again to give the second frame a
			// cooldown that can end. That frame is capped as well but adds no second warning.
			this->counter->cooldownTimer = 0.0001f;
			this->counter->update(1.0f);

			EXPECT_EQ(sounds().size(), 2 * MapItemBase::maxContinuousExecutions);
			EXPECT_EQ(this->bin->stockCount, 2 * MapItemBase::maxContinuousExecutions);
			EXPECT_THAT(this->keldaLines(),
			            ElementsAre("WARNING: MapItem 'counter' executed 100 times in one frame, the rest of the frame is dropped!"));
			EXPECT_FLOAT_EQ(this->counter->cooldownTimer, 0.0f);
		}

		TEST_F(ContinuousTest, ACooldownOfZeroOrAnImageUnlikeTheCooldownImageIsNeverContinuous)
		{
			this->counter->currentCooldownTime = 0.0f;
			EXPECT_FALSE(this->counter->isContinuous());
			this->counter->currentCooldownTime = 1.0f;
			// The images no longer match, which alone is enough to stop continuous work although
			// the cooldown is positive again.
			this->data.findMapItemGenerator("deli_counter")->cooldownImageName = "counter_cool.png";
			EXPECT_FALSE(this->counter->isContinuous());
		}

		class SpeedFactorTest : public KitchenTest
		{
		protected:
			game::Upgradable* oven = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->oven = new game::Upgradable();
				this->oven->id = "oven";
				this->oven->upgradableData = this->data.findUpgradable("oven");
				this->map->addMapObject(this->oven);
			}
		};

		TEST_F(SpeedFactorTest, FactorsMultiplyTheGameStateUpgradableAndItemSetBoostsOnce)
		{
			// storedGroups is the profile text, a set name and a group index separated by a tab.
			// The factors are written as products, so that each boost stays visible.
			struct Case
			{
				const char* what;
				int ovenLevel;
				const char* storedGroups;
				float processing;
				float overprocessing;
				size_t logLines;
			};
			// bread: the soups interchangeable (1.5 processing) and the sandwiches group chosen in the profile
			// (basic: 0.5 overprocessing; deluxe: none); the oven's second level 1.25 processing.
			const Case cases[] = {
			    {"basic group, oven level 1", 1, "sandwiches\t0", 2.0f * 1.25f * 1.5f, 3.0f * 0.5f, 0},
			    {"deluxe group", 1, "sandwiches\t1", 2.0f * 1.25f * 1.5f, 3.0f, 0},
			    {"no entry: the first group", 0, "", 2.0f * 1.5f, 3.0f * 0.5f, 0},
			    {"a stored index past the groups is held at the last", 0, "sandwiches\t7", 2.0f * 1.5f, 3.0f, 1},
			    {"a negative stored index is held at the first", 2, "sandwiches\t-1", 2.0f * 1.5f, 3.0f * 0.5f * 0.5f, 1},
			    {"an oven level outside its definition grants nothing", 5, "sandwiches\t1", 2.0f * 1.5f, 3.0f, 0},
			};
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				const size_t before = this->keldaLines().size();
				this->state->itemProcessingSpeed = 2.0f;
				this->state->itemOverprocessingSpeed = 3.0f;
				this->oven->level = c.ovenLevel;
				this->profile->values["ItemSetGroups"] = c.storedGroups;
				// Each row needs a new station, because the factors stay fixed after the first
				// update. Level, game state and profile are therefore set before it.
				auto* crate = new game::MapItem();
				crate->_setDataObject(this->data.findMapItem("bread_crate"));
				// On the kitchen's map, where the oven stands.
				crate->_setMap(this->map);

				crate->update(0.1f);
				// Computed once for the object's life.
				this->state->itemProcessingSpeed = 10.0f;
				crate->update(0.1f);

				// A second computation with the changed value of 10 would give 18.75 in the first
				// row instead of 3.75.
				EXPECT_FLOAT_EQ(crate->processingSpeed, c.processing);
				EXPECT_FLOAT_EQ(crate->overprocessingSpeed, c.overprocessing);
				// A corrected index shows up as two lines per station, counted over both updates
				// together.
				EXPECT_EQ(this->keldaLines().size() - before, c.logLines * 2);
				// The station was only told its map and never added to it, so the test deletes it.
				delete crate;
			}
		}
	} // namespace
} // namespace kelda::test

namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;

		class WorkScriptTest : public KitchenTest
		{
		protected:
			game::MapItem* crate = nullptr;
			tarvos::game::MapObject* cook = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->crate = this->addMapItem("crate", "bread_crate");
				this->crate->setMapPosition(ludra::Position2(3, 4));
				this->cook = new tarvos::game::MapObject();
				this->cook->id = "cook";
				this->map->addMapObject(this->cook);
			}
		};

		TEST_F(WorkScriptTest, TheGeneratedScriptIsTheWorkActionLineForLine)
		{
			// Compared as a whole text, so a change in spacing or line order also needs a new
			// golden file.
			EXPECT_EQ(this->crate->makeWorkScript(), dorvik::File::readWhole("golden/work_script.lua"));
		}

		TEST_F(WorkScriptTest, AnIdIsSplicedEscaped)
		{
			// The ID ends in a single backslash. Quote and backslash each get a backslash in
			// front, as the plain quote would close the Lua string early and the final backslash
			// would swallow the closing quote.
			this->crate->id = "o'brien\\";
			EXPECT_THAT(this->crate->makeWorkScript(), ::testing::HasSubstr("map:getMapObject('o\\'brien\\\\')"));
		}

		TEST_F(WorkScriptTest, ActivatingAppendsTheScriptToThePlayersInterpreter)
		{
			// Without a player there is no interpreter to take the script, so the call fails and
			// says why.
			EXPECT_FALSE(this->crate->_activate());
			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: MapItem 'crate' cannot be worked at, the map has no player!"));
			this->map->player = this->cook;
			ASSERT_NE(this->cook->interpreter, nullptr);
			// Checked beforehand, so that the scripts found at the end can only come from the
			// activation.
			EXPECT_FALSE(this->cook->interpreter->hasScripts());

			EXPECT_TRUE(this->crate->_activate());

			EXPECT_TRUE(this->cook->interpreter->hasScripts());
		}

		// The station's activation sound goes the level's way, as its work sounds do: to the map's owner.
		TEST_F(WorkScriptTest, TheActivationSoundGoesToTheLevelsOwner)
		{
			// A player is needed here as well, since activation is refused without one.
			this->map->player = this->cook;
			ASSERT_NE(this->crate->interactableData, nullptr);
			this->crate->interactableData->activationSoundName = "knock";
			sounds().clear();

			EXPECT_TRUE(this->crate->activate());

			EXPECT_THAT(sounds(), ElementsAre("knock"));
			// One successful activation leaves exactly one lock on the station.
			EXPECT_EQ(this->crate->activationLocks, 1);
		}
	} // namespace
} // namespace kelda::test
