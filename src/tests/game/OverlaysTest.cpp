/*
 * Runs the game's overlays under a live screen manager and checks what a player would see of them:
 * visibility, alpha, position, text keys and pictures. The fixture registers the overlays before
 * it starts the manager; tests then reach them by name, or through the two pointers the fixture
 * keeps. Time is advanced by stepping frames or by updating one object by hand, so the expected
 * values follow from the sizes of the steps. The list of pending achievements is global, which is
 * why it is emptied both before and after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Menu/Overlay/AchievementUnlocked.h"
#include "Menu/Overlay/Loading.h"
#include "Menu/Overlay/LuaConsole.h"
#include "Menu/Overlay/LuaError.h"
#include "Menu/Overlay/Network.h"
#include "Menu/Overlay/PreLoading.h"
#include "Menu/Overlay/Quit.h"
#include "System/Achievements.h"
#include "dorvik/Dir.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "vessaui/ImageBox.h"

namespace
{
	class OverlaysTest : public game::ScreensTest
	{
	protected:
		support::TempDir userFolder;
		Menu::Overlay::Loading* loading = nullptr;
		Menu::Overlay::LuaConsole* console = nullptr;

		void SetUp() override
		{
			// Assigned ahead of the base SetUp. The lambda stores the overlay it hands over, so
			// `loading` stays null until the factory has been called.
			transitionFactory = [this]()
			{
				loading = new Menu::Overlay::Loading();
				return loading;
			};
			ScreensTest::SetUp();
			System::pendingAchievements().clear();
			manager()->registerOverlay(new Menu::Overlay::AchievementUnlocked());
			manager()->registerOverlay(new Menu::Overlay::Quit());
			manager()->registerOverlay(new Menu::Overlay::Network());
			// The console gets the temporary folder's path, so the history file it saves lands
			// there and not among real user data.
			console = new Menu::Overlay::LuaConsole(userFolder.path());
			manager()->registerOverlay(console);
			manager()->registerOverlay(new Menu::Overlay::LuaError());
			start();
		}
		void TearDown() override
		{
			System::pendingAchievements().clear();
			ScreensTest::TearDown();
		}
		vantor::menu::Overlay* overlay(const dstr& name) const { return manager()->findOverlay(name); }
		// The name must be that of a registered overlay. Thirty frames pass before the return, so
		// callers meet the overlay after its opening.
		vantor::menu::Overlay* showOverlay(const dstr& name)
		{
			vantor::menu::Overlay* result = overlay(name);
			result->show();
			frames(30);
			return result;
		}
		// Turns a duration into a whole number of frames, rounded to the nearest: 29.5 at the
		// default step makes 236 frames. Durations that are multiples of the step come out exact;
		// the return value is the time asked for, not the time stepped.
		float seconds(float value, float step = 0.125f)
		{
			frames((int)(value / step + 0.5f), step);
			return value;
		}
	};
} // namespace

TEST_F(OverlaysTest, TheTransitionShowsTheImageOrTheColourByStyle)
{
	struct Case
	{
		int style;
		bool image;
		bool color;
	};
	// Style 0 shows the image, style 1 the colour, and style 2 neither of them.
	const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.style);
		loading->onTransitionStart(c.style, 0.0f);
		EXPECT_EQ(c.image, loading->getObject("transition_image")->isVisible());
		EXPECT_EQ(c.color, loading->getObject("transition_color")->isVisible());
		EXPECT_EQ("texts.LoadingPleaseWait", textKey(loading, "loading_text"));
		// Speed 0 switches it fully on and off at once.
		EXPECT_EQ(255, loading->getRoot()->getAlpha());
		EXPECT_FALSE(loading->getRoot()->hasDynamicAnimation());
		loading->onTransitionFinish(c.style, 0.0f);
		EXPECT_EQ(0, loading->getRoot()->getAlpha());
	}
}

TEST_F(OverlaysTest, TheTransitionFadesInAndOutAtItsSpeed)
{
	vessaui::Object* root = loading->getRoot();
	loading->onTransitionStart(0, 2.0f);
	EXPECT_EQ(0, root->getAlpha());
	// Speed 2 means a full fade takes half a second, so 0.25 s gives about 255 / 2, or 128. The
	// next 0.3 s would overshoot, and the alpha stops at 255.
	root->update(0.25f);
	EXPECT_NEAR(128, root->getAlpha(), 2);
	root->update(0.3f);
	EXPECT_EQ(255, root->getAlpha());
	// The call itself leaves the alpha alone; the fade needs updates. At speed 4 it lasts 0.25 s,
	// so one step of 0.3 s completes it.
	loading->onTransitionFinish(0, 4.0f);
	EXPECT_EQ(255, root->getAlpha());
	root->update(0.3f);
	EXPECT_EQ(0, root->getAlpha());
}

TEST_F(OverlaysTest, WaitingForAClickPulsesTheTextWithItsTouchWording)
{
	loading->onTransitionStart(0, 0.0f);
	loading->onWaitForInputStart();
	EXPECT_EQ("texts.ClickToContinue", textKey(loading, "loading_text"));
	vessaui::Object* text = loading->getObject("loading_text");
	EXPECT_FLOAT_EQ(1.0f, text->getScale().x);
	// The scale climbs from 1.0 to 1.2 in half a second, so a quarter of a second gives 1.1. One
	// whole second more ends at the same point of the swing.
	text->update(0.25f);
	EXPECT_NEAR(1.1f, text->getScale().x, 0.01f);
	text->update(0.25f);
	EXPECT_NEAR(1.2f, text->getScale().y, 0.01f);
	// It never ends: a second later it swings the same way.
	text->update(1.0f);
	EXPECT_NEAR(1.2f, text->getScale().y, 0.01f);
	window->setInputMode(vessa::InputMode::Touch);
	loading->onInputModeChanged(vessa::InputMode::Touch);
	EXPECT_EQ("texts.ClickToContinue_TAP", textKey(loading, "loading_text"));
	// The mode is still Touch here, so the tap wording has to be picked when the waiting starts,
	// not just when the mode changes.
	loading->onTransitionStart(1, 0.0f);
	loading->onWaitForInputStart();
	EXPECT_EQ("texts.ClickToContinue_TAP", textKey(loading, "loading_text"));
	// A new start stops the pulse and puts the scale back.
	loading->onTransitionStart(1, 0.0f);
	EXPECT_EQ(mvec2(1.0f, 1.0f), text->getScale());
	EXPECT_FALSE(text->hasDynamicAnimation());
	window->setInputMode(vessa::InputMode::Mouse);
	// The overlay is no longer waiting for a click, so a change of mode must leave the loading
	// text in place.
	loading->onInputModeChanged(vessa::InputMode::Mouse);
	EXPECT_EQ("texts.LoadingPleaseWait", textKey(loading, "loading_text"));
}

TEST_F(OverlaysTest, TwoAchievementsAreShownOneAfterTheOther)
{
	vantor::menu::Overlay* banner = overlay("menu/overlay/achievement_unlocked");
	EXPECT_FALSE(banner->always_modal);
	// The banner counts as visible from the start; its position above the view is what hides it,
	// so the checks below look at coordinates.
	EXPECT_TRUE(banner->isVisible());
	vessaui::Object* image = banner->getObject("image");
	// At rest the whole banner is above the top edge of the view.
	EXPECT_GE(0.0f, image->getDerivedPoint(mvec2(0.0f, image->getHeight())).y);
	System::pendingAchievements() = darray<dstr>{"mill", "spoon"};
	// One frame is enough for the banner to take the first name off the list and leave the second
	// queued.
	frame();
	EXPECT_EQ("{%f} texts.AchievementUnlocked texts.AchievementName_mill", textKey(banner, "label_description"));
	vessaui::ImageBox* icon = banner->getDataset()->getObject<vessaui::ImageBox>("icon");
	EXPECT_EQ("gui.achievements/mill_on", std::string(icon->getImageName().c_str()));
	EXPECT_EQ((darray<dstr>{"spoon"}), System::pendingAchievements());
	seconds(1.0f);
	// Slid in by the description's height, it stays.
	EXPECT_NEAR(-image->getHeight() + banner->getObject("label_description")->getHeight(), image->getY(), 0.5f);
	// ... and it is wholly in view.
	EXPECT_LE(0.0f, image->getDerivedPoint(mvec2()).y + 0.5f);
	// Four seconds into the first banner the second name is still queued, and half a second later
	// it has been taken, so a banner's run ends between the two.
	seconds(3.0f);
	EXPECT_EQ((darray<dstr>{"spoon"}), System::pendingAchievements());
	seconds(0.5f);
	EXPECT_EQ("{%f} texts.AchievementUnlocked texts.AchievementName_spoon", textKey(banner, "label_description"));
	EXPECT_EQ("gui.achievements/spoon_on", std::string(icon->getImageName().c_str())) << "each banner shows its own picture";
	EXPECT_TRUE(System::pendingAchievements().size() == 0);
	// The label resolves the formatted key to the achievement's name.
	EXPECT_NE(dstr::npos, banner->getDataset()
	                          ->getObject<vessaui::LabelBase>("label_description")
	                          ->getText()
	                          .find(texts->getText("texts.AchievementName_spoon")));
	// Both shown, the banner is back out of view.
	seconds(5.0f);
	// Five seconds exceed one banner's run, so the second has finished as well. The half unit of
	// tolerance allows for rounding in the slide.
	EXPECT_GE(0.5f, image->getDerivedPoint(mvec2(0.0f, image->getHeight())).y);
}

TEST_F(OverlaysTest, TheQuitOverlayEndsTheRunOnYesAndClosesOnNo)
{
	struct Case
	{
		const char* how;
		bool finished;
	};
	const Case cases[] = {{"Return", true}, {"Escape", false}, {"button_no", false}, {"button_yes", true}};
	vantor::menu::Overlay* quit = overlay("menu/overlay/quit");
	EXPECT_TRUE(quit->always_modal);
	EXPECT_FALSE(quit->isVisible());
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.how);
		// Cleared in each round, because a round that ends the run leaves it set and the next
		// round would read the old value.
		manager()->finished = false;
		showOverlay("menu/overlay/quit");
		ASSERT_TRUE(quit->isVisible());
		std::string how = c.how;
		if (how == "Return" || how == "Escape")
		{
			pressKey(how == "Return" ? vessa::Key::Return : vessa::Key::Escape);
		}
		else
		{
			click(quit->getObject(c.how));
		}
		frames(2);
		EXPECT_EQ(c.finished, manager()->finished);
		if (!c.finished)
		{
			// The two frames above are for handling the input; closing the overlay takes longer.
			frames(30);
			EXPECT_FALSE(quit->isVisible());
		}
		else
		{
			// Hidden at once, without waiting for an animation, so that the next round begins with
			// a closed overlay.
			quit->instantHide();
		}
	}
	manager()->finished = false;
}

TEST_F(OverlaysTest, TheNetworkCancelButtonAppearsAfterThirtySecondsOfEachShowing)
{
	vantor::menu::Overlay* network = overlay("menu/overlay/network");
	vessaui::Object* cancel = network->getObject("button_cancel");
	// The second round proves that the countdown starts afresh and that the button is hidden again
	// when the overlay is shown anew.
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		network->show();
		EXPECT_FALSE(cancel->isVisible());
		seconds(29.5f);
		EXPECT_FALSE(cancel->isVisible());
		// The cancel key does nothing while the button is hidden.
		pressKey(vessa::Key::Escape);
		// Frames of zero length let the key be handled without adding to the 29.5 seconds already
		// counted.
		frames(2, 0.0f);
		EXPECT_TRUE(network->isVisible());
		// This brings the total to 30.5 seconds, past the limit of thirty, and the same key now
		// closes the overlay.
		seconds(1.0f);
		EXPECT_TRUE(cancel->isVisible());
		pressKey(vessa::Key::Escape);
		frames(2);
		EXPECT_FALSE(network->isVisible());
	}
}

TEST_F(OverlaysTest, TheConsoleSlidesDownAndKeepsItsHistoryInTheUserFolder)
{
	vessaui::Object* panel = console->getObject("animation_container");
	float height = console->getRoot()->getHeight();
	EXPECT_FLOAT_EQ(-height, panel->getY());
	console->show();
	// A single short frame catches the panel in mid-slide, strictly between its resting place one
	// full height up and zero.
	frame(1.0f / 60.0f);
	EXPECT_LT(panel->getY(), 0.0f);
	EXPECT_GT(panel->getY(), -height);
	// Input waits for the slide.
	EXPECT_GT(console->waitTime, 0.25f);
	seconds(0.5f);
	EXPECT_NEAR(0.0f, panel->getY(), 0.5f);
	EXPECT_EQ(255, console->getRoot()->getAlpha());
	console->hide();
	seconds(0.5f);
	EXPECT_NEAR(-height, panel->getY(), 0.5f);
	EXPECT_EQ(0, console->getRoot()->getAlpha());
	console->addHistory("print(1)");
	console->saveHistory();
	EXPECT_EQ(userFolder.path("console.dat"), console->historyFilename);
	EXPECT_NE(std::string::npos, content::readFile(userFolder.path("console.dat")).find("print(1)"));
}

TEST_F(OverlaysTest, TheErrorListAndThePreLoadingScreenUseTheGameDatasets)
{
	Menu::Overlay::LuaError* error = static_cast<Menu::Overlay::LuaError*>(overlay("menu/overlay/lua_error"));
	// Adding an error is enough to open the overlay; nothing here calls show.
	error->addError("attempt to call a nil value");
	frames(30);
	EXPECT_TRUE(error->isVisible());
	EXPECT_NE(std::string::npos, error->getDataset()->getObject<vessaui::LabelBase>("label_text")->getText().find("attempt to call"));
	// This screen is not registered with the manager, so its dataset has to be created by hand
	// before its root is asked for.
	Menu::Overlay::PreLoading preLoading;
	EXPECT_EQ("preloading", preLoading.getName());
	preLoading.createDataset();
	EXPECT_NE(nullptr, preLoading.getRoot());
}
