/*
 * Tests the window's life cycle, frame loop, sizes, cursors and the boundary to its back-ends
 * without a real display. Time comes from a virtual clock that the tests advance by hand, so
 * steps, rates and sleeps can be given as numbers, while a fake render system, a recording
 * delegate and a log capture collect what the window did. Most tests get their window from
 * makeWindow(); those that need special options or overrides build one themselves. The fixture
 * puts its render system into a global before each test and removes it afterwards, and the windows
 * are locals of the tests, so they are gone by then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dorvik/Util.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "support/RecordingDelegates.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"
#include "vessa/Cursor.h"
#include "vessa/Platform.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/vessa.h"

using vessa::Window;

namespace
{
	// Compares whole lines, so a check made with it fixes the exact wording but ignores the order
	// and whatever else was logged.
	bool contains(const std::vector<std::string>& lines, const std::string& line)
	{
		for (const std::string& candidate : lines)
		{
			if (candidate == line)
			{
				return true;
			}
		}
		return false;
	}

	class WindowTest : public ::testing::Test
	{
	protected:
		// Part of the fixture, so it is in place before a test creates its window and the window's
		// first time measurement already comes from it.
		support::VirtualClock clock;
		support::LogCapture log;
		support::FakeRenderSystem* render = nullptr;
		support::RecordingDelegates delegates;

		void SetUp() override
		{
			// The fixture owns this object; the global only borrows it. It has to be set before a
			// test body creates a window or runs a frame.
			this->render = new support::FakeRenderSystem();
			vessa::renderSystem = this->render;
		}
		void TearDown() override
		{
			// The global is cleared before the object is deleted, so it does not point at freed
			// memory at any time.
			vessa::renderSystem = nullptr;
			delete this->render;
		}

		// A created 800 x 600 window driven by the virtual clock, the recorder as its update delegate.
		std::unique_ptr<support::FakeWindow> makeWindow(Window::Options options = Window::Options())
		{
			auto window = std::make_unique<support::FakeWindow>();
			window->create(800, 600, false, "Test", options);
			window->setUpdateDelegate(&this->delegates);
			return window;
		}
	};
} // namespace

// The step is the time measured since the last frame, cut to the limit if the limit is above 0,
// and it becomes 0 when the window is paused or has no focus. Only missing focus adds the 40 ms
// sleep; a paused window runs on without it.
TEST_F(WindowTest, TimeStepRules)
{
	struct Case
	{
		const char* name;
		bool focused;
		bool paused;
		float limit;
		double frame;
		float expected;
		std::vector<int> sleeps;
	};
	// With a limit of 0.2, a frame of 3 s gives 0.2, while limits of 0 and -1 let the full 3 s
	// through. The last case has both reasons for a step of 0 and still sleeps just once.
	const Case cases[] = {
	    {"an ordinary frame", true, false, 0.2f, 0.016, 0.016f, {}},
	    {"a long frame is clamped", true, false, 0.2f, 3.0, 0.2f, {}},
	    {"a frame of the limit itself", true, false, 0.2f, 0.2, 0.2f, {}},
	    {"limit 0 clamps nothing", true, false, 0.0f, 3.0, 3.0f, {}},
	    {"a negative limit clamps nothing", true, false, -1.0f, 3.0, 3.0f, {}},
	    {"paused gives 0", true, true, 0.2f, 0.1, 0.0f, {}},
	    {"unfocused gives 0 and sleeps 40 ms", false, false, 0.2f, 0.1, 0.0f, {40}},
	    {"unfocused and paused", false, true, 0.2f, 3.0, 0.0f, {40}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->delegates.updates.clear();
		this->clock.sleeps.clear();
		// A new window starts measuring afresh, so the clock advance below is the whole length of
		// its first frame.
		auto window = this->makeWindow();
		window->focused = c.focused;
		window->paused = c.paused;
		window->setTimeDeltaMaxLimit(c.limit);
		this->clock.advance(c.frame);
		EXPECT_TRUE(window->updateOneFrame());
		// ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
		// empty list.
		ASSERT_EQ(this->delegates.updates.size(), 1u);
		EXPECT_NEAR(this->delegates.updates[0], c.expected, 1e-6);
		EXPECT_EQ(this->clock.sleeps, c.sleeps);
	}
}

TEST_F(WindowTest, RegainingFocusBringsNoLongStep)
{
	auto window = this->makeWindow();
	window->handleFocusChangeEvent(false);
	// Unfocused frames report 0 but still take a new time reading. Without that, the first focused
	// frame would get everything since the start: 3 s, three sleeps of 40 ms and 16 ms, together
	// 3.136 s.
	for (int i = 0; i < 3; ++i)
	{
		this->clock.advance(1.0);
		window->updateOneFrame();
	}
	window->handleFocusChangeEvent(true);
	this->clock.advance(0.016);
	window->updateOneFrame();
	EXPECT_EQ(this->clock.sleeps, (std::vector<int>{40, 40, 40}));
	ASSERT_EQ(this->delegates.updates.size(), 4u);
	EXPECT_EQ(this->delegates.updates[2], 0.0f);
	// Only the 40 ms slept after the last unfocused measurement count, not the three seconds.
	EXPECT_NEAR(this->delegates.updates[3], 0.056f, 1e-6);
}

// Frames and their steps are added up until at least half a second has gathered; the rate is then
// the count divided by the time, rounded up. Until the first half second is full getFps() returns
// 0, and between calculations it keeps the last value.
TEST_F(WindowTest, FrameRateIsCountedEveryHalfSecond)
{
	struct Case
	{
		const char* name;
		double frame;
		float limit;
		bool paused;
		std::vector<int> fpsAfterEachFrame;
	};
	// For 0.3 s frames the second one brings the sum to 0.6, and 2 / 0.6 = 3.33 becomes 4. With
	// the clamp, 0.25 s frames count 0.2 each, so half a second is passed only at the third frame.
	// Paused frames have a step of 0, nothing gathers and the rate stays 0.
	const Case cases[] = {
	    {"0.25 s frames: computed every second frame, 2 / 0.5", 0.25, 0.0f, false, {0, 4, 4, 4}},
	    {"0.3 s frames: 2 / 0.6 rounded up", 0.3, 0.0f, false, {0, 4, 4, 4}},
	    {"0.5 s frames: computed every frame, 1 / 0.5", 0.5, 0.0f, false, {2, 2, 2}},
	    {"0.125 s frames: a whole rate is not raised", 0.125, 0.0f, false, {0, 0, 0, 8, 8}},
	    {"the clamp counts 0.25 s frames as 0.2 s: 3 / 0.6", 0.25, 0.2f, false, {0, 0, 5, 5}},
	    {"paused from the start", 0.25, 0.0f, true, {0, 0, 0}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		auto window = this->makeWindow();
		window->paused = c.paused;
		// A limit of 0 lifts the clamp, so that the long frames in the table count with their full
		// length.
		window->setTimeDeltaMaxLimit(c.limit);
		std::vector<int> seen;
		for (size_t i = 0; i < c.fpsAfterEachFrame.size(); ++i)
		{
			this->clock.advance(c.frame);
			window->updateOneFrame();
			seen.push_back(window->getFps());
		}
		EXPECT_EQ(seen, c.fpsAfterEachFrame);
	}
}

// Calls performUpdate() directly, which allows a step of 0.3 to meet a paused window. A paused
// frame resets the rate and the count only if no time has gathered since the last calculation.
TEST_F(WindowTest, PausingClearsTheRateOnlyWhenNoTimeWasCounted)
{
	auto window = this->makeWindow();
	// A count without any gathered time, so that the reset by the first paused frame can be seen.
	window->fpsCount = 7;
	window->paused = true;
	window->performUpdate(0.3f);
	EXPECT_EQ(window->getFps(), 0);
	EXPECT_EQ(window->fpsCount, 0);
	window->paused = false;
	window->performUpdate(0.3f);
	window->paused = true;
	window->performUpdate(0.3f);
	// Time is pending, so the paused frame is still counted.
	EXPECT_EQ(window->fpsCount, 2);
}

// The third update returns false. The loop still presents that frame before it leaves, which is
// why updates and presents are both 3.
TEST_F(WindowTest, MainLoopEndsAfterPresentingTheFrameThatFailed)
{
	auto window = this->makeWindow();
	this->delegates.updatesUntilFalse = 3;
	window->enterMainLoop();
	EXPECT_EQ(this->delegates.updates.size(), 3u);
	EXPECT_EQ(this->delegates.presents, 3);
	EXPECT_FALSE(window->isRunning());
}

// terminateMainLoop() does not cut the current frame short. It is called during the second frame,
// which is still updated and presented before the loop ends.
TEST_F(WindowTest, TerminatingDuringAFrameEndsTheLoopAfterItsPresent)
{
	auto window = this->makeWindow();
	int frames = 0;
	// The lambda refers to the local counter, which is valid because enterMainLoop() returns
	// before the test does.
	window->pump = [&frames](support::FakeWindow& w)
	{
		if (++frames == 2)
		{
			w.terminateMainLoop();
		}
	};
	window->enterMainLoop();
	EXPECT_EQ(this->delegates.updates.size(), 2u);
	EXPECT_EQ(this->delegates.presents, 2);
}

// The default onUpdate() logs a debug line and ends the loop after one frame. The default present
// goes to the render system, and the window's own present count shows that it arrives there as
// well.
TEST_F(WindowTest, DefaultUpdateDelegateStopsAfterOneFrameAndPresentsThroughTheRenderSystem)
{
	dlog::levelDebug = true;
	auto window = this->makeWindow();
	vessa::UpdateDelegate plain;
	window->setUpdateDelegate(&plain);
	// The global names this window only while the loop runs and is set back before the unique_ptr
	// frees the window. The debug flag is global too and is switched off for the tests that
	// follow.
	vessa::window = window.get();
	window->enterMainLoop();
	vessa::window = nullptr;
	dlog::levelDebug = false;
	EXPECT_EQ(window->presents, 1);
	EXPECT_TRUE(contains(this->render->calls, "presentFrame"));
	EXPECT_TRUE(contains(this->log.lines(), "[vessa] DEBUG: Event onUpdate() was not implemented."));
}

// Without an update delegate a frame clears the device and reports success, so a main loop would
// go on. The recorded calls are emptied first to leave out those made while the window was
// created.
TEST_F(WindowTest, WithoutUpdateDelegateTheFrameOnlyClears)
{
	auto window = this->makeWindow();
	window->setUpdateDelegate(nullptr);
	this->render->calls.clear();
	EXPECT_TRUE(window->performUpdate(0.1f));
	EXPECT_EQ(this->render->calls, (std::vector<std::string>{"_deviceClear"}));
}

// A second create() returns false and leaves title and full-screen state alone; a second destroy()
// returns false as well.
TEST_F(WindowTest, CreateAndDestroyHappenOnce)
{
	support::FakeWindow window;
	Window::Options resizable;
	resizable.resizable = true;
	resizable.fpsCounter = true;
	EXPECT_TRUE(window.create(1024, 768, true, "Kitchen", resizable));
	EXPECT_FALSE(window.create(640, 480, false, "Other", Window::Options()));
	EXPECT_EQ(window.getTitle(), "Kitchen");
	EXPECT_TRUE(window.isFullscreen());
	EXPECT_TRUE(window.destroy());
	EXPECT_FALSE(window.destroy());
	std::vector<std::string> expected = {
	    "[vessa] Creating window: 'FakeWindow' (1024, 768) fullscreen, 'Kitchen', (options: resizable)",
	    "[vessa] Destroying window 'FakeWindow'.",
	};
	// The complete log is compared, so this also shows that neither of the refused calls logs
	// anything. The options text mentions resizable but not the frame counter that was set with
	// it.
	EXPECT_EQ(this->log.lines(), expected);
}

// The text "none" therefore means that the window is not resizable, not that no option was chosen.
TEST_F(WindowTest, OptionsTextNamesOnlyResizable)
{
	Window::Options options;
	EXPECT_EQ(options.toString(), "none");
	options.fpsCounter = true;
	options.hotkeyFullscreen = true;
	EXPECT_EQ(options.toString(), "none");
	options.resizable = true;
	EXPECT_EQ(options.toString(), "resizable");
}

// The inner braces end the window's life before the log is read. No destroy() is called, so the
// line must come from the destructor.
TEST_F(WindowTest, DeletingACreatedWindowStillLogsItsDestruction)
{
	{
		support::FakeWindow window;
		window.create(320, 200, false, "", Window::Options());
	}
	EXPECT_TRUE(contains(this->log.lines(), "[vessa] Destroying window 'FakeWindow'."));
}

// checkEvents() is not called in this test, so the queued events are still waiting when destroy()
// runs and must be thrown away. Input mode and pause state go back to their starting values.
TEST_F(WindowTest, DestroyForgetsDelegatesQueuesAndButtonKeysButKeepsAxisKeys)
{
	auto window = this->makeWindow();
	window->setSystemDelegate(&this->delegates);
	window->setMouseDelegate(&this->delegates);
	window->setKeyboardDelegate(&this->delegates);
	window->setControllerEmulationKeys({{vessa::Key::A, vessa::Button::A}});
	window->setControllerEmulationPositiveAxisKeys({{vessa::Key::D, vessa::Button::AxisLX}});
	window->setControllerEmulationNegativeAxisKeys({{vessa::Key::A, vessa::Button::AxisLX}});
	window->queueMouseEvent(Window::MouseInputEvent::Type::Move, mvec2(1, 1), vessa::Key::None);
	window->queueKeyEvent(Window::KeyInputEvent::Type::Down, vessa::Key::A, 0);
	window->queueTouchEvent(Window::MouseInputEvent::Type::Down, mvec2(1, 1), 0);
	window->queueControllerEvent(Window::ControllerInputEvent::Type::Connected, 0, vessa::Button::None, 0.0f);
	window->setInputMode(vessa::InputMode::Touch);
	window->paused = true;
	EXPECT_TRUE(window->destroy());
	EXPECT_EQ(window->getUpdateDelegate(), nullptr);
	EXPECT_EQ(window->getSystemDelegate(), nullptr);
	EXPECT_EQ(window->getMouseDelegate(), nullptr);
	EXPECT_EQ(window->getKeyboardDelegate(), nullptr);
	EXPECT_EQ(window->mouseEvents.size(), 0);
	EXPECT_EQ(window->keyEvents.size(), 0);
	EXPECT_EQ(window->touchEvents.size(), 0);
	// The list of fingers that are down is kept apart from the queue of touch snapshots, and both
	// have to be emptied; a finger left in it would shift the index expected for the next one.
	EXPECT_EQ(window->touches.size(), 0);
	EXPECT_EQ(window->controllerEvents.size(), 0);
	EXPECT_EQ(window->getInputMode(), vessa::InputMode::Mouse);
	EXPECT_FALSE(window->isPaused());
	// Only the button table is emptied. Key::A stands in the button table and in the negative axis
	// table, and its axis entry outlives destroy().
	EXPECT_EQ(window->getControllerEmulationKeys().size(), 0u);
	EXPECT_EQ(window->getControllerEmulationPositiveAxisKeys().size(), 1u);
	EXPECT_EQ(window->getControllerEmulationNegativeAxisKeys().size(), 1u);
}

// The first toggle takes the display's size and goes to full screen, the second returns to the
// size the window was created with. The display is the real one of the machine, so the expected
// text is built from it and not written as fixed numbers.
TEST_F(WindowTest, FullScreenHotkeyRemembersTheWindowedSize)
{
	mvec2 display = vessa::getSystemInfo().displayResolution;
	int displayWidth = dorvik::roundInt(display.x);
	int displayHeight = dorvik::roundInt(display.y);

	auto plain = this->makeWindow();
	plain->toggleFullscreen();
	EXPECT_TRUE(plain->resolutions.empty()) << "without hotkeyFullscreen nothing happens";

	Window::Options options;
	options.hotkeyFullscreen = true;
	support::FakeWindow window;
	window.create(1024, 768, false, "", options);
	window.toggleFullscreen();
	window.toggleFullscreen();
	std::vector<std::string> expected = {
	    std::string(dorvik::format("%dx%d fullscreen", displayWidth, displayHeight)),
	    "1024x768 windowed",
	};
	EXPECT_EQ(window.resolutions, expected);

	// Created full screen, the way back is two thirds of the display.
	support::FakeWindow full;
	full.create(displayWidth, displayHeight, true, "", options);
	// On a display of 1920 x 1080 this makes 1280 x 720. The size is rounded to the nearest whole
	// number and set by create() itself, before any toggle.
	EXPECT_EQ(full.lastWindowedWidth, dorvik::roundInt(display.x * 0.6666667f));
	EXPECT_EQ(full.lastWindowedHeight, dorvik::roundInt(display.y * 0.6666667f));
}

TEST_F(WindowTest, SetFullscreenSizesTheWindowedFrameByTheFactor)
{
	mvec2 display = vessa::getSystemInfo().displayResolution;
	int displayWidth = dorvik::roundInt(display.x);
	int displayHeight = dorvik::roundInt(display.y);
	struct Case
	{
		float factor;
		bool fullscreen;
		std::string expected;
	};
	// Windowed sizes are cut to whole numbers, not rounded: on a display 1366 wide, 0.8 gives
	// 1092.8 and so 1092. The factor has no influence on full screen, which takes the whole
	// display. The 800 x 600 the window was created with does not matter either.
	const Case cases[] = {
	    {0.8f, false, std::string(dorvik::format("%dx%d windowed", (int)(displayWidth * 0.8f), (int)(displayHeight * 0.8f)))},
	    {0.5f, false, std::string(dorvik::format("%dx%d windowed", (int)(displayWidth * 0.5f), (int)(displayHeight * 0.5f)))},
	    {0.5f, true, std::string(dorvik::format("%dx%d fullscreen", displayWidth, displayHeight))},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.expected);
		Window::Options options;
		options.windowSizeFactor = c.factor;
		auto window = this->makeWindow(options);
		window->setFullscreen(c.fullscreen);
		EXPECT_EQ(window->resolutions, std::vector<std::string>{c.expected});
		EXPECT_EQ(window->isFullscreen(), c.fullscreen);
	}
}

// One call reaches three places: the back-end gets the size, the render system changes its device
// and the system delegate is told. The form with two arguments leaves the window in its current
// mode, here windowed.
TEST_F(WindowTest, NewResolutionReachesTheRenderSystemAndTheSystemDelegate)
{
	auto window = this->makeWindow();
	window->setSystemDelegate(&this->delegates);
	this->render->calls.clear();
	window->setResolution(640, 480);
	EXPECT_EQ(window->resolutions, std::vector<std::string>{"640x480 windowed"});
	EXPECT_EQ(this->render->calls, std::vector<std::string>{"_deviceChangeResolution(640,480,no)"});
	EXPECT_EQ(this->delegates.calls, std::vector<std::string>{"onWindowSizeChanged(640,480,false)"});
	EXPECT_TRUE(contains(this->log.lines(), "[vessa] Setting window resolution: (640,480); fullscreen: no"));
}

TEST_F(WindowTest, BaseOperationsWithoutABackEndOnlyWarn)
{
	auto window = this->makeWindow();
	// The qualified name calls the base version directly and goes past any override in FakeWindow,
	// so the base's own warning becomes visible.
	window->vessa::Window::setResolution(640, 480, true);
	EXPECT_EQ(window->vessa::Window::createCursor(true), nullptr);
	EXPECT_EQ(window->getParam("anything"), "");
	std::vector<std::string> lines = this->log.lines();
	EXPECT_TRUE(contains(lines, "[vessa] WARNING: setResolution() is not available in 'FakeWindow'."));
	EXPECT_TRUE(contains(lines, "[vessa] WARNING: Cursors are not available in 'FakeWindow'."));
}

// The client area includes 0 and excludes the width and height: 799.5 is inside, 800 is outside.
// The position is not rounded first, since 799.5 would then count as 800.
TEST_F(WindowTest, CursorIsInsideOnlyWithinTheClientArea)
{
	struct Case
	{
		mvec2 position;
		bool inside;
	};
	const Case cases[] = {
	    {mvec2(0, 0), true},     {mvec2(799.5f, 599.5f), true}, {mvec2(800, 10), false},
	    {mvec2(10, 600), false}, {mvec2(-0.5f, 10), false},     {mvec2(10, -0.5f), false},
	};
	auto window = this->makeWindow();
	for (const Case& c : cases)
	{
		window->cursorPosition = c.position;
		EXPECT_EQ(window->isCursorInside(), c.inside) << c.position.x << "," << c.position.y;
	}
}

// The order given to setCursorExtensions() decides. Two files exist for hand and .ani is listed
// first, so it wins; for arrow the search goes on to .cur.
TEST_F(WindowTest, CursorsComeFromTheFirstExistingExtension)
{
	// Not used by name again, but it must stay in scope while the test works with the files it
	// writes by relative path.
	support::TempDir folder;
	support::TempDir::write("cursors/hand.cur", "x");
	support::TempDir::write("cursors/hand.ani", "x");
	support::TempDir::write("cursors/arrow.cur", "x");
	auto window = this->makeWindow();
	window->setCursorExtensions({".ani", ".cur"});
	EXPECT_EQ(window->findCursorResource("cursors/hand"), "cursors/hand.ani");
	EXPECT_EQ(window->findCursorResource("cursors/arrow"), "cursors/arrow.cur");
	// The lookup is case-sensitive: Arrow does not find arrow.cur.
	EXPECT_EQ(window->findCursorResource("cursors/Arrow"), "");
	EXPECT_EQ(window->findCursorFile("cursors/arrow"), "cursors/arrow.cur");
	EXPECT_EQ(window->findCursorResource("cursors/missing"), "");

	EXPECT_EQ(window->createCursorFromResource("cursors/arrow"), nullptr) << "the base makes no cursors";
	// From here on the fake window creates cursors. A missing file still gives null, so a caller
	// has to check the result whichever back-end is in use.
	window->makesCursors = true;
	EXPECT_EQ(window->createCursorFromResource("cursors/missing"), nullptr);
	// The caller owns the returned cursor. It carries the file name that was found, with its
	// extension, and not the name that was asked for.
	std::unique_ptr<vessa::Cursor> cursor(window->createCursorFromResource("cursors/arrow"));
	ASSERT_NE(cursor, nullptr);
	EXPECT_EQ(cursor->getFilename(), "cursors/arrow.cur");
	EXPECT_TRUE(cursor->isFromResource());
}

// Without a system delegate only the first line is logged; with one, a second line follows after
// its call. Two warnings therefore leave three lines: one from the first, two from the second.
TEST_F(WindowTest, LowMemoryWarningReportsBeforeAndAfterTheDelegate)
{
	auto window = this->makeWindow();
	this->render->vramSize = 4096;
	window->handleLowMemoryWarningEvent();
	window->setSystemDelegate(&this->delegates);
	window->handleLowMemoryWarningEvent();
	std::vector<std::string> lines = this->log.lines();
	std::vector<std::string> memoryLines;
	for (const std::string& line : lines)
	{
		if (line.find("memory warning") != std::string::npos)
		{
			memoryLines.push_back(line);
		}
	}
	ASSERT_EQ(memoryLines.size(), 3u);
	// The amount of RAM differs from run to run, so only the text in front of it is compared,
	// whereas the video memory is set to 4096 above and can be checked exactly.
	EXPECT_EQ(memoryLines[0].rfind("[vessa] Processing low memory warning. Current RAM: ", 0), 0u);
	EXPECT_NE(memoryLines[0].find(" B; Current VRAM: 4096 B"), std::string::npos);
	EXPECT_EQ(memoryLines[1].rfind("[vessa] Processing low memory warning.", 0), 0u);
	EXPECT_EQ(memoryLines[2].rfind("[vessa] Low memory warning processed. Current RAM: ", 0), 0u);
	EXPECT_EQ(this->delegates.calls, std::vector<std::string>{"onLowMemoryWarning()"});
}

namespace
{
	// A window whose display reports a refresh rate.
	class DisplayWindow : public support::FakeWindow
	{
	public:
		// With 0 the display does not tell its rate, and a window that follows the display then
		// falls back to 60.
		int refreshRate = 0;
		int getDisplayRefreshRate() const override { return this->refreshRate; }
	};

	// A present that takes its time on the clock, as a swap that waits for the display does.
	class TimedPresent : public support::RecordingDelegates
	{
	public:
		// Borrowed, and it must be set before the main loop starts, since onPresent() uses it
		// without a check.
		support::VirtualClock* clock = nullptr;
		double seconds = 0.0;
		void onPresent() override { this->clock->advance(this->seconds); }
	};
} // namespace

// The frame rate holds where the swap does not; the time steps stay what the clock measured.
TEST_F(WindowTest, TheMainLoopSleepsOutTheRestOfEachFrameAtTheFrameRate)
{
	struct Case
	{
		const char* name;
		int limit;
		int refreshRate;
		double work;
		double present;
		double period;
	};
	// At 60 per second a frame lasts 16.67 ms; 5 ms of work leave 11.67 ms to wait. Work of 20 ms
	// is already over and gets no wait. In the last case the swap itself uses up the 11.67 ms, so
	// the limiter must not wait a second time, which would lower the rate.
	const Case cases[] = {
	    {"no limit", 0, 60, 0.005, 0.0, 0.005},
	    {"60 per second, a frame of 5 ms", 60, 0, 0.005, 0.0, 1.0 / 60},
	    {"30 per second", 30, 0, 0.005, 0.0, 1.0 / 30},
	    {"the display's 75 Hz", vessa::Window::followDisplay, 75, 0.005, 0.0, 1.0 / 75},
	    {"a display that does not tell: 60 Hz", vessa::Window::followDisplay, 0, 0.005, 0.0, 1.0 / 60},
	    {"a frame longer than its share", 60, 0, 0.020, 0.0, 0.020},
	    {"a swap that waits for the display", vessa::Window::followDisplay, 60, 0.005, 1.0 / 60 - 0.005, 1.0 / 60},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		TimedPresent delegate;
		delegate.clock = &this->clock;
		delegate.seconds = c.present;
		// The fourth update ends the loop, which gives four start times and three distances
		// between them.
		delegate.updatesUntilFalse = 4;
		DisplayWindow window;
		window.create(800, 600, false, "Test", Window::Options());
		window.setUpdateDelegate(&delegate);
		// Lifts the clamp, so that the steps compared below are the plain measured times.
		window.setTimeDeltaMaxLimit(0.0f);
		window.refreshRate = c.refreshRate;
		window.setFrameRateLimit(c.limit);
		std::vector<int64_t> starts;
		window.pump = [&](support::FakeWindow&)
		{
			// The start is noted before the work is added to the clock, so the distance between
			// two starts covers the work, the present and the wait.
			starts.push_back(this->clock.now);
			this->clock.advance(c.work);
		};
		this->clock.sleeps.clear();
		window.enterMainLoop();
		ASSERT_EQ(starts.size(), 4u);
		// Begins at 1, because a period needs the start before it; the step of the first frame is
		// not checked.
		for (size_t i = 1; i < starts.size(); ++i)
		{
			// The clock counts in nanoseconds, hence the division by 1e9. The tolerance of a
			// microsecond leaves room for rounding in periods such as 1/60 s.
			EXPECT_NEAR((double)(starts[i] - starts[i - 1]) / 1e9, c.period, 1e-6) << "frame " << i;
			EXPECT_NEAR(delegate.updates[i], c.period, 1e-6) << "frame " << i;
		}
		// Whole milliseconds could not hit 16.67 ms, so the wait has to reach the clock by another
		// way than the sleep used for unfocused windows.
		EXPECT_TRUE(this->clock.sleeps.empty()) << "no whole-millisecond sleeps while focused";
	}
}

TEST_F(WindowTest, TheFrameRateFollowsTheLimitOrTheDisplay)
{
	struct Case
	{
		int limit;
		int refreshRate;
		int expected;
	};
	// A positive limit counts as it is, even above the display's rate, as 144 on a 60 Hz display
	// shows. 0 means no limit, and so does a negative number other than followDisplay.
	const Case cases[] = {
	    {0, 75, 0}, {60, 75, 60}, {144, 60, 144}, {vessa::Window::followDisplay, 75, 75}, {vessa::Window::followDisplay, 0, 60}, {-5, 0, 0},
	};
	for (const Case& c : cases)
	{
		// The window is not created here; getFrameRate() works from the limit and the display's
		// rate alone.
		DisplayWindow window;
		window.refreshRate = c.refreshRate;
		window.setFrameRateLimit(c.limit);
		EXPECT_EQ(window.getFrameRate(), c.expected) << c.limit << " with a display of " << c.refreshRate;
	}
}

namespace
{
	using MouseType = Window::MouseInputEvent::Type;
	using KeyType = Window::KeyInputEvent::Type;
	using PadType = Window::ControllerInputEvent::Type;

	// Which of the back-end's entries a holder of W can call; a fake window shows them, so the probes
	// are seen to find them where they are open.
	template <class W> std::vector<std::string> openBackendEntries()
	{
		// Collects names rather than a count, so a failed comparison says which entry is open.
		std::vector<std::string> open;
		auto add = [&](bool reachable, const char* name)
		{
			if (reachable)
			{
				open.push_back(name);
			}
		};
		// Each probe is a requires-expression that depends on W. If the member is missing or not
		// accessible from this free function, the substitution fails and the result is false
		// instead of a compile error. Nothing is called, as the check happens at compile time. A
		// probe with wrong arguments would be false too and look like a closed entry, so the
		// arguments must follow the real signatures.
		add(
		    requires(W & w) { w._presentFrame(); }, "_presentFrame");
		add(
		    requires(W & w) { w.queueMouseEvent(MouseType::Down, mvec2(), vessa::Key::MouseL); }, "queueMouseEvent");
		add(
		    requires(W & w) { w.queueKeyEvent(KeyType::Down, vessa::Key::A, 0u); }, "queueKeyEvent");
		add(
		    requires(W & w) { w.queueTouchEvent(MouseType::Down, mvec2(), 0); }, "queueTouchEvent");
		add(
		    requires(W & w) { w.queueControllerEvent(PadType::Down, 0, vessa::Button::A, 0.0f); }, "queueControllerEvent");
		add(
		    requires(W & w) { w.handleMouseEvent(MouseType::Down, mvec2(), vessa::Key::MouseL); }, "handleMouseEvent");
		add(
		    requires(W & w) { w.handleKeyEvent(KeyType::Down, vessa::Key::A, 0u); }, "handleKeyEvent");
		add(
		    requires(W & w) { w.handleTouchEvent(darray<mvec2>()); }, "handleTouchEvent");
		add(
		    requires(W & w) { w.handleControllerEvent(PadType::Down, 0, vessa::Button::A, 0.0f); }, "handleControllerEvent");
		add(
		    requires(W & w) { w.handleQuitRequest(true); }, "handleQuitRequest");
		add(
		    requires(W & w) { w.handleFocusChangeEvent(true); }, "handleFocusChangeEvent");
		add(
		    requires(W & w) { w.handleVirtualKeyboardChangeEvent(true, 0.5f); }, "handleVirtualKeyboardChangeEvent");
		add(
		    requires(W & w) { w.handleActivityChangeEvent(true); }, "handleActivityChangeEvent");
		return open;
	}
} // namespace

// What the system reports and the render system's present stay with the back-ends: the game's window offers none of it.
TEST(WindowContract, ThePublicWindowOffersNoBackendEntry)
{
	// The probes need no window object, so this test does without the fixture. An entry made
	// public in Window would appear in the list by name.
	EXPECT_EQ(std::vector<std::string>{}, openBackendEntries<Window>());
	// The fake window opens every one: the probes find what is open.
	EXPECT_EQ(13u, openBackendEntries<support::FakeWindow>().size());
}
