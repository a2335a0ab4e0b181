/*
 * Starts the game once per look in look::looks(), clicks through to a panel, lets it come to rest,
 * and then checks where things are drawn. Most checks compare rectangles from look::bounds in view
 * units, with y growing downwards. The colour checks take a screenshot and use viewToWindow to
 * find the pixel under a view point. Order matters throughout: a panel measured while it still
 * slides gives a place it is only passing through. Each pass of a loop builds its own GameDriver,
 * and SCOPED_TRACE puts the look's name into its failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "System/Achievements.h"
#include "support/Look.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/ImageBox.h"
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
		// Looked up anew on each call, so the rectangle is where the panel stands at that moment;
		// let the panel settle first.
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
		// The wait watches only the button in the panel. The 30 further steps give things outside
		// it, such as the title's banner, time to finish their own move. If the button never comes
		// to rest, the steps are skipped and the result is false.
		return game.waitForStill(dataset, button) && game.step(30);
	}

	// The picture's border that may lie under a panel's edge: the banner's transparent margin.
	constexpr float emptyBorder = 16.0f;

	// Reads both rectangles at the moment of the call, so it belongs after settled(). Its ASSERT
	// ends only this helper: the calling test records the failure and carries on.
	void expectUncovered(driver::GameDriver& game, const std::string& panel, const std::string& dataset, const std::string& object,
	                     float border = 0.0f)
	{
		vessaui::Object* found = game.findObject(dataset, object);
		ASSERT_NE(nullptr, found) << dataset << " " << object;
		const mrect cover = panelOf(game, panel);
		mrect box = look::bounds(found);
		box.x += border;
		// Twice the border, because the left edge has already moved in by one: a box at x 100 and
		// 720 wide with a border of 16 becomes x 116 and 688 wide, so its right edge goes from 820
		// to 804. Top and bottom stay as they are.
		box.w -= border * 2.0f;
		EXPECT_FALSE(look::overlap(cover, box)) << panel << " (" << cover.x << ", " << cover.w << ") covers " << dataset << " " << object
		                                        << " (" << box.x << ", " << box.w << ")";
	}

	// The banner, the greeting and the title's buttons.
	void expectTitleUncovered(driver::GameDriver& game, const std::string& panel)
	{
		// Only the banner is granted the border; the buttons below must be clear of the panel over
		// their whole box.
		expectUncovered(game, panel, "scene/title", "logo", emptyBorder);
		for (const char* button : {"button_change_player", "button_play_now", "button_navigation"})
		{
			expectUncovered(game, panel, "menu/title", button);
		}
		// The greeting is judged by the bounds of its text, not by the label's box, so a panel may
		// reach over blank space in the label. The cast gives null both for a missing object and
		// for one that is no label, and the assertion catches either.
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
		// Compares centre with centre, so the check holds at whatever width the root has in this
		// look; one view unit of rounding is allowed.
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
		// Taken before any panel opens. The banner pointer is kept for the whole walk and its
		// bounds are read again after every slide, so home is the one fixed value to compare with.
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
		// Tests for exactly 16:9 in whole numbers, without a rounded division: 1920 x 1080 gives
		// 17280 on both sides, while 1024 x 768 gives 9216 against 12288 and skips the check.
		if (view.width * 9 == view.height * 16)
		{
			// A wide window has room beside the panels: nothing moves there.
			EXPECT_NEAR(home.x, look::bounds(banner).x, 1.0f);
		}
		look::shoot(game, view, "navigation-settings");
		// Back to the navigation: the banner keeps the navigation's room.
		ASSERT_TRUE(game.click(settings, "button_ok"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		expectTitleUncovered(game, navigation);
		ASSERT_TRUE(game.click(navigation, "button_ok"));
		ASSERT_TRUE(settled(game, "menu/title", "button_play_now"));
		// Two different checks: the banner is centred in the root, and it is also back at the
		// place it had before the first panel opened.
		expectCentred(game, banner);
		EXPECT_NEAR(home.x, look::bounds(banner).x, 1.0f);
	}
}

TEST(MenuPanelsTest, TheSettingsOverAPausedLevelLeaveEveryPauseButtonInSight)
{
	// Each of these is looked up by name and must exist, so a button renamed or taken out of the
	// pause menu has to change here too.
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
		// Where the pause menu stands on its own, before the settings push it aside; the end of
		// the test expects the container back at this x.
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
		EXPECT_NEAR(centred.x, look::bounds(game.findObject(pauseMenu, "container")).x, 1.0f);
		ASSERT_TRUE(game.click(pauseMenu, "button_continue"));
		ASSERT_TRUE(game.waitUntil([&] { return !game.findObject(pauseMenu, "button_continue")->isDerivedVisible(); }, "the level again", 300));
	}
}

namespace
{
	// The picture's colour at the middle of a view rectangle.
	std::vector<int> colourAt(driver::GameDriver& game, const vessa::Image& picture, const mrect& view)
	{
		// The rectangle is in view units but the picture is in window pixels, so the middle has to
		// be converted before it can index the data. It must fall inside the picture.
		const mvec2 point = game.viewToWindow(mvec2(view.x + view.w * 0.5f, view.y + view.h * 0.5f));
		// Rows follow one another with 4 bytes to a pixel: point (10, 2) in a picture 100 wide
		// starts at byte (2 * 100 + 10) * 4 = 840. Both coordinates are cut to whole pixels before
		// the multiplication, since a fraction of a row would shift the column.
		const unsigned char* pixel = picture.data + ((size_t)point.y * picture.width + (size_t)point.x) * 4;
		return {pixel[0], pixel[1], pixel[2]};
	}

	// Sums the distance of the three channels, from 0 for equal colours to 765 between black and
	// white. For example {250, 250, 245} lies 5 + 5 + 10 = 20 from white. Both lists need three
	// entries.
	int difference(const std::vector<int>& a, const std::vector<int>& b)
	{
		return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
	}

	// How far below the panel's content its buttons begin, and how far the panel reaches below them.
	struct Band
	{
		// Goes negative when the buttons begin above the lowest content, which is why the tests
		// ask for more than 0 as well as less than the margin.
		float aboveButtons = 0.0f;
		float belowButtons = 0.0f;
	};

	// Measures from the lowest edge among the named objects, in whatever order they are given.
	// With content ending at 600 and 640, button_ok from 680 to 740 and a panel ending at 790, the
	// result is 40 above and 50 below. Only button_ok stands for the row of buttons.
	Band bandOf(driver::GameDriver& game, const std::string& dataset, const std::vector<std::string>& content)
	{
		float bottom = 0.0f;
		for (const std::string& name : content)
		{
			const mrect box = look::bounds(game.findObject(dataset, name));
			bottom = std::max(bottom, box.y + box.h);
		}
		const mrect ok = look::bounds(game.findObject(dataset, "button_ok"));
		const mrect panel = panelOf(game, dataset);
		return Band{ok.y - bottom, panel.y + panel.h - (ok.y + ok.h)};
	}

	// Between the last row and the buttons, and under the buttons: a margin, no empty band.
	constexpr float margin = 80.0f;
} // namespace

TEST(MenuPanelsTest, AHoveredEmptyPlayerSlotLooksLikeTheOtherEmptySlots)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_change_player"));
		ASSERT_TRUE(game.waitForStill("menu/profiles", "button_ok"));
		// Mira fills the first slot; the pointer rests on the fourth.
		const mrect hovered = look::bounds(game.findObject("menu/profiles", "button_select_3"));
		// An empty slot the pointer does not touch, used as the reference for how an empty slot
		// should look.
		const mrect other = look::bounds(game.findObject("menu/profiles", "button_select_5"));
		using Type = vessa::Window::MouseInputEvent::Type;
		// The move is only queued here; the steps after it let the game take it in and draw the
		// slot's hovered state before the screenshot.
		game.queueMouse(Type::Move, game.viewToWindow(mvec2(hovered.x + hovered.w * 0.5f, hovered.y + hovered.h * 0.5f)));
		game.step(10);
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "profiles-hovered-slot");
		ASSERT_NE(nullptr, picture);
		// Both colours come from the same picture, so nothing that changes from frame to frame can
		// account for a difference between the slots.
		const std::vector<int> face = colourAt(game, *picture, other);
		EXPECT_LT(difference(face, colourAt(game, *picture, hovered)), 12) << "the hovered empty slot is lit up";
		// The set's empty face: not white.
		EXPECT_GT(difference(face, {255, 255, 255}), 30);
	}
}

TEST(MenuPanelsTest, TheNewPlayerPanelsEndUnderTheirLastRowWithoutAnEmptyBand)
{
	// The two panels need separate runs: this one starts with no player, which leads to the
	// first-player scene, while the second loop needs Mira at the title to reach the player list.
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		// The first start: name, difficulty, sound and language.
		ASSERT_TRUE(game.start());
		ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst", 3000));
		ASSERT_TRUE(game.waitForStill("menu/profile_new_first", "button_ok"));
		// Three names are given so that whichever of them reaches lowest sets the distance to the
		// buttons.
		Band first = bandOf(game, "menu/profile_new_first", {"Difficulty_description", "label_audio", "Audio_container"});
		EXPECT_GT(first.aboveButtons, 0.0f);
		EXPECT_LT(first.aboveButtons, margin);
		EXPECT_LT(first.belowButtons, margin);
		look::shoot(game, view, "profile-new-first");
	}
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		// Another player from the list: name and difficulty.
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_change_player"));
		ASSERT_TRUE(game.click("menu/profiles", "button_add"));
		ASSERT_TRUE(game.waitForStill("menu/profile_new", "button_ok"));
		Band next = bandOf(game, "menu/profile_new", {"Difficulty_description"});
		EXPECT_GT(next.aboveButtons, 0.0f);
		EXPECT_LT(next.aboveButtons, margin);
		EXPECT_LT(next.belowButtons, margin);
		// bandOf looks at button_ok alone, so the cancel button beside it needs its own check
		// against the description.
		EXPECT_FALSE(look::overlap(look::bounds(game.findObject("menu/profile_new", "button_cancel")),
		                           look::bounds(game.findObject("menu/profile_new", "Difficulty_description"))));
		look::shoot(game, view, "profile-new");
	}
}

namespace
{
	// Where the title's banner draws its hat and its ribbon, in its 720 x 240 picture.
	const mrect hatInLogo(296.0f, 4.0f, 128.0f, 86.0f);
	const mrect ribbonInLogo(40.0f, 110.0f, 640.0f, 100.0f);

	// Scales a part of the 720 x 240 picture to the size and place at which the banner is drawn
	// now. With the banner at (100, 50) and half size, 360 x 120, the hat at (296, 4) sized 128 x
	// 86 comes out at (248, 52) sized 64 x 43.
	mrect partOf(const mrect& logo, const mrect& part)
	{
		const float sx = logo.w / 720.0f;
		const float sy = logo.h / 240.0f;
		return mrect(logo.x + part.x * sx, logo.y + part.y * sy, part.w * sx, part.h * sy);
	}
} // namespace

TEST(MenuPanelsTest, AnAchievementsBannerNamesItOnceBesideTheTitlesBannerOnceTheLoadingTextIsGone)
{
	const char* const overlay = "menu/overlay/achievement_unlocked";
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		// The way in from the logos is over: its loading text has gone with it.
		ASSERT_TRUE(game.waitUntil([] { return !vantor::transitionManager->running; }, "the way in over", 600));
		vessaui::Object* loading = game.findObject("menu/overlay/loading", "loading_text");
		ASSERT_NE(nullptr, loading);
		// The text counts as gone in either of two ways: it is not visible itself, or its
		// overlay's root has faded to alpha 0 while the text is still marked visible.
		EXPECT_FALSE(loading->isDerivedVisible() && game.findObject("menu/overlay/loading", "root")->getAlpha() > 0)
		    << "the loading text over the title";

		// Puts the achievement straight into the pending list, so no level has to be played to
		// earn it. This comes after the transition has ended, and the banner is awaited below.
		System::pendingAchievements() = darray<dstr>{"mill"};
		vessaui::Object* banner = game.findObject(overlay, "image");
		ASSERT_NE(nullptr, banner);
		// The banner comes down from above the window, so its y climbs from a negative value
		// towards 0. Anything above -2 counts as down, so the wait does not hang on an exact end
		// value.
		ASSERT_TRUE(game.waitUntil([&] { return banner->getY() > -2.0f; }, "the banner down", 120));
		const mrect box = look::bounds(banner);
		const mrect logo = look::bounds(game.findObject("scene/title", "logo"));
		// Hat and ribbon are tested apart rather than the logo's whole box, because the
		// achievement may lie over the rest of that box.
		EXPECT_FALSE(look::overlap(box, partOf(logo, hatInLogo))) << "over the cook's hat";
		EXPECT_FALSE(look::overlap(box, partOf(logo, ribbonInLogo))) << "over the title's ribbon";
		EXPECT_LE(box.x + box.w, game.findObject("scene/title", "root")->getWidth() + 0.5f) << "past the window";
		// One line says what happened and names the achievement; no heading repeats it.
		auto* description = dynamic_cast<vessaui::Label*>(game.findObject(overlay, "label_description"));
		ASSERT_NE(nullptr, description);
		const std::string text = description->getText().c_str();
		EXPECT_NE(std::string::npos, text.find(view.language == "de" ? "Pfeffermühle" : "Pepper Mill")) << text;
		std::string why;
		EXPECT_TRUE(look::textFits(description, &why)) << why;
		// Here a null result is the pass: the overlay must hold no object of that name at all, not
		// merely a hidden one.
		EXPECT_EQ(nullptr, game.findObject(overlay, "label_title")) << "a heading that repeats the description";
		look::shoot(game, view, "achievement-banner");
	}
}

TEST(MenuPanelsTest, MoreGamesStandsBesideTheNavigationWithEveryGameAndItsTextsInsideThePanel)
{
	const char* const moreGames = "menu/more_games";
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::Options options = look::options(view);
		// Has to be added before the driver is built, since the driver receives the options in its
		// constructor.
		options.config.push_back({"MoreGamesEnabled", "1"});
		driver::GameDriver game(options);
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_navigation"));
		ASSERT_TRUE(game.click(navigation, "button_more_games"));
		ASSERT_TRUE(settled(game, moreGames, "button_ok"));
		const mrect panel = panelOf(game, moreGames);
		EXPECT_FALSE(look::overlap(panel, panelOf(game, navigation))) << "over the navigation";
		EXPECT_LE(panel.x + panel.w, game.findObject(moreGames, "root")->getWidth() + 0.5f) << "past the window";
		// The panel less 10 units on every side, so a panel 500 wide leaves 480. Testing against
		// this keeps things off the panel's edge, not just within it.
		const mrect inner(panel.x + 10.0f, panel.y + 10.0f, panel.w - 20.0f, panel.h - 20.0f);
		// Every game named under its picture at body size, the names clear of each other and of the pictures.
		std::vector<mrect> names;
		std::vector<mrect> pictures;
		for (int i = 0; i < 11; ++i)
		{
			const mrect tile = look::bounds(game.findObject(moreGames, "button_game_" + std::to_string(i)));
			EXPECT_TRUE(look::inside(tile, inner)) << i;
			auto* name = dynamic_cast<vessaui::Label*>(game.findObject(moreGames, "label_game_" + std::to_string(i)));
			ASSERT_NE(nullptr, name) << i;
			EXPECT_TRUE(name->isDerivedVisible()) << i;
			// Compares the text key, not the words shown, so the check is the same in every
			// language.
			EXPECT_EQ("texts.MoreGames" + std::to_string(i) + "TitleFull", std::string(name->getTextKey().c_str()));
			std::string why;
			EXPECT_TRUE(look::textFits(name, &why)) << i << ": " << why;
			const mrect text = look::textBounds(name);
			EXPECT_TRUE(look::inside(text, inner)) << i;
			EXPECT_GE(text.y, tile.y + tile.h) << i << ": the name under its picture";
			EXPECT_EQ(std::string(name->getFont().c_str()), "default") << i << ": the body text's font";
			names.push_back(text);
			pictures.push_back(tile);
		}
		for (size_t i = 0; i < names.size(); ++i)
		{
			// Runs over all pairs, including a game with itself. The name check leaves out i == j,
			// as a rectangle overlaps itself, but the picture check keeps it: a name must also be
			// clear of its own picture.
			for (size_t j = 0; j < names.size(); ++j)
			{
				EXPECT_FALSE(i != j && look::overlap(names[i], names[j])) << i << " and " << j;
				EXPECT_FALSE(look::overlap(names[i], pictures[j])) << i << " over the picture of " << j;
			}
		}
		// Until a game is picked the panel says what to do.
		auto* pick = dynamic_cast<vessaui::Label*>(game.findObject(moreGames, "label_pick"));
		ASSERT_NE(nullptr, pick);
		EXPECT_TRUE(pick->isDerivedVisible());
		std::string pickWhy;
		EXPECT_TRUE(look::textFits(pick, &pickWhy)) << pickWhy;
		look::shoot(game, view, "more-games-closed");
		// A game picked: its name and description open between the rows, every row still in the panel.
		ASSERT_TRUE(game.click(moreGames, "button_game_4"));
		// Gives the description time to open and the rows time to move. The bounds stored in names
		// and pictures are from before the click, so everything below is measured afresh.
		game.step(60);
		for (int i = 0; i < 11; ++i)
		{
			EXPECT_TRUE(look::inside(look::bounds(game.findObject(moreGames, "button_game_" + std::to_string(i))), inner)) << i;
		}
		EXPECT_FALSE(pick->isDerivedVisible());
		const mrect description = look::bounds(game.findObject(moreGames, "container_description"));
		auto* picture = dynamic_cast<vessaui::ImageBox*>(game.findObject(moreGames, "image_game"));
		ASSERT_NE(nullptr, picture);
		EXPECT_EQ("gui.gui/game_thumbnail_4", std::string(picture->getImageName().c_str())) << "the picked game's picture";
		for (const char* row : {"container_games_top", "container_games_bottom"})
		{
			EXPECT_FALSE(look::overlap(description, look::bounds(game.findObject(moreGames, row)))) << row;
		}
		for (const char* name : {"label_title", "label_game_title", "label_game_description"})
		{
			auto* label = dynamic_cast<vessaui::Label*>(game.findObject(moreGames, name));
			ASSERT_NE(nullptr, label) << name;
			EXPECT_FALSE(std::string(label->getText().c_str()).empty()) << name;
			std::string why;
			EXPECT_TRUE(look::textFits(label, &why)) << name << ": " << why;
			EXPECT_TRUE(look::inside(look::textBounds(label), inner)) << name;
		}
		for (const char* button : {"button_play", "button_ok", "button_back"})
		{
			EXPECT_TRUE(look::inside(look::bounds(game.findObject(moreGames, button)), inner)) << button;
			EXPECT_FALSE(look::overlap(description, look::bounds(game.findObject(moreGames, button)))) << button;
		}
		// The chosen game's picture stands in the frame's red ring, the others in none.
		std::unique_ptr<vessa::Image> shot = look::shoot(game, view, "more-games");
		ASSERT_NE(nullptr, shot);
		// Counts red pixels in four strips, 6 units thick, lying just outside the tile. The top
		// and bottom strips take in the corners and the side strips stop at the tile's own height,
		// so no corner is counted twice. A tile at (100, 100) sized 80 x 60 has its top strip at
		// (94, 94) sized 92 x 6 and its left one at (94, 100) sized 6 x 60.
		auto ringOf = [&](int i)
		{
			const mrect tile = look::bounds(game.findObject(moreGames, "button_game_" + std::to_string(i)));
			const float m = 6.0f;
			const mrect strips[] = {{tile.x - m, tile.y - m, tile.w + 2 * m, m},
			                        {tile.x - m, tile.y + tile.h, tile.w + 2 * m, m},
			                        {tile.x - m, tile.y, m, tile.h},
			                        {tile.x + tile.w, tile.y, m, tile.h}};
			int red = 0;
			for (const mrect& strip : strips)
			{
				red += look::pixelsLike(game, *shot, strip, 0xE4, 0x57, 0x2E);
			}
			return red;
		};
		// The ring's length in window pixels: at least that many red ones, about a pixel all round.
		const mrect chosen = look::bounds(game.findObject(moreGames, "button_game_4"));
		// The view is 1024 units high, so height / 1024 turns units into window pixels. A 120 x 80
		// tile in a window 768 high gives 400 * 0.75 = 300: the chosen game needs at least 300 red
		// pixels, another must stay under 30.
		const int perimeter = (int)((chosen.w + chosen.h) * 2.0f * (float)view.height / 1024.0f);
		EXPECT_GE(ringOf(4), perimeter) << "the chosen game framed";
		// Samples the first game, the last, and number 5, which directly follows the chosen one.
		for (int i : {0, 5, 10})
		{
			EXPECT_LT(ringOf(i), perimeter / 10) << i << ": only the chosen game framed";
		}
	}
}

// Mira's title, the navigation and How to Play opened from it, standing still.
static bool openHowToPlay(driver::GameDriver& game)
{
	// The chain stops at the first step that fails, as each click needs the panel opened by the
	// one before it.
	return look::startAtTitle(game, "Mira") && game.click("menu/title", "button_navigation") &&
	       game.click(navigation, "button_how_to_play") && settled(game, "menu/how_to_play", "button_ok");
}

TEST(MenuPanelsTest, HowToPlayStandsBesideTheNavigationAndClosesByAClickOnItsButton)
{
	const char* const howToPlay = "menu/how_to_play";
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openHowToPlay(game));
		const mrect panel = panelOf(game, howToPlay);
		EXPECT_FALSE(look::overlap(panel, panelOf(game, navigation))) << "over the navigation";
		EXPECT_LE(panel.x + panel.w, game.findObject(howToPlay, "root")->getWidth() + 0.5f) << "past the window";
		EXPECT_GE(panel.y, 0.0f);
		EXPECT_LE(panel.y + panel.h, 1024.0f);
		for (const char* button : {"button_ok", "button_back", "scroll_container"})
		{
			// button_back is held to the panel as well, whether or not it is drawn.
			EXPECT_TRUE(look::inside(look::bounds(game.findObject(howToPlay, button)), panel)) << button;
		}
		look::shoot(game, view, "how-to-play-navigation");
		// The panel takes its clicks where it is drawn.
		ASSERT_TRUE(game.click(howToPlay, "button_ok"));
		// Either sign of closing will do: the button is no longer visible, or the root has slid
		// more than 100 units past the left edge.
		ASSERT_TRUE(game.waitUntil([&] { return !game.findObject(howToPlay, "button_ok")->isDerivedVisible() ||
		                                        game.findObject(howToPlay, "root")->getX() < -100.0f; },
		                           "how to play closed", 120));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
	}
}

namespace
{
	// The panel's buttons that close it, as drawn now.
	std::vector<std::string> shownClosers(driver::GameDriver& game, const std::string& dataset)
	{
		// Filled in a fixed order, so comparing with a list of just button_ok proves two things at
		// once: that button is shown and button_back is not. A button the panel lacks counts as
		// not shown.
		std::vector<std::string> shown;
		for (const char* name : {"button_ok", "button_back"})
		{
			vessaui::Object* button = game.findObject(dataset, name);
			if (button != nullptr && button->isDerivedVisible())
			{
				shown.push_back(name);
			}
		}
		return shown;
	}

	// The shown buttons stand one under another no farther apart than the widest gap the panel means, and
	// the panel ends a margin under its last one.
	void expectNoHole(driver::GameDriver& game, const std::string& dataset, const std::vector<std::string>& column, float widestGap)
	{
		// Hidden entries are dropped, so each gap runs between neighbours as drawn. If a hidden
		// 60-unit button kept its place between gaps of 30, the gap measured would be 30 + 60 + 30
		// = 120 and fail a limit of 48; once the column closes up it is 30. The names must be
		// listed from top to bottom.
		std::vector<mrect> shown;
		for (const std::string& name : column)
		{
			vessaui::Object* button = game.findObject(dataset, name);
			ASSERT_NE(nullptr, button) << dataset << " " << name;
			if (button->isDerivedVisible())
			{
				shown.push_back(look::bounds(button));
			}
		}
		// Must stay ahead of the last check, because back() on an empty vector is undefined.
		ASSERT_FALSE(shown.empty()) << dataset;
		for (size_t i = 1; i < shown.size(); ++i)
		{
			// Below 0 when two rows overlap or the column is listed out of order.
			const float gap = shown[i].y - (shown[i - 1].y + shown[i - 1].h);
			EXPECT_GE(gap, 0.0f) << dataset << " " << column[i];
			EXPECT_LE(gap, widestGap) << dataset << ": a hole above its row " << i;
		}
		const mrect panel = panelOf(game, dataset);
		EXPECT_LE(panel.y + panel.h - (shown.back().y + shown.back().h), margin) << dataset << ": an empty band under the last row";
	}
} // namespace

TEST(MenuPanelsTest, EveryPanelClosesOneWayAndItsButtonsLeaveNoHoleWhereMoreGamesIsOff)
{
	const std::vector<std::string> navigationColumn = {"button_how_to_play", "button_settings", "button_more_games",
	                                                   "button_credits",     "button_exit",     "button_ok"};
	const std::vector<std::string> settingsColumn = {"MusicVolume_container", "SoundVolume_container", "container_screen_options",
	                                                 "divider",               "container_difficulty",  "label_version",
	                                                 "button_ok"};
	const std::vector<std::string> pauseColumn = {"button_continue",    "button_restart_level", "button_settings",
	                                              "button_how_to_play", "button_more_games",    "button_exit_level",
	                                              "container_social_like"};
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_navigation"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		EXPECT_EQ(std::vector<std::string>{"button_ok"}, shownClosers(game, navigation));
		// This run adds nothing to the options' config, unlike the more-games test, so the button
		// has to be hidden and the column must close over its place.
		EXPECT_FALSE(game.findObject(navigation, "button_more_games")->isDerivedVisible());
		// The widest gap allowed belongs to the panel: 48 units here, 24 in the settings and the
		// pause menu.
		expectNoHole(game, navigation, navigationColumn, 48.0f);
		ASSERT_TRUE(game.click(navigation, "button_settings"));
		ASSERT_TRUE(settled(game, settings, "button_ok"));
		EXPECT_EQ(std::vector<std::string>{"button_ok"}, shownClosers(game, settings));
		expectNoHole(game, settings, settingsColumn, 24.0f);
		ASSERT_TRUE(game.click(settings, "button_ok"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		ASSERT_TRUE(game.click(navigation, "button_how_to_play"));
		ASSERT_TRUE(settled(game, "menu/how_to_play", "button_ok"));
		EXPECT_EQ(std::vector<std::string>{"button_ok"}, shownClosers(game, "menu/how_to_play"));
		ASSERT_TRUE(game.click("menu/how_to_play", "button_ok"));
		ASSERT_TRUE(settled(game, navigation, "button_ok"));
		// The navigation has to be closed again, because the way into the level is the play button
		// on the title beneath it.
		ASSERT_TRUE(game.click(navigation, "button_ok"));
		ASSERT_TRUE(settled(game, "menu/title", "button_play_now"));

		// The pause menu over the first level: the thumb says what it is for.
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
		ASSERT_TRUE(game.waitForStill(pauseMenu, "button_continue"));
		expectNoHole(game, pauseMenu, pauseColumn, 24.0f);
		auto* like = dynamic_cast<vessaui::Label*>(game.findObject(pauseMenu, "label_social_like"));
		ASSERT_NE(nullptr, like);
		EXPECT_TRUE(like->isDerivedVisible());
		std::string why;
		EXPECT_TRUE(look::textFits(like, &why)) << why;
		look::shoot(game, view, "pause-column");
		ASSERT_TRUE(game.click(pauseMenu, "button_settings"));
		ASSERT_TRUE(settled(game, settings, "button_ok"));
		// The settings are measured a second time because they now lie over the pause menu instead
		// of the navigation, and must close and line up the same way there.
		EXPECT_EQ(std::vector<std::string>{"button_ok"}, shownClosers(game, settings));
		expectNoHole(game, settings, settingsColumn, 24.0f);
		look::shoot(game, view, "pause-settings-column");
	}
}

TEST(MenuPanelsTest, HowToPlayShowsItsScrollBarBeforeAnyScroll)
{
	const char* const howToPlay = "menu/how_to_play";
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openHowToPlay(game));
		// Long after the panel came in, with nothing scrolled: the bar is still drawn at the top of its track.
		game.step(120);
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "how-to-play-scroll-bar");
		ASSERT_NE(nullptr, picture);
		const mrect bar = look::bounds(game.findObject(howToPlay, "scroll_bar"));
		// colourAt reads the middle of a rectangle, so these 12-unit strips put the samples 6
		// units inside each end: a track from y 200 to 700 is read at 206 and 694.
		const mrect top(bar.x, bar.y, bar.w, 12.0f);
		const mrect bottom(bar.x, bar.y + bar.h - 12.0f, bar.w, 12.0f);
		// The same red that the more-games test looks for around the chosen game. A colour within
		// 40 of it counts as the bar and one more than 80 away as bare track; anything between
		// fails both checks.
		const std::vector<int> tomato = {0xE4, 0x57, 0x2E};
		EXPECT_LT(difference(colourAt(game, *picture, top), tomato), 40) << "no bar at the top of the track";
		// The bar is shorter than its track: the pages go on below.
		EXPECT_GT(difference(colourAt(game, *picture, bottom), tomato), 80) << "the bar fills its whole track";
	}
}
