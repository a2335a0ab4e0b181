#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "kelda/GameState.h"
#include "kelda/game/Map.h"
#include "support/GameDriver.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapObject.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

// The kitchen mouse as a player hunts it: in each level at the spot its data names, found by a click,
// counted on the profile or as the bonus level's task, announced on the start panel.
namespace
{
	std::string labelText(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject(dataset, name));
		return (label != nullptr ? std::string(label->getText().c_str()) : std::string("(none)"));
	}

	const char* const secondLevelOpen = "bertin_restaurant_1\tbertin_restaurant_2\tbertin_restaurant_x1";
} // namespace

// The first level's mouse, then its guests: the day's end writes the find to the profile and the map and the
// start panel show it.
TEST(LevelMouseTest, TheFirstLevelsMouseFoundByAClickIsCountedAndShownOnTheMap)
{
	driver::GameDriver game;
	ASSERT_TRUE(play::startFirstLevel(game));
	// The lesson takes only its steps' clicks: the first guest is served through it, then the hunt is free.
	ASSERT_TRUE(play::serveNextGuest(game));
	ASSERT_NO_FATAL_FAILURE(play::findTheMouse(game, ludra::Position2(560, 860)));
	for (int guest = 1; guest < 3; ++guest)
	{
		SCOPED_TRACE(guest);
		ASSERT_TRUE(play::serveNextGuest(game));
	}
	ASSERT_TRUE(game.waitUntil([&] { return play::countUpFinished(game); }, "the counted results", 60 * 90));
	// The results reveal the mouse after the task and the coins.
	EXPECT_TRUE(game.waitUntil([&] { return game.findObject("menu/game/finish", "icon_mouse")->isVisible(); }, "the mouse on the results", 300));
	EXPECT_EQ("bertin_restaurant_1", play::profileValues(game.profileCfg(), "Mira")["LevelsMouseFound"]) << game.profileCfg();

	ASSERT_TRUE(play::clickStep(game, "menu/game/finish", "button_ok"));
	ASSERT_TRUE(game.waitForScene("Scene::Levels"));
	EXPECT_TRUE(game.findObject("menu/levels", "checkmark_mouse_bertin_restaurant_1")->isVisible());
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(game.waitForObject("menu/play_level", "button_play"));
	EXPECT_TRUE(game.findObject("menu/play_level", "container_mouse")->isDerivedVisible());
	EXPECT_TRUE(game.findObject("menu/play_level", "icon_mouse")->isDerivedVisible());
}

// The bonus level: its start panel names the mouse as the goal and shows its one star mark; in the level the
// mouse hides elsewhere than in the first level, and finding it completes the level's task.
TEST(LevelMouseTest, TheBonusLevelsStartPanelNamesTheMouseWhichAClickFinds)
{
	driver::GameDriver game;
	play::plantProfile(game, "Mira",
	                   {{"Difficulty", "Normal"},
	                    {"LevelsScores", "bertin_restaurant_1\t470"},
	                    {"LevelsSolved", "bertin_restaurant_1"},
	                    {"LevelsStars", "bertin_restaurant_1\t3"},
	                    {"LevelsUnlocked", secondLevelOpen}});
	ASSERT_TRUE(play::reachLevelMap(game));
	// A regular level first: the panel is reused, its three marks must not stay for the bonus level.
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_exit"));
	ASSERT_TRUE(game.waitUntil([&] { return !game.findObject("menu/play_level", "root")->isDerivedVisible(); }, "the panel closed"));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_x1"));
	ASSERT_TRUE(game.waitForObject("menu/play_level", "button_play"));
	EXPECT_EQ("The Kitchen Mouse", labelText(game, "menu/play_level", "label_task_title"));
	EXPECT_EQ("Find the mouse hiding in the kitchen.", labelText(game, "menu/play_level", "label_task_description"));
	// The mouse is this level's task, not a mark of its own as on a regular level.
	EXPECT_FALSE(game.findObject("menu/play_level", "container_mouse")->isDerivedVisible());
	// One threshold: one dash, one star and one score, the star and the score over the dash.
	const struct
	{
		int mark;
		bool shown;
	} marks[] = {{0, true}, {1, false}, {2, false}};
	for (const auto& each : marks)
	{
		SCOPED_TRACE(each.mark);
		const std::string n = std::to_string(each.mark);
		EXPECT_EQ(each.shown, game.findObject("menu/play_level", "image_score_dash_" + n)->isDerivedVisible());
		EXPECT_EQ(each.shown, game.findObject("menu/play_level", "image_star_" + n)->isDerivedVisible());
		EXPECT_EQ(each.shown, game.findObject("menu/play_level", "label_score_star_" + n)->isDerivedVisible());
	}
	vessaui::Object* dash = game.findObject("menu/play_level", "image_score_dash_0");
	vessaui::Object* star = game.findObject("menu/play_level", "image_star_0");
	EXPECT_NEAR(dash->getX() + dash->getWidth() * 0.5f, star->getX() + star->getWidth() * 0.5f, 1.0f);
	EXPECT_EQ("200", labelText(game, "menu/play_level", "label_score_star_0"));

	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Shop"));
	ASSERT_TRUE(play::clickStep(game, "menu/game/shop", "bottom_button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Game"));
	ASSERT_EQ("bertin_restaurant_x1", std::string(kelda::currentGameState()->levelName.c_str()));
	ASSERT_TRUE(game.waitUntil([&] { return play::guestIn(play::State::WaitingForServe) != nullptr; }, "a guest's order", play::guestFrames));
	ASSERT_NO_FATAL_FAILURE(play::findTheMouse(game, ludra::Position2(150, 560)));
	tarvos::Variable* task = kelda::currentGameState()->getVariable("task_completed");
	bool done = false;
	EXPECT_TRUE(task != nullptr && task->getBool(done, true) && done);
}
