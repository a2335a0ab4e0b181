/*
 * Drives the running game through its settings panel and checks that what is drawn agrees with
 * what is set. The tests start at the title through openTitleSettings, then act by clicks or raw
 * mouse events and step frames before they measure. The volume test runs one game with the first
 * look, and its steps build on each other; the other two start a fresh game for every look.
 * Results are read from the panel's objects, from the window and from the profile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "support/Look.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ToggleButton.h"

// The settings panel as a player meets it from the title and from a paused level.
namespace
{
	const char* const settings = "menu/settings";

	// The title with Mira's profile, the settings panel open and standing still.
	bool openTitleSettings(driver::GameDriver& game)
	{
		// The && chain stops at the first step that fails, so no click is sent to a panel that did
		// not open.
		return look::startAtTitle(game, "Mira") && game.click("menu/title", "button_navigation") &&
		       game.click("menu/navigation", "button_settings") && game.waitForStill(settings, "button_ok");
	}

	// How far the knob's middle stands from the end of the bar's fill, in view units.
	float knobOffLevel(driver::GameDriver& game, const std::string& key)
	{
		auto* bar = dynamic_cast<vessaui::ProgressBar*>(game.findObject(settings, key + "_progress_bar"));
		vessaui::Object* knob = game.findObject(settings, key + "_slider");
		if (bar == nullptr || knob == nullptr)
		{
			// Far beyond the 2 units the test tolerates, so a missing bar or knob fails the check
			// instead of passing as zero.
			return 1e6f;
		}
		mrect fill = look::bounds(bar);
		mrect handle = look::bounds(knob);
		// Signed: positive when the knob stands right of the fill's end. A bar at x 100, 200 wide,
		// at 0.4 ends its fill at 180; a knob centred at 183 gives 3.
		return (handle.x + handle.w * 0.5f) - (fill.x + fill.w * bar->getProgress());
	}

	// The bar's progress as a fraction; -1 for a missing bar lies outside every expected level, so
	// the comparison fails.
	float level(driver::GameDriver& game, const std::string& key)
	{
		auto* bar = dynamic_cast<vessaui::ProgressBar*>(game.findObject(settings, key + "_progress_bar"));
		return (bar != nullptr ? bar->getProgress() : -1.0f);
	}

	// Press on the setter at a fraction of its width and let go there.
	bool pressOnSetter(driver::GameDriver& game, const std::string& key, float fraction)
	{
		vessaui::Object* setter = game.findObject(settings, key + "_progress_setter");
		if (setter == nullptr)
		{
			return false;
		}
		mrect rect = look::bounds(setter);
		// Bounds are in view units while mouse events are queued in window coordinates, hence the
		// conversion.
		mvec2 point = game.viewToWindow(mvec2(rect.x + rect.w * fraction, rect.y + rect.h * 0.5f));
		using Type = vessa::Window::MouseInputEvent::Type;
		game.queueMouse(Type::Move, point, vessa::Key::None);
		game.queueMouse(Type::Down, point, vessa::Key::MouseL);
		// A frame passes between press and release, so the game meets them in separate frames; the
		// release stays at the same point, which makes this a press and not a drag.
		game.step(1);
		game.queueMouse(Type::Up, point, vessa::Key::MouseL);
		game.step(2);
		return true;
	}
} // namespace

TEST(SettingsScreenTest, EachVolumeKnobStandsOnItsLevelWhateverMovedIt)
{
	const look::Look view = look::firstLook();
	driver::GameDriver game(look::options(view));
	ASSERT_TRUE(openTitleSettings(game));
	struct Step
	{
		const char* what;
		std::string key;
		std::function<bool(driver::GameDriver&)> act;
		float level;
	};
	// The name is captured by value because the returned function runs later, when the parameter
	// is gone.
	auto click = [](const std::string& name) { return [name](driver::GameDriver& g) { return g.click(settings, name); }; };
	auto press = [](const std::string& key, float at) { return [key, at](driver::GameDriver& g) { return pressOnSetter(g, key, at); }; };
	// Order matters, as levels carry over: music goes 0.4, 0.45, 0.5 by two clicks of 0.05, and
	// sound drops from 0.7 to 0.65 before the presses move it to its ends.
	const Step steps[] = {
	    {"the profile's music volume", "MusicVolume", [](driver::GameDriver&) { return true; }, 0.4f},
	    {"the profile's sound volume", "SoundVolume", [](driver::GameDriver&) { return true; }, 0.7f},
	    {"music +", "MusicVolume", click("MusicVolume_increase"), 0.45f},
	    {"music + again", "MusicVolume", click("MusicVolume_increase"), 0.5f},
	    {"sound -", "SoundVolume", click("SoundVolume_decrease"), 0.65f},
	    {"a press at the music bar's middle", "MusicVolume", press("MusicVolume", 0.5f), 0.5f},
	    {"a press at the sound setter's start", "SoundVolume", press("SoundVolume", 0.005f), 0.0f},
	    {"a press at the sound setter's end", "SoundVolume", press("SoundVolume", 0.995f), 1.0f},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.what);
		ASSERT_TRUE(step.act(game));
		game.step(2);
		// The tolerance covers presses just inside the setter's edges: 0.005 passes for 0 and
		// 0.995 for 1. It is still well below one click of 0.05, so a lost click is noticed.
		EXPECT_NEAR(step.level, level(game, step.key), 0.011f);
		EXPECT_NEAR(0.0f, knobOffLevel(game, step.key), 2.0f);
	}
	look::shoot(game, view, "settings-volumes");
}

TEST(SettingsScreenTest, LeavingFullScreenGivesTheConfiguredWindowBack)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openTitleSettings(game));
		// Fixes the starting width, without which the comparison after full screen would prove
		// little.
		ASSERT_EQ(view.width, vessa::window->getWidth());
		ASSERT_TRUE(game.click(settings, "Fullscreen_value"));
		game.step(5);
		ASSERT_TRUE(vessa::window->isFullscreen());
		// The same toggle is clicked again only once it stands still after the switch.
		ASSERT_TRUE(game.waitForStill(settings, "Fullscreen_value"));
		ASSERT_TRUE(game.click(settings, "Fullscreen_value"));
		game.step(5);
		EXPECT_FALSE(vessa::window->isFullscreen());
		EXPECT_EQ(view.width, vessa::window->getWidth());
		EXPECT_EQ(view.height, vessa::window->getHeight());
		EXPECT_EQ("0", std::string(ludra::profile->get("Fullscreen").c_str()));
	}
}

namespace
{
	// Visible labels of the settings panel that show the caption of a difficulty, with how often each.
	int visibleDifficultyCaptions(driver::GameDriver& game)
	{
		vessaui::Object* root = game.findObject(settings, "root");
		int count = 0;
		for (vessaui::BaseObject* each : root->getDescendants())
		{
			auto* label = dynamic_cast<vessaui::Label*>(each);
			// Matching by text key instead of the displayed words keeps the count independent of
			// the language. Hidden or fully transparent labels do not count.
			if (label != nullptr && label->isDerivedVisible() && label->getAlpha() > 0 &&
			    (label->getTextKey() == "texts.SettingsNormal" || label->getTextKey() == "texts.SettingsEasy" ||
			     label->getTextKey() == "texts.SettingsHard"))
			{
				++count;
			}
		}
		return count;
	}
} // namespace

TEST(SettingsScreenTest, TheDifficultyIsChosenOnceFromTheTitleAndAlsoFromAPausedLevel)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openTitleSettings(game));
		// Three options, each with its caption, and no second control for the same choice.
		EXPECT_EQ(3, visibleDifficultyCaptions(game));
		// The object must be absent from the panel altogether, not merely hidden.
		EXPECT_EQ(nullptr, game.findObject(settings, "Difficulty_value"));
		look::shoot(game, view, "settings-title");
		// Panels close in reverse order of opening, settings before navigation, to get back to the
		// title's own button.
		ASSERT_TRUE(game.click(settings, "button_ok"));
		ASSERT_TRUE(game.click("menu/navigation", "button_ok"));
		// Into the first level and its pause menu.
		// Mira has not played yet: "Play" starts her first level at once.
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(game.click("menu/game/gui", "bottom_button_pause"));
		ASSERT_TRUE(game.click("menu/game/pause", "button_settings"));
		ASSERT_TRUE(game.waitForStill(settings, "button_ok"));
		EXPECT_EQ(3, visibleDifficultyCaptions(game));
		ASSERT_TRUE(game.click(settings, "Difficulty_option_Easy"));
		// Read without pressing the panel's OK: the choice reaches the profile on the click
		// itself.
		EXPECT_EQ("Easy", std::string(ludra::profile->get("Difficulty").c_str()));
		look::shoot(game, view, "settings-level");
	}
}
