/*
 * Drives a real SDL2_Window through a running SDL. Tests put events into SDL's own queue, let
 * checkEvents or updateOneFrame take them out, and look at the window's state and at the calls
 * recorded by the delegates. The first fixture uses the off-screen driver by default; the second
 * needs the X server named in OLVENA_XDISPLAY, for cursors, window positions and full screen. SDL
 * and the environment are shared by the whole process, so the window is destroyed and SDL stopped
 * after a test, and a driver is chosen before SDL starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "dorvik/Util.h"
#include "platform/SDL2/SDL2_Platform.h"
#include "platform/SDL2/SDL2_Services.h"
#include "support/BackendEvents.h"
#include "support/CursorFiles.h"
#include "support/FakeRenderSystem.h"
#include "support/KeepGlLoaded.h"
#include "support/LogCapture.h"
#include "support/RecordingDelegates.h"
#include "support/RequireDisplay.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"
#include "windows/SDL2/SDL2_Cursor.h"
#include "windows/SDL2/SDL2_CursorFile.h"
#include "windows/SDL2/SDL2_Window.h"

using vessa::SDL2_Cursor;
using vessa::SDL2_Window;

// libdbus, which SDL's X11 driver starts, keeps a buffer it never frees.
extern "C" const char* __lsan_default_suppressions()
{
	// LeakSanitizer finds this function by its plain C name and matches the text against the
	// library names in a leak's call stack. Without the sanitizer nothing calls it.
	return "leak:libdbus-1.so\n";
}

namespace
{
	// Looks for one whole entry and ignores its place in the list, so it proves that a call came
	// but not when.
	bool contains(const std::vector<std::string>& calls, const std::string& call)
	{
		return std::find(calls.begin(), calls.end(), call) != calls.end();
	}

	void setEnv(const char* name, const char* value)
	{
		// Null means the variable is to be absent, which is not the same as being set to an empty
		// string.
		if (value != nullptr)
		{
			setenv(name, value, 1);
		}
		else
		{
			unsetenv(name);
		}
	}

	// A window on SDL's off-screen driver unless the run chose a driver; stopped and reset after each test.
	class SDL2_WindowTest : public ::testing::Test
	{
	protected:
		std::unique_ptr<SDL2_Window> window;
		// Declared after the window, so it would be destroyed before it. The window holds its
		// address, which is why TearDown resets the window by hand first.
		support::RecordingDelegates delegates;

		void SetUp() override
		{
			// The final 0 leaves a value that is already set alone, which is how a run can choose
			// another driver. SDL reads the variable when video starts, so it has to be set before
			// that.
			setenv("SDL_VIDEODRIVER", "offscreen", 0);
			support::keepGlLoaded();
			this->window = std::make_unique<SDL2_Window>();
		}
		void TearDown() override
		{
			// The window goes while SDL is still running; the other way round it would be
			// destroyed on an SDL that has already stopped.
			this->window.reset();
			vessa::detail::stopSdl();
		}

		bool create(int width, int height, bool fullscreen, vessa::Window::Options options = vessa::Window::Options())
		{
			// The delegates are attached only after a successful creation, so they record nothing
			// of what happens during it, and a failed attempt leaves them as they were.
			if (!this->window->create(width, height, fullscreen, "Kitchen", options))
			{
				return false;
			}
			this->window->setSystemDelegate(&this->delegates);
			this->window->setKeyboardDelegate(&this->delegates);
			this->window->setMouseDelegate(&this->delegates);
			return true;
		}

		// The backend id is the SDL window itself behind an untyped handle, and null before
		// creation and after destruction.
		SDL_Window* sdl() const { return (SDL_Window*)this->window->getBackendId(); }

		// Takes the event by value, so filling in the window id leaves the caller's copy untouched
		// and the same event can be pushed twice.
		void push(SDL_Event event)
		{
			if (event.type == SDL_WINDOWEVENT)
			{
				// Zeroed events carry id 0, which belongs to no SDL window, so the id of the
				// window under test is put in.
				event.window.windowID = SDL_GetWindowID(this->sdl());
			}
			// SDL_PushEvent returns 1 only when the event was queued; 0 means a filter took it and
			// a negative value is an error. A failed ASSERT leaves only this helper, and the test
			// itself goes on.
			ASSERT_EQ(1, SDL_PushEvent(&event));
		}
	};

	// The same on a real X server, for what the off-screen driver does not do.
	class SDL2_WindowX11Test : public SDL2_WindowTest
	{
	protected:
		std::string previousDriver;
		std::string previousDisplay;
		// An unset variable and an empty one both leave an empty string above, so this flag tells
		// them apart.
		bool hadDriver = false;
		bool hadDisplay = false;

		void SetUp() override
		{
			const char* display = std::getenv("OLVENA_XDISPLAY");
			// An empty value counts as not set, since it names no display.
			if (display == nullptr || *display == '\0')
			{
				OLVENA_SKIP_OR_FAIL("OLVENA_XDISPLAY is not set");
			}
			// SDL picks its driver when video starts, so one still running from before has to stop
			// before the variables change.
			vessa::detail::stopSdl();
			this->hadDriver = (std::getenv("SDL_VIDEODRIVER") != nullptr);
			this->previousDriver = (this->hadDriver ? std::getenv("SDL_VIDEODRIVER") : "");
			this->hadDisplay = (std::getenv("DISPLAY") != nullptr);
			this->previousDisplay = (this->hadDisplay ? std::getenv("DISPLAY") : "");
			// The 1 overwrites any driver already chosen, unlike the 0 in the base fixture: these
			// tests make sense only on X11.
			setenv("SDL_VIDEODRIVER", "x11", 1);
			setenv("DISPLAY", display, 1);
			support::keepGlLoaded();
			this->window = std::make_unique<SDL2_Window>();
		}
		void TearDown() override
		{
			// The window and SDL close down while DISPLAY still names the server they are
			// connected to; only then do the variables change.
			SDL2_WindowTest::TearDown();
			setEnv("SDL_VIDEODRIVER", this->hadDriver ? this->previousDriver.c_str() : nullptr);
			setEnv("DISPLAY", this->hadDisplay ? this->previousDisplay.c_str() : nullptr);
		}
	};
} // namespace

TEST_F(SDL2_WindowTest, WindowedOpensAtTheAskedClientSize)
{
	EXPECT_EQ("SDL", this->window->getName());
	EXPECT_EQ((darray<dstr>{".ani", ".cur"}), this->window->getCursorExtensions());
	ASSERT_TRUE(this->create(640, 480, false));
	ASSERT_NE(nullptr, this->sdl());
	EXPECT_EQ(640, this->window->getWidth());
	EXPECT_EQ(480, this->window->getHeight());
	EXPECT_FALSE(this->window->isFullscreen());
	EXPECT_STREQ("Kitchen", SDL_GetWindowTitle(this->sdl()));
	EXPECT_EQ(vessa::InputMode::Mouse, this->window->getInputMode());
	// A second creation on an open window is refused, and the first window stays for the checks
	// below.
	EXPECT_FALSE(this->create(320, 200, false));
	EXPECT_TRUE(this->window->destroy());
	EXPECT_EQ(nullptr, this->window->getBackendId());
	// With nothing left to destroy the answer is false, so a caller can tell a real shut-down from
	// a repeated one.
	EXPECT_FALSE(this->window->destroy());
}

TEST_F(SDL2_WindowTest, TheTitleCarriesTheFrameRate)
{
	support::VirtualClock clock;
	// Replaces the window from SetUp, so that this one is built with the virtual clock already in
	// place.
	this->window = std::make_unique<SDL2_Window>();
	vessa::Window::Options options;
	options.fpsCounter = true;
	ASSERT_TRUE(this->create(320, 200, false, options));
	// Ten frames of 0.1 seconds fill exactly one second of virtual time, which gives the rate of
	// 10 whatever the speed of the machine.
	for (int i = 0; i < 10; ++i)
	{
		clock.advance(0.1);
		ASSERT_TRUE(this->window->updateOneFrame());
	}
	EXPECT_EQ(10, this->window->getFps());
	EXPECT_STREQ("Kitchen [FPS: 10]", SDL_GetWindowTitle(this->sdl()));
	this->window->setTitle("Stew");
	EXPECT_STREQ("Stew [FPS: 10]", SDL_GetWindowTitle(this->sdl()));
	// The counter belongs to the shown text only; the title handed back is the bare one.
	EXPECT_EQ("Stew", this->window->getTitle());
}

TEST_F(SDL2_WindowTest, AnUnchangedFrameRateTitleChangesNothing)
{
	vessa::Window::Options options;
	options.fpsCounter = true;
	ASSERT_TRUE(this->create(320, 200, false, options));
	this->window->setTitle("Stew");
	// Changed behind the window's back: an unchanged shown text makes no system call.
	SDL_SetWindowTitle(this->sdl(), "elsewhere");
	this->window->setTitle("Stew");
	// The foreign title survives because the window compares with the text it last showed itself,
	// not with what SDL reports.
	EXPECT_STREQ("elsewhere", SDL_GetWindowTitle(this->sdl()));
}

TEST_F(SDL2_WindowTest, ACloseGoesThroughTheQuitHandling)
{
	ASSERT_TRUE(this->create(320, 200, false));
	SDL_Event close = {};
	close.type = SDL_WINDOWEVENT;
	close.window.event = SDL_WINDOWEVENT_CLOSE;

	// A refusal has to leave the window running, and updateOneFrame still returns true so that the
	// main loop goes on.
	this->delegates.quitAnswer = false;
	this->push(close);
	EXPECT_TRUE(this->window->updateOneFrame());
	EXPECT_TRUE(contains(this->delegates.calls, "onQuit(true)"));
	EXPECT_TRUE(this->window->isRunning());

	this->delegates.quitAnswer = true;
	this->delegates.calls.clear();
	this->push(close);
	// False tells the main loop to stop. The event is handled inside this same frame, not one
	// later.
	EXPECT_FALSE(this->window->updateOneFrame());
	EXPECT_TRUE(contains(this->delegates.calls, "onQuit(true)"));
	EXPECT_FALSE(this->window->isRunning());
	// The window stays until the shut-down destroys it.
	EXPECT_TRUE(this->window->isCreated());
	EXPECT_NE(nullptr, this->window->getBackendId());
}

TEST_F(SDL2_WindowTest, SdlLeavesTheSessionsSignalsToTheProgram)
{
	// SDL would turn them into the close button's quit, which asks the player.
	const int signals[] = {SIGTERM, SIGINT, SIGHUP};
	struct sigaction before[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		// A null new action makes sigaction only read the current handler. It is read before the
		// window starts SDL, to be compared afterwards.
		ASSERT_EQ(0, sigaction(signals[i], nullptr, &before[i]));
	}
	ASSERT_TRUE(this->create(320, 200, false));
	// Runs a frame as well, so a handler put in while events are being fetched would be noticed
	// too.
	EXPECT_TRUE(this->window->updateOneFrame());
	for (int i = 0; i < 3; ++i)
	{
		struct sigaction after = {};
		ASSERT_EQ(0, sigaction(signals[i], nullptr, &after));
		EXPECT_EQ(before[i].sa_handler, after.sa_handler) << "signal " << signals[i];
	}
}

TEST_F(SDL2_WindowTest, SystemInputReachesTheDelegates)
{
	ASSERT_TRUE(this->create(320, 200, false));
	SDL_Event down = {};
	down.type = SDL_KEYDOWN;
	down.key.keysym.sym = SDLK_a;
	down.key.keysym.scancode = SDL_SCANCODE_A;
	SDL_Event text = {};
	text.type = SDL_TEXTINPUT;
	// The two UTF-8 bytes of code point 0xE9, which must reach the delegate as one character and
	// not as two.
	std::strcpy(text.text.text, "\xC3\xA9");
	SDL_Event press = {};
	press.type = SDL_MOUSEBUTTONDOWN;
	press.button.button = SDL_BUTTON_RIGHT;
	press.button.x = 12;
	press.button.y = 34;
	this->push(down);
	this->push(text);
	this->push(press);
	// One call empties the queue of all three events and hands them on to the delegates, with no
	// frame needed in between.
	this->window->checkEvents();
	EXPECT_TRUE(contains(this->delegates.calls, "onKeyDown(A)"));
	EXPECT_TRUE(contains(this->delegates.calls, "onChar(0xE9)"));
	EXPECT_TRUE(contains(this->delegates.calls, "onMouseDown(MouseR)@12,34"));
}

// Uncovered, the window has lost its picture: the render system must not hold back the next frame as already shown.
TEST_F(SDL2_WindowTest, AnUncoveredWindowHasItsNextFrameDrawn)
{
	ASSERT_TRUE(this->create(320, 200, false));
	support::FakeRenderSystem render;
	vessa::RenderSystem* previous = vessa::renderSystem;
	// The render system is a global pointer, and the fake one lives only as long as this test, so
	// the old pointer is put back before the check.
	vessa::renderSystem = &render;
	this->window->checkEvents();
	// The call above used up events left over from creating the window. With the record cleared,
	// an exposure found later comes from the event pushed here.
	render.calls.clear();
	SDL_Event expose = {};
	expose.type = SDL_WINDOWEVENT;
	expose.window.event = SDL_WINDOWEVENT_EXPOSED;
	this->push(expose);
	this->window->checkEvents();
	vessa::renderSystem = previous;
	EXPECT_TRUE(contains(render.calls, "_deviceScreenExposed"));
}

TEST_F(SDL2_WindowTest, ControllerInputSuppressesTheNextMoves)
{
	ASSERT_TRUE(this->create(320, 200, false));
	// Plugging in a controller does not change the input mode; only the button press after it
	// does.
	support::queueControllerEvent(*this->window, vessa::Window::ControllerInputEvent::Type::Connected, 0, vessa::Button::None, 0.0f);
	EXPECT_EQ(vessa::InputMode::Mouse, this->window->getInputMode());
	support::queueControllerEvent(*this->window, vessa::Window::ControllerInputEvent::Type::Down, 0, vessa::Button::A, 0.0f);
	EXPECT_EQ(vessa::InputMode::Controller, this->window->getInputMode());
	// The same count of five as after a touch: moves one to four leave the mode at Controller, and
	// the fifth passes and switches to Mouse. Each move is handled on its own so that the mode can
	// be checked after it.
	for (int i = 1; i <= 5; ++i)
	{
		SDL_Event move = {};
		move.type = SDL_MOUSEMOTION;
		move.motion.x = i;
		move.motion.y = i;
		this->push(move);
		this->window->checkEvents();
		EXPECT_EQ(i == 5 ? vessa::InputMode::Mouse : vessa::InputMode::Controller, this->window->getInputMode()) << i;
	}
}

TEST_F(SDL2_WindowTest, TheClipboardHooksLiveWithTheWindow)
{
	ASSERT_TRUE(this->create(320, 200, false));
	// The euro sign takes three bytes in UTF-8, so the round trip also shows that text outside
	// ASCII comes back unchanged.
	EXPECT_TRUE(dorvik::setClipboard("Pancakes \xE2\x82\xAC"));
	dstr text;
	EXPECT_TRUE(dorvik::getClipboard(text));
	EXPECT_EQ("Pancakes \xE2\x82\xAC", text);
	this->window->destroy();
	support::LogCapture capture;
	// The functions in dorvik work only while a window exists; after its destruction they have to
	// report failure and not call into a window that is gone.
	EXPECT_FALSE(dorvik::getClipboard(text));
}

TEST_F(SDL2_WindowTest, AWindowThatCannotBeMadeFailsInOrder)
{
	// SDL must be stopped for the driver name set below to be read at the next start.
	vessa::detail::stopSdl();
	const char* driver = std::getenv("SDL_VIDEODRIVER");
	// Copied into a string, because the pointer from getenv may no longer hold the old value after
	// setenv.
	std::string previous = (driver != nullptr ? driver : "");
	setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
	std::vector<std::string> boxes;
	// Takes the place of SDL's message box, which would wait for a click. The function refers to
	// the local list, so it is removed again right after the creation.
	vessa::detail::setSdlShowMessageBox(
	    [&boxes](const SDL_MessageBoxData* data, int* buttonId)
	    {
		    // Title and message are joined with a colon, so the text checked below begins with the
		    // title, Error.
		    boxes.push_back(std::string(data->title) + ": " + data->message);
		    *buttonId = -1;
		    // Zero tells the caller that the box was shown.
		    return 0;
	    });
	support::LogCapture capture;
	bool created = this->window->create(320, 200, false, "Kitchen", vessa::Window::Options());
	vessa::detail::setSdlShowMessageBox(nullptr);
	// Put back before the checks, so a failing one cannot leave the bad driver name to the tests
	// that follow.
	setEnv("SDL_VIDEODRIVER", driver != nullptr ? previous.c_str() : nullptr);
	EXPECT_FALSE(created);
	EXPECT_FALSE(this->window->isCreated());
	EXPECT_EQ(nullptr, this->window->getBackendId());
	ASSERT_EQ(1u, boxes.size());
	// Position 0 means the box starts with this text; what follows is the reason and is not fixed
	// here.
	EXPECT_EQ(0u, boxes[0].find("Error: Could not create window: ")) << boxes[0];
	bool errorLine = false;
	for (const std::string& line : capture.lines())
	{
		errorLine = errorLine || line.find("Could not create window: ") != std::string::npos;
	}
	EXPECT_TRUE(errorLine);
	// The main loop over it ends at its first frame.
	EXPECT_FALSE(this->window->updateOneFrame());
	EXPECT_FALSE(this->window->destroy());
}

// The off-screen driver makes no cursors.
TEST_F(SDL2_WindowX11Test, CursorFilesBecomeShapes)
{
	ASSERT_TRUE(this->create(320, 200, false));
	support::TempDir folder;
	support::AniSpec spec;
	spec.frames = {support::makeSolidCursor(0xFFFF0000, 1, 2), support::makeSolidCursor(0xFF0000FF, 3, 4)};
	spec.defaultRate = 6;
	std::string still = support::makeSolidCursor(0xFF00FF00, 5, 5);
	// The stream is a temporary, so the file is written out and closed at the end of the
	// statement, before a cursor reads it.
	std::ofstream("still.cur", std::ios::binary) << still;
	// One byte short, which is enough to make the file unusable.
	std::ofstream("cut.cur", std::ios::binary) << still.substr(0, still.size() - 1);
	std::ofstream("spin.ani", std::ios::binary) << support::makeAni(spec);

	std::unique_ptr<vessa::Cursor> good(this->window->createCursor(false));
	ASSERT_TRUE(good->_create("still.cur"));
	EXPECT_EQ("still.cur", good->getFilename());
	EXPECT_NE(nullptr, static_cast<SDL2_Cursor*>(good.get())->getHandle());

	support::LogCapture capture;
	std::unique_ptr<vessa::Cursor> cut(this->window->createCursor(false));
	// A damaged or absent file still counts as created and shows itself only by the null handle.
	// Only an empty name makes _create return false.
	EXPECT_TRUE(cut->_create("cut.cur"));
	EXPECT_EQ(nullptr, static_cast<SDL2_Cursor*>(cut.get())->getHandle());
	std::unique_ptr<vessa::Cursor> missing(this->window->createCursor(false));
	EXPECT_TRUE(missing->_create("nothing.cur"));
	EXPECT_EQ(nullptr, static_cast<SDL2_Cursor*>(missing.get())->getHandle());
	EXPECT_FALSE(missing->_create(""));
	// A cursor without a shape shows the default arrow.
	this->window->setCursor(cut.get());
	EXPECT_NE(nullptr, SDL_GetCursor());

	// The name is given without an extension and finds spin.ani, one of the two kinds listed by
	// getCursorExtensions.
	std::unique_ptr<vessa::Cursor> fromResource(this->window->createCursorFromResource("spin"));
	ASSERT_NE(nullptr, fromResource);
	EXPECT_TRUE(fromResource->isFromResource());
	EXPECT_NE(nullptr, static_cast<SDL2_Cursor*>(fromResource.get())->getHandle());
	EXPECT_TRUE(static_cast<SDL2_Cursor*>(fromResource.get())->isAnimated());
	// The cursors die at the end of this test and the window only in TearDown, so the window must
	// let go of them first.
	this->window->setCursor(nullptr);
}

TEST_F(SDL2_WindowX11Test, AnAnimatedCursorMovesOnWithTheFrames)
{
	support::VirtualClock clock;
	// Built again so that the window starts with the virtual clock in place.
	this->window = std::make_unique<SDL2_Window>();
	ASSERT_TRUE(this->create(320, 200, false));
	support::TempDir folder;
	support::AniSpec spec;
	spec.frames = {support::makeSolidCursor(0xFFFF0000, 1, 2), support::makeSolidCursor(0xFF0000FF, 3, 4)};
	spec.steps = 2;
	// Rates are in jiffies of a sixtieth of a second: the first picture stays for 6, or 0.1
	// seconds, the second for 12, or 0.2 seconds, and the whole round takes 0.3 seconds.
	spec.rates = {6, 12};
	std::ofstream("spin.ani", std::ios::binary) << support::makeAni(spec);
	std::unique_ptr<vessa::Cursor> cursor(this->window->createCursor(false));
	ASSERT_TRUE(cursor->_create("spin.ani"));
	SDL2_Cursor* shape = static_cast<SDL2_Cursor*>(cursor.get());
	this->window->setCursor(cursor.get());
	SDL_Cursor* first = shape->getHandle();
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, SDL_GetCursor());
	clock.advance(0.05);
	this->window->updateOneFrame();
	// At 0.05 seconds the first picture's 0.1 seconds are not over.
	EXPECT_EQ(first, shape->getHandle());
	clock.advance(0.06);
	this->window->updateOneFrame();
	// 0.05 + 0.06 = 0.11 seconds, just past the first step, so the second picture is due, and SDL
	// must be showing it too.
	EXPECT_NE(first, shape->getHandle());
	EXPECT_EQ(shape->getHandle(), SDL_GetCursor());
	// Three steps of 6 and 12 jiffies later (an unfocused frame's sleep moves the clock too).
	clock.advance(0.3);
	this->window->updateOneFrame();
	uint64_t elapsed = (uint64_t)(clock.now / 1000000) - shape->getLoadTime();
	// The expected step is worked out from the time that really passed and not fixed. With no
	// extra sleep the total is 0.41 seconds, 0.11 into the second round, which is step 1. The two
	// sides agree when the first picture is shown exactly on step 0.
	EXPECT_EQ(vessa::detail::cursorStepAt({6, 12}, elapsed) == 0, shape->getHandle() == first) << elapsed;
	EXPECT_EQ(shape->getHandle(), SDL_GetCursor());
	this->window->setCursor(nullptr);
}

TEST_F(SDL2_WindowX11Test, FullScreenAtTheDesktopSizeAndBack)
{
	SDL_DisplayMode desktop;
	// The desktop size is needed before any window exists, so video has to be started by hand
	// here.
	ASSERT_TRUE(vessa::detail::startSdlVideo());
	ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
	vessa::Window::Options options;
	// Needed for the Alt+Enter part at the end of the test.
	options.hotkeyFullscreen = true;
	ASSERT_TRUE(this->create(desktop.w, desktop.h, true, options));
	EXPECT_TRUE(this->window->isFullscreen());
	EXPECT_NE(0u, SDL_GetWindowFlags(this->sdl()) & SDL_WINDOW_FULLSCREEN);
	EXPECT_EQ(desktop.w, this->window->getWidth());
	EXPECT_EQ(desktop.h, this->window->getHeight());

	this->window->setResolution(640, 480, false);
	EXPECT_FALSE(this->window->isFullscreen());
	EXPECT_EQ(0u, SDL_GetWindowFlags(this->sdl()) & SDL_WINDOW_FULLSCREEN);
	EXPECT_EQ(640, this->window->getWidth());
	EXPECT_EQ(480, this->window->getHeight());
	EXPECT_TRUE(contains(this->delegates.calls, "onWindowSizeChanged(640,480,false)"));

	// The same state and size again: nothing reaches the render system.
	this->delegates.calls.clear();
	this->window->setResolution(640, 480, false);
	// Asking for what is already there must return early, since passing it on would make the
	// render system rebuild for nothing.
	EXPECT_TRUE(this->delegates.calls.empty());

	// Windowed to windowed keeps the corner.
	int x = 0;
	int y = 0;
	SDL_GetWindowPosition(this->sdl(), &x, &y);
	this->window->setResolution(400, 300, false);
	EXPECT_EQ(400, this->window->getWidth());
	EXPECT_EQ(300, this->window->getHeight());
	int newX = 0;
	int newY = 0;
	SDL_GetWindowPosition(this->sdl(), &newX, &newY);
	// A change of size between two windowed states must not centre the window again, or it would
	// jump away from where the user put it.
	EXPECT_EQ(x, newX);
	EXPECT_EQ(y, newY);

	// Alt+Enter back to full screen at the desktop size.
	SDL_Event alt = {};
	alt.type = SDL_KEYDOWN;
	alt.key.keysym.sym = SDLK_LALT;
	SDL_Event enter = {};
	enter.type = SDL_KEYDOWN;
	enter.key.keysym.sym = SDLK_RETURN;
	// Alt goes first, because Enter toggles only when the translation already knows that Alt is
	// held.
	this->push(alt);
	this->push(enter);
	this->delegates.calls.clear();
	this->window->checkEvents();
	EXPECT_TRUE(this->window->isFullscreen());
	EXPECT_EQ(desktop.w, this->window->getWidth());
	// The Enter that toggled is used up and reaches no delegate, while the Alt before it arrives
	// as Menu.
	EXPECT_FALSE(contains(this->delegates.calls, "onKeyDown(Return)"));
	EXPECT_TRUE(contains(this->delegates.calls, "onKeyDown(Menu)"));
}

TEST_F(SDL2_WindowX11Test, WindowedIsCentredAtTheAskedClientSize)
{
	ASSERT_TRUE(this->create(640, 480, false));
	EXPECT_EQ(640, this->window->getWidth());
	EXPECT_EQ(480, this->window->getHeight());
	SDL_DisplayMode desktop;
	ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
	int x = 0;
	int y = 0;
	SDL_GetWindowPosition(this->sdl(), &x, &y);
	// On a 1920 by 1080 desktop the corner is expected at (1920 - 640) / 2 = 640 and (1080 - 480)
	// / 2 = 300. One pixel is allowed for rounding when the difference is odd.
	EXPECT_NEAR((desktop.w - 640) / 2, x, 1);
	EXPECT_NEAR((desktop.h - 480) / 2, y, 1);
}

TEST_F(SDL2_WindowX11Test, FullScreenAtAnotherSizeReportsTheRealSize)
{
	ASSERT_TRUE(this->create(800, 600, true));
	EXPECT_TRUE(this->window->isFullscreen());
	EXPECT_NE(0u, SDL_GetWindowFlags(this->sdl()) & SDL_WINDOW_FULLSCREEN);
	// The exact size is left open, because the server decides which full screen sizes it offers;
	// the window has to report a usable one.
	EXPECT_GT(this->window->getWidth(), 0);
	EXPECT_GT(this->window->getHeight(), 0);
}
