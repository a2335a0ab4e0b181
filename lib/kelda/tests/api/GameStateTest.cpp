/*
 * Runs small Lua snippets against the started framework and checks both ends: the value that Lua
 * reports and the C++ member behind it. The fixture hangs a new map with one plain map object, the
 * player, on the inherited game state, so a test only adds the items, level or stations it needs.
 * Expected reads go through tables of expression and result, while writes go through a helper
 * whose text is empty on success. A refused write is therefore checked twice, by a text that is
 * not empty and by a member that kept its value.
 */
#include <gtest/gtest.h>

#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"

// The Lua class "kelda.GameState" and the action "kelda.actions.showMessage", driven by real snippets
// against the started framework.
namespace kelda::test
{
	namespace
	{
		class GameStateLuaTest : public StartupTest
		{
		protected:
			// Holds the definitions that the tests look up by name; load() in SetUp must come
			// before the first lookup.
			DataDouble data;
			// The fixture never deletes the map or the cook: the map is handed to the state and
			// the cook to the map, and TearDown only lets go of the state.
			game::Map* map = nullptr;
			tarvos::game::MapObject* cook = nullptr;

			void SetUp() override
			{
				StartupTest::SetUp();
				// A fatal failure here leaves SetUp at once and gtest skips the test body, so no
				// test runs without its definitions. TearDown still runs in that case.
				ASSERT_TRUE(this->data.load());
				kelda::init();
				this->map = new game::Map();
				this->map->name = "Kitchen";
				this->cook = new tarvos::game::MapObject();
				this->cook->id = "cook";
				this->map->addMapObject(this->cook);
				// The player is the same object that was just added to the map. It is a plain
				// MapObject, which lets the capture tests pass kelda.gameState.player as an object
				// of the wrong kind.
				this->map->player = this->cook;
				this->state->map = this->map;
				this->map->setOwner(this->state.get());
			}

			void TearDown() override
			{
				// The state goes first, while whatever the base class set up is still there; the
				// base TearDown must stay last.
				this->state.reset();
				StartupTest::TearDown();
			}

			// Returns a new item bound to the named definition. The fixture keeps no pointer to
			// it, so the caller has to hand it on, as the tests do with the inventory or a
			// processor.
			game::Item* newItem(const dstr& name)
			{
				auto* item = new game::Item();
				item->setDataObject(this->data.findItem(name));
				return item;
			}

			// Makes a C++ object reachable from the snippets as a Lua global. lua_setglobal pops
			// the value that pushObject left, so the Lua stack ends as it began. The global stays
			// set when the object is deleted, so a test must not use the name after that.
			static void publish(const char* name, bindra::Class* object)
			{
				bindra::pushObject(bindra::L, object);
				lua_setglobal(bindra::L, name);
			}

			// Runs statements rather than an expression: the result is empty when the code ran and
			// holds text when it raised an error.
			static dstr run(const dstr& code) { return support::luaRun(bindra::L, code); }
		};

		TEST_F(GameStateLuaTest, PropertiesReadTheStateAndWritesTakeOnlyTheirKinds)
		{
			this->state->levelName = "pantry";
			this->state->score = 40;
			// Two items are needed so that the later limit of 1 has one to trim.
			this->state->items.add(this->newItem("bread"));
			this->state->items.add(this->newItem("cheese"));
			// Lua counts from 1, so all_added_item_names[2] below is the second entry here,
			// cheese.
			this->state->allAddedItemNames = {"bread", "cheese"};
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState.level_name", "pantry"},
			                                       // Without a level.
			                                       {"kelda.gameState.level", "nil"},
			                                       {"kelda.gameState.time_limit", "0"},
			                                       {"kelda.gameState.max_score", "0"},
			                                       {"kelda.gameState.score", "40"},
			                                       {"#kelda.gameState.items", "2"},
			                                       {"#kelda.gameState.ingredients", "0"},
			                                       {"kelda.gameState.all_added_item_names[2]", "cheese"},
			                                       {"kelda.gameState.player.id", "cook"},
			                                       {"kelda.gameState.item_processing_speed", "1"},
			                                       {"kelda.gameState:isInventoryFull()", "false"},
			                                   });

