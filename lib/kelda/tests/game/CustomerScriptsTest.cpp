/*
 * Checks the customer's side of queueing: taking and releasing places, waiting for the place
 * ahead, the script texts it generates and the ways it leaves. The set-up links four guests to a
 * five-place queue but gives them no places, so each test chooses its own occupancy. Refused
 * places come back as position (-1, -1) together with a logged reason. Leaving is checked through
 * the scripts left in the customer's interpreter, while generated texts are compared with golden
 * files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "kelda/game/Customer.h"
#include "support/CustomerKitchen.h"
#include "tarvos/Interpreter.h"
#include "tarvos/SequenceScript.h"

namespace kelda::test
{
	using game::Customer;
	using State = game::Customer::State;
	using ::testing::ElementsAre;
	using ::testing::IsEmpty;

	namespace
	{
		// Front places F0, F1, then the line L0, L1 and the entrance.
		class CustomerScriptsTest : public CustomerKitchenTest
		{
		protected:
			LineQueue* line = nullptr;
			darray<Customer*> guests;

			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				this->line = this->makeQueue("line", 2, 5);
				for (int i = 0; i < 4; ++i)
				{
					this->guests.add(this->addCustomer(dorvik::format("g%d", i), "line_guest"));
					// The queue's list and the guest's pointer are two halves of one link and are
					// set together. Calling the queue's addCustomer instead would also seat the
					// guest and use up places.
					this->line->customers.add(this->guests[i]);
					this->guests[i]->queue = this->line;
				}
			}

			static dstr golden(const dstr& name) { return dorvik::File::readWhole("golden/" + name); }

			// Scripts keep their interpreter order. One with a file name is shown as "file:" plus
			// that name and the others as their raw text, so a single list can check both kinds.
			static darray<dstr> scriptTexts(const Customer* customer)
			{
				darray<dstr> texts;
				for (const tarvos::SequenceScript* script : customer->interpreter->scripts)
				{
					texts.add(script->filename != "" ? "file:" + script->filename : script->rawScript);
				}
				return texts;
			}
		};
	} // namespace

	TEST_F(CustomerScriptsTest, OccupyAndReleaseRefuseWithTheirReasons)
	{
		Customer* loner = this->addCustomer("loner", "line_guest");
		// Guest 1 holds place 1 of five, so the valid indexes are 0 to 4 and -5 to -1; 5 and -6
		// are the first ones outside. Index -4 means 5 - 4 = 1, the held place, but the message
		// repeats the index as it was given.
		this->guests[1]->occupyQueuePosition(1);
		const ludra::Position2 invalid(-1, -1);
		struct Case
		{
			Customer* customer;
			int index;
			const char* error;
		};
		const Case cases[] = {
		    {loner, 0, "ERROR: Customer 'loner' cannot occupy queue-position 0, no queue assigned!"},
		    {this->guests[1], 3, "ERROR: Customer 'g1' cannot occupy queue-position 3, it already occupies another position!"},
		    {this->guests[0], 5, "ERROR: Customer 'g0' cannot occupy queue-position 5, it does not exist!"},
		    {this->guests[0], -6, "ERROR: Customer 'g0' cannot occupy queue-position -6, it does not exist!"},
		    {this->guests[0], 1, "ERROR: Customer 'g0' cannot occupy queue-position 1, it's already occupied by customer 'g1'!"},
		    {this->guests[0], -4, "ERROR: Customer 'g0' cannot occupy queue-position -4, it's already occupied by customer 'g1'!"},
		};
		for (const Case& entry : cases)
		{
			// Starting each case with an emptied log proves that a refusal logs its own reason and
			// nothing more.
			this->log.clear();
			this->setUpLines = 0;
			EXPECT_EQ(entry.customer->occupyQueuePosition(entry.index), invalid) << entry.error;
			EXPECT_THAT(this->keldaLines(), ElementsAre(entry.error));
		}

		this->log.clear();
		EXPECT_FALSE(loner->releaseQueuePosition());
		EXPECT_FALSE(this->guests[0]->releaseQueuePosition());
		EXPECT_TRUE(this->guests[1]->releaseQueuePosition());
		EXPECT_EQ(this->line->positions[1]->customer, nullptr);
		EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: Customer 'loner' cannot release queue-position, no queue assigned!",
		                                            "ERROR: Customer 'g0' cannot release queue-position -1, no position occupied!"));
	}

	TEST_F(CustomerScriptsTest, OccupyingAPlaceGivesItsNodePositionAndANegativeIndexCountsFromTheEnd)
	{
		EXPECT_EQ(this->guests[0]->occupyQueuePosition(2), ludra::Position2(300, 500));
		EXPECT_EQ(this->line->positions[2]->customer, this->guests[0]);
		EXPECT_EQ(this->guests[0]->getQueuePositionDirection(), ludra::Direction::Left);
		// Index -1 becomes 5 - 1 = 4, the entrance, whose node is at x = 500.
		EXPECT_EQ(this->guests[1]->occupyQueuePosition(-1), ludra::Position2(500, 500));
		EXPECT_EQ(this->guests[2]->getQueuePositionDirection(), ludra::Direction::None);
	}

	TEST_F(CustomerScriptsTest, FrontPlacesAreTakenInOrderUntilNoneIsLeft)
	{
		this->guests[0]->occupyQueuePosition(0);
		EXPECT_EQ(this->guests[1]->occupyQueueFrontPosition(), ludra::Position2(200, 500));
		EXPECT_EQ(this->guests[1]->getQueuePositionDirection(), ludra::Direction::Up);
		// Both front places are taken, and the free waiting places 2 to 4 do not count as a
		// substitute.
		EXPECT_EQ(this->guests[2]->occupyQueueFrontPosition(), ludra::Position2(-1, -1));

		LineQueue* backless = this->makeQueue("backless", 0, 3);
		// Redirecting the pointer is enough, as the refusal depends on the customer's queue and
		// not on that queue's list.
		this->guests[3]->queue = backless;
		EXPECT_EQ(this->guests[3]->occupyQueueFrontPosition(), ludra::Position2(-1, -1));
		Customer* loner = this->addCustomer("loner", "line_guest");
		EXPECT_EQ(loner->occupyQueueFrontPosition(), ludra::Position2(-1, -1));
		EXPECT_THAT(this->keldaLines(),
		            ElementsAre("ERROR: Customer 'g2' cannot occupy a queue-front-position, no front positions available!",
		                        "ERROR: Customer 'g3' cannot occupy a queue-front-position, no front positions exist!",
		                        "ERROR: Customer 'loner' cannot occupy a queue-front-position, no queue assigned!"));
	}

	// Guests 0 to 3 fill places 0 to 3, with two front places. A front customer does not wait.
	// Freeing place 1 releases guest 2, though place 0 is still held, while guest 3 goes on
	// waiting until place 2 is free.
	TEST_F(CustomerScriptsTest, ALineCustomerWaitsForThePlaceAhead)
	{
		this->guests[0]->occupyQueuePosition(0);
		this->guests[1]->occupyQueuePosition(1);
		this->guests[2]->occupyQueuePosition(2);
		this->guests[3]->occupyQueuePosition(3);
		EXPECT_FALSE(this->guests[0]->isWaitingInQueue());
		EXPECT_TRUE(this->guests[2]->isWaitingInQueue());
		EXPECT_TRUE(this->guests[3]->isWaitingInQueue());

		this->guests[1]->releaseQueuePosition();
		EXPECT_FALSE(this->guests[2]->isWaitingInQueue());
		EXPECT_TRUE(this->guests[3]->isWaitingInQueue());
		this->guests[2]->releaseQueuePosition();
		EXPECT_FALSE(this->guests[3]->isWaitingInQueue());

		this->guests[3]->waiting = true;
		// Blocks the place ahead of guest 3 again, so the false result can come only from its
		// waiting flag, which overrides the check of the place.
		this->guests[2]->occupyQueuePosition(2);
		EXPECT_FALSE(this->guests[3]->isWaitingInQueue());
	}

	TEST_F(CustomerScriptsTest, GeneratedScriptsMatchTheirGoldenText)
	{
		// A quote and a backslash would break a quoted Lua string if copied in unchanged, so this
		// id tests the generated text harder than a plain one.
		this->guests[0]->id = "g'0\\";
		this->guests[0]->occupyQueuePosition(1);
		EXPECT_EQ(this->guests[0]->makeServeScript(), golden("customer_serve.lua"));
		EXPECT_EQ(Customer::makeConsumeScript(), golden("customer_consume.lua"));
		EXPECT_EQ(Customer::makeCheckoutWaitScript(), golden("customer_checkout_wait.lua"));
		const Customer::Exit exit{ludra::Position2(40, 60), ""};
		EXPECT_EQ(Customer::makeExitScript(&exit), golden("customer_exit.lua"));
		// Null is a valid argument and yields the variant without an exit to walk to.
		EXPECT_EQ(Customer::makeExitScript(nullptr), golden("customer_exit_in_place.lua"));

		Customer* fixture = this->addCustomer("fixture", "line_guest", true);
		this->seatWaiting(fixture, {"bread"});
		fixture->customerData->thinkTime = 2.0f;
		EXPECT_EQ(fixture->makePermanentOrderScript(), golden("customer_permanent.lua"));
		fixture->customerData->thinkTime = 0.0f;
		EXPECT_EQ(fixture->makePermanentOrderScript(), golden("customer_permanent_no_thinking.lua"));
		// An empty list of orders counts as served. Think time stays at 0 from the step before, so
		// the third text differs from the second by the order alone.
		fixture->currentOrderNames.clear();
		EXPECT_EQ(fixture->makePermanentOrderScript(), golden("customer_permanent_served.lua"));
	}

	// Either exit may be chosen, so the test accepts both but requires the followers' script lists
	// to equal the leader's. A separate choice for each guest could split the group.
	TEST_F(CustomerScriptsTest, LeavingWalksEveryoneOfTheGroupToOneExit)
	{
		exits() = {{ludra::Position2(40, 60), "exit_a.lua"}, {ludra::Position2(900, 60), ""}};
		Customer* leader = this->guests[0];
		leader->leaderBehavior = true;
		for (int i = 1; i <= 2; ++i)
		{
			leader->followers.add(this->guests[i]);
			this->guests[i]->leader = leader;
			this->guests[i]->followerBehavior = true;
		}
		leader->occupyQueuePosition(0);
		// Two locks are set to show that completion clears them all instead of taking one off.
		leader->activationLocks = 2;

		leader->completeInteraction(nullptr);

		const darray<dstr> texts = scriptTexts(leader);
		ASSERT_FALSE(texts.empty());
		for (int i = 1; i <= 2; ++i)
		{
			EXPECT_EQ(scriptTexts(this->guests[i]), texts);
			EXPECT_EQ(this->guests[i]->queue, nullptr);
		}
		// The walk to the exit is the last script; exit_a.lua would put its file script before it,
		// so the front of the list is no reliable place to look.
		EXPECT_TRUE(texts.back() == Customer::makeExitScript(&exits()[0]) || texts.back() == Customer::makeExitScript(&exits()[1]));
		EXPECT_EQ(leader->activationLocks, 0);
		EXPECT_EQ(leader->queue, nullptr);
		EXPECT_EQ(this->line->positions[0]->customer, nullptr);
		EXPECT_THAT(this->line->getCustomers(), ElementsAre(this->guests[3]));
	}

	// The file name is joined to the map's path, giving data/maps/kitchen/exit_a.lua. The guest
	// holds no place, so leaving does not depend on one.
	TEST_F(CustomerScriptsTest, AGivenExitRunsItsScriptFileFirst)
	{
		this->map->filepath = "data/maps/kitchen";
		const Customer::Exit exit{ludra::Position2(40, 60), "exit_a.lua"};
		this->guests[0]->completeInteraction(&exit);

		EXPECT_THAT(scriptTexts(this->guests[0]), ElementsAre("file:data/maps/kitchen/exit_a.lua", Customer::makeExitScript(&exit)));
	}

	TEST_F(CustomerScriptsTest, APermanentCustomerOnlyStopsWaitingWhenItsInteractionCompletes)
	{
		Customer* fixture = this->addCustomer("fixture", "line_guest", true);
		// Adding seats the fixture without a script, so the empty script list at the end shows
		// that completion appended nothing.
		ASSERT_TRUE(this->makeQueue("bar", 1, 3)->addCustomer(fixture));
		fixture->waiting = true;
		fixture->completeInteraction(nullptr);
		EXPECT_FALSE(fixture->waiting);
		EXPECT_NE(fixture->queue, nullptr);
		EXPECT_NE(fixture->getQueuePositionDirection(), ludra::Direction::None);
		EXPECT_THAT(scriptTexts(fixture), IsEmpty());
	}

	TEST_F(CustomerScriptsTest, AbortingTheQueueLeavesAtOnceWithMoodZero)
	{
		Customer* guest = this->guests[0];
		this->seatWaiting(guest, {"bread"});
		guest->occupyQueuePosition(0);

		guest->abortQueue();

		EXPECT_EQ(guest->getCurrentState(), State::Leaving);
		EXPECT_EQ(guest->getMood(), 0);
		EXPECT_EQ(guest->queue, nullptr);
		// The in-place exit is the sole script, so nothing else has to finish before the guest
		// goes.
		EXPECT_THAT(scriptTexts(guest), ElementsAre(Customer::makeExitScript(nullptr)));
	}
} // namespace kelda::test
