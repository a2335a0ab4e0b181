/*
 * Exercises the temporary state on top of a kitchen fixture with a game state and a map. Records
 * enter its queues in two ways: the tests add them directly, or the map and the game state queue
 * them while payments are shown, items are taken and processors run. Both routes depend on SetUp,
 * which makes the object the global temporary state and also hands it to the game state. The
 * checks then cover what clear() keeps, which records count as equal, what remains of a record
 * once its item or map object is gone, and which objects can be selected under each restriction.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/TempState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Upgradable.h"
#include "ludra/SaveManager.h"
#include "support/Kitchen.h"
#include "tarvos/tarvos.h"

// The level's temporary state: clearing, the two queues with their equality, records that outlive
// their objects, and which map objects the player may select.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class TempStateTest : public KitchenTest
		{
		protected:
			// Owned here, while tarvos::tempState and the game state's mapTempState hold plain
			// pointers to it.
			std::unique_ptr<TempState> temp;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->temp = std::make_unique<TempState>();
				tarvos::tempState = this->temp.get();
				// As in the game: the temporary state shows what the level passes on and answers for the map.
				this->state->passToTempState = true;
				this->state->mapTempState = this->temp.get();
			}

			void TearDown() override
			{
				// Both plain pointers are cleared before the object is freed, so nothing points to
				// a dead temporary state while the base fixture takes down the rest.
				this->state->mapTempState = nullptr;
				tarvos::tempState = nullptr;
				this->temp.reset();
				KitchenTest::TearDown();
			}

			// Every upgradable made here uses the "oven" data, whatever its id. The script decides
			// the selection test: without a restriction, an upgradable can be selected only if it
			// has one.
			game::Upgradable* addUpgradable(const dstr& id, const dstr& script = "")
			{
				auto* upgradable = new game::Upgradable();
				upgradable->id = id;
				upgradable->upgradableData = this->data.findUpgradable("oven");
				upgradable->activationScript = script;
				this->map->addMapObject(upgradable);
				return upgradable;
			}
		};

		TEST_F(TempStateTest, ACustomersPaymentsAndNewUpgradeBoostsReachTheTemporaryState)
		{
			auto* guest = new game::Customer(false);
			guest->id = "guest";
			guest->mapPosition = ludra::Position2(40, 60);
			this->map->addMapObject(guest);
			// The score already includes the payment when the animation is queued, so the record
			// counts back from it: 65 - 65 = 0.
			this->state->score = 65;
			this->map->queueScoreAnimation(guest, 65, "");
			this->map->queueScoreAnimation(guest, 5, "quick-serve");
			ASSERT_EQ(this->temp->scoreAnimations.size(), 2);
			EXPECT_EQ(this->temp->scoreAnimations[0].value, 65);
			EXPECT_EQ(this->temp->scoreAnimations[0].name, "");
			// The score before this payment, for the count-up.
			EXPECT_EQ(this->temp->scoreAnimations[0].previousScore, 0);
			EXPECT_EQ(this->temp->scoreAnimations[1].name, "quick-serve");

			// Each boost is announced once; the game is saved only when the scene allows it.
			ludra::SaveManager saves;
			saves.path = "save/";
			// The global points to a local object and has to be reset before the test ends. Only
			// EXPECT checks stand in between, as they carry on after a failure and the reset is
			// still reached.
			ludra::saveManager = &saves;
			this->map->announceUpgradeBoosts({"crisp", "golden"});
			EXPECT_FALSE(ludra::SaveManager::hasGame());
			this->temp->savingAllowed = true;
			// "golden" is already known, so "deluxe" is the only new name in this call, and with
			// saving now allowed it leads to a saved game. The list keeps the order of first
			// announcement.
			this->map->announceUpgradeBoosts({"golden", "deluxe"});
			EXPECT_TRUE(ludra::SaveManager::hasGame());
			ludra::saveManager = nullptr;
			EXPECT_EQ(this->temp->newUpgradeBoostNames, (darray<dstr>{"crisp", "golden", "deluxe"}));
		}

		// The fields fall into two groups: switches, gain, playlist and map offset outlast
		// clear(), while the selection, its restrictions, both queues and the boost names do not.
		// Each is given a telling value first, so a field that lands in the wrong group shows.
		TEST_F(TempStateTest, ClearEmptiesTheQueuesAndRestrictionsButKeepsTheLevelSwitches)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			this->temp->skipLevelStartScript = true;
			this->temp->shopOnly = true;
			this->temp->lastCurrencyGain = 40;
			this->temp->nextMapPlaylistName = "evening";
			this->temp->savingAllowed = true;
			this->temp->itemsOnlySelectable = true;
			this->temp->upgradablesOnlySelectable = true;
			this->temp->allObjectsSelectable = true;
			this->temp->mapOffset = mvec2(3.0f, 4.0f);
			this->temp->selected = crate;
			this->temp->addScoreAnimation(TempState::ScoreAnimation(crate, 5, "bonus"));
			this->temp->addItemAnimation(TempState::ItemAnimation("bread", crate, nullptr));
			this->temp->newUpgradeBoostNames.add("deluxe");

			this->temp->clear();

			EXPECT_TRUE(this->temp->skipLevelStartScript && this->temp->shopOnly && this->temp->savingAllowed);
			EXPECT_EQ(this->temp->lastCurrencyGain, 40);
			EXPECT_EQ(this->temp->nextMapPlaylistName, "evening");
			EXPECT_EQ(this->temp->mapOffset, mvec2(3.0f, 4.0f));
			EXPECT_FALSE(this->temp->itemsOnlySelectable || this->temp->upgradablesOnlySelectable || this->temp->allObjectsSelectable);
			EXPECT_EQ(this->temp->selected, nullptr);
			EXPECT_FALSE(this->temp->hasScoreAnimations());
			EXPECT_FALSE(this->temp->hasItemAnimations());
			EXPECT_THAT(this->temp->newUpgradeBoostNames, IsEmpty());
		}

		TEST_F(TempStateTest, ScoreRecordsTakeTheObjectsBoxAndTheScoreBeforeAndEqualRecordsLeaveTogether)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			crate->size = mvec2(80.0f, 60.0f);
			crate->positionCenter = mvec2(100.0f, 200.0f);
			this->state->score = 20;

			// The score before is worked out when the record is built: 20 - 7 = 13. The object's
			// box is copied into the record at the same moment.
			const TempState::ScoreAnimation record(crate, 7, "quick-serve");
			EXPECT_EQ(record.previousScore, 13);
			EXPECT_FLOAT_EQ(record.width, 80.0f);
			EXPECT_FLOAT_EQ(record.x, crate->getX());
			EXPECT_EQ(record.mapSize, crate->getMapSize());

			this->temp->addScoreAnimation(record);
			this->temp->addScoreAnimation(TempState::ScoreAnimation(crate, 3, "quick-serve"));
			// Another score before does not make another record.
			this->state->score = 99;
			// Built at a score of 99, this record has 92 as its score before, yet it equals the
			// first one because object, value and name agree.
			this->temp->addScoreAnimation(TempState::ScoreAnimation(crate, 7, "quick-serve"));
			// Called on the class, without an object, it still works on this->temp, which SetUp
			// made the global temporary state. Both records of 7 go, and the one of 3 stays
			// because its value differs.
			TempState::removeScoreAnimation(record);

			ASSERT_EQ(this->temp->getScoreAnimations().size(), 1);
			EXPECT_EQ(this->temp->getScoreAnimations()[0].value, 3);
		}

		TEST_F(TempStateTest, ItemRecordsAreEqualBySameItemSourceAndTarget)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf");
			this->temp->addItemAnimation(TempState::ItemAnimation("bread", crate, shelf));
			this->temp->addItemAnimation(TempState::ItemAnimation("cheese", crate, shelf));
			this->temp->addItemAnimation(TempState::ItemAnimation("bread", crate, nullptr));

			// None of these records was given an item object, only a name, and the name takes no
			// part in the comparison. "anything" therefore removes both the bread and the cheese
			// record from crate to shelf; the third stays because it has no target.
			this->temp->removeItemAnimation(TempState::ItemAnimation("anything", crate, shelf));

			ASSERT_EQ(this->temp->getItemAnimations().size(), 1);
			EXPECT_EQ(this->temp->getItemAnimations()[0].target, nullptr);
		}

		TEST_F(TempStateTest, RecordsLetGoOfDeletedItemsAndDestroyedObjects)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf", 3);
			this->state->finalItems = {this->item("bread")};
			// Bread is a final item here, so the capture puts it straight into the player's items
			// and queues the first record itself. The second record is added by hand below, which
			// makes two.
			ASSERT_TRUE(this->state->captureMapItem(crate));
			this->temp->addItemAnimation(TempState::ItemAnimation("cheese", shelf, crate));
			ASSERT_EQ(this->temp->getItemAnimations().size(), 2);
			ASSERT_EQ(this->temp->getItemAnimations()[0].item, this->state->items[0]);

			this->state->deleteInventoryItem(this->state->items[0]);
			// Setting the flag only marks the crate; the next call destroys it. The crate is the
			// source of the first record and the target of the second, so both kinds of reference
			// have to be let go, while the shelf stays in place.
			crate->destructionQueued = true;
			this->map->destroyQueuedMapObjects();

			const darray<TempState::ItemAnimation> records = this->temp->getItemAnimations();
			EXPECT_EQ(records[0].item, nullptr);
			EXPECT_EQ(records[0].itemName, "bread");
			EXPECT_EQ(records[0].source, nullptr);
			EXPECT_EQ(records[1].source, shelf);
			EXPECT_EQ(records[1].target, nullptr);
		}

		TEST_F(TempStateTest, SelectableObjectsFollowTheRestrictions)
		{
			game::MapItem* crate = this->addMapItem("crate", "bread_crate");
			game::MapItemProcessor* pot = this->addProcessor("pot", "pot");
			ASSERT_TRUE(pot->_findDefinition(this->newItem("tomato")));
			game::Upgradable* oven = this->addUpgradable("oven");
			game::MapItemGenerator* counter = this->addGenerator("counter", "deli_counter");
			game::Upgradable* lamp = this->addUpgradable("lamp", "lamp.lua");
			auto* cook = new tarvos::game::MapObject();
			cook->id = "cook";
			this->map->addMapObject(cook);
			// One row of restrictions with the objects it should leave. The expected objects stand
			// in the order in which they were added to the map.
			struct Case
			{
				const char* what;
				bool itemsOnly;
				bool upgradablesOnly;
				bool all;
				darray<tarvos::game::MapObject*> expected;
			};
			// The oven has no script, so it appears only when upgradables are asked for or
			// everything is allowed. The cook is a plain map object and appears only in the last
			// row.
			const Case cases[] = {
			    {"no restriction: upgradables only with a script", false, false, false, {crate, pot, counter, lamp}},
			    {"items only: no processors", true, false, false, {crate, counter}},
			    {"upgradables only", false, true, false, {oven, lamp}},
			    {"both restrictions: items win", true, true, false, {crate, counter}},
			    {"all objects", false, false, true, {crate, pot, oven, counter, lamp, cook}},
			};
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				this->temp->itemsOnlySelectable = c.itemsOnly;
				this->temp->upgradablesOnlySelectable = c.upgradablesOnly;
				this->temp->allObjectsSelectable = c.all;
				EXPECT_EQ(this->temp->getSelectableObjects(), c.expected);
			}
			// The last row left both restrictions off, so dropping this switch returns to the
			// unrestricted case: crate, pot, counter and lamp. The counter then goes as soon as it
			// is marked, before it is destroyed.
			this->temp->allObjectsSelectable = false;
			counter->destructionQueued = true;
			EXPECT_EQ(this->temp->getSelectableObjects(), (darray<tarvos::game::MapObject*>{crate, pot, lamp}));
		}

		TEST_F(TempStateTest, ATakeCombineProcessSequenceFillsTheQueuesAndRunsClean)
		{
			// egg + milk make batter, which the mixer turns into a pancake the player then takes.
			this->addItem("egg");
			this->addItem("milk");
			// The second argument names the ingredients, so holding both egg and milk is enough to
			// form a batter.
			this->addItem("batter", {"egg", "milk"});
			this->addItem("pancake");
			this->addMapItemData("egg_box", "egg", 2);
			this->addMapItemData("milk_jug", "milk", 2);
			this->addProcessorData("mixer", "batter", "pancake", 1.0f, 1.0f);
			game::MapItem* eggs = this->addMapItem("eggs", "egg_box", 2);
			game::MapItem* jugs = this->addMapItem("jugs", "milk_jug", 2);
			game::MapItemProcessor* mixer = this->addProcessor("mixer", "mixer");
			// The intermediate items have to be available for the combination to happen; the
			// pancake is the only final item and so ends up in the player's items.
			this->state->availableItems = {this->item("egg"), this->item("milk"), this->item("batter")};
			this->state->finalItems = {this->item("pancake")};

			// Nothing is called on the mixer here. Taking the milk completes the batter, which
			// goes into the mixer by itself, and the check after the loop finds it processing.
			for (game::MapItemBase* station : darray<game::MapItemBase*>{eggs, jugs})
			{
				ASSERT_EQ(station->prepareExecute(), game::MapItemBase::ExecuteResult::Ok);
				ASSERT_TRUE(station->execute());
			}
			ASSERT_TRUE(mixer->isProcessing());
			// Twelve steps of 0.1 s make 1.2 s, which takes the mixer past its 1.0 with room for
			// rounding in the float sums.
			for (int frame = 0; frame < 12; ++frame)
			{
				this->map->update(0.1f);
			}
			ASSERT_TRUE(mixer->isProcessed());
			ASSERT_EQ(mixer->prepareExecute(), game::MapItemBase::ExecuteResult::Ok);
			ASSERT_TRUE(mixer->execute());

			EXPECT_THAT(namesOf(this->state->items), ElementsAre("pancake"));
			EXPECT_EQ(eggs->stockCount, 1);
			EXPECT_EQ(jugs->stockCount, 1);
			// Taking the pancake empties both places in the mixer, the one for the item put in and
			// the one for the result.
			EXPECT_EQ(mixer->item, nullptr);
			EXPECT_EQ(mixer->processedItem, nullptr);
			const darray<TempState::ItemAnimation> records = this->temp->getItemAnimations();
			// Four items were involved but only two records exist: taking the egg and the milk
			// queued none.
			ASSERT_EQ(records.size(), 2);
			// The batter flew into the mixer and was deleted there; the pancake flew to the player.
			EXPECT_EQ(records[0].item, nullptr);
			EXPECT_EQ(records[0].itemName, "batter");
			EXPECT_EQ(records[0].target, mixer);
			EXPECT_EQ(records[1].item, this->state->items[0]);
			EXPECT_EQ(records[1].source, mixer);
		}
	} // namespace
} // namespace kelda::test