			// Text that reads as a number is accepted for a numeric property, so '2' is stored as
			// 2 and '0.5' below as 0.5.
			EXPECT_EQ(run("kelda.gameState.inventory_limit = '2'"), "");
			EXPECT_EQ(this->state->inventoryLimit, 2);
			EXPECT_EQ(run("kelda.gameState.customer_waiting_speed = '0.5'"), "");
			EXPECT_FLOAT_EQ(this->state->customerWaitingSpeed, 0.5f);
			EXPECT_EQ(run("kelda.gameState.level_failed = true"), "");
			EXPECT_TRUE(this->state->levelFailed);
			// 0 becomes 1, and the inventory is trimmed to it.
			EXPECT_EQ(run("kelda.gameState.inventory_limit = 0"), "");
			EXPECT_EQ(this->state->inventoryLimit, 1);
			EXPECT_EQ(this->state->items.size(), 1);
			// Nil is not false: the write goes on to the superclass, which knows no such property.
			EXPECT_NE(run("kelda.gameState.level_failed = nil"), "");
			EXPECT_TRUE(this->state->levelFailed);
			// The score can be read but not assigned from Lua; it changes through addScore()
			// instead, so 40 has to survive this write.
			EXPECT_NE(run("kelda.gameState.score = 5"), "");
			EXPECT_EQ(this->state->score, 40);
		}

		TEST_F(GameStateLuaTest, TheSpeedsInputSwitchAndItemListsReadAndWriteTheirKinds)
		{
			// Both lists hold definitions, not items in play, which is why the rows below can ask
			// an entry directly for its name.
			this->state->availableItems = {this->data.findItem("bread"), this->data.findItem("cheese")};
			this->state->finalItems = {this->data.findItem("sandwich")};
			support::expectLuaCases(bindra::L,
			                        {
			                            {"kelda.gameState.interpreter_input_allowed", "false"},
			                            {"kelda.gameState.item_overprocessing_speed", "1"},
			                            {"kelda.gameState.customer_waiting_speed", "1"},
			                            {"#kelda.gameState.available_items .. ',' .. kelda.gameState.available_items[2].name", "2,cheese"},
			                            {"#kelda.gameState.final_items .. ',' .. kelda.gameState.final_items[1].name", "1,sandwich"},
			                        });
			EXPECT_EQ(run("kelda.gameState.interpreter_input_allowed = true"), "");
			EXPECT_TRUE(this->state->interpreterInputAllowed);
			// Only a bool: a number goes on to the superclass, which knows no such property.
			EXPECT_NE(run("kelda.gameState.interpreter_input_allowed = 0"), "");
			EXPECT_TRUE(this->state->interpreterInputAllowed);
			EXPECT_EQ(run("kelda.gameState.item_processing_speed = 1.5"), "");
			EXPECT_FLOAT_EQ(this->state->itemProcessingSpeed, 1.5f);
			EXPECT_EQ(run("kelda.gameState.item_overprocessing_speed = '0.25'"), "");
			EXPECT_FLOAT_EQ(this->state->itemOverprocessingSpeed, 0.25f);
			// Text that is no number is refused as a whole: the speed keeps the 0.25 from the
			// write before instead of falling to 0.
			EXPECT_NE(run("kelda.gameState.item_overprocessing_speed = 'slow'"), "");
			EXPECT_FLOAT_EQ(this->state->itemOverprocessingSpeed, 0.25f);
			// Read-only lists refuse writes.
			EXPECT_NE(run("kelda.gameState.final_items = {}"), "");
			EXPECT_EQ(this->state->finalItems.size(), 1);
		}

		TEST_F(GameStateLuaTest, TheLevelsTimeLimitIsReadThroughTheState)
		{
			// The level lives on the stack of this test while the state only points at it. The
			// pointer has to be cleared at the end, because TearDown releases the state after this
			// object is gone.
			data::Level level;
			level.name = "pantry";
			level.timeLimit = 90;
			this->state->level = &level;
			this->state->levelStarted = true;
			support::expectLuaCases(bindra::L, {
			                                       {"kelda.gameState.time_limit", "90"},
			                                       {"kelda.gameState.level.name", "pantry"},
			                                       {"kelda.gameState:isLevelStarted()", "true"},
			                                       {"kelda.gameState:isLevelCompleted()", "false"},
			                                   });
			// The limit is inclusive: at 90 of 90 seconds the level counts as completed.
			// isLevelStarted() turns false at the same moment, although the test leaves the
			// levelStarted member alone, so the answer depends on more than that flag.
			this->state->time = 90.0;
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:isLevelCompleted()"), "true");
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:isLevelStarted()"), "false");
			this->state->level = nullptr;
		}

		TEST_F(GameStateLuaTest, MethodsChangeTheState)
		{
			EXPECT_EQ(run("kelda.gameState:prepareLevel('cellar')"), "");
			EXPECT_EQ(this->state->levelName, "cellar");
			// The fraction is cut off, not rounded: 12.9 adds 12.
			EXPECT_EQ(run("kelda.gameState:addScore(12.9)"), "");
			EXPECT_EQ(this->state->score, 12);

			// An unknown name is no Lua error. The call answers false and the reason goes to the
			// log, where it must be the last line.
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:tryAddItemToInventory('caviar', kelda.gameState.player)"), "false");
			EXPECT_EQ(this->keldaLines().back(), "ERROR: tryAddItemToInventory() failed, item does not exist: caviar");
			// Bread is served as it is in this level.
			this->state->finalItems = {this->data.findItem("bread")};
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:tryAddItemToInventory('bread', kelda.gameState.player)"), "true");
			// A fatal check, because the next line reads entry 0.
			ASSERT_EQ(this->state->items.size(), 1);
			EXPECT_EQ(this->state->items[0]->dataName, "bread");

			// A map object that is no map item counts as none.
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:captureMapItem(kelda.gameState.player)"), "false");
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:hasMessageData()"), "false");
		}

		TEST_F(GameStateLuaTest, CapturingTakesAStationsItemOrAProcessorsReadyItemAndRefusesOtherObjects)
		{
			// Both results must be among the final items, the bread from the crate and the soup
			// from the pot, since the captures below are expected to put them into the inventory
			// as they are.
			this->state->finalItems = {this->data.findItem("bread"), this->data.findItem("tomato_soup")};
			auto* crate = new game::MapItem();
			crate->id = "crate";
			crate->_setDataObject(this->data.findMapItem("bread_crate"));
			this->map->addMapObject(crate);
			auto* pot = new game::MapItemProcessor();
			pot->id = "pot";
			pot->_setDataObject(this->data.findMapItemProcessor("pot"));
			pot->item = this->newItem("tomato");
			pot->processedItem = this->newItem("tomato_soup");
			// The processor is put straight into its finished state: 5 of 5 seconds have passed
			// and the processed item is there, so no frames have to be run.
			pot->currentProcessTime = 5.0f;
			pot->processingTime = 5.0f;
			this->map->addMapObject(pot);
			publish("crate", crate);
			publish("pot", pot);
			// If the pot were not ready, the refusals below would pass for the wrong reason, so
			// the test stops here.
			ASSERT_TRUE(pot->isProcessed());

			// The rows run in order and share the state. The refusals come first and must add
			// nothing; then the crate fills place 1 and the pot place 2, which the joined names
			// confirm.
			support::expectLuaCases(
			    bindra::L, {
			                   // Each kind refuses the other kind as none.
			                   {"kelda.gameState:captureMapItem(pot)", "false"},
			                   {"kelda.gameState:captureMapItemProcessor(crate)", "false"},
			                   {"kelda.gameState:captureMapItemProcessor(kelda.gameState.player)", "false"},
			                   {"kelda.gameState:captureMapItem(crate)", "true"},
			                   {"kelda.gameState:captureMapItemProcessor(pot)", "true"},
			                   {"kelda.gameState.items[1].data_name .. ',' .. kelda.gameState.items[2].data_name", "bread,tomato_soup"},
			                   // Taken: nothing is ready any more.
			                   {"kelda.gameState:captureMapItemProcessor(pot)", "false"},
			               });
			// The soup now belongs to the inventory, so the pot must have let go of it or two
			// holders would share one item.
			EXPECT_EQ(pot->processedItem, nullptr);
		}

		TEST_F(GameStateLuaTest, OnlyAnInventoryItemIsDeleted)
		{
			game::Item* bread = this->newItem("bread");
			this->state->items.add(bread);
			auto* pot = new game::MapItemProcessor();
			pot->id = "pot";
			pot->item = this->newItem("tomato");
			this->map->addMapObject(pot);
			publish("bread", bread);
			// Publishes the very object that the pot holds, not a copy, so the refusal below is
			// about who holds the item and not about its name.
			publish("held", pot->item);

			// select('#', ...) counts the results, so this row shows that a successful call
			// returns two values. Neither the pointer nor the global named bread is used after it.
			EXPECT_EQ(support::luaEval(bindra::L, "select('#', kelda.gameState:deleteInventoryItem(bread))"), "2");
			EXPECT_EQ(this->state->items.size(), 0);
			// The pot's item is not the inventory's to free: refused, and the pot still holds it.
			EXPECT_EQ(support::luaEval(bindra::L, "kelda.gameState:deleteInventoryItem(held)"), "false");
			EXPECT_EQ(this->keldaLines().back(),
			          "ERROR: Cannot delete Item 'tomato', it is neither in the inventory nor among the ingredients!");
			// Guards the read of the name in the next line.
			ASSERT_NE(pot->item, nullptr);
			EXPECT_EQ(pot->item->dataName, "tomato");
		}

		TEST_F(GameStateLuaTest, ShowMessageQueuesWithTheStatesClock)
		{
			this->state->time = 7.5;
			// The method takes object, text key, duration and an optional offset. Nil means no
			// object, and the missing offset becomes 0.
			EXPECT_EQ(run("kelda.gameState:showMessage(nil, 'msg_welcome', 3)"), "");
			EXPECT_EQ(run("kelda.gameState:showMessage(kelda.gameState.player, 'msg_hint', 0, 40)"), "");
			ASSERT_EQ(this->state->messageQueue.size(), 2);
			// Points into the queue, so it must not be read after clearMessageData() below.
			const GameState::MessageData* first = this->state->messageQueue[0];
			EXPECT_EQ(first->mapObject, nullptr);
			EXPECT_EQ(first->textKey, "msg_welcome");
			EXPECT_FLOAT_EQ(first->duration, 3.0f);
			EXPECT_EQ(first->offset, 0);
			EXPECT_DOUBLE_EQ(first->startTime, 7.5);
			EXPECT_EQ(this->state->messageQueue[1]->mapObject, this->cook);
			EXPECT_EQ(this->state->messageQueue[1]->offset, 40);
			// Two arguments are too few: the duration is required, and leaving it out raises a Lua
			// error.
			EXPECT_NE(run("kelda.gameState:showMessage(nil, 'too_few')"), "");

			EXPECT_EQ(run("kelda.gameState:clearMessageData()"), "");
			EXPECT_EQ(this->state->messageQueue.size(), 0);
		}

		TEST_F(GameStateLuaTest, TheShowMessageActionRunsOnlyForTheGameStatesInterpreter)
		{
			// The action compares the running interpreter with this one, so the test needs two of
			// them: the state's own and one that belongs to the cook.
			this->state->interpreter = new tarvos::Interpreter();
			tarvos::Interpreter cookScript(this->cook);

			// As an action of the cook's script.
			tarvos::currentInterpreter = &cookScript;
			// The refusal is only logged. The snippet itself ends without an error, so the log,
			// the empty queue and the running script have to prove it.
			EXPECT_EQ(run("kelda.actions.showMessage(nil, 'msg_welcome')"), "");
			tarvos::currentInterpreter = nullptr;
			EXPECT_EQ(this->keldaLines().back(),
			          "ERROR: Cannot use showMessage() on interpreter which is not the GameState's interpreter!");
			EXPECT_EQ(this->state->messageQueue.size(), 0);
			EXPECT_FALSE(cookScript.paused);

			// As an action of the level's start script: queued until dismissed, the script held meanwhile.
			tarvos::currentInterpreter = this->state->interpreter;
			// The third argument is the offset here, while the method of the same name takes the
			// duration in that place. The action passes no duration, so 0 is stored, and 12 lands
			// in the offset.
			EXPECT_EQ(run("kelda.actions.showMessage(kelda.gameState.player, 'msg_welcome', 12)"), "");
			tarvos::currentInterpreter = nullptr;
			ASSERT_EQ(this->state->messageQueue.size(), 1);
			EXPECT_EQ(this->state->messageQueue[0]->mapObject, this->cook);
			EXPECT_FLOAT_EQ(this->state->messageQueue[0]->duration, 0.0f);
			EXPECT_EQ(this->state->messageQueue[0]->offset, 12);
			EXPECT_TRUE(this->state->interpreter->paused);
		}
	} // namespace
} // namespace kelda::test
