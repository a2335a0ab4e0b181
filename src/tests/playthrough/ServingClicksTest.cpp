#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "support/GameDriver.h"
#include "tarvos/game/MapObject.h"

// Serving by clicks where the player sees the guest, the stations and the register, in the orders players
// click them: a click on the guest who wants what the cook carries, or will carry once his walk is done,
// sends the cook to serve.
namespace
{
	using State = kelda::game::Customer::State;

	struct ClickOrder
	{
		std::string name;
		// The first guest is served and waits to pay before these clicks; the guest clicked is the second,
		// who orders once the first has paid.
		bool secondGuest;
		// "guest" (once the guest shows the order), "guest*" (the same once the cook stands again), or a
		// map object's id.
		std::vector<std::string> clicks;
	};

	void PrintTo(const ClickOrder& each, std::ostream* out)
	{
		*out << each.name;
	}

	class ServingClicksTest : public ::testing::TestWithParam<ClickOrder>
	{
	};

	// The first guest served with soup, eaten and waiting at the register; the cook standing.
	bool serveFirstGuestUntilPaying(driver::GameDriver& game, kelda::game::Customer*& first)
	{
		return game.waitUntil([&] { return (first = play::guestIn(State::WaitingForServe)) != nullptr; }, "the first guest's order",
		                      play::guestFrames) &&
		       play::clickPicture(game, play::runningMap()->getMapObject("pot")) && play::clickPicture(game, first) &&
		       game.waitUntil([&] { return first->getCurrentState() == State::WaitingForCheckout && play::cookIdle(); },
		                      "the first guest waiting to pay", play::guestFrames);
	}
} // namespace

TEST_P(ServingClicksTest, AClickOnTheGuestWhoWantsTheSoupSendsTheCookToServe)
{
	const ClickOrder& order = GetParam();
	driver::GameDriver game;
	// The lesson would take only its step's click: these clicks are a player's who knows the level.
	ASSERT_TRUE(play::startFirstLevel(game, play::Lesson::Skipped));
	kelda::game::Customer* first = nullptr;
	if (order.secondGuest)
	{
		ASSERT_TRUE(serveFirstGuestUntilPaying(game, first));
	}
	else
	{
		// The player starts clicking once the first guest shows an order.
		ASSERT_TRUE(game.waitUntil([&] { return play::guestIn(State::WaitingForServe) != nullptr; }, "a guest's order", play::guestFrames));
	}
	kelda::game::Customer* guest = nullptr;
	for (const std::string& click : order.clicks)
	{
		SCOPED_TRACE(click);
		if (click == "guest" || click == "guest*")
		{
			ASSERT_TRUE(game.waitUntil([&] { return (guest = play::guestIn(State::WaitingForServe)) != nullptr; }, "a guest's order",
			                           play::guestFrames));
			if (click == "guest*")
			{
				ASSERT_TRUE(game.waitUntil([] { return play::cookIdle(); }, "the cook standing", play::guestFrames));
			}
			ASSERT_TRUE(play::clickPicture(game, guest));
		}
		else
		{
			ASSERT_TRUE(play::clickPicture(game, play::runningMap()->getMapObject(click.c_str())));
		}
	}
	ASSERT_NE(nullptr, guest);
	EXPECT_NE(first, guest);
	// The cook finishes what he was sent to do first, then serves: the guest eats.
	EXPECT_TRUE(game.waitUntil([&] { return guest->getCurrentState() == State::Consuming; }, "the guest served", 60 * 30));
	EXPECT_EQ(0, kelda::currentGameState()->items.size());
}

INSTANTIATE_TEST_SUITE_P(Orders, ServingClicksTest,
                         ::testing::Values(ClickOrder{"potGuest", false, {"pot", "guest"}},
                                           ClickOrder{"potThenGuestOnceCarrying", false, {"pot", "guest*"}},
                                           ClickOrder{"registerPotGuest", false, {"checkout", "pot", "guest"}},
                                           ClickOrder{"potRegisterGuest", false, {"pot", "checkout", "guest"}},
                                           ClickOrder{"guestPotGuest", false, {"guest", "pot", "guest"}},
                                           ClickOrder{"nextGuestRegisterPotGuest", true, {"checkout", "pot", "guest"}},
                                           ClickOrder{"nextGuestPotRegisterGuest", true, {"pot", "checkout", "guest"}}),
                         [](const ::testing::TestParamInfo<ClickOrder>& info) { return info.param.name; });
