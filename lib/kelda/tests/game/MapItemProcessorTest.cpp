/*
 * Follows an item through a processor: _findDefinition() accepts the input and creates the result,
 * update() advances the time, and collecting moves the result on and empties the processor. Which
 * stage the pot is in follows from processingTime measured against currentProcessTime, so tests
 * jump to a stage by writing the time instead of running updates. The outcome shows in the pot's
 * two item pointers, the stations' stock, the inventory and the ItemsUsed list of the profile.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "strova/strova.h"
#include "support/Kitchen.h"

// Processors: taking an item in, processing and burning it, and handing the result to a stock station
// or the player.
namespace kelda::test
{
	namespace
	{
		using ExecuteResult = game::MapItemBase::ExecuteResult;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class ProcessorTest : public KitchenTest
		{
		protected:
			game::MapItemProcessor* pot = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->pot = this->addProcessor("pot", "pot");
				// Both speeds are 1 so that a second passed to update() counts as one second of
				// processing or burning.
				this->pot->processingSpeed = 1.0f;
				this->pot->overprocessingSpeed = 1.0f;
			}

			// The pot with a tomato in it, processed (5 s) unless told otherwise.
			void fill(float time = 5.0f)
			{
				// An accepted item belongs to the pot, so it is not deleted here. ASSERT_TRUE
				// returns from the enclosing function, which therefore has to return void.
				ASSERT_TRUE(this->pot->_findDefinition(this->newItem("tomato")));
				this->pot->processingTime = time;
			}
		};

		TEST_F(ProcessorTest, AnAcceptedItemStartsProcessingWithItsEntrysTimes)
		{
			// Despite its name, water holds bread, which matches no entry of the pot. A refused
			// item stays with the caller, hence the delete after each refusal.
			game::Item* water = this->newItem("bread");
			EXPECT_FALSE(this->pot->_findDefinition(water));
			delete water;

			this->fill(0.0f);

			// The result exists from the moment of acceptance, even at 0 of 5 s; its presence
			// alone does not mean that it is done.
			ASSERT_NE(this->pot->processedItem, nullptr);
			EXPECT_EQ(this->pot->processedItem->dataName, "tomato_soup");
			EXPECT_FLOAT_EQ(this->pot->currentProcessTime, 5.0f);
			EXPECT_TRUE(this->pot->isProcessing());
			EXPECT_FALSE(this->pot->canProcess());
			game::Item* second = this->newItem("tomato");
			EXPECT_FALSE(this->pot->_findDefinition(second));
			delete second;
		}

		TEST_F(ProcessorTest, AnEntryWhoseProcessedItemIsUndefinedIsRefusedWithAnError)
		{
			// The tomato still matches the entry's input, but the result cannot be created, so the
			// refusal has to come before the pot takes the item.
			this->data.findMapItemProcessor("pot")->definitions[0]->processedItemName = "gazpacho";
			game::Item* tomato = this->newItem("tomato");
			EXPECT_FALSE(this->pot->_findDefinition(tomato));
			delete tomato;
			EXPECT_THAT(
			    this->keldaLines(),
			    ElementsAre("ERROR: MapItemProcessor: Found matching input item 'tomato', but processed item 'gazpacho' does not exist!"));
		}

		TEST_F(ProcessorTest, ACoolingDownProcessorRefusesAnItemAlthoughItIsEmpty)
		{
			this->pot->cooldownTimer = 0.5f;
			game::Item* tomato = this->newItem("tomato");
			EXPECT_FALSE(this->pot->_findDefinition(tomato));
			delete tomato;
		}

		TEST_F(ProcessorTest, ABurntProcessorIsOverprocessedFailedAndNotActivatable)
		{
			// At 9 s the soup is 4 s past done but not yet burnt; the 2 s of update() push it
			// over.
			this->fill(9.0f);
			this->pot->update(2.0f);

			// Burning drops the input but keeps the processed item, so a non-null processedItem
			// can also mean a burnt one.
			EXPECT_EQ(this->pot->item, nullptr);
			ASSERT_NE(this->pot->processedItem, nullptr);
			EXPECT_TRUE(this->pot->isOverprocessed());
			EXPECT_FALSE(this->pot->isProcessed());
			EXPECT_EQ(this->pot->checkExecute(), ExecuteResult::Failed);
			EXPECT_FALSE(this->pot->canActivate());
			// After the cooldown a new item replaces the burnt one.
			this->pot->cooldownTimer = 0.0f;
			this->fill(0.0f);
			EXPECT_TRUE(this->pot->isProcessing());
		}

		TEST_F(ProcessorTest, CollectingDecidesByFinalItemsAndTheInventory)
		{
			struct Case
			{
				const char* what;
				bool soupIsFinal;
				int inventory;
				ExecuteResult expected;
			};
			const Case cases[] = {
			    {"final, room", true, 0, ExecuteResult::Ok},
			    {"final, full", true, 3, ExecuteResult::InventoryFull},
			    {"an ingredient goes on although the inventory is full", false, 3, ExecuteResult::Ok},
			};
			// One filled pot serves the three cases, because checkExecute() asks without
			// collecting anything.
			this->fill();
			for (const Case& c : cases)
			{
				SCOPED_TRACE(c.what);
				// Soup needs a place in the inventory when it is a final item; as an ingredient it
				// is let through even at 3 of 3.
				this->state->finalItems = c.soupIsFinal ? darray<data::Item*>{this->item("tomato_soup")} : darray<data::Item*>{};
				this->state->setInventoryLimit(3);
				// The inventory carries over between cases, so it is brought to the wanted count
				// from either side: 0, then 3, then still 3.
				while (this->state->items.size() < c.inventory)
				{
					this->state->items.add(this->newItem("bread"));
				}
				while (this->state->items.size() > c.inventory)
				{
					this->state->deleteInventoryItem(this->state->items[0]);
				}
				EXPECT_EQ(this->pot->checkExecute(), c.expected);
			}
			// At 1 of 5 s there is nothing to collect yet, whatever the inventory holds.
			this->pot->processingTime = 1.0f;
			EXPECT_EQ(this->pot->checkExecute(), ExecuteResult::Failed);
		}

		TEST_F(ProcessorTest, TheProcessedItemGoesToTheFirstStockStationWithRoom)
		{
			this->addMapItemData("tureen_a", "tomato_soup", 2);
			this->addMapItemData("tureen_b", "tomato_soup", 3);
			// Added first and full at 2 of 2, this station has to be passed over for the second
			// one, which has room for 3.
			game::MapItem* full = this->addMapItem("full", "tureen_a", 2);
			game::MapItem* empty = this->addMapItem("empty", "tureen_b", 0);
			empty->timeBudget = 0.25f;
			this->fill();

			EXPECT_TRUE(this->state->captureMapItemProcessor(this->pot));

			EXPECT_EQ(full->stockCount, 2);
			EXPECT_EQ(empty->stockCount, 1);
			// The station was empty, so the delay is 0.5 s plus its time budget of 0.25 s.
			EXPECT_FLOAT_EQ(empty->displayDelayTime, 0.75f);
			ASSERT_EQ(queuedItems().size(), 1);
			EXPECT_EQ(queuedItems()[0].itemName, "tomato_soup");
			EXPECT_EQ(queuedItems()[0].source, this->pot);
			EXPECT_EQ(queuedItems()[0].target, empty);
			EXPECT_EQ(this->pot->processedItem, nullptr);
			EXPECT_EQ(this->pot->item, nullptr);
			EXPECT_THAT(this->state->items, IsEmpty());
			// The combo sequence that made it comes first.
			EXPECT_EQ(this->profile->getArray("ItemsUsed"), (darray<dstr>{"tomato", "tomato_soup"}));
		}

		TEST_F(ProcessorTest, WithoutItemAnimationTheStockChangesButNothingFlies)
		{
			this->addMapItemData("tureen", "tomato_soup", 3);
			game::MapItem* tureen = this->addMapItem("tureen", "tureen", 0);
			this->pot->displayItemAnimation = false;
			// The soup is already recorded, so collecting leaves the list as it is: neither a
			// second tomato_soup nor the tomato it was made from is added.
			this->profile->setArray("ItemsUsed", {"bread", "tomato_soup"});
			this->fill();

			EXPECT_TRUE(this->pot->_collectProcessedItem());

			EXPECT_EQ(tureen->stockCount, 1);
			// Nothing flies, so even an empty station shows its new item at once.
			EXPECT_FLOAT_EQ(tureen->displayDelayTime, 0.0f);
			EXPECT_THAT(queuedItems(), IsEmpty());
			EXPECT_EQ(this->profile->getArray("ItemsUsed"), (darray<dstr>{"bread", "tomato_soup"}));
		}

		TEST_F(ProcessorTest, WithoutAStockStationTheProcessedItemGoesToTheInventory)
		{
			this->state->finalItems = {this->item("tomato_soup")};
			this->fill();
			// Kept before execute(), which clears the pot's pointer; the check below compares
			// pointers, so the same object must move to the inventory, not a copy.
			game::Item* soup = this->pot->processedItem;
			// No prepareExecute() runs here, so the flag is set by hand to let execute() go ahead.
			this->pot->executing = true;

			EXPECT_TRUE(this->pot->execute());

			EXPECT_THAT(this->state->items, ElementsAre(soup));
			EXPECT_EQ(this->pot->processedItem, nullptr);
			EXPECT_TRUE(this->pot->canProcess());
		}

		TEST_F(ProcessorTest, WritingTheProcessTimeChangesWhenTheItemIsProcessed)
		{
			this->fill(3.0f);
			EXPECT_FALSE(this->pot->isProcessed());
			// Whether the item is processed is worked out from the current values, not remembered:
			// 3 s is short of 5 s but past 2.5 s.
			this->pot->currentProcessTime = 2.5f;
			EXPECT_TRUE(this->pot->isProcessed());
		}

		TEST_F(ProcessorTest, ImagesShowProcessingAndProcessedOnlyWithoutCooldownOrDelay)
		{
			EXPECT_EQ(this->pot->getImageName(), "");
			this->fill(1.0f);
			EXPECT_EQ(this->pot->getImageName(), "pot_busy.png");
			this->pot->processingTime = 5.0f;
			EXPECT_EQ(this->pot->getImageName(), "pot_done.png");
			// The soup is still done, yet a pending display delay hides its picture.
			this->pot->displayDelayTime = 0.2f;
			EXPECT_EQ(this->pot->getImageName(), "");
		}

		TEST_F(ProcessorTest, ASaveRoundTripKeepsTheItemsAndBindsThemAgain)
		{
			this->fill(2.0f);
			strova::Serializable* copy = nullptr;
			ASSERT_TRUE(strova::clone(this->pot, copy));
			auto* loaded = dynamic_cast<game::MapItemProcessor*>(copy);
			ASSERT_NE(loaded, nullptr);
			// The clone has to be bound to the definitions before the pointer checks below, which
			// expect the very objects held by the shared data and not copies of them.
			loaded->_resolveDataObject();

			EXPECT_EQ(loaded->mapItemProcessorData, this->data.findMapItemProcessor("pot"));
			ASSERT_NE(loaded->item, nullptr);
			ASSERT_NE(loaded->processedItem, nullptr);
			EXPECT_EQ(loaded->item->itemData, this->item("tomato"));
			EXPECT_EQ(loaded->processedItem->itemData, this->item("tomato_soup"));
			EXPECT_FLOAT_EQ(loaded->processingTime, 2.0f);
			EXPECT_FLOAT_EQ(loaded->currentProcessTime, 5.0f);
			delete loaded;
		}
	} // namespace
} // namespace kelda::test
