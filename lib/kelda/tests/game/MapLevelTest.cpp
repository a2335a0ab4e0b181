#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelda/game/MapItem.h"
#include "strova/strova.h"
#include "support/Diner.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"

// The level map's queues and marker scripts, its checks of a level's map, the frame order of queues
// and objects, and the destruction pass that keeps a group's followers while their leader leads.
namespace kelda::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		class LevelMapQueuesTest : public DinerTest
		{
		};

		TEST_F(LevelMapQueuesTest, ALoadedLevelMapHasItsQueuesMarkersAndBoundCheckout)
		{
			ASSERT_NE(this->loadDiner(), nullptr);
			EXPECT_THAT(this->keldaLines(), IsEmpty());
			ASSERT_EQ(this->map->getCustomerSingleQueues().size(), 2);
			ASSERT_EQ(this->map->getCustomerMultiQueues().size(), 1);
			EXPECT_EQ(this->line()->positions.size(), 4);
			EXPECT_EQ(this->line()->getFrontSize(), 1);
			EXPECT_EQ(this->map->findCustomerSingleQueue("short")->positions.size(), 2);
			EXPECT_EQ(this->table()->positions.size(), 3);
			EXPECT_EQ(this->table()->activationObject, this->object<game::MapItem>("bell"));
			EXPECT_THAT(this->map->getCustomerQueues(),
			            ElementsAre(this->line(), this->map->findCustomerSingleQueue("short"), this->table()));

			game::Checkout* till = this->map->getCheckout();
			ASSERT_NE(till, nullptr);
			EXPECT_EQ(till->customerSingleQueue, this->line());
			EXPECT_EQ(till->getCustomerSingleQueueName(), "line");
			EXPECT_FLOAT_EQ(till->getServeTime(), 1.25f);
			EXPECT_EQ(this->map->player, this->map->getMapObject("cook"));

			ASSERT_EQ(this->map->getCustomerSpawnScripts().size(), 1);
			ASSERT_EQ(this->map->getCustomerExitScripts().size(), 1);
			EXPECT_EQ(this->map->getCustomerSpawnScripts()[0]->script, "arrive.lua");
			EXPECT_EQ(this->map->getCustomerSpawnScripts()[0]->mapMarker, this->map->getMapMarkers()[0]);
			EXPECT_EQ(this->map->getCustomerExitScripts()[0]->script, "leave.lua");
			ASSERT_EQ(game::customerHooks::exits().size(), 1);
			EXPECT_EQ(game::customerHooks::exits()[0].position, ludra::Position2(500, 1000));
			EXPECT_EQ(game::customerHooks::checkoutQueue(), this->line());
		}
	} // namespace
} // namespace kelda::test
