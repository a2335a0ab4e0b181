/*
 * Seats groups of guests in a diner loaded for each test and checks the links, places, locks and
 * generated scripts that result. The first customer of a group leads, the others follow, and the
 * last place of a seat is its entrance, so a seat with n places takes n - 1 guests. Scripts are
 * inspected as text and by their presence in an interpreter; the tests do not run them. Waiting
 * flags, orders and times are therefore set by hand where a script would have changed them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/game/MapItem.h"
#include "ludra/pather/Node.h"
#include "support/Diner.h"
#include "tarvos/Interpreter.h"

// Seated groups: linking and re-seating, who may sit down, the arrival and departure scripts with the
// staggered leaving of followers, and the player's serving visit.
namespace kelda::test
{
	namespace
	{
		using game::Customer;
		using game::CustomerMultiQueue;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class CustomerMultiQueueTest : public DinerTest
		{
		protected:
			void SetUp() override
			{
				// The base set-up comes before the diner is loaded. A failed assertion here keeps
				// the test body from running, so the tests can use the map without checking it.
				DinerTest::SetUp();
				ASSERT_NE(this->loadDiner(), nullptr);
			}

			// Names the guests g0, g1 and so on in order. The expected log lines and scripts below
			// contain these names.
			darray<Customer*> guests(int count)
			{
				darray<Customer*> made;
				for (int i = 0; i < count; ++i)
				{
					made.add(this->addCustomer(dorvik::format("g%d", i), "line_guest"));
				}
				return made;
			}

			// A seat with places in a row at y = 1400, the last one the entrance with the activation node below
			// it; owned by the map.
			CustomerMultiQueue* addSeat(const dstr& name, int count)
			{
				auto* seat = new CustomerMultiQueue();
				seat->dataName = name;
				// With a count of 3 the places lie at x = 100, 200 and 300, and the activation
				// node at (300, 1500). A count of 0 leaves the seat without places.
				for (int i = 0; i < count; ++i)
				{
					auto* position = new game::CustomerQueue::Position();
					position->node = this->map->graph->createNode(ludra::Position2(100 + 100 * i, 1400), "");
					if (i == count - 1)
					{
						position->activationNode = this->map->graph->createNode(ludra::Position2(100 + 100 * i, 1500), "");
					}
					seat->positions.add(position);
				}
				this->map->customerMultiQueues.add(seat);
				return seat;
			}
		};

		TEST_F(CustomerMultiQueueTest, LinkingMakesTheFirstTheLeaderOfTheOthers)
		{
			darray<Customer*> group = this->guests(3);
			// Gives a later follower a follower of its own, a leftover that linking has to clear.
			group[1]->followers.add(group[2]);
			CustomerMultiQueue::_linkGroup(group);
			EXPECT_TRUE(group[0]->leaderBehavior);
			EXPECT_EQ(group[0]->leader, nullptr);
			EXPECT_THAT(group[0]->followers, ElementsAre(group[1], group[2]));
			for (Customer* follower : {group[1], group[2]})
			{
				EXPECT_EQ(follower->leader, group[0]);
				EXPECT_TRUE(follower->followerBehavior);
				EXPECT_FALSE(follower->leaderBehavior);
				EXPECT_THAT(follower->followers, IsEmpty());
			}
			// An empty group has no leader to pick; the call only has to return.
			CustomerMultiQueue::_linkGroup({});
		}

		TEST_F(CustomerMultiQueueTest, AddingLinksAndRemovingTheLeaderPromotesTheFirstFollower)
		{
			// Four places: three for the guests and the entrance.
			CustomerMultiQueue* seat = this->addSeat("booth", 4);
			darray<Customer*> group = this->guests(3);
			for (Customer* customer : group)
			{
				ASSERT_TRUE(seat->addCustomer(customer));
			}
			EXPECT_THAT(group[0]->followers, ElementsAre(group[1], group[2]));
			// The third guest sits at index 2, so x is 100 + 100 * 2 = 300.
			EXPECT_EQ(group[2]->mapPosition, ludra::Position2(300, 1400));

			// Removing the leader moves the rest up by one place: g1 goes from index 1 to 0 and so
			// from x = 200 to 100, and takes over g2 as its follower.
			EXPECT_TRUE(seat->removeCustomer(group[0]));

			EXPECT_FALSE(group[0]->leaderBehavior);
			EXPECT_THAT(group[0]->followers, IsEmpty());
			EXPECT_TRUE(group[1]->leaderBehavior);
			EXPECT_EQ(group[1]->leader, nullptr);
			EXPECT_THAT(group[1]->followers, ElementsAre(group[2]));
			EXPECT_EQ(seat->positions[0]->customer, group[1]);
			EXPECT_EQ(seat->positions[1]->customer, group[2]);
			EXPECT_EQ(group[1]->mapPosition, ludra::Position2(100, 1400));
			// Only the leader counts as processable, although g2 is still seated.
			EXPECT_THAT(seat->getProcessableCustomers(), ElementsAre(group[1]));

			// A follower leaves its leader.
			EXPECT_TRUE(seat->removeCustomer(group[2]));
			// The link has to be cut on both sides: the follower forgets its leader, and the
			// leader drops it from its list.
			EXPECT_EQ(group[2]->leader, nullptr);
			EXPECT_FALSE(group[2]->followerBehavior);
			EXPECT_THAT(group[1]->followers, IsEmpty());
		}

		TEST_F(CustomerMultiQueueTest, RemovingAnUnlinkedCustomerPutsItBackAndFails)
		{
			CustomerMultiQueue* seat = this->addSeat("booth", 3);
			Customer* lone = this->guests(1)[0];
			ASSERT_TRUE(seat->addCustomer(lone));
			// A guest seated alone is its own leader. Clearing the flag leaves it neither leader
			// nor follower, the state that removal must refuse.
			lone->leaderBehavior = false;
			EXPECT_FALSE(seat->removeCustomer(lone));
			// The failed removal leaves the guest in its place, so the seat does not lose a
			// customer it could not unlink.
			EXPECT_THAT(seat->getCustomers(), ElementsAre(lone));
			EXPECT_THAT(this->keldaLines(),
			            ElementsAre("ERROR: Removing customer 'g0' from queue 'booth', but it's neither leader, nor follower!"));
		}

		TEST_F(CustomerMultiQueueTest, OnlyTheCustomersOwnGroupMayHoldTheSeatsPlaces)
		{
			// The fixture's table has three places, and index 2 is the entrance.
			CustomerMultiQueue* table = this->table();
			darray<Customer*> group = this->guests(2);
			Customer* stranger = this->addCustomer("stranger", "line_guest");
			CustomerMultiQueue::_linkGroup(group);
			// An empty seat is open to a customer outside the group, a null customer is refused
			// even there.
			EXPECT_TRUE(table->canCustomerEnter(stranger));
			EXPECT_FALSE(table->canCustomerEnter(nullptr));

			// The place is filled directly, so only the check of who holds it is tested. It works
			// both ways: a follower may join its leader, and below the leader may join a follower.
			table->positions[0]->customer = group[0];
			EXPECT_TRUE(table->canCustomerEnter(group[1]));
			EXPECT_FALSE(table->canCustomerEnter(stranger));
			table->positions[0]->customer = group[1];
			EXPECT_TRUE(table->canCustomerEnter(group[0]));
			// The entrance does not count.
			table->positions[0]->customer = nullptr;
			table->positions[2]->customer = stranger;
			EXPECT_TRUE(table->canCustomerEnter(group[0]));
			table->positions[2]->customer = nullptr;
			table->locked = true;
			// The places are empty again at this point, so the lock alone causes the refusal.
			EXPECT_FALSE(table->canCustomerEnter(group[0]));
			table->locked = false;
			// A seat's only place is its entrance, which leaves no place to sit.
			EXPECT_FALSE(this->addSeat("stool", 1)->canCustomerEnter(stranger));
		}

		TEST_F(CustomerMultiQueueTest, AGroupLargerThanTheSeatLeavesTheLastFollowerWithoutAScript)
		{
			CustomerMultiQueue* table = this->table();
			darray<Customer*> group = this->guests(3);
			CustomerMultiQueue::_linkGroup(group);
			// Three places minus the entrance seat two, so g0 and g1 get their scripts and g2 gets
			// an error instead.
			for (Customer* customer : group)
			{
				table->installCustomer(customer);
			}
			EXPECT_TRUE(group[0]->interpreter->hasScripts());
			EXPECT_TRUE(group[1]->interpreter->hasScripts());
			EXPECT_FALSE(group[2]->interpreter->hasScripts());
			EXPECT_THAT(
			    this->keldaLines(),
			    ElementsAre("ERROR: Cannot register new script for customer 'g2' in CustomerMultiQueue 'table'! Not enough positions!"));
		}

		TEST_F(CustomerMultiQueueTest, ArrivalScriptsSeatTheLeaderAndFollowersAtTheirPlaces)
		{
			CustomerMultiQueue* table = this->table();
			table->hideShadows = true;
			darray<Customer*> group = this->guests(2);
			CustomerMultiQueue::_linkGroup(group);
			// The open order decides what the leader's script contains: with one it goes through
			// thinking and consuming.
			this->seatWaiting(group[0], {"A"});
			const dstr leader = table->makeArrivalScript(group[0], 0);
			// The second argument is the index of the place and reappears in occupyQueuePosition.
			const dstr follower = table->makeArrivalScript(group[1], 1);
			EXPECT_TRUE(leader.contains("self:moveTo(800, 500)")) << leader;
			EXPECT_TRUE(leader.contains("self:occupyQueuePosition(0)")) << leader;
			EXPECT_TRUE(leader.contains("self.use_shadow = false")) << leader;
			EXPECT_TRUE(leader.contains("canCustomerEnter")) << leader;
			EXPECT_TRUE(leader.contains("State.WaitingThinking")) << leader;
			EXPECT_TRUE(leader.contains("State.Consuming")) << leader;
			EXPECT_TRUE(follower.contains("self:occupyQueuePosition(1)")) << follower;
			// Only the leader's script asks whether the seat may be entered.
			EXPECT_FALSE(follower.contains("canCustomerEnter")) << follower;
			EXPECT_TRUE(follower.contains("self:getCurrentState() ~= kelda.game.Customer.State.Leaving")) << follower;
			// With nothing left to serve, the leader's script completes the order.
			group[0]->currentOrderNames.clear();
			EXPECT_TRUE(table->makeArrivalScript(group[0], 0).contains("self:completeOrder()"));
		}

		TEST_F(CustomerMultiQueueTest, FollowersLeaveOneStepApartAndOneMoreAfterAnAngryLeader)
		{
			// Five places, so that four guests fit in front of the entrance.
			CustomerMultiQueue* booth = this->addSeat("booth", 5);
			darray<Customer*> group = this->guests(4);
			for (Customer* customer : group)
			{
				ASSERT_TRUE(booth->addCustomer(customer));
				customer->waiting = true;
			}
			this->seatWaiting(group[0], {"A"});
			// An empty list of open items is what makes the order count as served.
			group[0]->currentOrderNames.clear();
			ASSERT_TRUE(group[0]->isOrderServed());
			// The wait is (index - 1) * 0.35: none for g1, 0.35 for g2 and 0.7 for g3.
			EXPECT_FALSE(booth->makeDepartureScript(group[1]).contains("startWaiting"));
			EXPECT_TRUE(booth->makeDepartureScript(group[2]).contains("tarvos.actions.startWaiting(0.35)"));
			const dstr third = booth->makeDepartureScript(group[3]);
			// The flag is set in the step that starts the wait and cleared in the following one,
			// which also puts the customer at the entrance, x = 100 + 100 * 4 = 500. The tabs and
			// line breaks belong to the expected text.
			EXPECT_TRUE(third.contains("self.waiting_follower = true\n\t\ttarvos.actions.startWaiting(0.7)\n\tend,")) << third;
			EXPECT_TRUE(third.contains("self.waiting_follower = false\n\t\tself.map_position = ludra.Position2(500, 1400)")) << third;

			// Unserved and out of patience: every follower waits one step more.
			group[0]->currentOrderNames = {"A"};
			group[0]->timeWaited = 1000.0f;
			// With the leader unserved and at mood 0 the wait becomes index * 0.35, so g1 waits
			// 0.35 and g3 waits 1.05.
			ASSERT_EQ(group[0]->getMood(), 0);
			EXPECT_TRUE(booth->makeDepartureScript(group[1]).contains("startWaiting(0.35)"));
			EXPECT_TRUE(booth->makeDepartureScript(group[3]).contains("startWaiting(1.05)"));

			// Without a delay the waiting step is left out altogether, even though the leader is
			// still angry.
			booth->followerDelayTime = 0.0f;
			EXPECT_FALSE(booth->makeDepartureScript(group[3]).contains("startWaiting"));
		}

		TEST_F(CustomerMultiQueueTest, LeavingTheSeatUnlinksFromTheLeaderAndShowsTheShadowAgain)
		{
			CustomerMultiQueue* table = this->table();
			table->hideShadows = true;
			darray<Customer*> group = this->guests(2);
			for (Customer* customer : group)
			{
				ASSERT_TRUE(table->addCustomer(customer));
				customer->waiting = true;
			}
			EXPECT_TRUE(table->isReady());
			// Uninstalling does two things: it cuts the link to the leader and hands the guest a
			// departure script.
			EXPECT_TRUE(table->uninstallCustomer(group[1]));
			EXPECT_EQ(group[1]->leader, nullptr);
			EXPECT_TRUE(group[1]->interpreter->hasScripts());
			EXPECT_TRUE(table->makeDepartureScript(group[0]).contains("self.use_shadow = true"));
			// The guest is no longer in the queue, so a second attempt fails.
			EXPECT_FALSE(table->uninstallCustomer(group[1]));
			// With g1 gone, the leader alone decides whether the table is ready.
			group[0]->waiting = false;
			EXPECT_FALSE(table->isReady());
		}

		TEST_F(CustomerMultiQueueTest, ServingGoesThroughTheLeadersOrder)
		{
			CustomerMultiQueue* table = this->table();
			// The argument stays null in all three calls, so the outcome depends on the table, the
			// order and the stock: no guests, then no matching item, then success.
			EXPECT_FALSE(table->tryProcessCustomers(nullptr));
			EXPECT_FALSE(table->isReady());
			darray<Customer*> group = this->guests(2);
			for (Customer* customer : group)
			{
				ASSERT_TRUE(table->addCustomer(customer));
			}
			// Only the leader gets an order; the follower needs none for the table to be served.
			this->seatWaiting(group[0], {"A"});
			EXPECT_FALSE(table->tryProcessCustomers(nullptr));
			this->state->items.add(this->newItem("A"));
			EXPECT_TRUE(table->tryProcessCustomers(nullptr));
			EXPECT_TRUE(group[0]->isOrderServed());
		}

		TEST_F(CustomerMultiQueueTest, ActivatingLocksTheActivationObjectUntilTheScriptReleasesIt)
		{
			CustomerMultiQueue* table = this->table();
			// A table without guests cannot be activated, and the player gets no script.
			EXPECT_FALSE(table->activate());
			EXPECT_FALSE(this->map->player->interpreter->hasScripts());
			darray<Customer*> group = this->guests(2);
			for (Customer* customer : group)
			{
				ASSERT_TRUE(table->addCustomer(customer));
			}
			// The bell is the table's activation object, which takes the lock in place of the
			// leader.
			auto* bell = this->object<game::MapItem>("bell");

			EXPECT_TRUE(table->activate());

			EXPECT_EQ(bell->activationLocks, 1);
			EXPECT_EQ(group[0]->activationLocks, 0);
			EXPECT_TRUE(this->map->player->interpreter->hasScripts());
			EXPECT_EQ(table->getActivationMapPosition(), ludra::Position2(800, 600));
			// The script walks to the activation position checked above and refers to the queue
			// and the leader by name.
			const dstr script = table->makeActivationScript();
			EXPECT_TRUE(script.contains("self:moveTo(800, 600)")) << script;
			EXPECT_TRUE(script.contains("local queue = map:findCustomerMultiQueue('table')")) << script;
			EXPECT_TRUE(script.contains("local customer = map:getMapObject('g0')")) << script;

			// Without an activation object the leader holds the lock.
			table->activationObject = nullptr;
			// The first script has not run, so the bell keeps its one lock. The second activation
			// must leave that count alone and lock the leader instead.
			EXPECT_TRUE(table->activate());
			EXPECT_EQ(group[0]->activationLocks, 1);
			EXPECT_EQ(bell->activationLocks, 1);
		}

		TEST_F(CustomerMultiQueueTest, NamesInTheServingScriptStayInsideTheirStrings)
		{
			CustomerMultiQueue* seat = this->addSeat("it's", 3);
			Customer* guest = this->addCustomer("o'neil", "line_guest");
			ASSERT_TRUE(seat->addCustomer(guest));
			const dstr script = seat->makeActivationScript();
			// In the Lua text this is a single backslash before the quote. Unescaped, the quote in
			// the name would end the Lua string early.
			EXPECT_TRUE(script.contains("findCustomerMultiQueue('it\\'s')")) << script;
			EXPECT_TRUE(script.contains("getMapObject('o\\'neil')")) << script;
		}

		TEST_F(CustomerMultiQueueTest, ASeatWithoutPlacesHasNoActivationPosition)
		{
			CustomerMultiQueue* empty = this->addSeat("empty", 0);
			// (-1, -1) stands for no position and comes with a warning, so a caller has to test
			// for it before walking there.
			EXPECT_EQ(empty->getActivationMapPosition(), ludra::Position2(-1, -1));
			EXPECT_THAT(
			    this->keldaLines(),
			    ElementsAre(
			        "WARNING: Attempting to get activation map position from CustomerMultiQueue 'empty', but it has no positions!"));
			// The position comes from the last place's activation node: x = 100 + 100 * 1 = 200, y
			// = 1500.
			EXPECT_EQ(this->addSeat("plain", 2)->getActivationMapPosition(), ludra::Position2(200, 1500));
		}
	} // namespace
} // namespace kelda::test
