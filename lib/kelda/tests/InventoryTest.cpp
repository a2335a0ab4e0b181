/*
 * Plays out what happens when the player takes from a station. A final item goes straight into the
 * inventory, while one that begins or continues a recipe is held as an ingredient and its station
 * is remembered as captured. Stock and cooldown change only when something is really taken, so a
 * recipe in progress can be refused or given up at no cost. A completed recipe ends in the
 * inventory or, for an intermediate, in a processor, and the queued item animations record the
 * move. The last test checks the lists of available and final items that these choices depend on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Kitchen.h"

// What the game state does with the items the player takes: the inventory, recipes in progress with
// their captured stations, intermediates handed to processors, and which items a map can make.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class InventoryTest : public KitchenTest
		{
		protected:
			game::MapItem* crate = nullptr;
			game::MapItem* shelf = nullptr;
			game::MapItem* eggs = nullptr;
			game::MapItem* jugs = nullptr;
			game::MapItemProcessor* mixer = nullptr;

			void SetUp() override
			{
				// The base fixture comes first, because the lines below add to the data and map it
				// prepares.
				KitchenTest::SetUp();
				// egg + milk make batter, an intermediate only the mixer takes (into a pancake).
				this->addItem("egg");
				this->addItem("milk");
				this->addItem("batter", {"egg", "milk"});
				this->addItem("pancake");
				this->addMapItemData("egg_box", "egg", 5);
				this->addMapItemData("milk_jug", "milk", 5);
				this->addProcessorData("mixer", "batter", "pancake");
				this->crate = this->addMapItem("crate", "bread_crate");
				this->shelf = this->addMapItem("shelf", "cheese_shelf", 3);
				this->eggs = this->addMapItem("eggs", "egg_box", 5);
				this->jugs = this->addMapItem("jugs", "milk_jug", 5);
				this->mixer = this->addProcessor("mixer", "mixer");
				for (game::MapItem* station : {this->crate, this->shelf, this->eggs, this->jugs})
				{
					// With a cooldown of 1 a station that was really used shows a timer of 1,
					// while one merely captured for a recipe stays at 0.
					station->currentCooldownTime = 1.0f;
				}
			}
		};

		TEST_F(InventoryTest, AFinalItemIsTakenUntilTheInventoryIsFull)
		{
			this->state->finalItems = {this->item("bread")};

			// Four takes against the default limit of three. The last one also returns true
			// although nothing is added, so the result does not tell whether the item was kept.
			for (int take = 0; take < 4; ++take)
			{
				EXPECT_TRUE(this->state->captureMapItem(this->crate));
			}

			EXPECT_THAT(namesOf(this->state->items), ElementsAre("bread", "bread", "bread"));
			EXPECT_THAT(this->state->getAllAddedItemNames(), ElementsAre("bread", "bread", "bread"));
			ASSERT_EQ(queuedItems().size(), 3);
			EXPECT_EQ(queuedItems()[0].item, this->state->items[0]);
			EXPECT_EQ(queuedItems()[0].source, this->crate);
			EXPECT_EQ(queuedItems()[0].target, nullptr);
			EXPECT_FLOAT_EQ(this->crate->cooldownTimer, 1.0f);
		}

		TEST_F(InventoryTest, BreadThenCheeseMakesASandwichAndResetsBothStations)
		{
			// With the mixer hidden nothing on the map takes batter, so it counts as a final item.
			// A visible mixer would make it an intermediate on the way to a pancake.
			this->mixer->visible = false;
			this->state->_updateAvailableItems();
			ASSERT_THAT(namesOf(this->state->getAvailableItems()), ElementsAre("bread", "cheese", "egg", "milk"));
			ASSERT_THAT(namesOf(this->state->getFinalItems()), ElementsAre("batter", "double_bread", "sandwich"));

			EXPECT_TRUE(this->state->captureMapItem(this->crate));
			// Bread can still become a sandwich or a double bread, so it waits as an ingredient.
			// The crate is only captured and its cooldown has not started.
			EXPECT_THAT(namesOf(this->state->ingredients), ElementsAre("bread"));
			EXPECT_THAT(this->state->capturedMapItems, ElementsAre(this->crate));
			EXPECT_FLOAT_EQ(this->crate->cooldownTimer, 0.0f);
			EXPECT_TRUE(this->state->captureMapItem(this->shelf));

			EXPECT_THAT(namesOf(this->state->items), ElementsAre("sandwich"));
			EXPECT_EQ(this->state->items[0]->itemData, this->item("sandwich"));
			EXPECT_THAT(this->state->ingredients, IsEmpty());
			EXPECT_THAT(this->state->capturedMapItems, IsEmpty());
			// Completing the recipe settles both stations at once: the crate's cooldown starts
			// only now, together with the shelf's, and the shelf's stock drops from 3 to 2.
			EXPECT_FLOAT_EQ(this->crate->cooldownTimer, 1.0f);
			EXPECT_FLOAT_EQ(this->shelf->cooldownTimer, 1.0f);
			EXPECT_EQ(this->shelf->stockCount, 2);
			ASSERT_EQ(queuedItems().size(), 1);
			EXPECT_EQ(queuedItems()[0].itemName, "sandwich");
			// The sandwich comes from a recipe and not from one station, so its animation names no
			// source.
			EXPECT_EQ(queuedItems()[0].source, nullptr);
		}

		TEST_F(InventoryTest, ACompletedFinalRecipeIntoAFullInventoryIsRefusedAndTheRecipeStaysInProgress)
		{
			this->mixer->visible = false;
			this->state->_updateAvailableItems();
			this->state->setInventoryLimit(1);
			// Fills the only slot, so the finished sandwich will have nowhere to go.
			this->state->items.add(this->newItem("double_bread"));
			ASSERT_TRUE(this->state->captureMapItem(this->crate));

			// Cheese would complete the sandwich, but the inventory is full at 1 of 1. The call
			// still returns true, the bread stays an ingredient, and the shelf keeps its stock of
			// 3.
			EXPECT_TRUE(this->state->captureMapItem(this->shelf));

			EXPECT_THAT(namesOf(this->state->items), ElementsAre("double_bread"));
			EXPECT_THAT(namesOf(this->state->ingredients), ElementsAre("bread"));
			EXPECT_THAT(this->state->capturedMapItems, ElementsAre(this->crate));
			EXPECT_EQ(this->shelf->stockCount, 3);
		}

		TEST_F(InventoryTest, AnIntermediateGoesToTheProcessorThatTakesItWithTheCombineDelay)
		{
			// Batter is listed as available and not as final, so once combined it has to go to a
			// processor and not into the inventory.
			this->state->availableItems = {this->item("egg"), this->item("milk"), this->item("batter")};
			this->state->finalItems = {this->item("pancake")};
			this->mixer->timeBudget = 0.1f;
			// A static member shared by all processors. The delay expected below is this 0.85 plus
			// the mixer's time budget of 0.1, which makes 0.95.
			game::MapItemProcessor::combineDisplayDelayTime = 0.85f;

			ASSERT_TRUE(this->state->captureMapItem(this->eggs));
			ASSERT_TRUE(this->state->captureMapItem(this->jugs));
			// Changed again before the checks, because the static value outlasts this test. The
			// mixer's delay was fixed when it received the batter; worked out now it would be 0.6.
			game::MapItemProcessor::combineDisplayDelayTime = 0.5f;

			ASSERT_NE(this->mixer->item, nullptr);
			EXPECT_EQ(this->mixer->item->dataName, "batter");
			EXPECT_EQ(this->mixer->processedItem->dataName, "pancake");
			EXPECT_FLOAT_EQ(this->mixer->displayDelayTime, 0.95f);
			EXPECT_THAT(this->state->ingredients, IsEmpty());
			EXPECT_THAT(this->state->items, IsEmpty());
			EXPECT_EQ(this->eggs->stockCount, 4);
			EXPECT_EQ(this->jugs->stockCount, 4);
			ASSERT_EQ(queuedItems().size(), 1);
			EXPECT_EQ(queuedItems()[0].item, this->mixer->item);
			// Only the last station taken from, the jugs, is named as the source, and the mixer is
			// the target. The animated item is the one the mixer holds, not a copy.
			EXPECT_EQ(queuedItems()[0].source, this->jugs);
			EXPECT_EQ(queuedItems()[0].target, this->mixer);
		}

		TEST_F(InventoryTest, AnIntermediateNoProcessorAcceptsChangesNothing)
		{
			this->state->availableItems = {this->item("egg"), this->item("milk"), this->item("batter")};
			this->state->finalItems = {this->item("pancake")};
			// A mixer that is cooling down accepts nothing, although it is the right one for
			// batter.
			this->mixer->cooldownTimer = 2.0f;
			ASSERT_TRUE(this->state->captureMapItem(this->eggs));
			// Kept so the checks can tell that the same egg object is still the ingredient, with
			// its name unchanged, and was not replaced when the combination failed.
			game::Item* egg = this->state->ingredients[0];

			EXPECT_TRUE(this->state->captureMapItem(this->jugs));

			EXPECT_THAT(this->state->ingredients, ElementsAre(egg));
			EXPECT_EQ(egg->dataName, "egg");
			EXPECT_THAT(this->state->capturedMapItems, ElementsAre(this->eggs));
			EXPECT_EQ(this->eggs->stockCount, 5);
			EXPECT_EQ(this->jugs->stockCount, 5);
			EXPECT_EQ(this->mixer->item, nullptr);
			EXPECT_THAT(this->keldaLines(),
			            ElementsAre("ERROR: Processing start failed, item does not have appropriate MapItemProcessor: batter"));
		}

		TEST_F(InventoryTest, AnItemThatContinuesNoRecipeGivesTheRecipeUpAndCapturedProcessorsKeepTheirItems)
		{
			this->addItem("soup_bowl", {"tomato_soup", "cheese"});
			this->state->availableItems = {this->item("tomato_soup"), this->item("cheese")};
			this->state->finalItems = {this->item("soup_bowl"), this->item("bread")};
			game::MapItemProcessor* pot = this->addProcessor("pot", "pot");
			ASSERT_TRUE(pot->_findDefinition(this->newItem("tomato")));
			pot->processingTime = 5.0f;
			ASSERT_TRUE(this->state->captureMapItemProcessor(pot));
			// The ingredient is the pot's own result and not a copy, so giving up the recipe must
			// drop the reference without deleting the item.
			game::Item* soup = pot->processedItem;
			ASSERT_THAT(this->state->ingredients, ElementsAre(soup));

			// Bread has no place in the soup bowl but is final by itself. It goes into the
			// inventory and the started recipe is abandoned.
			EXPECT_TRUE(this->state->captureMapItem(this->crate));

			EXPECT_THAT(namesOf(this->state->items), ElementsAre("bread"));
			EXPECT_THAT(this->state->ingredients, IsEmpty());
			EXPECT_THAT(this->state->capturedMapItemProcessors, IsEmpty());
			// The pot still has its finished soup, as it had before the capture.
			EXPECT_EQ(pot->processedItem, soup);
			EXPECT_TRUE(pot->isProcessed());
		}

		TEST_F(InventoryTest, AnItemWithoutDefinitionOrWithoutAnyUseIsNotTaken)
		{
			this->addMapItemData("ghost_box", "ghost");
			game::MapItem* ghosts = this->addMapItem("ghosts", "ghost_box");
			EXPECT_FALSE(this->state->captureMapItem(ghosts));
			// A missing station and an empty one both return false without logging anything; of
			// the refusals so far only the undefined item adds an error line.
			EXPECT_FALSE(this->state->captureMapItem(nullptr));
			this->shelf->stockCount = 0;
			EXPECT_FALSE(this->state->captureMapItem(this->shelf));
			this->shelf->stockCount = 3;
			// Cheese fits nothing here: taken from the shelf, refused, the shelf untouched.
			EXPECT_TRUE(this->state->captureMapItem(this->shelf));

			EXPECT_EQ(this->shelf->stockCount, 3);
			EXPECT_THAT(this->state->items, IsEmpty());
			EXPECT_THAT(this->keldaLines(),
			            ElementsAre("ERROR: MapItem collecting failed, item does not exist: ghost",
			                        "ERROR: Processing start failed, item does not have appropriate MapItemProcessor: cheese"));
		}

		TEST_F(InventoryTest, LoweringTheLimitDeletesTheLastItemsAndTheirAnimationsLetGo)
		{
			this->state->finalItems = {this->item("bread")};
			for (int take = 0; take < 3; ++take)
			{
				this->state->captureMapItem(this->crate);
			}
			game::Item* first = this->state->items[0];

			// A limit of 0 is raised to 1, so of the three breads the first stays and the two at
			// the end are deleted.
			this->state->setInventoryLimit(0);

			EXPECT_EQ(this->state->inventoryLimit, 1);
			EXPECT_THAT(this->state->items, ElementsAre(first));
			ASSERT_EQ(queuedItems().size(), 3);
			EXPECT_EQ(queuedItems()[0].item, first);
			// The animations stay queued, but those of the deleted items lose their pointer, so
			// none refers to freed memory.
			EXPECT_EQ(queuedItems()[1].item, nullptr);
			EXPECT_EQ(queuedItems()[2].item, nullptr);
		}

		TEST_F(InventoryTest, ReachableItemsFollowTheRecipeChain)
		{
			this->state->availableItems = {this->item("bread"), this->item("cheese"), this->item("sandwich"), this->item("tomato_soup")};
			this->state->finalItems = {this->item("club"), this->item("double_bread")};
			// Direct results come first and what they lead to follows: bread gives sandwich and
			// double bread, and the sandwich then leads to club.
			EXPECT_THAT(namesOf(this->state->findReachableItems(this->item("bread"))), ElementsAre("sandwich", "double_bread", "club"));
			EXPECT_THAT(namesOf(this->state->findReachableItems(this->item("tomato_soup"))), IsEmpty());
			this->state->ingredients.add(this->newItem("sandwich"));
			EXPECT_THAT(namesOf(this->state->findReachableItems(this->item("sandwich"))), ElementsAre("club"));
		}

		// Uses the plain kitchen fixture, so the egg, milk and mixer stations of the inventory
		// tests cannot add to the expected lists.
		class AvailableItemsTest : public KitchenTest
		{
		};

		TEST_F(AvailableItemsTest, FinalAndAvailableItemsOfSmallMaps)
		{
			struct Case
			{
				const char* what;
				darray<dstr> stations;
				darray<dstr> processors;
				darray<dstr> available;
				darray<dstr> finals;
			};
			this->addMapItemData("tomato_bin", "tomato");
			// The oven is defined for every case but placed in only one. Elsewhere nothing on the
			// map takes double bread, so it remains a final item.
			this->addProcessorData("oven", "double_bread", "loaf");
			this->addItem("loaf");
			// A processor counts only when its input can be had. Tomatoes alone are final
			// themselves; with the pot they become available and the soup is final; the pot
			// without tomatoes yields nothing.
			const Case cases[] = {
			    {"nothing visible", {}, {}, {}, {}},
			    {"bread and cheese", {"bread_crate", "cheese_shelf"}, {}, {"bread", "cheese"}, {"double_bread", "sandwich"}},
			    {"tomatoes alone", {"tomato_bin"}, {}, {}, {"tomato"}},
			    {"tomatoes and the pot", {"tomato_bin"}, {"pot"}, {"tomato"}, {"tomato_soup"}},
			    {"the pot without tomatoes", {}, {"pot"}, {}, {}},
			    {"an oven for a doubled item keeps it", {"bread_crate"}, {"oven"}, {"bread", "double_bread"}, {"loaf"}},
			    {"everything",
			     {"bread_crate", "cheese_shelf", "tomato_bin"},
			     {"pot"},
			     {"bread", "cheese", "tomato", "sandwich", "tomato_soup"},
			     {"double_bread", "club"}},
			};
			// Counts on across the cases, because earlier stations remain in the map and ids must
			// not repeat. The second case uses station0 and station1, so the third begins at
			// station2.
			int next = 0;
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				for (tarvos::game::MapObject* mapObject : this->map->getMapObjects())
				{
					// Hiding is enough to take a station out of the calculation, so each case
					// starts from an empty kitchen without deleting the objects before it.
					mapObject->setVisible(false);
				}
				for (const dstr& station : c.stations)
				{
					this->addMapItem(dorvik::format("station%d", next++), station);
				}
				for (const dstr& processor : c.processors)
				{
					this->addProcessor(dorvik::format("processor%d", next++), processor);
				}

				this->state->_updateAvailableItems();

				// Whole lists are compared, so the order of the names matters as well as which
				// ones appear.
				EXPECT_EQ(namesOf(this->state->getAvailableItems()), c.available);
				EXPECT_EQ(namesOf(this->state->getFinalItems()), c.finals);
			}
		}
	} // namespace
} // namespace kelda::test
