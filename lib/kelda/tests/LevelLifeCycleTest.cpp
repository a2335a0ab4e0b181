#include <gtest/gtest.h>

#include <memory>

#include "dorvik/File.h"
#include "kelda/data/Level.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

// A level from its name to its end: the level picks the map, the map gets the starting stock and the
// profile's steps, the start script holds the level back, and the finish decides failure.
namespace kelda::test
{
	namespace
	{
		dstr member(const char* name, const char* type, const dstr& value)
		{
			return dstr("<v name=\"") + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
		}

		dstr ints(const char* name, const darray<int>& values)
		{
			dstr text = dstr("<v name=\"") + name + "\" type=\"A1\" sub_types=\"5\">";
			for (int value : values)
			{
				text += dorvik::format("<e value=\"%d\"/>", value);
			}
			return text + "</v>";
		}

		class LevelLifeCycleTest : public StartupTest
		{
		protected:
			DataDouble data;
			ludra::Profile cook{"cook"};
			int savedStartStock = GameState::startStockCount;

			void SetUp() override
			{
				StartupTest::SetUp();
				// The kitchen map with its stations, and three levels played on it.
				support::TempDir::write("data/maps/kitchen/map.svx", dorvik::File::readWhole("maps/kitchen.svx"));
				this->writeLevel("lunch", member("startScript", "81", "start.lua") + member("finishScript", "81", "finish.lua"));
				this->writeLevel("quick", "");
				// A level whose start script plays on a map of its own before the kitchen.
				support::TempDir::write("data/maps/porch/map.svx", dorvik::File::readWhole("maps/kitchen.svx"));
				this->writeLevel("porch_first", member("startScript", "81", "start.lua") + member("startMapName", "81", "porch"));
				support::TempDir::write("data/maps/kitchen/porch_first/start.lua", "return { function() greeted = true end, }\n");
				support::TempDir::write("data/maps/kitchen/lunch/start.lua", "return { function() greeted = true end, }\n");
				// The manager answers the lookups while it loads, as in the game (the data double only copied the tree).
				dataLookup = this->manager.get();
				ASSERT_TRUE(this->manager->load());
				ludra::profile = &this->cook;
				kelda::init();
			}

			void TearDown() override
			{
				GameState::startStockCount = this->savedStartStock;
				ludra::profile = nullptr;
				this->state.reset();
				StartupTest::TearDown();
			}

			void writeLevel(const dstr& name, const dstr& members)
			{
				support::TempDir::write(("data/maps/kitchen/" + name + "/level.svx").c_str(),
				                        "<Strova version=\"3.0\"><Object name=\"kelda::data::Level\">" + member("timeLimit", "5", "90") +
				                            member("inventoryLimit", "5", "4") + members + ints("scores", {50, 100, 150}) +
				                            ints("scoreRewards", {10, 10, 10}) + "</Object></Strova>");
			}

			game::MapItem* mapItem(const char* id) const
			{
				return this->state->gameMap != nullptr ? this->state->gameMap->getTypedMapObject<game::MapItem>(id) : nullptr;
			}

			game::Item* newItem(const dstr& name)
			{
				auto* item = new game::Item();
				item->setDataObject(this->manager->findItem(name));
				return item;
			}
		};

		TEST_F(LevelLifeCycleTest, LoadingWithoutAKnownLevelIsRefused)
		{
			EXPECT_FALSE(this->state->load());
			EXPECT_EQ(this->keldaLines().back(), "ERROR: Cannot load GameState, no level name specified!");
			this->state->prepareLevel("brunch");
			EXPECT_FALSE(this->state->load());
			EXPECT_EQ(this->keldaLines().back(), "ERROR: Cannot load GameState, level 'brunch' does not exist!");
			EXPECT_EQ(this->state->level, nullptr);
			EXPECT_EQ(this->state->map, nullptr);
		}

		TEST_F(LevelLifeCycleTest, TheLevelPicksItsMapAndTheMapGetsTheStartingStockAndTheProfilesSteps)
		{
			GameState::startStockCount = 2;
			// The soups reach the crate, the shelf and the counter (cheese): the crate and the shelf swap, and
			// the sandwiches' first group, applied after them, keeps them so.
			this->cook.setMap("ItemSetInterchangeables", {{"soups", "1,0,2"}});
			this->state->prepareLevel("quick");

			ASSERT_TRUE(this->state->load());

			ASSERT_NE(this->state->level, nullptr);
			EXPECT_EQ(this->state->level->name, "quick");
			ASSERT_NE(this->state->gameMap, nullptr);
			EXPECT_EQ(this->state->gameMap->name, "kitchen");
			EXPECT_EQ(this->state->inventoryLimit, 4);
			// No start script: the level is under way at once.
			EXPECT_TRUE(this->state->levelStarted);
			// The shelf holds at most 3: it starts with 2; the crate keeps no stock.
			EXPECT_EQ(this->mapItem("shelf")->stockCount, 2);
			EXPECT_EQ(this->mapItem("crate")->stockCount, 0);
			// The stored steps swapped the soups' two stations.
			EXPECT_EQ(this->mapItem("crate")->dataName, "cheese_shelf");
			EXPECT_EQ(this->mapItem("shelf")->dataName, "bread_crate");
		}

