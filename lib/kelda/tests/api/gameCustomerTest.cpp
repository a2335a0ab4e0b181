/*
 * Drives customers and their queues from Lua, first on their own and then inside a level where
 * their scripts run. The first fixture builds a guest with a follower and a line of three places,
 * without a game state, and the tests read, write and call them through published globals. The
 * second fixture adds a game state, a map and a script environment, which a complete order cycle
 * and a checkout need. Class-wide mood defaults are set before the customers are created, and rows
 * in one table run in order on the same objects, so later rows see what earlier ones changed.
 */
#include <gtest/gtest.h>

#include "kelda/GameState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "ludra/GameState.h"
#include "ludra/pather/Node.h"
#include "support/CustomerKitchen.h"
#include "support/KeldaLua.h"
#include "support/ObservableStandIn.h"
#include "tarvos/Interpreter.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	using game::Customer;

	namespace
	{
		class LuaCustomerTest : public KeldaLuaTest
		{
		protected:
			// Both customers are created with false, which makes them not permanent; the order
			// cycle test uses a permanent one.
			std::unique_ptr<Customer> guest;
			std::unique_ptr<Customer> follower;
			std::unique_ptr<LineQueue> line;
			// Creates the nodes that the places of the line point at, so it must exist for as long
			// as those places are used.
			std::unique_ptr<ludra::pather::Graph> graph;
			game::Item item;

			void SetUp() override
			{
				KeldaLuaTest::SetUp();
				// The classes that Customer falls back on are declared before Customer itself is
				// registered; the write to guest.visible is answered there.
				declareObservableStandIn();
				declareInteractableStandIn();
				// These defaults are static and must be set before registration, which copies the
				// mood into the Lua class, and before the guest is created, which starts with
				// them. Only moods 1 and 5 have a score, so the guest's mood of 4 has none.
				Customer::defaultMood = 4;
				Customer::defaultMoodScores = {{5, 50}, {1, 10}};
				Customer::_registerLuaMethods();
				game::CustomerQueue::_registerLuaMethods();
				game::Item::_registerLuaMethods();
				this->guest = std::make_unique<Customer>(false);
				this->guest->id = "guest";
				this->guest->setDataObject(this->data.findCustomer("regular"));
				this->follower = std::make_unique<Customer>(false);
				this->follower->id = "follower";
				// The link is stored on both sides and made by hand here, so both have to be set.
				this->guest->followers.add(this->follower.get());
				this->follower->leader = this->guest.get();
				this->graph = std::make_unique<ludra::pather::Graph>();
				this->line = std::make_unique<LineQueue>();
				this->line->dataName = "line";
				for (int i = 0; i < 3; ++i)
				{
					auto* position = new game::CustomerQueue::Position();
					// The places lie at (10,20), (20,20) and (30,20). The first faces up, which
					// Lua shows as 8, and the others face left, shown as 4.
					position->node = this->graph->createNode(ludra::Position2(10 * (i + 1), 20), "");
					position->direction = i == 0 ? ludra::Direction::Up : ludra::Direction::Left;
					if (i == 0)
					{
						// Only the first place gets an activation node, in keeping with the front
						// size of 1 that the queue tests expect.
						position->activationNode = this->graph->createNode(ludra::Position2(10, 30), "");
					}
					this->line->positions.add(position);
				}
				publish("guest", this->guest.get());
				publish("follower", this->follower.get());
				publish("line", this->line.get());
				publish("item", &this->item);
			}

			void TearDown() override
			{
				// The table is static and would otherwise carry over into tests that expect no
				// mood scores.
				Customer::defaultMoodScores.clear();
				KeldaLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaCustomerTest, PropertiesReadTheCustomerAndItsDefinition)
	{
		this->guest->orderNames = {"bread", "cheese"};
		this->guest->currentOrderNames = {"cheese"};
		this->guest->previousQueueNames = {"door"};
		this->guest->timeWaited = 2.5f;
		// The full wait time is the sum of the five wait times: 10 + 8 + 6 + 4 + 2.5 = 30.5. The
		// current one leaves out the last step and gives 28. Mood 3 has no default score, so its
		// entry is nil.
		expectCases({
		    {"guest.permanent", "false"},
		    {"guest.waiting", "false"},
		    {"guest.waiting_follower", "false"},
		    {"guest.time_thought", "0"},
		    {"guest.time_waited", "2.5"},
		    {"table.concat(guest.order_names, ',')", "bread,cheese"},
		    {"table.concat(guest.current_order_names, ',')", "cheese"},
		    {"guest.queue", "nil"},
		    {"table.concat(guest.previous_queue_names, ',')", "door"},
		    {"guest.leader", "nil"},
		    {"follower.leader.id", "guest"},
		    {"#guest.followers .. guest.followers[1].id", "1follower"},
		    {"guest.think_time", "3"},
		    {"table.concat(guest.wait_times, ',')", "10,8,6,4,2.5"},
		    {"guest.full_wait_time", "30.5"},
		    {"guest.consume_time", "8"},
		    {"guest.serve_time", "0.5"},
		    {"guest.checkout_score", "15"},
		    {"guest.complete_interaction_on_checkout", "true"},
		    {"guest.mood_scores[5] .. ',' .. guest.mood_scores[1] .. ',' .. tostring(guest.mood_scores[3])", "50,10,nil"},
		    {"table.concat(guest.order_category_blacklist, ',')", "soup"},
		    {"guest.mood", "4"},
		    {"guest.current_wait_time", "28"},
		    {"guest.id", "guest"},
		    {"guest.price", "error: Cannot find property: "},
		});
	}

	TEST_F(LuaCustomerTest, WritesCoerceOrGoToTheSuperclass)
	{
		// Numbers are cut toward zero, so '12.7' gives 12 and -3.9 gives -3, where rounding down
		// would give -4. A bool property takes no number, and a refused write leaves the value
		// from the row before, as the repeated reads show.
		expectCases({
		    {"do guest.waiting = true; return guest.waiting end", "true"},
		    {"do guest.waiting = 1 end", "error: Cannot find property: "},
		    {"guest.waiting", "true"},
		    {"do guest.waiting_follower = true; return guest.waiting_follower end", "true"},
		    {"do guest.checkout_score = '12.7'; return guest.checkout_score end", "12"},
		    {"do guest.checkout_score = -3.9; return guest.checkout_score end", "-3"},
		    {"do guest.checkout_score = 'many' end", "error: Cannot find property: "},
		    {"guest.checkout_score", "-3"},
		    {"do guest.complete_interaction_on_checkout = false; return guest.complete_interaction_on_checkout end", "false"},
		    {"do guest.permanent = true end", "error: Cannot find property: "},
		    {"do guest.mood = 5 end", "error: Cannot find property: "},
		    {"do guest.mood_scores = 3 end", "error: Cannot find property: "},
		    {"do guest.visible = false; return guest.visible end", "false"},
		});
		EXPECT_FALSE(this->guest->permanent);
		EXPECT_FALSE(this->guest->completeInteractionOnCheckout);
	}

	TEST_F(LuaCustomerTest, MoodScoresWriteKeepsNumericPairsOnly)
	{
		// Keys and values are converted separately and then cut: ['2.9'] = 7.5 becomes 2 and 7.
		// The pair with key x and the one with the value 'lots' are dropped without an error. The
		// write replaces the whole table, so the default score for mood 1 is gone.
		expectCases({{"do guest.mood_scores = {[5] = 60, [4] = '45', x = 3, ['2.9'] = 7.5, [3] = 'lots'}; return 'ok' end", "ok"}});
		EXPECT_EQ(this->guest->moodScores, (dmap<int, int>{{2, 7}, {4, 45}, {5, 60}}));
	}

	TEST_F(LuaCustomerTest, FullWaitTimeIgnoresTheMoodCapWhileCurrentWaitTimeFollowsIt)
	{
		// With the cap at 5 all five steps count, which gives 30.5. One decreaseMood() takes the
		// last step of 2.5 away and one increaseMood() brings it back, while full_wait_time stays
		// the same.
		this->guest->maxMood = 5;
		this->guest->currentOrderNames = {"bread"};
		expectCases({
		    {"guest.current_wait_time", "30.5"},
		    {"do guest:decreaseMood(); return guest.full_wait_time .. ',' .. guest.current_wait_time end", "30.5,28"},
		    {"do guest:increaseMood(); return guest.current_wait_time end", "30.5"},
		});
	}

	TEST_F(LuaCustomerTest, MethodsAnswerWithTheirFailureValues)
	{
		// A guest without a queue gets the position (-1,-1) and direction 0, which a script has to
		// test for, since no error is raised. Nothing is ordered, so the order counts as served,
		// but neither as full nor as quick. The last row uses a dot instead of a colon and so
		// passes the item as self, which is rejected because it is no customer.
		expectCases({
		    {"guest:getCurrentState()", "1"},
		    {"guest:getCurrentState() == kelda.game.Customer.State.WaitingNeutral", "true"},
		    {"guest:isWaitingInQueue()", "false"},
		    {"guest:isOrderServed()", "true"},
		    {"guest:isOrderServedFull()", "false"},
		    {"guest:isOrderServedQuick()", "false"},
		    {"guest:isCheckedOut()", "false"},
		    {"guest:isLeader()", "false"},
		    {"guest:isFollower()", "false"},
		    {"guest:getCurrentMoodScore()", "0"},
		    {"guest:tryServe()", "false"},
		    {"guest:releaseQueuePosition()", "false"},
		    {"do local p, d = guest:occupyQueueFrontPosition(); return p.x .. ',' .. p.y .. ',' .. d end", "-1,-1,0"},
		    {"do local p, d = guest:occupyQueuePosition(2.7); return p.x .. ',' .. p.y .. ',' .. d end", "-1,-1,0"},
		    {"guest:occupyQueuePosition()", "error: "},
		    {"guest:occupyQueuePosition('first')", "error: "},
		    {"guest.isLeader(item)", "error: Method self-object is NULL!"},
		});
	}

	TEST_F(LuaCustomerTest, PlacesAreTakenWithTheirDirection)
	{
		// Membership has two sides, the guest's queue pointer and the line's customer list. Both
		// are set by hand here, without addCustomer().
		this->guest->queue = this->line.get();
		this->line->customers.add(this->guest.get());
		// Index -1 means the last place, (30,20) here. The front place is released before that, so
		// the guest never holds two.
		expectCases({
		    {"do local p, d = guest:occupyQueueFrontPosition(); return p.x .. ',' .. p.y .. ',' .. d end", "10,20,8"},
		    {"guest:releaseQueuePosition()", "true"},
		    {"do local p, d = guest:occupyQueuePosition(-1); return p.x .. ',' .. p.y .. ',' .. d end", "30,20,4"},
		    // The place ahead is free.
		    {"guest:isWaitingInQueue()", "false"},
		    {"guest.queue.data_name", "line"},
		});
	}

	TEST_F(LuaCustomerTest, OrderArgumentsAreCountsOrNameArrays)
	{
		// A bool or a text that is no number is neither a count nor a list, so the call fails. An
		// array is accepted whatever names it holds: bad names are logged and leave the order
		// empty instead of raising an error.
		expectCases({
		    {"guest:changeOrder(true)", "error: Error calling"},
		    {"guest:changeOrder('a few')", "error: Error calling"},
		    {"guest:startPermanentCustomerOrder()", "error: "},
		    {"do guest:startPermanentCustomerOrder(2); return 'ok' end", "ok"},
		    {"do guest:changeOrder({'bread', ''}); return 'ok' end", "ok"},
		    {"#guest.order_names", "0"},
		    {"do guest:changeOrder(); return 'ok' end", "ok"},
		});
		// The definition keeps the names as they were given, even the empty one, and the later
		// call without arguments does not clear it.
		EXPECT_EQ(this->guest->orderDefinition, (darray<dstr>{"bread", ""}));
		EXPECT_EQ(this->keldaLines().back(), "ERROR: Order for customer 'guest' contains 'bread' which is an item, but it is not an item "
		                                     "that can be ordered in this level!");
	}

	TEST_F(LuaCustomerTest, TheStateTableAndClassDefaults)
	{
		// Changed after registration on purpose: the Lua class still answers 4, so default_mood is
		// a copy taken at registration and does not follow the C++ value.
		Customer::defaultMood = 5;
		expectCases({
		    {"kelda.game.Customer.State.Processing", "0"},
		    {"kelda.game.Customer.State.WaitingNeutral", "1"},
		    {"kelda.game.Customer.State.WaitingThinking", "2"},
		    {"kelda.game.Customer.State.WaitingForServe", "3"},
		    {"kelda.game.Customer.State.Consuming", "4"},
		    {"kelda.game.Customer.State.WaitingForCheckout", "5"},
		    {"kelda.game.Customer.State.Leaving", "6"},
		    {"kelda.game.Customer.default_max_mood", "5"},
		    {"kelda.game.Customer.default_mood", "4"},
		    {"kelda.game.Customer.full_order_score", "5"},
		    {"kelda.game.Customer.quick_serve_time", "5"},
		    {"kelda.game.Customer.quick_serve_score", "5"},
		});
	}

	TEST_F(LuaCustomerTest, QueueClassReadsItsPlacesAndRefusesOtherKeys)
	{
		this->guest->queue = this->line.get();
		this->line->customers.add(this->guest.get());
		// The index counts from 0 in C++, so this is the second place, positions[2] in Lua, at
		// (20,20).
		this->guest->occupyQueuePosition(1);
		// The row that sets locked to true leaves the line locked, so the calls after it run
		// against a locked line that already holds the guest. Objects of another class raise an
		// error, while a customer without a place gives nil.
		expectCases({
		    {"line.data_name", "line"},
		    {"#line.positions .. ':' .. line.positions[2].x .. ',' .. line.positions[2].y", "3:20,20"},
		    {"table.concat(line.position_directions, ',')", "8,4,4"},
		    {"line.customers[1].id", "guest"},
		    {"line.front_size", "1"},
		    {"line.front_customers[1].id", "guest"},
		    {"line.processable_customers[1].id", "guest"},
		    {"line.locked", "false"},
		    {"do line.locked = 1 end", "error: Cannot find property: kelda.game.CustomerQueue.locked"},
		    {"line.locked", "false"},
		    {"do line.locked = true; return line.locked end", "true"},
		    {"line.size", "error: Cannot find property: kelda.game.CustomerQueue.size"},
		    {"do line.size = 3 end", "error: Cannot find property: "},
		    {"line:canCustomerEnter(guest)", "false"},
		    {"do local p = line:findPosition(guest); return p.x .. ',' .. p.y end", "20,20"},
		    {"line:findPosition(follower)", "nil"},
		    {"line:canCustomerEnter(item)", "error: Error calling"},
		    {"line:findPosition(line)", "error: Error calling"},
		    {"line:tryProcessCustomers(item)", "error: Error calling"},
		    {"line:tryProcessCustomers(guest)", "false"},
		});
		EXPECT_TRUE(this->line->locked);
	}

	TEST_F(LuaCustomerTest, AQueueWithANullPlaceFromAFileStillAnswers)
	{
		// Puts an empty entry at the second place. It still counts, so the line has 4 places, and
		// it answers with (-1,-1) and direction 0 while the entries behind it move back by one.
		this->line->positions.insertAt(1, nullptr);
		expectCases({
		    {"#line.positions .. ':' .. line.positions[2].x .. ',' .. line.positions[2].y", "4:-1,-1"},
		    {"table.concat(line.position_directions, ',')", "8,0,4,4"},
		    {"line.front_size", "1"},
		    {"line:canCustomerEnter(guest)", "true"},
		    {"line:findPosition(guest)", "nil"},
		});
	}
} // namespace kelda::test

namespace kelda::test
{
	namespace
	{
		// A level to run generated customer scripts in: a time-management state with a map, the actions'
		// environment, and "self" naming the customer whose script runs.
		class LuaCustomerScriptTest : public LuaCustomerTest
		{
		protected:
			// Holds the map, and through it the customers that the tests add; the raw map pointer
			// beside it is only a shortcut.
			std::unique_ptr<GameState> state;
			game::Map* map = nullptr;

			void SetUp() override
			{
				LuaCustomerTest::SetUp();
				tarvos::Interpreter::_registerLuaMethods();
				this->state = std::make_unique<GameState>();
				this->map = new game::Map();
				this->state->map = this->map;
				this->map->setOwner(this->state.get());
				// The two libraries each keep their own global game state, so both must point at
				// the same object here and both must be cleared in TearDown.
				tarvos::gameState = this->state.get();
				ludra::gameState = this->state.get();
				// Bread has to be a final item of the level, or it could not be ordered.
				this->state->finalItems = {this->data.findItem("bread")};
				this->map->name = "customer_level";
				// The environment carries the same name as the map above; keep the two in step.
				ASSERT_TRUE(bindra::createEnvironment("customer_level"));
			}

			void TearDown() override
			{
				tarvos::gameState = nullptr;
				ludra::gameState = nullptr;
				// The state goes after the globals are cleared but before the base TearDown, so
				// its customers are not left behind when the base fixture ends.
				this->state.reset();
				LuaCustomerTest::TearDown();
			}

			// One frame of the customer: its timers, then its interpreter.
			static void frames(Customer* customer, int count, float timeDelta)
			{
				for (int i = 0; i < count; ++i)
				{
					// The timers move first, so an interpreter step that checks one sees the time
					// of this same frame.
					customer->update(timeDelta);
					customer->interpreter->advance(timeDelta);
				}
			}
		};
	} // namespace

	TEST_F(LuaCustomerScriptTest, APermanentOrderCycleRunsThroughTheInterpreter)
	{
		auto* regular = new Customer(true);
		regular->id = "regular_1";
		regular->setDataObject(this->data.findCustomer("regular"));
		// The map takes over the customer, so the test never deletes it.
		this->map->addMapObject(regular);
		ASSERT_TRUE(this->line->addCustomer(regular));
		// The generated script addresses its customer as self, so this global must be set before
		// the order starts.
		publish("self", regular);
		// The inventory must hold the ordered bread, or tryServe() below would have nothing to
		// hand over.
		this->state->items.add(new game::Item());
		this->state->items[0]->setDataObject(this->data.findItem("bread"));

		// Asks for one item by count. Bread is the only final item, so the order can hold nothing
		// else.
		regular->startPermanentCustomerOrder(1, {}, nullptr);
		ASSERT_EQ(regular->getCurrentState(), Customer::State::WaitingThinking);
		// 10 frames of 0.25 make 2.5 seconds, still short of the think time of 3. The next 3
		// frames reach 3.25 and pass it.
		frames(regular, 10, 0.25f);
		EXPECT_EQ(regular->getCurrentState(), Customer::State::WaitingThinking);
		frames(regular, 3, 0.25f);
		EXPECT_EQ(regular->getCurrentState(), Customer::State::WaitingForServe);
		EXPECT_TRUE(regular->interpreter->hasScripts());

		ASSERT_TRUE(regular->tryServe());
		EXPECT_EQ(regular->getCurrentState(), Customer::State::Consuming);
		// 31 frames make 7.75 seconds, just under the consume time of 8, and 2 more reach 8.25.
		// Changing the frame length or the customer's times means counting these frames anew.
		frames(regular, 31, 0.25f);
		EXPECT_EQ(regular->getCurrentState(), Customer::State::Consuming);
		frames(regular, 2, 0.25f);

		// The cycle is over: the customer stands between orders, ready for the next one.
		EXPECT_EQ(regular->getCurrentState(), Customer::State::WaitingNeutral);
		EXPECT_FALSE(regular->waiting);
		// Served at once: the quick-serve bonus; a permanent customer pays nothing at the checkout.
		EXPECT_EQ(this->state->score, 5);
		// The finished script must be gone from the interpreter before the next order starts its
		// own.
		EXPECT_FALSE(regular->interpreter->hasScripts());
		regular->startPermanentCustomerOrder(1, {}, nullptr);
		EXPECT_EQ(regular->getCurrentState(), Customer::State::WaitingThinking);
		// An error inside a generated script may show up only in the log while the states still
		// look right, so the lines of the whole test are searched.
		for (const bindra::test::LogLine& line : this->logLines())
		{
			EXPECT_FALSE(line.message.contains("ERROR") || line.message.contains("Exception")) << line.message;
		}
	}
} // namespace kelda::test

namespace kelda::test
{
	TEST_F(LuaCustomerScriptTest, TheTimerOrderCheckoutAndQueueMethodsReachTheCustomer)
	{
		// The three timers get different values, so the rows can tell which of them a call clears:
		// resetTimeThought() leaves the 4 seconds waited, resetTimers() clears that too.
		this->guest->timeThought = 1.5f;
		this->guest->timeWaited = 4.0f;
		this->guest->timeConsumed = 2.0f;
		this->guest->orderNames = {"bread", "cheese"};
		// Only the cheese is still open. resetOrder() makes the open items the whole order, so the
		// bread is gone from order_names afterwards.
		this->guest->currentOrderNames = {"cheese"};
		expectCases({
		    {"do guest:resetTimeThought(); return guest.time_thought .. ',' .. guest.time_waited end", "0,4"},
		    {"do guest:resetTimers(); return guest.time_thought .. ',' .. guest.time_waited end", "0,0"},
		    {"do guest:resetOrder(); return table.concat(guest.order_names, ',') end", "cheese"},
		    // Mood 4 has no score here: the checkout score, then the tip of the cheese's upgrade step (3) that
		    // the order now holds; the follower is checked out with it.
		    {"do guest:completeCheckout(); return tostring(guest:isCheckedOut()) .. ',' .. tostring(follower:isCheckedOut()) end",
		     "true,true"},
		});
		// This timer is checked in C++, because the rows above do not read it.
		EXPECT_EQ(this->guest->timeConsumed, 0.0f);
		// The 15 for the checkout plus the tip of 3 make 18.
		EXPECT_EQ(this->state->score, 18);

		// Giving up in the line: the place is freed and the customer leaves in the lowest mood.
		auto* regular = new Customer(false);
		regular->id = "regular_2";
		regular->setDataObject(this->data.findCustomer("regular"));
		this->map->addMapObject(regular);
		// Joins through addCustomer() this time, so leaving the line has to undo a regular entry.
		ASSERT_TRUE(this->line->addCustomer(regular));
		publish("regular", regular);
		// The abort runs in the second row and the rest read its result: no queue, mood 0, the
		// leaving state and a line without customers.
		expectCases({
		    {"regular.queue.data_name", "line"},
		    {"do regular:abortQueue(); return tostring(regular.queue) .. ',' .. regular.mood end", "nil,0"},
		    {"regular:getCurrentState() == kelda.game.Customer.State.Leaving", "true"},
		    {"#line.customers", "0"},
		});
	}
} // namespace kelda::test
