#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "support/LevelPlay.h"

// The market's bonus rules played on real days without a window (support/LevelPlay.h): the crowd
// waiting for orders, the wait at the till, the dishes in hand and their age, and one line served
// before the others. Each rule is begun on a day that has what it watches, kept, broken and met exactly.
namespace olvena::test
{
	namespace
	{
		// The steady cook: the guests served in the order they came, a payment taken whenever a guest waits
		// at the till, between one dish and the next too; on a day that puts a line first, a guest of that
		// line who has had nothing is served before anyone else.
		class MarketRulesTest : public LevelPlay
		{
		protected:
			// A guest of the line waiting with nothing of its order yet, or null.
			kelda::game::Customer* waitingWithNothing(const char* line) const
			{
				for (kelda::game::Customer* guest : this->map->getCustomers())
				{
					if (line != nullptr && guest->queue != nullptr && guest->queue->dataName == line &&
					    guest->getCurrentState() == State::WaitingForServe && !guest->orderNames.empty() &&
					    guest->orderNames.size() == guest->currentOrderNames.size())
					{
						return guest;
					}
				}
				return nullptr;
			}

			void takePayments()
			{
				if (this->firstCustomerIn(State::WaitingForCheckout) != nullptr && this->object("checkout")->activate())
				{
					this->until([&] { return this->playerIdle(); }, 15.0f);
				}
			}

			// The line's waiting guests served first, until none waits with nothing.
			bool lineFirst(const kelda::game::Customer* serving, const char* line)
			{
				for (kelda::game::Customer* first = nullptr; (first = this->waitingWithNothing(line)) != nullptr && first != serving;)
				{
					// Hands too full for the line's order: what they hold is served first.
					if (this->state->items.size() + first->currentOrderNames.size() > this->state->inventoryLimit)
					{
						return true;
					}
					if (!this->serveOrder(first))
					{
						return false;
					}
				}
				return true;
			}

			bool serveSteadily(kelda::game::Customer* guest, const char* line)
			{
				const darray<dstr> wanted = guest->currentOrderNames;
				for (const dstr& item : wanted)
				{
					this->takePayments();
					if (!this->lineFirst(guest, line) || !this->fetchFor(guest, item))
					{
						return false;
					}
				}
				if (!this->lineFirst(guest, line))
				{
					return false;
				}
				EXPECT_TRUE(this->serveClick(guest));
				if (!this->until([&] { return !this->present(guest) || (guest->getCurrentState() != State::WaitingForServe && this->playerIdle()); },
				                 30.0f) ||
				    !this->present(guest) || !guest->isOrderServed())
				{
					ADD_FAILURE() << "the guest was not served";
					return false;
				}
				return true;
			}

