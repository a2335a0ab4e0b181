/*
 * Runs the creation request through its refusals and then through successful calls, always with
 * the first layer of a loaded diner. The refusals come from a table and share one map, so each row
 * also proves that the rows before it left nothing behind. The successful calls then show what the
 * caller gets back and what is still left to do, namely the queueing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Diner.h"

// Customers made by the level map: the whole request checked before anything is made, then each one
// bound to its definition, placed on the layer and added to the map.
namespace kelda::test
{
	namespace
	{
		using game::Customer;
		using ::testing::ElementsAre;

		class MapCustomerCreationTest : public DinerTest
		{
		protected:
			tarvos::game::MapLayer* floor = nullptr;

			void SetUp() override
			{
				DinerTest::SetUp();
				// A fatal failure in SetUp makes the framework skip the test body, so the layer
				// access below never runs without a map.
				ASSERT_NE(this->loadDiner(), nullptr);
				this->floor = this->map->getMapLayers()[0];
			}
		};

		// One rejected request. A false layer or a null queue name is passed on as a null pointer,
		// and message is the single line the call must log.
		struct Refusal
		{
			const char* what;
			darray<dstr> ids;
			darray<dstr> names;
			bool layer;
			const char* queue;
			const char* message;
		};

		TEST_F(MapCustomerCreationTest, EveryRefusalIsLoggedAndCreatesNothing)
		{
			// The counter has room for three customers, so the longer requests fail on a
			// definition or an ID and not on missing places.
			this->addLine("counter", 3, 4);
			const Refusal refusals[] = {
			    {"sizes differ", {"a", "b"}, {"line_guest"}, true, "counter", "ERROR: IDs and names data are not the same size!"},
			    {"empty", {}, {}, true, "counter", "ERROR: No IDs and names specified!"},
			    {"no layer", {"a"}, {"line_guest"}, false, "counter", "ERROR: Cannot create Customers, MapLayer is NULL!"},
			    {"no queue", {"a"}, {"line_guest"}, true, nullptr, "ERROR: Cannot create Customers, CustomerQueue is NULL!"},
			    {"seat of three places",
			     {"a", "b", "c"},
			     {"line_guest", "line_guest", "line_guest"},
			     true,
			     "table",
			     "ERROR: Cannot create 3 Customers, CustomerMultiQueue has only 2 positions!"},
			    {"line with one front place",
			     {"a", "b"},
			     {"line_guest", "line_guest"},
			     true,
			     "line",
			     "ERROR: Cannot create 2 Customers, CustomerMultiQueue has only 1 positions!"},
			    {"unknown definition",
			     {"a", "b", "c"},
			     {"line_guest", "ghost", "line_guest"},
			     true,
			     "counter",
			     "ERROR: Cannot create Customer 'ghost', it does not exist!"},
			    {"used id",
			     {"a", "cook"},
			     {"line_guest", "line_guest"},
			     true,
			     "counter",
			     "ERROR: Cannot create Customer with ID 'cook', a MapObject using that ID already exists!"},
			    {"id repeated in the request",
			     {"a", "b", "a"},
			     {"line_guest", "line_guest", "line_guest"},
			     true,
			     "counter",
			     "ERROR: Cannot create Customer with ID 'a', a MapObject using that ID already exists!"},
			};
			const int objects = this->map->getMapObjects().size();
			for (const Refusal& refusal : refusals)
			{
				SCOPED_TRACE(refusal.what);
				// The log keeps growing over the rows, so the lines present beforehand are counted
				// and cut off before comparing.
				const size_t before = this->log.lines("kelda").size();
				// The null entry is a marker: a refused call that cleared the list or added to it
				// would change it.
				darray<Customer*> created{nullptr};
				game::CustomerQueue* queue = refusal.queue != nullptr ? this->map->findCustomerQueue(refusal.queue) : nullptr;
				EXPECT_FALSE(
				    this->map->createCustomers(refusal.ids, refusal.names, refusal.layer ? this->floor : nullptr, queue, false, &created));
				std::vector<dstr> lines = this->log.lines("kelda");
				lines.erase(lines.begin(), lines.begin() + before);
				EXPECT_THAT(lines, ElementsAre(refusal.message));
				// In several rows the first customer is valid, so an unchanged count shows that it
				// was not made before the later one failed.
				EXPECT_EQ(this->map->getMapObjects().size(), objects);
				EXPECT_EQ(this->map->getCustomers().size(), 0);
				EXPECT_THAT(created, ElementsAre(nullptr));
			}
		}

		TEST_F(MapCustomerCreationTest, CreatedCustomersAreBoundPlacedAndOnTheMapButNotQueued)
		{
			darray<Customer*> created;
			ASSERT_TRUE(
			    this->map->createCustomers({"first", "second"}, {"line_guest", "regular"}, this->floor, this->table(), true, &created));
			// The results are indexed below, so a wrong size has to end the test here. They come
			// in the order of the request.
			ASSERT_EQ(created.size(), 2);
			EXPECT_THAT(this->map->getCustomers(), ElementsAre(created[0], created[1]));
			EXPECT_EQ(created[0]->id, "first");
			EXPECT_EQ(created[0]->dataName, "line_guest");
			EXPECT_EQ(created[1]->customerData, this->data.findCustomer("regular"));
			EXPECT_EQ(created[1]->mapLayer, this->floor);
			EXPECT_TRUE(created[0]->isPermanent() && created[1]->isPermanent());
			// A queue is needed for the request and its places are counted, but joining it is a
			// separate step.
			EXPECT_EQ(created[0]->queue, nullptr);
			EXPECT_EQ(this->map->getMapObject("second"), created[1]);
			// Without a place for the result, creation works all the same.
			EXPECT_TRUE(this->map->createCustomers({"third"}, {"line_guest"}, this->floor, this->line(), false));
			EXPECT_FALSE(this->map->getTypedMapObject<Customer>("third")->isPermanent());
		}
	} // namespace
} // namespace kelda::test
