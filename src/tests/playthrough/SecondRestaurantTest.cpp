#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/GameState.h"
#include "ludra/Profile.h"
#include "support/GameDriver.h"
#include "support/RestaurantRun.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// From the first restaurant's last level across the unlock into the fish house, played by the model's
// player through the real screens: the first restaurant's exam won, the level map opening on the second
// page with the fish house open and its first level wobbling, that level played to its results.
namespace
{
	// The first restaurant finished up to its tenth level, which is open.
	std::map<std::string, std::string> beforeTheExam()
	{
		const std::vector<std::string> solved = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "x1", "x2", "x3", "x4"};
		const std::vector<std::string> unlocked = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4"};
		std::string stars;
		for (const std::string& level : solved)
		{
			stars += std::string(stars.empty() ? "" : "\t") + "bertin_restaurant_" + level + "\t" + (level[0] == 'x' ? "1" : "3");
		}
		return {{"Currency", "0"},
		        {"Difficulty", "Normal"},
		        {"LevelsSolved", play::joined("bertin_restaurant_", solved)},
		        {"LevelsStars", stars},
		        {"LevelsUnlocked", play::joined("bertin_restaurant_", unlocked)},
		        {"UpgradableLevels", "bertin_restaurant|stove_upgradable\t2\tbertin_restaurant|tray_upgradable\t2\t"
		                             "bertin_restaurant|flowers_upgradable\t2\tbertin_restaurant|tip_jar_upgradable\t2"}};
	}
} // namespace

TEST(SecondRestaurantTest, TheFirstRestaurantsExamOpensTheFishHouseOnTheMapsSecondPageAndItsFirstLevelPlaysToItsResults)
{
	driver::Options options = driver::RestaurantRun::options();
	options.drawing = false;
	driver::GameDriver game(options);
	play::plantProfile(game, "Mira", beforeTheExam());
	ASSERT_TRUE(play::reachLevelMap(game));
	ASSERT_TRUE(play::bannersPassed(game));
	// Before the exam: the fish house is behind its lock, its first level closed.
	const std::string first = "marisel_restaurant_1";
	EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_marisel_restaurant")->isVisible());
	EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_marisel_restaurant"), "fish_house_locked");
	EXPECT_FALSE(game.findObject("menu/levels", "button_" + first)->isEnabled());

	driver::RestaurantRun run(game);
	ASSERT_TRUE(run.enterLevel("bertin_restaurant_10"));
	ASSERT_TRUE(run.playLevel());
	ASSERT_FALSE(run.plays().back().failed) << "the exam is won";
	ASSERT_TRUE(run.leaveResults());

	// The level map opens on the page of the first level the exam unlocked: the fish house's.
	const float width = vessaui::getViewport().w;
	vessaui::Object* button = game.findObject("menu/levels", "button_" + first);
	ASSERT_NE(button, nullptr);
	EXPECT_TRUE(button->isEnabled());
	EXPECT_GT(play::centreX(button), 0.0f);
	EXPECT_LT(play::centreX(button), width) << "the map scrolled to the second page";
	// What lies in the window is drawn, what lies beyond it is not.
	EXPECT_TRUE(button->isVisible());
	EXPECT_TRUE(game.findObject("menu/levels", "button_marisel_restaurant_2")->isVisible());
	EXPECT_FALSE(game.findObject("menu/levels", "button_bertin_restaurant_1")->isVisible());
	EXPECT_LT(play::centreX(game.findObject("menu/levels", "button_bertin_restaurant_1")), 0.0f) << "the first page is out of view";
	// Its button and glow wobble; the trail to it is open; the region's house opens and drops its lock,
	// the third region stays locked.
	EXPECT_TRUE(game.findObject("menu/levels", "particle_unlocked_" + first)->isEnabled());
	float turned = 0.0f;
	for (int frame = 0; frame < 60; ++frame)
	{
		game.step(1);
		turned = std::max(turned, std::abs(button->getAngle()));
	}
	EXPECT_GT(turned, 1.0f) << "the new level's button wobbles";
	EXPECT_NE(play::imageOf(game, "scene/levels", "path_" + first).find("_unlocked_"), std::string::npos);
	EXPECT_FALSE(game.findObject("scene/levels", "label_region_locked_marisel_restaurant")->isVisible());
	EXPECT_EQ(play::imageOf(game, "scene/levels", "image_region_marisel_restaurant"), "fish_house_open");
	EXPECT_TRUE(game.findObject("scene/levels", "label_region_locked_tomaso_restaurant")->isVisible());
	EXPECT_TRUE(game.findObject("menu/levels", "button_bertin_restaurant_x5")->isEnabled());

	// Into the fish house through its shop, played to its results.
	ASSERT_TRUE(run.enterLevel(first));
	EXPECT_EQ(std::string(kelda::currentGameState()->map->name.c_str()), "marisel_restaurant");
	ASSERT_TRUE(run.playLevel());
	EXPECT_FALSE(run.plays().back().failed);
	EXPECT_GT(run.plays().back().score, 0);
	ASSERT_TRUE(run.leaveResults());
	const darray<dstr> solved = ludra::profile->getArray("LevelsSolved");
	EXPECT_TRUE(solved.has(first.c_str()));
	EXPECT_TRUE(ludra::profile->getArray("LevelsUnlocked").has("marisel_restaurant_2"));
}
