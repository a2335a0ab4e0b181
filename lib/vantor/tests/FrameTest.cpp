/*
 * Checks what one SceneManager::update does and how system events reach the objects it manages.
 * The recording scene, overlays and dialogs write each hook into a shared journal, and frame()
 * returns the entries of a single update, so whole passes can be compared in order. Keys go
 * through the input recorder, which needs one frame to turn them into states before a later frame
 * can act on them. The focus test adds real sonra players and playlists, whose state is changed
 * and read alongside the manager's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "sonra/MultiPlaylist.h"
#include "sonra/Player.h"
#include "sonra/Playlist.h"
#include "support/Framework.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "vessaui/vessaui.h"

using support::Journal;
using support::TestDialog;
using support::TestOverlay;
using support::TestScene;

namespace
{
	class FrameTest : public support::FrameworkTest
	{
	protected:
		// Made by the tests that need it; it outlives the framework, whose playlists it holds.
		support::TempDir folder;
		std::unique_ptr<support::SilentAudio> audio;

		void SetUp() override
		{
			FrameworkTest::SetUp();
			registerScene("menu");
			registerScene("kitchen");
		}
		Journal frame(float timeDelta = 0.016f)
		{
			clearJournal();
			manager()->update(timeDelta);
			return journal;
		}
		void startWith(const dstr& name)
		{
			// By the end of these three frames the scene is running and the frames without time
			// are over, so the next frame is the first with a real time step.
			manager()->switchScene(name);
			frame();
			frame();
			frame();
		}
		bool has(const Journal& journal, const std::string& entry) const
		{
			return std::find(journal.begin(), journal.end(), entry) != journal.end();
		}
		// Presses or releases a key the way the window's input reaches the recorder.
		void key(const vessa::Key& key, bool down)
		{
			if (down)
			{
				vantor::input->onKeyDown(key);
			}
			else
			{
				vantor::input->onKeyUp(key);
			}
		}
	};
} // namespace

TEST_F(FrameTest, TheTimeStepIsClampedAndScaledByTheDebugKeys)
{
	startWith("menu");
	global->debugKeys = true;
	struct Case
	{
		float delta;
		bool f7;
		bool f8;
		float expected;
	};
	// The step is clamped to 0..0.2 first and scaled afterwards: 0.5 becomes 0.2, then F7 makes it
	// 0.02 and F8 makes it 2.0, above the clamp. Scaling first would give 0.05 with F7. Both keys
	// together cancel out to 0.2.
	const Case cases[] = {
	    {0.5f, false, false, 0.2f}, {-1.0f, false, false, 0.0f}, {0.1f, false, false, 0.1f},
	    {0.5f, true, false, 0.02f}, {0.5f, false, true, 2.0f},   {0.5f, true, true, 0.2f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.delta << " " << c.f7 << c.f8);
		// Each case sends a press or a release for both keys, so none stays down from the case
		// before.
		key(vessa::Key::F7, c.f7);
		key(vessa::Key::F8, c.f8);
		// The recorder turns the keys into states in one frame; the next frame reads them.
		frame(0.016f);
		float before = manager()->time;
		frame(c.delta);
		EXPECT_FLOAT_EQ(c.expected, manager()->timeDelta);
		// Subtracting two accumulated floats loses some precision, so this check has a tolerance.
		EXPECT_NEAR(c.expected, manager()->time - before, 1e-5);
	}
	// Without the debug switch the keys do nothing.
	global->debugKeys = false;
	key(vessa::Key::F7, true);
	frame();
	// F7 is still down, yet the result is the plain clamp, 0.2, and not 0.02.
	frame(0.5f);
	EXPECT_FLOAT_EQ(0.2f, manager()->timeDelta);
}

TEST_F(FrameTest, TheFrameAfterASetupHasNoTime)
{
	manager()->switchScene("menu");
	frame(0.1f);
	frame(0.1f);
	// The frames pass 0.1, but the one that follows the setup counts as zero, so the time spent
	// loading does not reach the scene as a jump.
	EXPECT_FLOAT_EQ(0.0f, manager()->timeDelta);
	frame(0.1f);
	EXPECT_FLOAT_EQ(0.0f, manager()->timeDelta);
	frame(0.1f);
	EXPECT_FLOAT_EQ(0.1f, manager()->timeDelta);
}

TEST_F(FrameTest, UpdateAndDrawPassesRunInTheirOrder)
{
	auto* modal = new TestOverlay("modal", journal);
	modal->always_modal = true;
	// Overlays are always modal unless told otherwise.
	auto* hints = new TestOverlay("hints", journal);
	hints->always_modal = false;
	manager()->registerOverlay(hints);
	manager()->registerOverlay(modal);
	manager()->registerDialog(new TestDialog("confirm", journal));
	manager()->registerDialog(new TestDialog("quit", journal));
	startWith("menu");
	// Updates go from front to back and draws from back to front. Overlays and dialogs update in
	// reverse order of registration, and dialogs draw in that order, so confirm lies below quit.
	// The non-modal hints are drawn before the transition, the always-modal overlay after it.
	EXPECT_EQ((Journal{"modal.update", "hints.update", "transition.update", "menu.update", "quit.update", "confirm.update", "menu.draw",
	                   "confirm.draw", "quit.draw", "hints.draw", "transition.draw", "modal.draw"}),
	          frame());
	// A shown always-modal overlay makes the scene and the dialogs inactive.
	modal->visible = true;
	// The draw pass is the same as before; the modal overlay changes just the update calls of the
	// scene and the dialogs.
	EXPECT_EQ((Journal{"modal.update", "hints.update", "transition.update", "menu.updateInactive", "quit.updateInactive",
	                   "confirm.updateInactive", "menu.draw", "confirm.draw", "quit.draw", "hints.draw", "transition.draw", "modal.draw"}),
	          frame());
	EXPECT_EQ(modal, manager()->getActiveOverlay());
	// During a transition the scene and the dialogs are drawn, not updated.
	modal->visible = false;
	// Set by hand, so no real transition runs; it is reset at the end for the same reason.
	vantor::transitionManager->running = true;
	Journal during = frame();
	EXPECT_FALSE(has(during, "menu.update"));
	EXPECT_TRUE(has(during, "menu.draw"));
	EXPECT_TRUE(has(during, "hints.update"));
	vantor::transitionManager->running = false;
}

TEST_F(FrameTest, AVisibleDialogThatDoesNotAnimateIsLeftToItsOwner)
{
	auto* dialog = new TestDialog("confirm", journal);
	manager()->registerDialog(dialog);
	startWith("menu");
	struct Case
	{
		bool visible;
		bool animated;
		bool updated;
	};
	// The manager skips a dialog in one combination, visible and not animating. Such a dialog is
	// updated through its owner, and a second update from the manager would run it twice in a
	// frame.
	for (const Case& c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}})
	{
		dialog->visible = c.visible;
		dialog->animated = c.animated;
		EXPECT_EQ(c.updated, has(frame(), "confirm.update"));
	}
}

TEST_F(FrameTest, TheEventPassGoesThroughTheContextList)
{
	manager()->registerOverlay(new TestOverlay("first", journal));
	manager()->registerOverlay(new TestOverlay("second", journal));
	manager()->registerDialog(new TestDialog("a", journal));
	manager()->registerDialog(new TestDialog("b", journal));
	manager()->switchScene("menu");
	clearJournal();
	manager()->_processEvents();
	// The order is that of the update pass, front to back, so the topmost context sees the events
	// first.
	EXPECT_EQ((Journal{"second.processEvents", "first.processEvents", "transition.processEvents", "menu.processEvents", "b.processEvents",
	                   "a.processEvents"}),
	          journal);
}

TEST_F(FrameTest, FocusSuspendsAndResumesRealPlayersAndPlaylists)
{
	audio = std::make_unique<support::SilentAudio>(true);
	audio->addSound("theme");
	audio->addSound("rain");
	auto* group = new sonra::MultiPlaylist();
	auto* music = new sonra::Playlist();
	music->addSound("theme", false);
	group->registerPlaylist(music);
	manager()->registerPlaylist("music", group);
	sonra::Player* rain = nullptr;
	{
		// The lock has its own block so that it is released before the focus events, whose
		// handling works with the audio manager too.
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		rain = sonra::manager->createPlayer("rain");
	}
	// Before the first frame only the flag changes.
	window->handleFocusChangeEvent(false);
	EXPECT_FALSE(manager()->active);
	EXPECT_EQ((Journal{"global.blur"}), journal);
	window->handleFocusChangeEvent(true);
	startWith("menu");
	manager()->tryPlayPlaylist("music", false);
	auto rainPlaying = [rain]() { return rain->isPlaying(); };
	{
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		rain->play(0.0f, true);
		// Steps the audio by hand, so the player is really playing before the focus is lost.
		sonra::manager->update(0.01f);
	}
	EXPECT_TRUE(rainPlaying());
	EXPECT_TRUE(music->isPlaying());
	clearJournal();
	window->handleFocusChangeEvent(false);
	EXPECT_FALSE(manager()->active);
	EXPECT_FALSE(music->isEnabled());
	EXPECT_FALSE(rainPlaying());
	// After the first frame the transition and the scene are told as well; earlier the global
	// object was the only one.
	EXPECT_EQ((Journal{"global.blur", "transition.blur", "menu.blur"}), journal);
	window->handleFocusChangeEvent(true);
	EXPECT_TRUE(music->isEnabled());
	EXPECT_TRUE(rainPlaying());
	EXPECT_TRUE(manager()->active);
	manager()->stopAudio();
}

TEST_F(FrameTest, ALowMemoryWarningPurgesTexturesFontsAndAudio)
{
	audio = std::make_unique<support::SilentAudio>();
	startWith("menu");
	// Marks where the log stands, so that the comparison covers the lines of the warning and not
	// those of the start.
	size_t before = vantorLines().size();
	window->handleLowMemoryWarningEvent();
	std::vector<dstr> lines = vantorLines();
	EXPECT_EQ((std::vector<dstr>{"Low memory warning received.", "- purging unused textures...", "- clearing font cache...",
	                             "- clearing unused audio..."}),
	          std::vector<dstr>(lines.begin() + before, lines.end()));
	EXPECT_TRUE(has(journal, "global.onLowMemoryWarning"));
}

TEST_F(FrameTest, F2ShowsTheCursorInTheTitleAndPutsTheTitleBack)
{
	window->setTitle("Olvena Kitchen");
	startWith("menu");
	global->debugKeys = true;
	vessaui::setCursorPosition(mvec2(12.7f, 40.2f));
	// The press is recorded in one frame and acted on in the next, so the release in between does
	// not cancel it.
	key(vessa::Key::F2, true);
	frame();
	key(vessa::Key::F2, false);
	frame();
	// The coordinates are cut, not rounded: 12.7 gives 12.
	EXPECT_EQ("Olvena Kitchen (12,40)", window->getTitle());
	vessaui::setCursorPosition(mvec2(3.0f, 4.0f));
	// While the display is on, a frame rewrites the title from the saved one; otherwise the
	// coordinates would pile up behind each other.
	frame();
	EXPECT_EQ("Olvena Kitchen (3,4)", window->getTitle());
	key(vessa::Key::F2, true);
	frame();
	key(vessa::Key::F2, false);
	frame();
	EXPECT_EQ("Olvena Kitchen", window->getTitle());
}

TEST_F(FrameTest, F6TogglesTheFrameRateText)
{
	startWith("menu");
	global->debugKeys = true;
	key(vessa::Key::F6, true);
	frame();
	frame();
	EXPECT_TRUE(global->showFps);
}

TEST_F(FrameTest, TheFrameRateTextShowsThousandsOfKilobytes)
{
	// Bytes are divided by 1024 to get kilobytes, and those are written with a point before the
	// last three digits: 157286400 / 1024 = 153600 gives "153.600", and 1024 / 1024 = 1 gives
	// "0.001".
	EXPECT_EQ("[b=000000]FPS: [c=FFFF00]60[/c]\nRAM: [c=00FFFF]153.600 MB[/c]\nVRAM: [c=FF7F00]0.001 MB[/c][/b]",
	          vantor::SceneManager::makeDebugText(60, 157286400, 1024));
	// Without a default font nothing is drawn and nothing logged.
	global->showFps = true;
	startWith("menu");
	// Counted after the start, whose own log lines do not matter here.
	size_t before = log.lines().size();
	frame();
	EXPECT_EQ(before, log.lines().size());
}

TEST_F(FrameTest, SystemEventsReachTheGlobalObjectAndTheContexts)
{
	// The answer is false even though true is passed in. No scene exists yet, so the global
	// object's entry is the only one.
	EXPECT_FALSE(manager()->onQuit(true));
	EXPECT_EQ((Journal{"global.onQuit"}), journal);
	startWith("menu");
	clearJournal();
	manager()->onWindowSizeChanged(1024, 768, false);
	EXPECT_EQ((Journal{"transition.size 1024x768", "menu.size 1024x768"}), journal);
	// The size goes to the contexts as plain numbers; the render system's viewport is still
	// 800x600 after the call.
	EXPECT_EQ(mrect(0.0f, 0.0f, 800.0f, 600.0f), vessa::renderSystem->getViewport());
}
