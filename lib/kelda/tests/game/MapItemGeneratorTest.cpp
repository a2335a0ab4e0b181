/*
 * Exercises a generator that hands out cheese and tomato by adding one item to a station's stock.
 * The fixture starts with the generator alone, so a test decides by the stations it adds, and by
 * their stock, which answer checkExecute() gives. Generation is triggered through reset(), or
 * through prepareExecute() followed by execute(), and is then read back from stock counts, queued
 * item flights, cooldown timer and log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Kitchen.h"

// Generators: one item into every stock station of their items, then the cooldown.
namespace kelda::test
{
	namespace
	{
		using ExecuteResult = game::MapItemBase::ExecuteResult;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class GeneratorTest : public KitchenTest
		{
		protected:
			game::MapItemGenerator* counter = nullptr;

			void SetUp() override
			{
				KitchenTest::SetUp();
				this->addMapItemData("tomato_bin", "tomato", 2);
				this->counter = this->addGenerator("counter", "deli_counter");
				this->counter->currentCooldownTime = 3.0f;
			}
		};

		TEST_F(GeneratorTest, CheckExecuteAnswersCooldownOkStockFullOrFailed)
		{
			// With no station for cheese or tomato the answer is Failed; StockFull needs a station
			// that exists but is at its limit, here 3 of 3.
			EXPECT_EQ(this->counter->checkExecute(), ExecuteResult::Failed);
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf", 3);
			// Unlimited stations are no targets.
			this->addMapItem("crate", "bread_crate");
			EXPECT_EQ(this->counter->checkExecute(), ExecuteResult::StockFull);
			shelf->stockCount = 2;
			EXPECT_EQ(this->counter->checkExecute(), ExecuteResult::Ok);
			// The shelf still has room at 2 of 3, so a remaining cooldown, even 0.1 s, outranks
			// Ok.
			this->counter->cooldownTimer = 0.1f;
			EXPECT_EQ(this->counter->checkExecute(), ExecuteResult::Cooldown);
		}

		TEST_F(GeneratorTest, EveryTargetWithRoomGetsOneItemAndOnlyTheEmptyOnesADelay)
		{
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf", 1);
			game::MapItem* bin = this->addMapItem("bin", "tomato_bin", 0);
			bin->timeBudget = 0.1f;

			this->counter->reset();

			EXPECT_EQ(shelf->stockCount, 2);
			EXPECT_EQ(bin->stockCount, 1);
			EXPECT_FLOAT_EQ(shelf->displayDelayTime, 0.0f);
			// The bin was empty, so its first item waits for the flight: 0.5 s plus its time
			// budget of 0.1 s gives 0.6 s. The shelf already showed an item and needs no delay.
			EXPECT_FLOAT_EQ(bin->displayDelayTime, 0.6f);
			ASSERT_EQ(queuedItems().size(), 2);
			EXPECT_EQ(queuedItems()[0].itemName, "cheese");
			EXPECT_EQ(queuedItems()[0].target, shelf);
			EXPECT_EQ(queuedItems()[1].itemName, "tomato");
			EXPECT_EQ(queuedItems()[1].source, this->counter);
			EXPECT_FLOAT_EQ(this->counter->cooldownTimer, 3.0f);
		}

		TEST_F(GeneratorTest, FullTargetsTakeNothingAndStartNoCooldown)
		{
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf", 3);
			this->counter->displayItemAnimation = false;

			this->counter->reset();

			EXPECT_EQ(shelf->stockCount, 3);
			EXPECT_FLOAT_EQ(this->counter->cooldownTimer, 0.0f);
			EXPECT_THAT(queuedItems(), IsEmpty());
		}

		TEST_F(GeneratorTest, WithoutTargetsTheGenerationIsLoggedWithTheItemNames)
		{
			this->counter->reset();
			EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: Could not find a stockable MapItem for Items: cheese, tomato"));
			EXPECT_FLOAT_EQ(this->counter->cooldownTimer, 0.0f);
		}

		TEST_F(GeneratorTest, ExecuteGeneratesAfterAnOkAndPlaysTheExecuteSound)
		{
			this->data.findMapItemGenerator("deli_counter")->executeSoundName = "bell";
			game::MapItem* shelf = this->addMapItem("shelf", "cheese_shelf", 0);
			// Without a preceding prepareExecute() that answered Ok, execute() refuses and adds
			// nothing, which is why the stock ends at 1 and not 2.
			EXPECT_FALSE(this->counter->execute());
			ASSERT_EQ(this->counter->prepareExecute(), ExecuteResult::Ok);

			EXPECT_TRUE(this->counter->execute());

			EXPECT_EQ(shelf->stockCount, 1);
			EXPECT_THAT(sounds(), ElementsAre("bell"));
			EXPECT_EQ(this->counter->checkExecute(), ExecuteResult::Cooldown);
		}
	} // namespace
} // namespace kelda::test