			// The steady cook at work until the day's time passes the given second or the day is over; the
			// number of guests served, -1 when a step did not happen.
			int playSteadily(double untilSecond, const char* line = nullptr)
			{
				int served = 0;
				while (!this->state->isLevelCompleted() && this->state->time < untilSecond)
				{
					kelda::game::Customer* waiting = this->waitingWithNothing(line);
					waiting = (waiting != nullptr ? waiting : this->firstCustomerIn(State::WaitingForServe));
					if (this->firstCustomerIn(State::WaitingForCheckout) != nullptr)
					{
						this->takePayments();
						this->frame();
					}
					else if (waiting != nullptr && !waiting->permanent)
					{
						if (!this->serveSteadily(waiting, line))
						{
							return -1;
						}
						++served;
					}
					else
					{
						this->frame();
					}
				}
				return served;
			}
		};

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
		EXPECT_GE(this->playSteadily(60.0), 4);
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
		for (const Case& each : {Case{2.0f, "false"}, Case{10.0f, "false"}, Case{40.0f, "true"}})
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
		// The fish house's day of the bar: the first guest orders at the pass, the second at the bar.
		this->enter("marisel_restaurant_4");
		ASSERT_EQ(this->run("tasks.begin(true) tasks.serveLineFirst('bar')"), "");
		kelda::game::Customer* atBar = nullptr;
		kelda::game::Customer* atPass = nullptr;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    atBar = this->waitingWithNothing("bar");
			    atPass = this->waitingWithNothing("register");
			    return atBar != nullptr && atPass != nullptr;
		    },
		    40.0f));
		ASSERT_TRUE(this->fetch(atPass->currentOrderNames[0]));
		EXPECT_EQ(this->flag("task_failed"), "false") << "a dish taken for another line serves nobody yet";
		EXPECT_TRUE(this->serveClick(atPass));
		ASSERT_TRUE(this->until([&] { return this->state->items.size() == 0 && this->playerIdle(); }, 20.0f));
		EXPECT_EQ(this->flag("task_failed"), "true");
	}

	namespace
	{
		// What the market's rules watch, the most of it seen in any frame since the probe began: guests
		// waiting for their orders, the longest wait at the till, dishes in hand and the oldest of them.
		const char* const probe = R"(
			probe = {crowd = 0, till = 0, tray = 0, fresh = 0}
			local watched = tasks.update
			function tasks.update()
				watched()
				local state = kelda.gameState
				local State = kelda.game.Customer.State
				local crowd = 0
				for _, guest in ipairs(state.map.customers) do
					local state_ = guest:getCurrentState()
					if not guest:isFollower() and not guest.permanent and state_ == State.WaitingForServe then
						crowd = crowd + 1
					end
					local till = guest:getVariable("task_till")
					if till ~= nil and state_ == State.WaitingForCheckout then
						probe.till = math.max(probe.till, state.time - till.value / 1000)
					end
				end
				probe.crowd = math.max(probe.crowd, crowd)
				for _, item in ipairs(state.items) do
					probe.fresh = math.max(probe.fresh, item.time)
				end
				probe.tray = math.max(probe.tray, #state.items)
			end
		)";

		struct BonusDay
		{
			const char* level;
			// What the probe reads of the rule, and the most a steady cook may come to (the rule's slack).
			const char* measure;
			double most;
			// The line the day puts first.
			const char* line = nullptr;
		};

		// Each bonus day played by a steady cook: every guest served in the order they came, the payment
		// taken as soon as one waits at the till.
		const BonusDay bonusDays[] = {{"farmer_market_x1", "probe.crowd", 2},
		                              {"farmer_market_x2", "probe.till", 10},
		                              {"farmer_market_x3", "probe.tray", 2},
		                              {"farmer_market_x4", nullptr, 0, "juice"},
		                              {"farmer_market_x5", "probe.fresh", 20}};
	} // namespace

	TEST_F(MarketRulesTest, ASteadyCookKeepsEachBonusDaysRuleWithRoomToSpareAndEarnsItsMark)
	{
		for (const BonusDay& each : bonusDays)
		{
			SCOPED_TRACE(each.level);
			this->enter(each.level);
			ASSERT_EQ(this->flag("task_default_completed_on_finish"), "true");
			ASSERT_EQ(this->run(probe), "");
			const int served = this->playSteadily(400.0, each.line);
			ASSERT_GE(served, 0);
			ASSERT_EQ(this->flag("task_failed"), "false") << "at " << this->state->time << " s, after " << served << " served";
			if (each.measure != nullptr)
			{
				EXPECT_LE(std::atof(this->eval(each.measure).c_str()), each.most) << each.measure;
			}
			this->finish();
			EXPECT_EQ(this->flag("task_failed"), "false");
			EXPECT_GE(this->state->level->getStarCount(this->state->score), 1) << "score " << this->state->score;
			std::cout << each.level << ": " << served << " served, score " << this->state->score << ", crowd " << this->eval("probe.crowd").c_str()
			          << ", till " << this->eval("probe.till").c_str() << ", tray " << this->eval("probe.tray").c_str() << ", fresh " << this->eval("probe.fresh").c_str()
			          << "\n";
			this->state->_clear();
		}
	}

	TEST_F(MarketRulesTest, EachBonusDaysRuleIsBrokenOnItsOwnDayByWhatItForbids)
	{
		struct Case
		{
			const char* level;
			// The play that breaks the rule, and the day's time by which it must have failed.
			std::function<void()> breaks;
			float within;
		};
		const Case cases[] = {
		    // Nobody served: the third of the early birds to wait fails the day.
		    {"farmer_market_x1", [] {}, 40.0f},
		    // The first guest served and left at the till.
		    {"farmer_market_x2",
		     [this]
		     {
			     kelda::game::Customer* guest = nullptr;
			     ASSERT_TRUE(this->until([&] { return (guest = this->firstCustomerIn(State::WaitingForServe)) != nullptr; }, 30.0f));
			     ASSERT_TRUE(this->serveOrder(guest));
		     },
		     60.0f},
		    // A third dish taken.
		    {"farmer_market_x3",
		     [this]
		     {
			     ASSERT_TRUE(this->fetch("apple"));
			     ASSERT_TRUE(this->fetch("apple"));
			     EXPECT_EQ(this->flag("task_failed"), "false");
			     ASSERT_TRUE(this->fetch("cheese_bread"));
		     },
		     40.0f},
		    // The counter's first guest served while the first child at the juice window waits with nothing.
		    {"farmer_market_x4",
		     [this]
		     {
			     kelda::game::CustomerSingleQueue* juice = this->map->findCustomerSingleQueue("juice");
			     ASSERT_NE(juice, nullptr);
			     kelda::game::Customer* child = nullptr;
			     kelda::game::Customer* first = this->firstCustomerIn(State::WaitingForServe);
			     ASSERT_TRUE(this->until(
			         [&]
			         {
				         for (kelda::game::Customer* guest : this->map->getCustomers())
				         {
					         const bool waits = guest->getCurrentState() == State::WaitingForServe;
					         child = (waits && guest->queue == juice ? guest : child);
					         first = (waits && guest->queue != juice && first == nullptr ? guest : first);
				         }
				         return child != nullptr && first != nullptr;
			         },
			         30.0f));
			     EXPECT_EQ(this->flag("task_failed"), "false");
			     ASSERT_TRUE(this->serveOrder(first));
		     },
		     60.0f},
		    // A juice pressed and held.
		    {"farmer_market_x5", [this] { ASSERT_TRUE(this->fetch("orange_juice")); }, 60.0f},
		};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.level);
			this->enter(each.level);
			each.breaks();
			EXPECT_TRUE(this->until([&] { return this->flag("task_failed") == "true"; }, each.within)) << "the day goes on at " << this->state->time;
			this->state->_clear();
		}
	}
} // namespace olvena::test