		TEST_F(LevelLifeCycleTest, AStartScriptHoldsTheLevelUntilItsInterpreterIsReleased)
		{
			this->state->prepareLevel("lunch");
			ASSERT_TRUE(this->state->load());
			EXPECT_FALSE(this->state->levelStarted);
			this->state->interpreterInputAllowed = true;

			this->state->_runMapInitScript();

			ASSERT_NE(this->state->interpreter, nullptr);
			ASSERT_EQ(this->state->interpreter->scripts.size(), 1);
			EXPECT_EQ(this->state->interpreter->scripts[0]->filename, "data/maps/kitchen/lunch/start.lua");
			EXPECT_FALSE(this->state->interpreterInputAllowed);
			// A second call finds the interpreter there.
			tarvos::Interpreter* first = this->state->interpreter;
			this->state->_runStartScript();
			EXPECT_EQ(this->state->interpreter, first);

			// Scripts left: not released, only unpaused.
			first->paused = true;
			EXPECT_FALSE(this->state->_releaseInterpreter());
			EXPECT_FALSE(first->paused);
			EXPECT_FALSE(this->state->levelStarted);

			first->_clearScripts();
			EXPECT_TRUE(this->state->_releaseInterpreter());
			EXPECT_EQ(this->state->interpreter, nullptr);
			EXPECT_TRUE(this->state->levelStarted);
			EXPECT_FALSE(this->state->_releaseInterpreter());
		}

		TEST_F(LevelLifeCycleTest, AStartScriptThatEndsOnTheLevelsOwnMapStartsTheLevel)
		{
			// On the level's map nothing else would release it; on a start map the map change does.
			const struct
			{
				const char* level;
				const char* map;
				bool started;
			} cases[] = {{"lunch", "kitchen", true}, {"porch_first", "porch", false}};
			vantor::SceneManager scenes(nullptr, false);
			vantor::sceneManager = &scenes;
			// Not left behind when an assertion ends the test early.
			const std::unique_ptr<vantor::SceneManager*, void (*)(vantor::SceneManager**)> unset(
			    &vantor::sceneManager, [](vantor::SceneManager** slot) { *slot = nullptr; });
			scenes.timeDelta = 0.1f;
			for (const auto& entry : cases)
			{
				SCOPED_TRACE(entry.level);
				this->state->_clear();
				this->state->prepareLevel(entry.level);
				ASSERT_TRUE(this->state->load());
				this->state->setup();
				this->state->_runMapInitScript();
				this->state->start();
				ASSERT_EQ(this->state->map->name, entry.map);
				ASSERT_NE(this->state->interpreter, nullptr);
				EXPECT_FALSE(this->state->levelStarted);

				this->state->update();

				EXPECT_EQ(this->eval(dstr("tostring(") + entry.map + ".greeted)"), "true");
				EXPECT_EQ(this->state->interpreter, nullptr);
				EXPECT_EQ(this->state->levelStarted, entry.started);
				// The clock stood still while the script ran.
				EXPECT_EQ(this->state->time, 0.0);
				this->state->running = false;
			}
		}

		TEST_F(LevelLifeCycleTest, AnEarnedRewardClearsTheInventoryAndRunsTheFinishScript)
		{
			this->state->prepareLevel("lunch");
			ASSERT_TRUE(this->state->load());
			this->state->levelStarted = true;
			this->state->items.add(this->newItem("bread"));
			this->state->score = 120;

			this->state->running = true;
			this->state->finish();

			EXPECT_TRUE(this->state->finished);
			EXPECT_FALSE(this->state->levelFailed);
			EXPECT_TRUE(this->state->items.empty());
			ASSERT_NE(this->state->interpreter, nullptr);
			EXPECT_EQ(this->state->interpreter->scripts[0]->filename, "data/maps/kitchen/lunch/finish.lua");
		}

		TEST_F(LevelLifeCycleTest, ALevelWithoutRewardFailsAndKeepsItsInventory)
		{
			this->state->prepareLevel("lunch");
			ASSERT_TRUE(this->state->load());
			this->state->levelStarted = true;
			this->state->items.add(this->newItem("bread"));
			this->state->score = 40;

			this->state->running = true;
			this->state->finish();

			EXPECT_TRUE(this->state->finished);
			EXPECT_TRUE(this->state->levelFailed);
			EXPECT_EQ(this->state->items.size(), 1);
			EXPECT_EQ(this->state->interpreter, nullptr);
		}
	} // namespace
} // namespace kelda::test
