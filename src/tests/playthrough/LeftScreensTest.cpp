#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Play.h"
#include "support/GameDriver.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

// The big pictures of a screen the player has left stay out of memory while another screen runs, and come
// back with their screen.
namespace
{
	// The texture of a registered dataset whose file name ends so; null when none has it.
	vessaui::Texture* textureOf(const std::string& ending)
	{
		for (vessaui::Dataset* dataset : vessaui::getDatasets())
		{
			for (auto& pair : dataset->getTextures())
			{
				const std::string filename = pair.second->getFilename().c_str();
				if (filename.size() >= ending.size() && filename.compare(filename.size() - ending.size(), ending.size(), ending) == 0)
				{
					return pair.second;
				}
			}
		}
		return nullptr;
	}

	bool loaded(const std::string& ending)
	{
		vessaui::Texture* texture = textureOf(ending);
		return (texture != nullptr && texture->isLoaded());
	}

	// The scene's transition is over and a little more than a second has gone by.
	bool settle(driver::GameDriver& game)
	{
		return game.waitUntil([] { return !vantor::transitionManager->running; }, "the transition over") && game.step(90);
	}
} // namespace

TEST(LeftScreensTest, TheTitlesBackgroundGoesDuringTheLevelAndComesBackWithTheTitle)
{
	driver::GameDriver game;
	play::plantProfile(game, "Mira",
	                   {{"Difficulty", "Normal"},
	                    {"LevelsUnlocked", "bertin_restaurant_1\tbertin_restaurant_2"},
	                    {"LevelsSolved", "bertin_restaurant_1"},
	                    {"LevelsStars", "bertin_restaurant_1\t3"},
	                    {"LevelsScores", "bertin_restaurant_1\t470"}});
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::Title", 3000));
	ASSERT_TRUE(settle(game));
	ASSERT_NE(nullptr, textureOf("gui/background_title.png"));
	ASSERT_TRUE(textureOf("gui/background_title.png")->isManaged());
	EXPECT_TRUE(loaded("gui/background_title.png")) << "drawn by the title";

	ASSERT_TRUE(play::clickStep(game, "menu/title", "button_play_now"));
	ASSERT_TRUE(game.waitForScene("Scene::Levels"));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_bertin_restaurant_1"));
	ASSERT_TRUE(play::clickStep(game, "menu/play_level", "button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Shop"));
	ASSERT_TRUE(play::clickStep(game, "menu/game/shop", "bottom_button_play"));
	ASSERT_TRUE(game.waitForScene("Scene::Game"));
	ASSERT_TRUE(settle(game));
	EXPECT_FALSE(loaded("gui/background_title.png")) << "not drawn since the title";
	EXPECT_TRUE(loaded("bertin_restaurant/background_floor.png")) << "managed as well, but drawn every frame of the level";

	// Paused, left, and back on the title: its background is drawn again.
	ASSERT_TRUE(play::clickStep(game, "menu/game/gui", "bottom_button_pause"));
	ASSERT_TRUE(play::clickStep(game, "menu/game/pause", "button_exit_level"));
	ASSERT_TRUE(play::clickStep(game, "menu/dialog/yes_no", "button_dialog_0"));
	ASSERT_TRUE(game.waitForScene("Scene::Levels"));
	ASSERT_TRUE(play::clickStep(game, "menu/levels", "button_back"));
	ASSERT_TRUE(game.waitForScene("Scene::Title"));
	ASSERT_TRUE(settle(game));
	EXPECT_TRUE(loaded("gui/background_title.png")) << "drawn by the title again";
	EXPECT_FALSE(loaded("bertin_restaurant/background_floor.png")) << "not drawn since the level";
}
