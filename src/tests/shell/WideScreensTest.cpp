#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "vessa/Image.h"
#include "vessaui/Object.h"

// The screens inside and between levels on the default 16:9 window (1280 x 720): the view widens past
// 4:3 and every screen's backdrop reaches the right edge instead of leaving the last quarter black.
namespace
{
	// A screen, how to reach it from the one before, the band of rows (fractions of the window's
	// height) whose right quarter must be drawn, and an object of a dataset that keeps to the right edge
	// of the widened view (none when the dataset is empty).
	struct WideScreen
	{
		std::string scene;
		std::vector<driver::Step> reach;
		float top;
		float bottom;
		std::string dataset;
		std::string rightmost;
	};

	// How far the object's right side stays from its dataset's root's right side, in view units.
	float gapToTheRightEdge(const driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		vessaui::Object* root = game.findObject(dataset, "root");
		vessaui::Object* object = game.findObject(dataset, name);
		if (root == nullptr || object == nullptr)
		{
			return -1.0f;
		}
		mrect bounds = object->getBoundingRect(root);
		return root->getWidth() - (bounds.x + bounds.w);
	}

	// Black pixels (the cleared back buffer) in the picture's right quarter inside the band.
	int blackInTheRightQuarter(const vessa::Image& picture, float top, float bottom)
	{
		int black = 0;
		int y0 = (int)(picture.height * top);
		int y1 = (int)(picture.height * bottom);
		for (int y = y0; y < y1; ++y)
		{
			for (int x = picture.width * 3 / 4; x < picture.width; ++x)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * 4;
				black += (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 ? 1 : 0);
			}
		}
		return black;
	}
} // namespace

TEST(WideScreensTest, TheLevelTheMapAndTheScreensBesideItFillTheWholeWideWindow)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	// The HUD's bottom bar spans the width under the level.
	const float bar = 904.0f / 1024.0f;
	const std::vector<WideScreen> screens = {
	    {"Scene::Game",
	     {driver::scene("Scene::Logos", 120), driver::scene("Scene::ProfileNewFirst", 1200),
	      driver::object("menu/profile_new_first", "button_ok"), driver::frames(30), driver::click("menu/profile_new_first", "button_ok"),
	      driver::scene("Scene::Game", 1200)},
	     bar + 0.01f,
	     1.0f,
	     "menu/game/gui",
	     "bottom"},
	    {"Scene::Levels",
	     {driver::object("menu/game/gui", "bottom_button_pause"), driver::frames(30), driver::click("menu/game/gui", "bottom_button_pause"),
	      driver::object("menu/game/pause", "button_exit_level"), driver::frames(30), driver::click("menu/game/pause", "button_exit_level"),
	      driver::object("menu/dialog/yes_no", "button_dialog_0"), driver::frames(30),
	      driver::click("menu/dialog/yes_no", "button_dialog_0"), driver::scene("Scene::Levels", 1200)},
	     0.0f,
	     1.0f,
	     "menu/levels",
	     "button_gifts"},
	    {"Scene::Recipes", {driver::click("menu/levels", "button_recipes"), driver::scene("Scene::Recipes", 1200)}, 0.0f, 1.0f, "", ""},
	    {"Scene::Gifts",
	     {driver::click("menu/recipes", "button_back"), driver::scene("Scene::Levels", 1200), driver::frames(30),
	      driver::click("menu/levels", "button_gifts"), driver::scene("Scene::Gifts", 1200)},
	     0.0f,
	     1.0f,
	     "",
	     ""},
	    // Last: the driver found the achievements screen not ready for a click within 1200 frames.
	    {"Scene::Achievements",
	     {driver::click("menu/gifts", "button_back"), driver::scene("Scene::Levels", 1200), driver::frames(30),
	      driver::click("menu/levels", "button_achievements"), driver::scene("Scene::Achievements", 1200)},
	     0.0f,
	     1.0f,
	     "",
	     ""},
	};
	for (const WideScreen& screen : screens)
	{
		SCOPED_TRACE(screen.scene);
		ASSERT_TRUE(driver::play(game, screen.reach)) << "scene: " << game.sceneName();
		// Past the fade of the switch.
		ASSERT_TRUE(driver::play(game, {driver::frames(60)}));
		std::unique_ptr<vessa::Image> picture = game.screenshot();
		ASSERT_NE(nullptr, picture);
		ASSERT_EQ(1280, picture->width);
		ASSERT_EQ(720, picture->height);
		EXPECT_EQ(0, blackInTheRightQuarter(*picture, screen.top, screen.bottom));
		if (!screen.dataset.empty())
		{
			// 16:9 widens the 1365 x 1024 view to 1820.
			vessaui::Object* root = game.findObject(screen.dataset, "root");
			ASSERT_NE(nullptr, root);
			EXPECT_NEAR(1820.0f, root->getWidth(), 1.0f);
			float gap = gapToTheRightEdge(game, screen.dataset, screen.rightmost);
			EXPECT_GE(gap, 0.0f) << screen.rightmost;
			EXPECT_LE(gap, 20.0f) << screen.rightmost;
		}
	}
	ASSERT_TRUE(driver::play(
	    game, {driver::quit(), driver::overlay("menu/overlay/quit", 120), driver::click("menu/overlay/quit", "button_yes", 120)}));
	EXPECT_EQ(0, game.finish(600));
}
