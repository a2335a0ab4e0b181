#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/RestaurantRun.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// From the fish house across the unlock into the trattoria, on the level map's third page: a player who
// finished the fish house finds the trattoria's first level open there and its button leads into the
// trattoria; the fish house's exam, won by the model's player, opens it.
namespace
{
	const std::vector<std::string> everyLevel = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"};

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

	// The first restaurant finished, the fish house up to its exam, which is open; every kitchen upgraded.
	std::map<std::string, std::string> beforeTheFishHousesExam()
	{
		const std::vector<std::string> solved = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "x1", "x2", "x3", "x4"};
		const std::vector<std::string> unlocked = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4"};
		return {{"Currency", "0"},
		        {"Difficulty", "Normal"},
		        {"LevelsSolved", play::joined("bertin_restaurant_", everyLevel) + "\t" + play::joined("marisel_restaurant_", solved)},
		        {"LevelsStars", starsOf("bertin_restaurant_", everyLevel) + "\t" + starsOf("marisel_restaurant_", solved)},
		        {"LevelsUnlocked", play::joined("bertin_restaurant_", everyLevel) + "\t" + play::joined("marisel_restaurant_", unlocked)},
		        {"UpgradableLevels", "bertin_restaurant|stove_upgradable\t2\tbertin_restaurant|tray_upgradable\t2\t"
		                             "bertin_restaurant|flowers_upgradable\t2\tbertin_restaurant|tip_jar_upgradable\t2\t"
		                             "marisel_restaurant|grill_hood_upgradable\t2\tmarisel_restaurant|aquarium_upgradable\t2"}};
	}

	// The fish house finished too, its exam's unlocks taken: the trattoria's first level open.
	std::map<std::string, std::string> afterTheFishHousesExam()
	{
		std::map<std::string, std::string> values = beforeTheFishHousesExam();
		values["Currency"] = "150";
		values["LevelsSolved"] += "\tmarisel_restaurant_10";
		values["LevelsStars"] += "\tmarisel_restaurant_10\t3";
		values["LevelsUnlocked"] += "\ttomaso_restaurant_1\tmarisel_restaurant_x5";
		return values;
	}

	// The trattoria's house, lock, trail and first level as the map shows them once it is open; the market
	// beyond it still locked.
	void expectTheTrattoriaOpen(driver::GameDriver& game)
	{
		const std::string first = "tomaso_restaurant_1";
		vessaui::Object* button = game.findObject("menu/levels", "button_" + first);
		ASSERT_NE(button, nullptr);
		EXPECT_TRUE(button->isEnabled());
		EXPECT_TRUE(button->isVisible()) << "drawn where the window shows it";
		EXPECT_FALSE(game.findObject("menu/levels", "button_tomaso_restaurant_2")->isEnabled());
		// Numbered after the first two regions' twenty.
		auto* number = dynamic_cast<vessaui::Label*>(game.findObject("menu/levels", "label_" + first));
		ASSERT_NE(number, nullptr);
		EXPECT_EQ(std::string(number->getText().c_str()), "21");
		EXPECT_NE(play::imageOf(game, "scene/levels", "path_" + first).find("_unlocked_"), std::string::npos);
		EXPECT_NE(play::imageOf(game, "scene/levels", "path_tomaso_restaurant_2").find("_locked_"), std::string::npos);
		EXPECT_FALSE(game.findObject("scene/levels", "label_region_locked_tomaso_restaurant")->isVisible());
		EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_tomaso_restaurant"), "trattoria_open");
		EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_farmer_market")->isVisible());
		EXPECT_TRUE(game.findObject("menu/levels", "button_marisel_restaurant_x5")->isEnabled());
	}
} // namespace

TEST(ThirdRestaurantTest, AFishHouseFinishedShowsTheTrattoriasFirstLevelOpenOnTheMapsThirdPageAndItsButtonLeadsIntoTheTrattoria)
{
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	play::plantProfile(game, "Mira", afterTheFishHousesExam());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	ASSERT_TRUE(play::mapStill(game));
	// Turned by the right arrow, as a player looks for it, up to the map's third page.
	vessaui::Object* page = game.findObject("scene/levels", "background_levels_2");
	ASSERT_NE(page, nullptr);
	for (int turn = 0; turn < 3 && !play::inWindow(page); ++turn)
	{
		ASSERT_TRUE(game.click("menu/levels", "button_arrow_right"));
		ASSERT_TRUE(play::mapStill(game));
	}
	ASSERT_TRUE(play::inWindow(page)) << "the third page in view";
	EXPECT_TRUE(play::inWindow(game.findObject("menu/levels", "button_tomaso_restaurant_1")));
	EXPECT_FALSE(play::inWindow(game.findObject("menu/levels", "button_marisel_restaurant_1"))) << "the fish house's page out of view";
	expectTheTrattoriaOpen(game);

	// Its button, the start panel and the shop lead into the trattoria's kitchen.
	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel("tomaso_restaurant_1"));
	EXPECT_EQ(std::string(kelda::currentGameState()->map->name.c_str()), "tomaso_restaurant");
}

TEST(ThirdRestaurantTest, TheFishHousesExamOpensTheTrattoriaOnTheMapsThirdPage)
{
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	play::plantProfile(game, "Mira", beforeTheFishHousesExam());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_tomaso_restaurant")->isVisible());
	EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_tomaso_restaurant"), "trattoria_locked");
	EXPECT_FALSE(game.findObject("menu/levels", "button_tomaso_restaurant_1")->isEnabled());

	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel("marisel_restaurant_10"));
	ASSERT_TRUE(run.playLevel());
	ASSERT_FALSE(run.plays().back().failed) << "the exam is won";
	ASSERT_TRUE(run.leaveResults());

	// The level map opens on the page of the first level the exam unlocked, the trattoria's; its button
	// wobbles.
	vessaui::Object* button = game.findObject("menu/levels", "button_tomaso_restaurant_1");
	ASSERT_NE(button, nullptr);
	EXPECT_TRUE(play::inWindow(button)) << "the map scrolled to the third page";
	EXPECT_FALSE(play::inWindow(game.findObject("menu/levels", "button_marisel_restaurant_1")));
	EXPECT_TRUE(game.findObject("menu/levels", "particle_unlocked_tomaso_restaurant_1")->isEnabled());
	float turned = 0.0f;
	for (int frame = 0; frame < 60; ++frame)
	{
		game.step(1);
		turned = std::max(turned, std::abs(button->getAngle()));
	}
	EXPECT_GT(turned, 1.0f) << "the new level's button wobbles";
	expectTheTrattoriaOpen(game);
	EXPECT_TRUE(ludra::profile->getArray("LevelsUnlocked").has("tomaso_restaurant_1"));
}
