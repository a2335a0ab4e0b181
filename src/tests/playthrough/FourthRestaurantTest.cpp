#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "kelda/menu/game/Message.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/RestaurantRun.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// From the trattoria across the unlock into the farmers' market, on the level map's fourth page: a player
// who finished the trattoria finds the market's first level open there, its button leads into the market
// and Mira greets the cook; the trattoria's exam, won by the model's player, opens it.
namespace
{
	const std::vector<std::string> everyLevel = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"};
	const std::vector<std::string> regular = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

	// Each level its stars: three for a regular level, one for a bonus level.
	std::string starsOf(const std::string& prefix, const std::vector<std::string>& levels)
	{
		std::string result;
		for (const std::string& level : levels)
		{
			result += (result.empty() ? "" : "\t") + prefix + level + "\t" + (level[0] == 'x' ? "1" : "3");
		}
		return result;
	}

	// The first two restaurants finished, the trattoria up to its exam, which is open; every kitchen upgraded.
	std::map<std::string, std::string> beforeTheTrattoriasExam()
	{
		const std::vector<std::string> solved = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "x1", "x2", "x3", "x4"};
		const std::vector<std::string> unlocked = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4"};
		const std::string done = play::joined("bertin_restaurant_", everyLevel) + "\t" + play::joined("marisel_restaurant_", everyLevel);
		return {{"Currency", "0"},
		        {"Difficulty", "Normal"},
		        {"LevelsSolved", done + "\t" + play::joined("tomaso_restaurant_", solved)},
		        {"LevelsStars", starsOf("bertin_restaurant_", everyLevel) + "\t" + starsOf("marisel_restaurant_", everyLevel) + "\t" +
		                            starsOf("tomaso_restaurant_", solved)},
		        {"LevelsUnlocked", done + "\t" + play::joined("tomaso_restaurant_", unlocked)},
		        {"UpgradableLevels", "bertin_restaurant|stove_upgradable\t2\tbertin_restaurant|tray_upgradable\t2\t"
		                             "bertin_restaurant|flowers_upgradable\t2\tbertin_restaurant|tip_jar_upgradable\t2\t"
		                             "marisel_restaurant|grill_hood_upgradable\t2\tmarisel_restaurant|aquarium_upgradable\t2\t"
		                             "tomaso_restaurant|oven_dome_upgradable\t2\ttomaso_restaurant|olive_tree_upgradable\t2"}};
	}

	// The trattoria finished too, its exam's unlocks taken: the market's first level open.
	std::map<std::string, std::string> afterTheTrattoriasExam()
	{
		std::map<std::string, std::string> values = beforeTheTrattoriasExam();
		values["Currency"] = "150";
		values["LevelsSolved"] += "\ttomaso_restaurant_10";
		values["LevelsStars"] += "\ttomaso_restaurant_10\t3";
		values["LevelsUnlocked"] += "\tfarmer_market_1\ttomaso_restaurant_x5";
		return values;
	}

	// The market's house, lock, trail and first level as the map shows them once it is open; the regions
	// beyond it still locked.
	void expectTheMarketOpen(driver::GameDriver& game)
	{
		const std::string first = "farmer_market_1";
		vessaui::Object* button = game.findObject("menu/levels", "button_" + first);
		ASSERT_NE(button, nullptr);
		EXPECT_TRUE(button->isEnabled());
		EXPECT_TRUE(button->isVisible()) << "drawn where the window shows it";
		// Numbered after the first three regions' thirty.
		auto* number = dynamic_cast<vessaui::Label*>(game.findObject("menu/levels", "label_" + first));
		ASSERT_NE(number, nullptr);
		EXPECT_EQ(std::string(number->getText().c_str()), "31");
		EXPECT_NE(play::imageOf(game, "scene/levels", "path_" + first).find("_unlocked_"), std::string::npos);
		// The market's other days stay shut (those the pack has yet).
		for (const std::string& day : regular)
		{
			if (day != "1" && game.findObject("menu/levels", "button_farmer_market_" + day) != nullptr)
			{
				EXPECT_FALSE(game.findObject("menu/levels", "button_farmer_market_" + day)->isEnabled()) << day;
				EXPECT_NE(play::imageOf(game, "scene/levels", "path_farmer_market_" + day).find("_locked_"), std::string::npos) << day;
			}
		}
		EXPECT_FALSE(game.findObject("scene/levels", "label_region_locked_farmer_market")->isVisible());
		EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_farmer_market"), "market_open");
		EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_dunrow_restaurant")->isVisible());
		EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_barbecue")->isVisible());
		EXPECT_TRUE(game.findObject("menu/levels", "button_tomaso_restaurant_x5")->isEnabled());
	}

	// The speech bubble of the running level's message menu that shows the key.
	bool bubbleShown(const std::string& key)
	{
		auto* bubbles = dynamic_cast<kelda::menu::game::Message*>(play::contextNamed("menu/game/message"));
		for (int i = 0; bubbles != nullptr && i < bubbles->getWindows().size(); ++i)
		{
			if (bubbles->getWindows()[i].textKey == key.c_str())
			{
				return true;
			}
		}
		return false;
	}
} // namespace

