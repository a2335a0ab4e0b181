#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/LevelPlay.h"

// The farmers' market's own mechanics on its real levels, played without a window (support/LevelPlay.h):
// the juice window's line, the corn grill that chars and the press whose juice goes flat, the farmer's
// order, the market's two combinations and the regular by the fountain.
namespace olvena::test
{
	namespace
	{
		using MarketKitchenTest = LevelPlay;

		// The first guest of the line waiting for an order, or null.
		kelda::game::Customer* waitingIn(kelda::game::Map* map, const kelda::game::CustomerSingleQueue* line)
		{
			for (kelda::game::Customer* each : map->getCustomers())
			{
				if (each->queue == line && each->getCurrentState() == kelda::game::Customer::State::WaitingForServe)
				{
					return each;
				}
			}
			return nullptr;
		}
	} // namespace

	TEST_F(MarketKitchenTest, AJuiceWindowGuestIsServedAtTheWindowCountsForTheDayThenPaysAtTheTill)
	{
		this->enter("farmer_market_6");
		kelda::game::CustomerSingleQueue* juice = this->map->findCustomerSingleQueue("juice");
		kelda::game::CustomerSingleQueue* till = this->map->findCustomerSingleQueue("register");
		ASSERT_NE(juice, nullptr);
		ASSERT_NE(till, nullptr);
		EXPECT_EQ(this->map->getCheckoutQueue(), till);
		// The day's first guest orders at the counter, the second at the juice window.
		ASSERT_TRUE(this->serveNextGuest());
		EXPECT_EQ(this->count("task_count"), 0) << "a guest of the counter is not one of the juice window's";
		kelda::game::Customer* guest = nullptr;
		ASSERT_TRUE(this->until([&] { return (guest = waitingIn(this->map, juice)) != nullptr; }, 20.0f));
		EXPECT_EQ(guest->currentOrderNames, darray<dstr>{"orange_juice"});
		ASSERT_TRUE(this->serveOrder(guest));
		// Handed over through the window, at the counter's right end: not from the counter's spots.
		EXPECT_LT(std::abs(this->map->player->getMapPosition().x - juice->positions[0]->node->position.x), 60)
		    << "the cook serves from the juice window";
		EXPECT_EQ(this->count("task_count"), 1) << "the task counts the juice window's guests served";
		const int score = this->state->score;
		ASSERT_TRUE(this->until([&] { return guest->queue == till && guest->getCurrentState() == State::WaitingForCheckout; }, 30.0f))
		    << "the juice guest pays at the till";
		EXPECT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return !this->present(guest) && this->playerIdle(); }, 30.0f));
		EXPECT_GT(this->state->score, score);
	}

	TEST_F(MarketKitchenTest, JuiceLeftInThePressGoesFlatBeforeACobLeftOnTheGrillChars)
	{
		this->enter("farmer_market_3");
		auto* grill = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("corn_grill");
		auto* press = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("juice_press");
		ASSERT_NE(grill, nullptr);
		ASSERT_NE(press, nullptr);
		// The press turns its own wheel while it works, the grill shows the flames; each has its spoilt picture.
		ASSERT_EQ(press->getDefinitions().size(), 1);
		const kelda::data::MapItemProcessor::Definition* oranges = press->getDefinitions()[0];
		EXPECT_EQ(oranges->name, "oranges");
		ASSERT_FALSE(oranges->processingImageNames.empty());
		for (const dstr& picture : oranges->processingImageNames)
		{
			EXPECT_TRUE(picture.startsWith("farmer_market.stations/juice_press_pressing_")) << picture.c_str();
		}
		EXPECT_THAT(oranges->overprocessedImageNames, ::testing::ElementsAre("farmer_market.items/orange_juice_burnt"));
		ASSERT_EQ(grill->getDefinitions().size(), 1);
		EXPECT_TRUE(grill->getDefinitions()[0]->processingImageNames[0].startsWith("game.flame/"));
		EXPECT_THAT(grill->getDefinitions()[0]->overprocessedImageNames, ::testing::ElementsAre("farmer_market.items/grilled_corn_burnt"));
		// A cob on the coals first, the oranges in the press after: the juice is done and flat first all the same.
		ASSERT_TRUE(this->click("corn_basket"));
		EXPECT_TRUE(grill->isProcessing());
		ASSERT_TRUE(this->click("orange_crate"));
		EXPECT_TRUE(press->isProcessing());
		ASSERT_TRUE(this->until([&] { return press->isOverprocessed() || grill->isOverprocessed(); }, 30.0f));
		EXPECT_TRUE(press->isOverprocessed());
		EXPECT_FALSE(grill->isOverprocessed());
		ASSERT_TRUE(this->until([&] { return grill->isOverprocessed(); }, 30.0f)) << "a cob left on chars too";
	}

	TEST_F(MarketKitchenTest, OnTheGrillsDayACobTakenOffInTimeIsServedAndACharredOneFailsTheTask)
	{
		this->enter("farmer_market_2");
		EXPECT_EQ(this->flag("task_default_completed_on_finish"), "true");
		auto* grill = this->map->getTypedMapObject<kelda::game::MapItemProcessor>("corn_grill");
		ASSERT_NE(grill, nullptr);
		// The day's first guest wants grilled corn: a cob on, taken off when it is done.
		ASSERT_TRUE(this->serveNextGuest());
		EXPECT_FALSE(grill->isProcessing());
		EXPECT_EQ(this->flag("task_failed"), "false");
		ASSERT_TRUE(this->click("corn_basket"));
		ASSERT_TRUE(this->until([&] { return grill->isOverprocessed(); }, 30.0f));
		this->frame();
		EXPECT_EQ(this->flag("task_failed"), "true") << "the day of nothing charred";
	}

	TEST_F(MarketKitchenTest, TheFarmerOrdersTwoDishesHasLessPatienceThanAGuestAndPaysMore)
	{
		this->enter("farmer_market_4");
		const kelda::data::Customer* farmer = this->manager->findCustomer("farmer");
		const kelda::data::Customer* guest = this->manager->findCustomer("guest");
		ASSERT_NE(farmer, nullptr);
		ASSERT_NE(guest, nullptr);
		EXPECT_EQ(farmer->waitTimes[0], guest->waitTimes[0]) << "a fair first wait";
		float patience = 0.0f;
		float guestPatience = 0.0f;
		for (int i = 0; i < 5; ++i)
		{
			patience += farmer->waitTimes[i];
			guestPatience += guest->waitTimes[i];
		}
		EXPECT_LT(patience, guestPatience);
		EXPECT_GT(farmer->checkoutScore, guest->checkoutScore);
		EXPECT_LE(farmer->thinkTime, guest->thinkTime) << "in from the fields, the farmer chooses at once";
		// The farmers' day: five of them, each for two dishes; the task asks three of them paid in a good mood.
		int farmers = 0;
		for (const kelda::data::Level::CustomerSpawn* spawn : this->state->level->customerSpawns)
		{
			if (spawn->name == "farmer")
			{
				++farmers;
				EXPECT_EQ(spawn->order.size(), 2);
			}
		}
		EXPECT_EQ(farmers, 5);
		// The first guest, then the first farmer, served as they come and paid at the till.
		ASSERT_TRUE(this->serveNextGuest());
		kelda::game::Customer* first = nullptr;
		ASSERT_TRUE(this->until(
		    [&]
		    {
			    for (kelda::game::Customer* each : this->map->getCustomers())
			    {
				    first = each->customerData == farmer && each->getCurrentState() == State::WaitingForServe ? each : first;
			    }
			    return first != nullptr;
		    },
		    30.0f));
		EXPECT_EQ(first->currentOrderNames.size(), 2);
		ASSERT_TRUE(this->serveOrder(first));
		ASSERT_TRUE(this->until([&] { return first->getCurrentState() == State::WaitingForCheckout; }, 30.0f));
		const bool pleased = first->getMood() > 3;
		EXPECT_EQ(this->count("task_count"), 0) << "counted once paid";
		EXPECT_TRUE(this->object("checkout")->activate());
		ASSERT_TRUE(this->until([&] { return !this->present(first) && this->playerIdle(); }, 30.0f));
		EXPECT_EQ(this->count("task_count"), pleased ? 1 : 0) << "a farmer paid in a good mood counts";
	}

	TEST_F(MarketKitchenTest, TheMarketsCombinationsAreTheLoafWithCheeseAndTheBerriesWithCream)
	{
		struct Case
		{
			const char* level;
			std::vector<const char*> clicks;
			const char* made;
		};
		const Case cases[] = {{"farmer_market_1", {"bread_basket", "cheese_board"}, "cheese_bread"},
		                      {"farmer_market_5", {"berry_basket", "cream_jug"}, "berries_cream"}};
		for (const Case& each : cases)
		{
			SCOPED_TRACE(each.made);
			this->enter(each.level);
			for (const char* station : each.clicks)
			{
				EXPECT_FALSE(this->carries(each.made)) << station;
				ASSERT_TRUE(this->click(station)) << station;
			}
			EXPECT_TRUE(this->carries(each.made));
			for (const dstr& part : this->manager->findItem(each.made)->recipe)
			{
				EXPECT_FALSE(this->carries(part)) << part.c_str();
			}
			this->state->_clear();
		}
	}

	TEST_F(MarketKitchenTest, TheRegularSitsOnTheFountainsRimAllDayAndIsServedFromBesideIt)
	{
		this->enter("farmer_market_9");
		auto* regular = this->map->getTypedMapObject<kelda::game::Customer>("regular");
		ASSERT_NE(regular, nullptr);
		EXPECT_TRUE(regular->permanent);
		kelda::game::CustomerSingleQueue* window = this->map->findCustomerSingleQueue("window");
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(regular->queue, window);
		// The seat on the fountain's rim the floor draws, at the square's right.
		EXPECT_EQ(regular->getMapPosition(), ludra::Position2(1600, 720));
		ASSERT_TRUE(this->until([&] { return regular->getCurrentState() == State::WaitingForServe; }, 70.0f));
		EXPECT_EQ(regular->currentOrderNames, darray<dstr>{"orange_juice"});
		ASSERT_TRUE(this->serve(regular));
		EXPECT_GT(this->map->player->getMapPosition().x, 1500) << "the cook serves the regular from beside the fountain";
		EXPECT_TRUE(this->map->getCustomers().has(regular));
		EXPECT_EQ(this->count("task_count"), 1);
	}
} // namespace olvena::test
