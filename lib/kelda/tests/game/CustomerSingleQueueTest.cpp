/*
 * Compares generated walk-in scripts and checks payment at a counter. Script text depends on the
 * queue's places, on whether the guest's order is served and on its think time. For payment,
 * guests are seated ready to pay, and a timeConsumed above zero marks one as still eating and
 * keeps it out. Scores are read from the paid() records, while the temp object's score animations
 * must stay empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "kelda/data/Customer.h"
#include "support/Diner.h"
#include "tarvos/Interpreter.h"

// The checkout's line: who is processable, paying together with the combo bonus, and the walk-in
// script from the entrance over the waiting places to the front.
namespace kelda::test
{
	namespace
	{
		using game::Customer;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class CustomerSingleQueueTest : public DinerTest
		{
		protected:
			static dstr golden(const dstr& name) { return dorvik::File::readWhole("golden/" + name); }
		};

		TEST_F(CustomerSingleQueueTest, TheWalkInScriptsOfBothLinesMatchTheirGoldenFiles)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			Customer* guest = this->addCustomer("guest", "regular");
			// The golden texts are for a guest who thinks and still has an order open. These
			// guards make a change in the data fail here and not as a puzzling text difference.
			ASSERT_GT(guest->customerData->thinkTime, 0.0f);
			this->seatWaiting(guest, {"A"});
			ASSERT_FALSE(guest->isOrderServed());
			EXPECT_EQ(this->line()->makeCustomerScript(guest), golden("single_queue_four_places.lua"));
			EXPECT_EQ(this->map->findCustomerSingleQueue("short")->makeCustomerScript(guest), golden("single_queue_two_places.lua"));
		}

		TEST_F(CustomerSingleQueueTest, AServedCustomerOnlyWaitsForCheckoutAndNoThinkingWithoutThinkTime)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			Customer* guest = this->addCustomer("guest", "line_guest");
			this->seatWaiting(guest, {"A"});
			// Emptying the orders makes the guest count as served, so the script has to skip the
			// serving step and go on to checkout.
			guest->currentOrderNames.clear();
			ASSERT_TRUE(guest->isOrderServed());
			const dstr served = this->line()->makeCustomerScript(guest);
			EXPECT_TRUE(served.contains("WaitingForCheckout")) << served;
			EXPECT_FALSE(served.contains("WaitingForServe")) << served;

			Customer* quick = this->addCustomer("quick", "line_guest");
			// Zero think time drops the thinking step alone; waiting to be served and consuming
			// stay in the script.
			ASSERT_FLOAT_EQ(quick->customerData->thinkTime, 0.0f);
			this->seatWaiting(quick, {"A"});
			const dstr unthinking = this->line()->makeCustomerScript(quick);
			EXPECT_FALSE(unthinking.contains("WaitingThinking")) << unthinking;
			EXPECT_TRUE(unthinking.contains("WaitingForServe")) << unthinking;
			EXPECT_TRUE(unthinking.contains("Consuming")) << unthinking;
		}

		TEST_F(CustomerSingleQueueTest, InstallingAppendsTheWalkInScript)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			Customer* guest = this->addCustomer("guest", "line_guest");
			ASSERT_TRUE(this->line()->installCustomer(guest));
			EXPECT_TRUE(guest->interpreter->hasScripts());
			EXPECT_EQ(guest->queue, this->line());
		}

		TEST_F(CustomerSingleQueueTest, ThreePayingTogetherEarnTheComboOnce)
		{
			// Four front places let all four guests stand in front, so being left out can only
			// come from eating.
			game::CustomerSingleQueue* counter = this->addLine("counter", 4, 5);
			darray<Customer*> guests;
			for (int i = 0; i < 4; ++i)
			{
				guests.add(this->addCustomer(dorvik::format("g%d", i), "line_guest"));
				this->seatPaying(guests[i], counter);
			}
			// The third is still eating: neither processable nor paying.
			guests[2]->timeConsumed = 3.0f;
			EXPECT_THAT(counter->getProcessableCustomers(), ElementsAre(guests[0], guests[1], guests[3]));
			auto* till = new game::Checkout();
			till->id = "till";
			this->map->addMapObject(till);
			const int before = this->state->score;

			EXPECT_TRUE(counter->tryProcessCustomers(till));

			EXPECT_TRUE(guests[0]->checkedOut && guests[1]->checkedOut && guests[3]->checkedOut);
			EXPECT_FALSE(guests[2]->checkedOut);
			// Each guest's own score, then the combo's, flying from the register: all through the map's owner.
			ASSERT_EQ(paid().size(), 4u);
			int mood = 0;
			for (int i = 0; i < 3; ++i)
			{
				// Maps records 0, 1 and 2 to guests 0, 1 and 3, stepping over the one still
				// eating.
				EXPECT_EQ(paid()[i].source, guests[i < 2 ? i : 3]);
				mood += paid()[i].value;
			}
			EXPECT_EQ(paid()[3], (PaidScore{till, 20, "combo"}));
			// The combo is added once on top of the guests' own scores: if the three paid 5 each,
			// the score would rise by 15 + 20 = 35.
			EXPECT_EQ(this->state->score, before + mood + 20);
			EXPECT_THAT(this->temp->getScoreAnimations(), IsEmpty());
		}

		TEST_F(CustomerSingleQueueTest, OnePayingEarnsNoComboAndNobodyPayingFails)
		{
			game::CustomerSingleQueue* counter = this->addLine("counter", 2, 3);
			Customer* guest = this->addCustomer("guest", "line_guest");
			// Fails on an empty counter, and again below while the guest is still eating. A null
			// checkout is accepted: the last call succeeds with one too.
			EXPECT_FALSE(counter->tryProcessCustomers(nullptr));
			this->seatPaying(guest, counter);
			guest->timeConsumed = 1.0f;
			EXPECT_FALSE(counter->tryProcessCustomers(nullptr));
			EXPECT_FALSE(guest->checkedOut);
			guest->timeConsumed = 0.0f;

			EXPECT_TRUE(counter->tryProcessCustomers(nullptr));
			EXPECT_TRUE(guest->checkedOut);
			EXPECT_EQ(paid().size(), 1u);
			EXPECT_THAT(this->temp->getScoreAnimations(), IsEmpty());
		}

		TEST_F(CustomerSingleQueueTest, OnlyFrontCustomersAreProcessable)
		{
			game::CustomerSingleQueue* counter = this->addLine("counter", 1, 4);
			Customer* first = this->addCustomer("first", "line_guest");
			Customer* second = this->addCustomer("second", "line_guest");
			// Seating order matters: the first guest takes the single front place and the second a
			// waiting place. Both are ready to pay, so the place alone keeps the second from
			// checking out.
			this->seatPaying(first, counter);
			this->seatPaying(second, counter);
			EXPECT_THAT(counter->getProcessableCustomers(), ElementsAre(first));
			EXPECT_TRUE(counter->tryProcessCustomers(nullptr));
			EXPECT_FALSE(second->checkedOut);
		}
	} // namespace
} // namespace kelda::test
