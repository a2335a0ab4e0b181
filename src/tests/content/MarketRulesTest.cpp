#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/LevelPlay.h"

// The market's bonus rules played on real days without a window (support/LevelPlay.h): the crowd
// waiting for orders, the wait at the till, the dishes in hand and their age, and one line served
// before the others. Each rule is begun on a day that has what it watches, kept, broken and met exactly.
namespace olvena::test
{
	namespace
	{
		using MarketRulesTest = LevelPlay;

		// The guests who ordered and wait for it (a group once, the regular not).
		int waitingForOrders(kelda::game::Map* map)
		{
			int waiting = 0;
			for (kelda::game::Customer* each : map->getCustomers())
			{
				waiting += (!each->isFollower() && !each->permanent && each->getCurrentState() == kelda::game::Customer::State::WaitingForServe);
			}
			return waiting;
		}
	} // namespace

	TEST_F(MarketRulesTest, TheCrowdRuleAllowsAsManyWaitingAsItsLimitAndFailsWithOneMore)
	{
		this->enter("tomaso_restaurant_1");
		ASSERT_EQ(this->run("tasks.begin(true) tasks.keepCrowdAtMost(2)"), "");
		// Nobody is served: while two or fewer wait the day goes on, and the frame a third waits it fails.
		int most = 0;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    const int waiting = waitingForOrders(this->map);
			    if (this->flag("task_failed") == "false")
			    {
				    most = std::max(most, waiting);
			    }
			    return this->flag("task_failed") == "true";
		    },
		    90.0f));
		EXPECT_EQ(most, 2);
		EXPECT_EQ(waitingForOrders(this->map), 3);
	}

	TEST_F(MarketRulesTest, TheCrowdRuleIsKeptByACookWhoServesEachGuestAsItComes)
	{
		this->enter("tomaso_restaurant_1");
		ASSERT_EQ(this->run("tasks.begin(true) tasks.keepCrowdAtMost(2)"), "");
		for (int guest = 0; guest < 4; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		EXPECT_EQ(this->flag("task_failed"), "false");
	}

	TEST_F(MarketRulesTest, TheTillRuleFailsTheDayWhenAGuestWaitsThereLongerThanItsLimit)
	{
		struct Case
		{
			// Seconds the cook lets the guest wait at the till before taking the payment.
			float waited;
			const char* failed;
		};
		for (const Case& each : {Case{2.0f, "false"}, Case{14.5f, "false"}, Case{40.0f, "true"}})
		{
			SCOPED_TRACE(each.waited);
			this->enter("tomaso_restaurant_1");
			ASSERT_EQ(this->run("tasks.begin(true) tasks.keepTillUnder(15)"), "");
			kelda::game::Customer* guest = nullptr;
			ASSERT_TRUE(this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
			ASSERT_TRUE(this->serveOrder(guest));
			ASSERT_TRUE(this->until([&] { return guest->getCurrentState() == State::WaitingForCheckout; }, 30.0f));
			const double came = this->state->time;
			this->until([&] { return this->flag("task_failed") == "true"; }, each.waited);
			EXPECT_EQ(this->flag("task_failed"), each.failed);
			if (each.failed == std::string("true"))
			{
				// Failed the moment the wait passed the limit, not later.
				EXPECT_GT(this->state->time - came, 15.0);
				EXPECT_LT(this->state->time - came, 15.2);
				EXPECT_TRUE(this->present(guest)) << "the guest still waits at the till";
			}
			else
			{
				EXPECT_TRUE(this->object("checkout")->activate());
				ASSERT_TRUE(this->until([&] { return !this->present(guest) && this->playerIdle(); }, 30.0f));
				EXPECT_EQ(this->flag("task_failed"), "false");
			}
			this->state->_clear();
		}
	}

	TEST_F(MarketRulesTest, TheTrayRuleAllowsAsManyDishesInHandAsItsLimitAndFailsWithOneMore)
	{
		this->enter("tomaso_restaurant_1");
		ASSERT_EQ(this->state->inventoryLimit, 3);
		ASSERT_EQ(this->run("tasks.begin(true) tasks.carryAtMost(2)"), "");
		ASSERT_TRUE(this->fetch("minestrone"));
		ASSERT_TRUE(this->fetch("minestrone"));
		this->frame();
		EXPECT_EQ(this->flag("task_failed"), "false");
		ASSERT_TRUE(this->fetch("minestrone"));
		EXPECT_EQ(this->state->items.size(), 3);
		EXPECT_EQ(this->flag("task_failed"), "true");
	}

	TEST_F(MarketRulesTest, TheFreshRuleFailsWhenADishStaysInHandLongerThanItsLimitCountedFromItsTaking)
	{
		this->enter("tomaso_restaurant_2");
		ASSERT_EQ(this->run("tasks.begin(true) tasks.keepDishesFresh(20)"), "");
		// A baked pizza's age starts when the cook takes it from the oven, not when it went in.
		ASSERT_TRUE(this->fetch("pizza"));
		ASSERT_EQ(this->state->items.size(), 1);
		EXPECT_LT(this->state->items[0]->time, 2.0);
		EXPECT_EQ(this->flag("task_failed"), "false");
		const double taken = this->state->time - this->state->items[0]->time;
		ASSERT_TRUE(this->until([&] { return this->flag("task_failed") == "true"; }, 30.0f));
		EXPECT_GT(this->state->time - taken, 20.0);
		EXPECT_LT(this->state->time - taken, 20.2);
	}

	TEST_F(MarketRulesTest, TheFreshRuleIsKeptByServingEachDishSoonAfterTakingIt)
	{
		this->enter("tomaso_restaurant_2");
		ASSERT_EQ(this->run("tasks.begin(true) tasks.keepDishesFresh(20)"), "");
		for (int guest = 0; guest < 3; ++guest)
		{
			SCOPED_TRACE(guest);
			ASSERT_TRUE(this->serveNextGuest());
		}
		EXPECT_EQ(this->flag("task_failed"), "false");
	}

	TEST_F(MarketRulesTest, TheLineFirstRuleFailsWhenAnotherLineIsServedWhileAGuestOfTheLineHasHadNothing)
	{
		struct Case
		{
			// Whether the bar's guest is served before the guest at the pass.
			bool barFirst;
			const char* failed;
		};
		for (const Case& each : {Case{true, "false"}, Case{false, "true"}})
		{
			SCOPED_TRACE(each.barFirst);
			// The fish house's day of the bar: the first guest orders at the pass, the second at the bar.
			this->enter("marisel_restaurant_4");
			ASSERT_EQ(this->run("tasks.begin(true) tasks.serveLineFirst('bar')"), "");
			kelda::game::CustomerSingleQueue* bar = this->map->findCustomerSingleQueue("bar");
			ASSERT_NE(bar, nullptr);
			kelda::game::Customer* atBar = nullptr;
			kelda::game::Customer* atPass = nullptr;
			ASSERT_TRUE(this->until(
			    [&]
			    {
				    for (kelda::game::Customer* guest : this->map->getCustomers())
				    {
					    if (guest->getCurrentState() == State::WaitingForServe)
					    {
						    (guest->queue == bar ? atBar : atPass) = guest;
					    }
				    }
				    return atBar != nullptr && atPass != nullptr;
			    },
			    40.0f));
			if (each.barFirst)
			{
				ASSERT_TRUE(this->serveOrder(atBar));
				EXPECT_EQ(this->flag("task_failed"), "false");
			}
			ASSERT_TRUE(this->serveOrder(atPass));
			EXPECT_EQ(this->flag("task_failed"), each.failed);
			this->state->_clear();
		}
	}
} // namespace olvena::test
