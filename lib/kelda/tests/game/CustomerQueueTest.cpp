/*
 * Drives a customer queue through its calls and checks the places, the links between queue and
 * customer, and the logged messages. Places run from the front through the waiting places to the
 * entrance, which is the last one. Installing registers a customer and hands it on for a script
 * without giving it a place, while adding seats it at once and involves no script. Some tests
 * write a place's customer directly, which sets up an occupancy without registering anybody.
 * Messages are compared in order, so reordering calls changes the expected lists.
 */
#include "kelda/game/CustomerQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dorvik/Log.h"
#include "kelda/game/Customer.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "strova/Factory.h"
#include "support/CustomerKitchen.h"

namespace kelda::test
{
	using game::Customer;
	using game::CustomerQueue;
	using ::testing::ElementsAre;
	using ::testing::IsEmpty;

	namespace
	{
		class CustomerQueueTest : public CustomerKitchenTest
		{
		protected:
			darray<Customer*> guests;

			// GoogleTest calls just this override, so the base set-up has to be called by hand.
			// Guest i gets the id gi, which the expected messages spell out.
			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				for (int i = 0; i < 4; ++i)
				{
					this->guests.add(this->addCustomer(dorvik::format("g%d", i), "line_guest"));
				}
			}

			// Keeps one entry per place, with "-" for a free one, so the list index is the place
			// index: g0 alone in place 1 of four gives "-", "g0", "-", "-".
			static darray<dstr> holders(const CustomerQueue* queue)
			{
				darray<dstr> ids;
				for (const CustomerQueue::Position* position : queue->positions)
				{
					ids.add(position->customer != nullptr ? position->customer->id : dstr("-"));
				}
				return ids;
			}
		};
	} // namespace

	TEST_F(CustomerQueueTest, AdmissionNeedsTwoPlacesAFreePlaceBeforeTheEntranceAndNoLock)
	{
		LineQueue* single = this->makeQueue("single", 1, 1);
		LineQueue* line = this->makeQueue("line", 1, 4);
		EXPECT_FALSE(single->canCustomerEnter(this->guests[0]));
		EXPECT_TRUE(line->canCustomerEnter(this->guests[0]));

		// With four places the entrance is index 3, so index 2 decides: while it is held the queue
		// refuses, even though 0 and 1 are free. A held entrance does not refuse anybody.
		line->positions[2]->customer = this->guests[1];
		EXPECT_FALSE(line->canCustomerEnter(this->guests[0]));
		line->positions[2]->customer = nullptr;
		line->positions[3]->customer = this->guests[1];
		EXPECT_TRUE(line->canCustomerEnter(this->guests[0]));
		// Locks an arrangement that was admitted just before, so the lock alone can explain the
		// refusal.
		line->locked = true;
		EXPECT_FALSE(line->canCustomerEnter(this->guests[0]));
	}

	TEST_F(CustomerQueueTest, InstallingTwiceKeepsOneEntryAndWarns)
	{
		LineQueue* line = this->makeQueue("line", 1, 4);
		EXPECT_TRUE(line->installCustomer(this->guests[0]));
		EXPECT_FALSE(line->installCustomer(this->guests[0]));

		EXPECT_THAT(line->getCustomers(), ElementsAre(this->guests[0]));
		EXPECT_EQ(this->guests[0]->queue, line);
		EXPECT_THAT(line->scripted, ElementsAre(this->guests[0]));
		EXPECT_THAT(this->keldaLines(), ElementsAre("WARNING: CustomerQueue 'line' already has customer 'g0' installed!"));
	}

	// Installation still succeeds here: the error is logged and the script left out, but the
	// customer's queue pointer is set. Adding to the same kinds of queue fails instead.
	TEST_F(CustomerQueueTest, InstallingIntoAQueueWithoutPlacesOrFrontKeepsTheCustomerWithoutAScript)
	{
		LineQueue* empty = this->makeQueue("empty", 0, 0);
		LineQueue* backless = this->makeQueue("backless", 0, 3);
		EXPECT_TRUE(empty->installCustomer(this->guests[0]));
		EXPECT_TRUE(backless->installCustomer(this->guests[1]));

		EXPECT_EQ(this->guests[0]->queue, empty);
		EXPECT_EQ(this->guests[1]->queue, backless);
		EXPECT_THAT(empty->scripted, IsEmpty());
		EXPECT_THAT(backless->scripted, IsEmpty());
		EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: CustomerQueue 'empty' does not have any positions defined!",
		                                            "ERROR: CustomerQueue 'backless' does not have any front positions defined!"));
	}

	TEST_F(CustomerQueueTest, UninstallingFreesThePlaceAndRecordsTheQueueName)
	{
		LineQueue* line = this->makeQueue("line", 1, 4);
		line->installCustomer(this->guests[0]);
		// Installing gives no place, so one is taken by hand; otherwise there would be nothing for
		// the uninstall to free.
		this->guests[0]->occupyQueuePosition(1);

		EXPECT_TRUE(line->uninstallCustomer(this->guests[0]));
		EXPECT_FALSE(line->uninstallCustomer(this->guests[0]));

		EXPECT_THAT(holders(line), ElementsAre("-", "-", "-", "-"));
		EXPECT_EQ(this->guests[0]->queue, nullptr);
		EXPECT_THAT(this->guests[0]->previousQueueNames, ElementsAre("line"));
		EXPECT_THAT(this->keldaLines(), ElementsAre("WARNING: CustomerQueue 'line' doesn't have customer 'g0' installed!"));
	}

	TEST_F(CustomerQueueTest, AddingSeatsCustomersFromTheFrontAndRefusesTheEntrance)
	{
		LineQueue* line = this->makeQueue("line", 1, 4);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_TRUE(line->addCustomer(this->guests[i])) << i;
		}
		EXPECT_FALSE(line->addCustomer(this->guests[3]));
		// The queue is full by now, yet the message names the duplicate, so that check has to come
		// before the search for an empty place.
		EXPECT_FALSE(line->addCustomer(this->guests[0]));

		EXPECT_THAT(holders(line), ElementsAre("g0", "g1", "g2", "-"));
		// The node of place i lies at x = 100 * (i + 1), y = 500: place 0 gives 100 and place 2
		// gives 300. The front place faces up, a waiting one left.
		EXPECT_EQ(this->guests[0]->mapPosition, ludra::Position2(100, 500));
		EXPECT_EQ(this->guests[0]->direction, ludra::Direction::Up);
		EXPECT_EQ(this->guests[2]->mapPosition, ludra::Position2(300, 500));
		EXPECT_EQ(this->guests[2]->direction, ludra::Direction::Left);
		EXPECT_EQ(this->guests[3]->queue, nullptr);
		EXPECT_THAT(line->scripted, IsEmpty());
		EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: CustomerQueue 'line' does not have any more empty positions!",
		                                            "ERROR: CustomerQueue 'line' already has customer 'g0' added!"));
	}

	TEST_F(CustomerQueueTest, AddingRefusesQueuesWithoutPlacesOrFront)
	{
		LineQueue* empty = this->makeQueue("empty", 0, 0);
		LineQueue* backless = this->makeQueue("backless", 0, 3);
		EXPECT_FALSE(empty->addCustomer(this->guests[0]));
		EXPECT_FALSE(backless->addCustomer(this->guests[0]));
		EXPECT_EQ(this->guests[0]->queue, nullptr);
		EXPECT_THAT(backless->getCustomers(), IsEmpty());
		EXPECT_THAT(this->keldaLines(), ElementsAre("ERROR: CustomerQueue 'empty' does not have any positions defined!",
		                                            "ERROR: CustomerQueue 'backless' does not have any front positions defined!"));
	}

	// With two front places, g0, g1 and g2 start at 0, 1 and 2. Once g0 is gone the others move to
	// 0 and 1, so g2 goes from a waiting place at x = 300 to a front place at x = 200 and turns
	// from left to up.
	TEST_F(CustomerQueueTest, RemovingReseatsTheRestInOrderAndTurnsTheRemovedOneDown)
	{
		LineQueue* line = this->makeQueue("line", 2, 5);
		for (int i = 0; i < 3; ++i)
		{
			line->addCustomer(this->guests[i]);
		}
		EXPECT_TRUE(line->removeCustomer(this->guests[0]));
		EXPECT_FALSE(line->removeCustomer(this->guests[0]));

		EXPECT_THAT(holders(line), ElementsAre("g1", "g2", "-", "-", "-"));
		EXPECT_EQ(this->guests[1]->mapPosition, ludra::Position2(100, 500));
		EXPECT_EQ(this->guests[1]->direction, ludra::Direction::Up);
		EXPECT_EQ(this->guests[2]->mapPosition, ludra::Position2(200, 500));
		EXPECT_EQ(this->guests[2]->direction, ludra::Direction::Up);
		EXPECT_EQ(this->guests[0]->direction, ludra::Direction::Down);
		EXPECT_EQ(this->guests[0]->queue, nullptr);
		// Unlike uninstalling, removing does not record the queue's name.
		EXPECT_THAT(this->guests[0]->previousQueueNames, IsEmpty());
		EXPECT_EQ(this->keldaLines().size(), 1u);
	}

	// Place 0 is empty and place 1 holds g0, so one of two front customers is lacking; g1 is drawn
	// from waiting place 2 and g2 is left out. The guests are written to the places alone, so the
	// answer cannot come from the customer list.
	TEST_F(CustomerQueueTest, FrontCustomersFillUpFromWaitingPlacesWhenAFrontPlaceIsEmpty)
	{
		LineQueue* line = this->makeQueue("line", 2, 5);
		line->positions[1]->customer = this->guests[0];
		line->positions[2]->customer = this->guests[1];
		line->positions[3]->customer = this->guests[2];

		EXPECT_EQ(line->getFrontSize(), 2);
		EXPECT_THAT(line->getFrontCustomers(), ElementsAre(this->guests[0], this->guests[1]));
		EXPECT_THAT(line->getProcessableCustomers(), ElementsAre(this->guests[0], this->guests[1]));
	}

	TEST_F(CustomerQueueTest, ActivationPositionIsThePlacesActivationNodeThenItsNode)
	{
		LineQueue* line = this->makeQueue("line", 1, 4);
		line->installCustomer(this->guests[0]);
		line->installCustomer(this->guests[1]);
		this->guests[0]->mapPosition = ludra::Position2(7, 7);
		this->guests[1]->mapPosition = ludra::Position2(8, 8);
		// Without a place the queue answers (-1, -1), and the customer falls back to its own map
		// position. The odd values 7 and 8 cannot be mistaken for a node.
		EXPECT_EQ(line->getCustomerActivationMapPosition(this->guests[0]), ludra::Position2(-1, -1));
		EXPECT_EQ(this->guests[0]->getActivationMapPosition(), ludra::Position2(7, 7));

		this->guests[0]->occupyQueuePosition(0);
		this->guests[1]->occupyQueuePosition(2);
		EXPECT_EQ(this->guests[0]->getActivationMapPosition(), ludra::Position2(100, 600));
		EXPECT_EQ(this->guests[1]->getActivationMapPosition(), ludra::Position2(300, 500));
	}

	TEST_F(CustomerQueueTest, PlacesAndLockComeBackAfterAClone)
	{
		LineQueue* line = this->makeQueue("line", 1, 3);
		line->locked = true;
		line->orderCategoryBlacklist = {"soup"};
		// The creator is registered before cloning, and the cast below checks that the copy comes
		// back as a LineQueue and not just as some Serializable.
		strova::Factory::registerClass("kelda::test::LineQueue", &LineQueue::_create);
		std::unique_ptr<strova::Serializable> copy(line->clone());
		auto* loaded = dynamic_cast<LineQueue*>(copy.get());
		ASSERT_NE(loaded, nullptr);

		EXPECT_EQ(loaded->dataName, "line");
		EXPECT_TRUE(loaded->locked);
		EXPECT_THAT(loaded->orderCategoryBlacklist, ElementsAre("soup"));
		ASSERT_EQ(loaded->positions.size(), 3);
		EXPECT_EQ(loaded->positions[0]->direction, ludra::Direction::Up);
		EXPECT_EQ(loaded->positions[2]->direction, ludra::Direction::Left);
		// The places only refer to the nodes of the map's graph, which the copy does not hold: they come back
		// empty, and the copies of the nodes are not left to anybody.
		for (const game::CustomerQueue::Position* position : loaded->positions)
		{
			EXPECT_EQ(position->node, nullptr);
			EXPECT_EQ(position->activationNode, nullptr);
		}
	}
} // namespace kelda::test

namespace kelda::test
{
	// The list is g0, g1, null, g1 when g0 is removed. Reseating has to skip the null and the
	// repeat: seating the repeat as well would show g1 in places 0 and 1. The entries are added to
	// the list directly because addCustomer refuses a duplicate.
	TEST_F(CustomerQueueTest, RemovingFromAQueueThatListsNullAndRepeatedCustomersReseatsEachOnce)
	{
		LineQueue* line = this->makeQueue("line", 1, 4);
		line->addCustomer(this->guests[0]);
		line->addCustomer(this->guests[1]);
		line->customers.add(nullptr);
		line->customers.add(this->guests[1]);

		EXPECT_TRUE(line->removeCustomer(this->guests[0]));
		EXPECT_THAT(line->getCustomers(), ElementsAre(this->guests[1]));
		EXPECT_THAT(holders(line), ElementsAre("g1", "-", "-", "-"));
	}
} // namespace kelda::test
