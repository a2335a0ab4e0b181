/*
 * Exercises the kelda game state as one object: its default values, the order of its saved
 * members, what a clear drops, and how a save, load and reload restore it. Tests that need placed
 * stations swap in a map read from disk, after which the state and the fixture point at the same
 * map. Clearing the state deletes that map, so the fixture's own pointer has to be nulled or moved
 * afterwards. In the save test reload follows the load, because reload binds items to their data
 * and sets the current map.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "kelda/data/Level.h"
#include "kelda/game/Upgradable.h"
#include "ludra/SaveManager.h"
#include "strova/strova.h"
#include "support/Kitchen.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/tarvos.h"

// The level's game state: its record, clearing, a save and load, the inventory with its recipes and
// processors, which items a map can make, and the message queue.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class GameStateTest : public KitchenTest
		{
		protected:
			// The kitchen map file in place of the fixture's empty map.
			game::Map* loadKitchen()
			{
				// Declared before the stream, so the buffer handed to the stream outlives the
				// parsing.
				const dstr text = dorvik::File::readWhole("maps/kitchen.svx");
				dorvik::Stream stream(text.data(), (int)text.size());
				strova::Serializable* loaded = nullptr;
				EXPECT_TRUE(strova::deserializeFromXml(stream, loaded));
				auto* kitchen = dynamic_cast<game::Map*>(loaded);
				EXPECT_NE(kitchen, nullptr);
				kitchen->_afterLoad();
				// The state's old map is freed before its pointer is overwritten. Where a test has
				// already deleted and nulled it, as the setup test does, this delete does nothing.
				// The fixture's pointers move too, since they would otherwise outlive the map they
				// name.
				delete this->state->map;
				this->kitchenMap = nullptr;
				this->state->map = kitchen;
				kitchen->setOwner(this->state.get());
				this->map = kitchen;
				return kitchen;
			}

			// Searches whichever map the fixture currently points at, so ids from the kitchen file
			// can be found only after loadKitchen has run.
			template <class T> T* object(const dstr& id) { return this->map->getTypedMapObject<T>(id); }
		};

		TEST_F(GameStateTest, AFreshStateHasItsDefaults)
		{
			GameState fresh;
			EXPECT_EQ(fresh.inventoryLimit, 3);
			EXPECT_EQ(fresh.score, 0);
			EXPECT_FLOAT_EQ(fresh.itemProcessingSpeed, 1.0f);
			EXPECT_FLOAT_EQ(fresh.itemOverprocessingSpeed, 1.0f);
			EXPECT_FLOAT_EQ(fresh.customerWaitingSpeed, 1.0f);
			// The flags are joined with "or", so a single true one fails the check.
			EXPECT_FALSE(fresh.levelStarted || fresh.levelFailed || fresh.levelRestarted || fresh.interpreterInputAllowed);
			EXPECT_TRUE(fresh.items.empty() && fresh.ingredients.empty() && fresh.messageQueue.empty());
			EXPECT_TRUE(fresh.capturedMapItems.empty() && fresh.capturedMapItemProcessors.empty());
			EXPECT_EQ(fresh.getClassName(), "kelda::GameState");
			EXPECT_EQ(fresh.getLuaClassName(), "kelda.GameState");
		}

		TEST_F(GameStateTest, TheSavedMembersFollowTheFrameworksInOrder)
		{
			darray<dstr> names;
			// Each call to getVariables hands out heap objects that the caller must delete, so the
			// name is copied before the variable goes.
			for (strova::Variable* variable : this->state->getVariables())
			{
				names.add(variable->name);
				delete variable;
			}
			const darray<dstr> own{"levelName",
			                       "levelStarted",
			                       "inventoryLimit",
			                       "score",
			                       "levelFailed",
			                       "levelRestarted",
			                       "items",
			                       "ingredients",
			                       "capturedMapItems",
			                       "capturedMapItemProcessors",
			                       "messageQueue",
			                       "interpreterInputAllowed",
			                       "itemProcessingSpeed",
			                       "itemOverprocessingSpeed",
			                       "customerWaitingSpeed"};
			ASSERT_GE(names.size(), own.size());
			// Only the tail is compared with the full list, which lets the framework classes put
			// members of their own in front. With 25 names in all, the 15 here would start at
			// index 10.
			EXPECT_EQ(names.sub(names.size() - own.size(), own.size()), own);
			// Takes the part before the 15 names and looks at its last four entries. With 25 names
			// the prefix has 10, so this reads indices 6 to 9.
			EXPECT_EQ(names.sub(0, names.size() - own.size()).sub(names.size() - own.size() - 4, 4),
			          (darray<dstr>{"mapName", "map", "interpreter", "variables"}));
		}

		TEST_F(GameStateTest, ClearKeepsTheLevelNameInputSwitchAndWhatCapturedProcessorsHold)
		{
			this->loadKitchen();
			auto* pot = this->object<game::MapItemProcessor>("pot");
			// The pot gets a tomato and some processing time so that it has a result to give when
			// it is captured below.
			ASSERT_TRUE(pot->_findDefinition(this->newItem("tomato")));
			pot->processingTime = 5.0f;
			this->addItem("soup_bowl", {"tomato_soup", "bread"});
			// Both lists are filled by hand, so the soup counts as a usable ingredient whatever
			// stations the kitchen map holds.
			this->state->availableItems = {this->item("tomato_soup"), this->item("bread")};
			this->state->finalItems = {this->item("soup_bowl")};
			// After the capture the recipe in progress refers to the pot's result while the pot
			// still holds it. One item is then reachable from two places, which is what the clear
			// has to cope with.
			ASSERT_TRUE(this->state->captureMapItemProcessor(pot));
			ASSERT_THAT(this->state->capturedMapItemProcessors, ElementsAre(pot));
			this->state->levelName = "first";
			this->state->interpreterInputAllowed = true;
			this->state->score = 40;
			this->state->inventoryLimit = 5;
			this->state->items.add(this->newItem("bread"));
			this->state->addMessage(nullptr, "hello", 1.0f, 0);
			this->state->itemProcessingSpeed = 2.0f;
			this->state->allAddedItemNames.add("bread");

			// The processor (deleted with the map) deletes its item once; ASan watches.
			this->state->_clear();
			// The map is gone with the clear, so the fixture's pointer would dangle.
			this->map = nullptr;

			EXPECT_EQ(this->state->levelName, "first");
			EXPECT_TRUE(this->state->interpreterInputAllowed);
			// The reset goes back to the values of a fresh state and not to zero throughout: the
			// limit falls from 5 to 3, and the speed from 2 to 1.
			EXPECT_EQ(this->state->score, 0);
			EXPECT_EQ(this->state->inventoryLimit, 3);
			EXPECT_FLOAT_EQ(this->state->itemProcessingSpeed, 1.0f);
			EXPECT_EQ(this->state->map, nullptr);
			EXPECT_THAT(this->state->items, IsEmpty());
			EXPECT_THAT(this->state->ingredients, IsEmpty());
			EXPECT_THAT(this->state->messageQueue, IsEmpty());
			EXPECT_THAT(this->state->capturedMapItemProcessors, IsEmpty());
			EXPECT_THAT(this->state->allAddedItemNames, IsEmpty());
			EXPECT_THAT(this->state->availableItems, IsEmpty());
			EXPECT_THAT(this->state->finalItems, IsEmpty());
		}

		TEST_F(GameStateTest, ASaveWrittenAndLoadedRestoresTheMembersIntoTheLiveState)
		{
			game::Map* kitchen = this->loadKitchen();
			ASSERT_NE(kitchen->player, nullptr);
			EXPECT_EQ(kitchen->player->id, "cook");
			// The members get values that differ from their defaults, so one that was not restored
			// shows up below.
			this->state->levelStarted = true;
			this->state->inventoryLimit = 4;
			this->state->score = 120;
			this->state->levelFailed = true;
			this->state->levelRestarted = true;
			this->state->items.add(this->newItem("sandwich"));
			this->state->ingredients.add(this->newItem("bread"));
			this->state->capturedMapItems.add(this->object<game::MapItem>("crate"));
			// Set before the message is added, because a message takes its start time from the
			// state's clock. This one starts at 7, which the check after the load relies on.
			this->state->time = 7.0;
			this->state->addMessage(this->object<game::MapItem>("shelf"), "hint", 5.0f, 12);
			this->state->interpreterInputAllowed = true;
			this->state->itemProcessingSpeed = 1.5f;
			this->state->itemOverprocessingSpeed = 0.5f;
			this->state->customerWaitingSpeed = 0.75f;
			ludra::SaveManager saves;
			saves.path = "save/";
			saves.save(this->state.get(), "save/game.sav");
			// Kept to prove that the load fills this same object and does not put another in its
			// place.
			GameState* holder = this->state.get();
			// The live state moves on before the load.
			this->state->_clear();
			this->state->map = new game::Map();
			this->state->map->setOwner(this->state.get());
			// Stale values the load has to overwrite or drop: a score of 3 must give way to the
			// saved 120, and the two lists must not survive.
			this->state->score = 3;
			this->state->availableItems = {this->item("bread")};
			this->state->allAddedItemNames = {"bread"};

			ASSERT_TRUE(saves.load("save/game.sav"));
			ASSERT_TRUE(holder->reload());
			// The fixture still points at the kitchen that the clear deleted, so it is moved to
			// the current map before anything else uses it.
			this->map = holder->gameMap;

			EXPECT_EQ(tarvos::gameState, holder);
			ASSERT_NE(holder->gameMap, nullptr);
			EXPECT_EQ(holder->gameMap, holder->map);
			// The player must be the very object the loaded map lists under that id, not a second
			// copy.
			EXPECT_EQ(holder->gameMap->player, holder->gameMap->getMapObject("cook"));
			EXPECT_EQ(holder->gameMap->workFrameAnimationName, "work");
			EXPECT_EQ(holder->gameMap->getMapItems().size(), 3);
			EXPECT_TRUE(holder->levelStarted);
			EXPECT_EQ(holder->inventoryLimit, 4);
			EXPECT_EQ(holder->score, 120);
			EXPECT_TRUE(holder->levelFailed && holder->levelRestarted && holder->interpreterInputAllowed);
			EXPECT_FLOAT_EQ(holder->itemProcessingSpeed, 1.5f);
			EXPECT_FLOAT_EQ(holder->itemOverprocessingSpeed, 0.5f);
			EXPECT_FLOAT_EQ(holder->customerWaitingSpeed, 0.75f);
			ASSERT_EQ(holder->items.size(), 1);
			EXPECT_EQ(holder->items[0]->itemData, this->item("sandwich"));
			ASSERT_EQ(holder->ingredients.size(), 1);
			EXPECT_EQ(holder->ingredients[0]->itemData, this->item("bread"));
			// Saved references have to resolve to objects of the loaded map; the crate captured
			// before the save was deleted with the old one.
			EXPECT_THAT(holder->capturedMapItems, ElementsAre(holder->gameMap->getMapObject("crate")));
			ASSERT_EQ(holder->messageQueue.size(), 1);
			const GameState::MessageData* message = holder->messageQueue[0];
			EXPECT_EQ(message->mapObject, holder->gameMap->getMapObject("shelf"));
			EXPECT_EQ(message->textKey, "hint");
			EXPECT_EQ(message->offset, 12);
			// The message was queued with start time 7 and duration 5, yet both come back as zero.
			// Its object, text key and offset do survive.
			EXPECT_DOUBLE_EQ(message->startTime, 0.0);
			EXPECT_FLOAT_EQ(message->duration, 0.0f);
			// Not saved: the added names start afresh; what the level can make is worked out again from the
			// loaded map (a resumed level runs no init script), not kept from the live state.
			EXPECT_THAT(holder->allAddedItemNames, IsEmpty());
			// These are copies, so the lists reload produced can be compared with a fresh
			// calculation. Had the live state's list been kept, it would hold bread alone and the
			// cheese check would fail.
			const darray<data::Item*> available = holder->availableItems;
			const darray<data::Item*> final = holder->finalItems;
			EXPECT_TRUE(available.has(this->item("cheese")));
			holder->_updateAvailableItems();
			EXPECT_EQ(available, holder->availableItems);
			EXPECT_EQ(final, holder->finalItems);
		}

		TEST_F(GameStateTest, ReloadWithAnUnknownLevelFailsWithoutTouchingTheMap)
		{
			game::Map* kitchen = this->loadKitchen();
			game::MapItem* crate = this->object<game::MapItem>("crate");
			// Empties the typed list by hand while the crate itself stays in the map, so a rebuild
			// of that list would show as the crate coming back.
			kitchen->mapItems.clear();
			this->state->levelName = "nowhere";

			EXPECT_FALSE(this->state->reload());

			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: Cannot reload GameState, level 'nowhere' does not exist!"));
			EXPECT_EQ(this->state->map, kitchen);
			EXPECT_EQ(this->state->gameMap, nullptr);
			// _afterLoad did not run: the typed list is as it was left.
			EXPECT_THAT(kitchen->mapItems, IsEmpty());
			EXPECT_EQ(kitchen->getMapObject("crate"), crate);
		}

		TEST_F(GameStateTest, ReloadFindsTheNamedLevelAgain)
		{
			auto* first = new data::Level();
			first->name = "first";
			this->data.levels.add(first);
			this->state->levelName = "first";
			// Only the name is set so far and reload has not run; the maximum score asked for at
			// this point is 0.
			EXPECT_EQ(this->state->getMaxScore(), 0);

			EXPECT_TRUE(this->state->reload());

			EXPECT_EQ(this->state->level, first);
			EXPECT_THAT(this->keldaLines(), IsEmpty());
		}

		TEST_F(GameStateTest, ReloadWithoutALevelNameRebindsTheItems)
		{
			game::Item* bread = this->newItem("bread");
			// Drops the link to the definition but leaves the item otherwise in place, so reload
			// has to find the definition again.
			bread->_rebindDataObject(nullptr);
			this->state->items.add(bread);

			EXPECT_TRUE(this->state->reload());

			EXPECT_EQ(bread->itemData, this->item("bread"));
			EXPECT_EQ(this->state->gameMap, this->map);
		}

		TEST_F(GameStateTest, MessagesQueueWithTheirStartTimeAndLeaveOneByOne)
		{
			this->state->time = 2.5;
			this->state->addMessage(nullptr, "first", 3.0f, 4);
			this->state->addMessage(nullptr, "second", 0.0f, 0);
			ASSERT_TRUE(this->state->hasMessageData());
			// The start time is the state's clock at the moment of adding, here 2.5, and is stored
			// apart from the duration.
			EXPECT_DOUBLE_EQ(this->state->messageQueue[0]->startTime, 2.5);
			EXPECT_FLOAT_EQ(this->state->messageQueue[0]->duration, 3.0f);

			GameState::MessageData* first = this->state->messageQueue[0];
			this->state->removeMessageData(first);
			ASSERT_EQ(this->state->messageQueue.size(), 1);
			EXPECT_EQ(this->state->messageQueue[0]->textKey, "second");
			// Removing a message that was never queued is an error and throws; it is not silently
			// ignored.
			GameState::MessageData stranger;
			EXPECT_THROW(this->state->removeMessageData(&stranger), dorvik::_Exception);
			this->state->clearMessageData();
			EXPECT_FALSE(this->state->hasMessageData());
		}

		TEST_F(GameStateTest, ObjectsDeletedByTheDestroyPassLeaveNoDanglingMessages)
		{
			this->loadKitchen();
			game::MapItem* shelf = this->object<game::MapItem>("shelf");
			this->state->addMessage(shelf, "empty shelf", 0.0f, 0);
			shelf->destructionQueued = true;

			this->map->destroyQueuedMapObjects();

			// The message itself stays in the queue and only its object pointer is nulled, the
			// same form as a message added without an object.
			EXPECT_EQ(this->state->messageQueue[0]->mapObject, nullptr);
			EXPECT_EQ(this->map->getMapObject("shelf"), nullptr);
			EXPECT_EQ(this->map->getMapItems().size(), 2);
		}

		TEST_F(GameStateTest, SetupNeedsALevelOrAMapAndGivesUpgradablesTheirProfileLevels)
		{
			delete this->state->map;
			this->state->map = nullptr;
			this->map = nullptr;
			this->state->setup();
			EXPECT_FALSE(this->state->loaded);
			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: No level loaded and no map specified!"));

			game::Map* kitchen = this->loadKitchen();
			// The factory is registered through a free function and not on the fixture, so it is
			// taken out again once the oven's references are updated and cannot affect later
			// tests.
			tarvos::registerMapObjectFactory("MapObject",
			                                 [](tarvos::data::MapObject* definition) -> tarvos::game::MapObject*
			                                 {
				                                 auto* made = new tarvos::game::MapObject();
				                                 made->setDataObject(definition);
				                                 return made;
			                                 });
			auto* oven = new game::Upgradable();
			oven->id = "oven";
			kitchen->addMapObject(oven);
			oven->setDataObject(this->data.findUpgradable("oven"));
			oven->_updateReferences();
			tarvos::unregisterMapObjectFactory("MapObject");
			// Stored progress for the oven; the 2 after the tab is the level that setup must give
			// it.
			this->profile->values["UpgradableLevels"] = "Kitchen|oven\t2";

			// The same state is set up a second time, so an earlier failed setup must not block a
			// later good one.
			this->state->setup();

			EXPECT_TRUE(this->state->loaded);
			EXPECT_EQ(this->state->gameMap, kitchen);
			EXPECT_EQ(oven->level, 2);
			this->state->_clear();
			this->map = nullptr;
		}

		TEST_F(GameStateTest, ScoreTruncatesTowardZero)
		{
			// Each amount is truncated before it is added: 7.9 counts as 7 and -2.7 as -2, which
			// gives 5. Truncating the sum of 7 and -2.7 would give 4, and so would rounding down.
			this->state->addScore(7.9);
			this->state->addScore(-2.7);
			EXPECT_EQ(this->state->score, 5);
			// The amount is far above what an int can hold, so the score stops at INT_MAX, and the
			// second call must leave it there without wrapping round.
			this->state->addScore(1e12);
			this->state->addScore(1e12);
			EXPECT_EQ(this->state->score, INT_MAX);
		}
	} // namespace
} // namespace kelda::test
