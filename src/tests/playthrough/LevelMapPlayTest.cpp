#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "kelda/GameState.h"
#include "support/GameDriver.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"

// The level map between levels as a player meets it: finished levels, the start panel, playing again.
namespace
{
	// The first level and the bonus level finished, the second level unlocked.
	const std::map<std::string, std::string> twoLevelsFinished = {
	    {"Currency", "40"},
	    {"Difficulty", "Normal"},
	    {"ItemsUsed", "soup"},
	    {"LevelsScores", "bertin_restaurant_1\t470\tbertin_restaurant_x1\t130"},
	    {"LevelsSolved", "bertin_restaurant_1\tbertin_restaurant_x1"},
	    {"LevelsStars", "bertin_restaurant_1\t3\tbertin_restaurant_x1\t1"},
	    {"LevelsTaskCompleted", "bertin_restaurant_1\tbertin_restaurant_x1"},
	    {"LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1"},
	};

	std::string imageOf(driver::GameDriver& game, const std::string& button)
	{
		auto* image = dynamic_cast<vessaui::ImageBox*>(game.findObject("menu/levels", button));
		return (image != nullptr ? std::string(image->getImageName().c_str()) : std::string("(none)"));
	}
} // namespace

// Each level button in each of its looks (open, finished, highlighted, bonus) shows a picture of the
// pack, and a finished level is played again from its start panel.
TEST(LevelMapPlayTest, EveryLevelButtonOpensItsStartPanelAndAFinishedLevelPlaysAgain)
{
	driver::GameDriver game;
	play::plantProfile(game, "Mira", twoLevelsFinished);
	ASSERT_TRUE(play::reachLevelMap(game));
	struct Case
	{
		std::string level;
		std::string normal;
		std::string highlighted;
		std::string number;
	};
	const Case cases[] = {
	    {"bertin_restaurant_1", "gui.gui/button_level_finished", "gui.gui/button_level_finished_selected", "{%f} texts.LevelNum {1}"},
	    {"bertin_restaurant_2", "gui.gui/button_level", "gui.gui/button_level_selected", "{%f} texts.LevelNum {2}"},
	    {"bertin_restaurant_x1", "gui.gui/button_bonus_finished", "gui.gui/button_bonus_finished", "{%f} texts.BonusNum {1}"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.level);
		const std::string button = "button_" + each.level;
		EXPECT_EQ(each.normal, imageOf(game, button));
		ASSERT_TRUE(play::clickStep(game, "menu/levels", button));
		ASSERT_TRUE(game.waitForObject("menu/play_level", "button_play"));
		EXPECT_EQ(each.highlighted, imageOf(game, button));
		auto* number = dynamic_cast<vessaui::LabelBase*>(game.findObject("menu/play_level", "label_level_num"));
		ASSERT_NE(nullptr, number);
		EXPECT_EQ(each.number, std::string(number->getTextKey().c_str()));
		ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_exit"));
		ASSERT_TRUE(game.waitUntil([&] { return !game.findObject("menu/play_level", "root")->isDerivedVisible(); }, "the panel closed"));
	}

	// The finished first level again: through the shop into the level, whose first guest is served.
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Shop"));
	ASSERT_TRUE(play::clickStep(game, "menu/game/shop", "bottom_button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Game"));
	ASSERT_EQ("bertin_restaurant_1", std::string(kelda::currentGameState()->levelName.c_str()));
	ASSERT_TRUE(play::serveNextGuest(game));
	EXPECT_GT(kelda::currentGameState()->score, 0);
	// The order bubble's and the paying guest's outlines are in the pack as well.
	EXPECT_EQ(-1, game.findLogLine("Image doesn't exist")) << game.logLines()[game.findLogLine("Image doesn't exist")];

	// Quit in the middle of the level: the level's state is cleared before it goes.
	EXPECT_EQ(0, game.quitThroughOverlay());
	EXPECT_EQ(-1, game.findLogLine("GameState not cleared"));
}

// A profile whose open levels leave out the first (written by hand, or damaged) still shows the level map
// with the trails of the levels it names open.
TEST(LevelMapPlayTest, AProfileWithoutTheFirstLevelOpenStillShowsTheMap)
{
	driver::GameDriver game;
	std::map<std::string, std::string> values = twoLevelsFinished;
	values["LevelsUnlocked"] = "bertin_restaurant_2\tbertin_restaurant_x1";
	play::plantProfile(game, "Mira", values);
	ASSERT_TRUE(play::reachLevelMap(game));
	game.step(30);
	auto* trail = dynamic_cast<vessaui::ImageBox*>(game.findObject("scene/levels", "path_bertin_restaurant_2"));
	ASSERT_NE(nullptr, trail);
	EXPECT_EQ("scene/levels.trail_unlocked_bertin_restaurant_2", std::string(trail->getImageName().c_str()));
}
