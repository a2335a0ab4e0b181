#include <gtest/gtest.h>

#include <set>
#include <string>

#include "crawl/Targets.h"
#include "support/GameDriver.h"
#include "support/Screens.h"

// What the crawl finds to click: the shown menus' buttons a player can reach, nothing under a modal panel.
namespace
{
	std::set<std::string> labels()
	{
		std::set<std::string> result;
		for (const crawl::Target& target : crawl::findTargets())
		{
			result.insert(target.context + ":" + target.label());
		}
		return result;
	}
} // namespace

TEST(TargetsTest, TheTitleOffersItsVisibleButtonsAndTheQuitQuestionCoversThemWithItsOwn)
{
	const screens::Place* title = screens::findPlace("title");
	ASSERT_NE(nullptr, title);
	driver::GameDriver game(screens::options(title->road->start, "en", 1280, 720));
	ASSERT_TRUE(screens::playRoad(game, *title->road, title->index, nullptr));
	// The social buttons are hidden in this configuration.
	EXPECT_EQ((std::set<std::string>{"menu/title:button_change_player", "menu/title:button_localization", "menu/title:button_navigation",
	                                 "menu/title:button_play_now"}),
	          labels());
	ASSERT_TRUE(driver::play(game, {driver::quit(), driver::overlay("menu/overlay/quit")}));
	ASSERT_TRUE(screens::settle(game).settled);
	EXPECT_EQ((std::set<std::string>{"menu/overlay/quit:button_no", "menu/overlay/quit:button_yes"}), labels());
	// A target is found again by its names and clicked where it is drawn.
	ASSERT_TRUE(crawl::clickTarget(game, {crawl::Target::Kind::Button, "menu/overlay/quit", "button_no"}));
	ASSERT_TRUE(game.waitUntil([&]() { return !game.isOverlayVisible("menu/overlay/quit"); }, "the quit question gone", 300));
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}

TEST(TargetsTest, ARunningLevelOffersItsStationsGuestsAndRegister)
{
	const screens::Place* level = screens::findPlace("level-full-tray");
	ASSERT_NE(nullptr, level);
	driver::GameDriver game(screens::options(level->road->start, "en", 1280, 720));
	ASSERT_TRUE(screens::playRoad(game, *level->road, level->index, nullptr));
	std::set<std::string> found = labels();
	for (const char* expected : {"map:map:pot", "map:map:checkout", "map:map:guest#0", "menu/game/gui:bottom_button_pause"})
	{
		EXPECT_EQ(1u, found.count(expected)) << expected;
	}
	EXPECT_EQ(0, game.quitThroughOverlay(600));
}
