#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Look.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

// The front end's panels at both window shapes: a side panel leaves what lies beside it in sight, the
// player list's empty slots look alike, the new-player panels hold no empty band.
namespace
{
	const char* const navigation = "menu/navigation";
	const char* const settings = "menu/settings";
	const char* const pauseMenu = "menu/game/pause";

	// The panel's own picture: the side panels' root is wider than their rounded panel.
	mrect panelOf(driver::GameDriver& game, const std::string& dataset)
	{
		vessaui::Object* background = game.findObject(dataset, "background");
		return (background != nullptr ? look::bounds(background) : mrect());
	}

	vessaui::Object* logo(driver::GameDriver& game)
	{
		return game.findObject("scene/title", "logo");
	}

	// The panel has slid in and what makes room for it has moved with it (the same slide).
	bool settled(driver::GameDriver& game, const std::string& dataset, const std::string& button)
	{
		return game.waitForStill(dataset, button) && game.step(30);
	}

	// The picture's border that may lie under a panel's edge: the banner's transparent margin.
	constexpr float emptyBorder = 16.0f;

	void expectUncovered(driver::GameDriver& game, const std::string& panel, const std::string& dataset, const std::string& object,
	                     float border = 0.0f)
	{
		vessaui::Object* found = game.findObject(dataset, object);
		ASSERT_NE(nullptr, found) << dataset << " " << object;
		const mrect cover = panelOf(game, panel);
		mrect box = look::bounds(found);
		box.x += border;
		box.w -= border * 2.0f;
		EXPECT_FALSE(look::overlap(cover, box)) << panel << " (" << cover.x << ", " << cover.w << ") covers " << dataset << " " << object
		                                        << " (" << box.x << ", " << box.w << ")";
	}

	// The banner, the greeting and the title's buttons.
	void expectTitleUncovered(driver::GameDriver& game, const std::string& panel)
	{
		expectUncovered(game, panel, "scene/title", "logo", emptyBorder);
		for (const char* button : {"button_change_player", "button_play_now", "button_navigation"})
		{
			expectUncovered(game, panel, "menu/title", button);
		}
		auto* hello = dynamic_cast<vessaui::Label*>(game.findObject("menu/title", "label_hello"));
		ASSERT_NE(nullptr, hello);
		EXPECT_FALSE(look::overlap(panelOf(game, panel), look::textBounds(hello))) << panel << " covers the greeting";
	}

	// The banner stands in the middle of the window again.
	void expectCentred(driver::GameDriver& game, vessaui::Object* banner)
	{
		vessaui::Object* root = game.findObject("scene/title", "root");
		ASSERT_TRUE(banner != nullptr && root != nullptr);
		const mrect box = look::bounds(banner);
		EXPECT_NEAR(root->getWidth() * 0.5f, box.x + box.w * 0.5f, 1.0f);
	}
} // namespace

TEST(MenuPanelsTest, TheSidePanelsLeaveTheTitleBannerInSightAndItComesBackToTheMiddle)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		vessaui::Object* banner = logo(game);
		ASSERT_NE(nullptr, banner);
		const mrect home = look::bounds(banner);
		expectCentred(game, banner);

		ASSERT_TRUE(game.click("menu/title", "button_navigation"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		expectTitleUncovered(game, navigation);
		look::shoot(game, view, "navigation");
		ASSERT_TRUE(game.click(navigation, "button_settings"));
		ASSERT_TRUE(settled(game, settings, "button_ok"));
		expectTitleUncovered(game, settings);
		// The banner stays whole on the window.
		vessaui::Object* root = game.findObject("scene/title", "root");
		EXPECT_LE(look::bounds(banner).x + look::bounds(banner).w, root->getWidth() + 0.5f);
		if (view.width * 9 == view.height * 16)
		{
			// A wide window has room beside the panels: nothing moves there.
			EXPECT_EQ(home.x, look::bounds(banner).x);
		}
		look::shoot(game, view, "navigation-settings");
		// Back to the navigation: the banner keeps the navigation's room.
		ASSERT_TRUE(game.click(settings, "button_ok"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		expectTitleUncovered(game, navigation);
		ASSERT_TRUE(game.click(navigation, "button_ok"));
		ASSERT_TRUE(settled(game, "menu/title", "button_play_now"));
		expectCentred(game, banner);
		EXPECT_EQ(home.x, look::bounds(banner).x);
	}
}

TEST(MenuPanelsTest, TheSettingsOverAPausedLevelLeaveEveryPauseButtonInSight)
{
	const std::vector<std::string> buttons = {"button_continue", "button_restart_level", "button_settings", "button_how_to_play",
	                                          "button_exit_level"};
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
		ASSERT_TRUE(game.waitForStill(pauseMenu, "button_continue"));
		const mrect centred = look::bounds(game.findObject(pauseMenu, "container"));
		ASSERT_TRUE(game.click(pauseMenu, "button_settings"));
		ASSERT_TRUE(settled(game, settings, "button_ok"));
		for (const std::string& button : buttons)
		{
			expectUncovered(game, settings, pauseMenu, button);
		}
		look::shoot(game, view, "pause-settings");
		// Closed again, the pauseMenu panel is back in the middle and takes its clicks there.
		ASSERT_TRUE(game.click(settings, "button_ok"));
		ASSERT_TRUE(settled(game, pauseMenu, "button_continue"));
		EXPECT_EQ(centred.x, look::bounds(game.findObject(pauseMenu, "container")).x);
		ASSERT_TRUE(game.click(pauseMenu, "button_continue"));
		ASSERT_TRUE(game.waitUntil([&] { return !game.findObject(pauseMenu, "button_continue")->isDerivedVisible(); }, "the level again", 300));
	}
}