TEST(FourthRestaurantTest, ATrattoriaFinishedShowsTheMarketsFirstLevelOpenOnTheMapsFourthPageAndMiraGreetsTheCookThere)
{
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	play::plantProfile(game, "Mira", afterTheTrattoriasExam());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	ASSERT_TRUE(play::mapStill(game));
	// Turned by the right arrow, as a player looks for it, up to the map's fourth page.
	vessaui::Object* page = game.findObject("scene/levels", "background_levels_3");
	ASSERT_NE(page, nullptr);
	for (int turn = 0; turn < 4 && !play::inWindow(page); ++turn)
	{
		ASSERT_TRUE(game.click("menu/levels", "button_arrow_right"));
		ASSERT_TRUE(play::mapStill(game));
	}
	ASSERT_TRUE(play::inWindow(page)) << "the fourth page in view";
	EXPECT_TRUE(play::inWindow(game.findObject("menu/levels", "button_farmer_market_1")));
	EXPECT_FALSE(play::inWindow(game.findObject("menu/levels", "button_tomaso_restaurant_1"))) << "the trattoria's page out of view";
	expectTheMarketOpen(game);

	// Its button, the start panel and the shop lead into the market, where Mira greets the cook.
	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel("farmer_market_1"));
	EXPECT_EQ(std::string(kelda::currentGameState()->map->name.c_str()), "farmer_market");
	EXPECT_TRUE(game.waitUntil([] { return bubbleShown("texts.LevelStart_farmer_market_1"); }, "Mira's greeting", 120));
}

TEST(FourthRestaurantTest, TheTrattoriasExamOpensTheMarketOnTheMapsFourthPage)
{
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	play::plantProfile(game, "Mira", beforeTheTrattoriasExam());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_farmer_market")->isVisible());
	EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_farmer_market"), "market_locked");
	EXPECT_FALSE(game.findObject("menu/levels", "button_farmer_market_1")->isEnabled());

	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel("tomaso_restaurant_10"));
	ASSERT_TRUE(run.playLevel());
	ASSERT_FALSE(run.plays().back().failed) << "the exam is won";
	ASSERT_TRUE(run.leaveResults());

	// The level map opens on the page of the first level the exam unlocked, the market's; its button wobbles.
	vessaui::Object* button = game.findObject("menu/levels", "button_farmer_market_1");
	ASSERT_NE(button, nullptr);
	EXPECT_TRUE(play::inWindow(button)) << "the map scrolled to the fourth page";
	EXPECT_FALSE(play::inWindow(game.findObject("menu/levels", "button_tomaso_restaurant_1")));
	EXPECT_TRUE(game.findObject("menu/levels", "particle_unlocked_farmer_market_1")->isEnabled());
	float turned = 0.0f;
	for (int frame = 0; frame < 60; ++frame)
	{
		game.step(1);
		turned = std::max(turned, std::abs(button->getAngle()));
	}
	EXPECT_GT(turned, 1.0f) << "the new level's button wobbles";
	expectTheMarketOpen(game);
	EXPECT_TRUE(ludra::profile->getArray("LevelsUnlocked").has("farmer_market_1"));
}
