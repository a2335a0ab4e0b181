/*
 * Checks how the library starts, opens a window, shuts down and runs its main loop, with a fake
 * render system and a fake window in place of real ones. The fakes are put into the globals
 * vessa::renderSystem and vessa::window before vessa::init(), which keeps objects it finds there.
 * Tests then compare the captured log lines and the device calls the fake recorded, both in order.
 * The tests of vessa::main() work through two hooks, which reach the state of the running test
 * through the pointer mainRun; it has to be set before main is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "support/RecordingDelegates.h"
#include "support/ThrownMessage.h"
#include "vessa/Color.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using support::thrownMessage;
using vessa::RenderSystemType;
using vessa::WindowType;
using Lines = std::vector<std::string>;

namespace
{
	// Every test starts and ends without library objects.
	class VessaTest : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		// Copies of the pointers in the library's globals. vessa::destroy() resets the globals but
		// not these, so don't follow them after it.
		support::FakeRenderSystem* render = nullptr;
		support::FakeWindow* window = nullptr;

		void SetUp() override
		{
			vessa::destroy();
			// The extension list is global and some tests replace it; it is saved here and put
			// back in TearDown() so that no change leaks into the next test.
			this->savedExtensions = vessa::getTextureExtensions();
		}
		void TearDown() override
		{
			vessa::destroy();
			vessa::setTextureExtensions(this->savedExtensions);
		}

		// Has to run before vessa::init(), which would otherwise try to create back-ends of the
		// types it is given.
		void install(bool withRender, bool withWindow)
		{
			if (withRender)
			{
				this->render = new support::FakeRenderSystem();
				vessa::renderSystem = this->render;
			}
			if (withWindow)
			{
				this->window = new support::FakeWindow();
				vessa::window = this->window;
			}
		}

		// The log lines from index first on. A test notes the line count before a step and so sees
		// just what the step logged. The index is clamped to the size, so one past the end gives
		// an empty list instead of an invalid iterator.
		Lines linesFrom(size_t first)
		{
			Lines lines = this->log.lines();
			return Lines(lines.begin() + (long)std::min(first, lines.size()), lines.end());
		}

	private:
		darray<dstr> savedExtensions;
	};
} // namespace

TEST_F(VessaTest, InitKeepsObjectsThatExistAndLogsWhatItUses)
{
	this->install(true, true);
	// An empty list makes init fill in its defaults, which are compared below; a list with entries
	// is kept, as the next test shows.
	vessa::setTextureExtensions(darray<dstr>());
	vessa::init(RenderSystemType::Default, WindowType::Default);
	vessa::SystemInfo info = vessa::getSystemInfo();
	// The platform line depends on the machine, so it is built from the same system info the
	// library reports.
	Lines expected = {
	    "[vessa] Initializing VESSA: 4.3.0",
	    std::string(dorvik::format("[vessa] Platform: %s %s, %d bit", info.name.c_str(), info.architecture.c_str(), info.architectureBits)),
	    "[vessa] OS Version: 1.0.0",
	    "[vessa] Using: FakeRender, FakeWindow",
	};
	EXPECT_EQ(this->log.lines(), expected);
	EXPECT_EQ(vessa::renderSystem, this->render);
	EXPECT_EQ(vessa::window, this->window);
	EXPECT_EQ(this->render->calls, Lines{"_deviceInit"});
	EXPECT_EQ(vessa::getTextureExtensions(), (darray<dstr>{".jpt", ".png", ".jpg"}));
	dstr hex;
	EXPECT_TRUE(vessa::findSymbolicColor("light_blue", hex));

	// Again: the same lines, the device initialisation once more, the same objects.
	vessa::init(RenderSystemType::DirectX9, WindowType::Win32);
	// Skips the lines of the first init. DirectX9 and Win32 make init throw when it has to create
	// them, as TypesWithoutABackEndCannotBeCreated shows; here they have no effect because both
	// objects exist.
	EXPECT_EQ(this->linesFrom(expected.size()), expected);
	EXPECT_EQ(this->render->calls, (Lines{"_deviceInit", "_deviceInit"}));
	EXPECT_EQ(vessa::window, this->window);
}

TEST_F(VessaTest, InitKeepsTextureExtensionsThatAreSet)
{
	this->install(true, true);
	vessa::setTextureExtensions(darray<dstr>{".webp"});
	vessa::init(RenderSystemType::Default, WindowType::Default);
	EXPECT_EQ(vessa::getTextureExtensions(), darray<dstr>{".webp"});
}

TEST_F(VessaTest, TypesWithoutABackEndCannotBeCreated)
{
	struct Case
	{
		const RenderSystemType& renderType;
		const WindowType& windowType;
		// With a render system in place init gets past that step, so the failure comes from
		// creating the window.
		bool withRender;
		const char* message;
	};
	const Case cases[] = {
	    {RenderSystemType::DirectX9, WindowType::SDL, false, "Could not create given rendersystem!"},
	    {RenderSystemType::DirectX12, WindowType::SDL, false, "Could not create given rendersystem!"},
	    {RenderSystemType::OpenGLES2, WindowType::SDL, false, "Could not create given rendersystem!"},
	    {RenderSystemType::DirectX9, WindowType::Win32, true, "Could not create given windowsystem!"},
	    {RenderSystemType::DirectX9, WindowType::OpenKODE, true, "Could not create given windowsystem!"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.renderType.getName() + " " + c.windowType.getName());
		this->install(c.withRender, false);
		std::string message = thrownMessage<dorvik::_Exception>([&]() { vessa::init(c.renderType, c.windowType); });
		// Looks for the text anywhere in the message, so whatever else the exception adds to it
		// does not matter.
		EXPECT_NE(message.find(c.message), std::string::npos) << message;
		EXPECT_EQ(vessa::window, nullptr);
		// Removes the fake render system of this case before the next install() overwrites the
		// global pointer.
		vessa::destroy();
	}
}

TEST_F(VessaTest, CreateWindowOpensTheWindowAndBindsTheRenderSystem)
{
	this->install(true, true);
	vessa::init(RenderSystemType::Default, WindowType::Default);
	// createWindow refuses a render system that was not created, so this step has to come first.
	ASSERT_TRUE(this->render->create(vessa::RenderSystem::Options()));
	// Drops the calls made by the setup, leaving in the list just those that createWindow causes.
	this->render->calls.clear();
	vessa::Window::Options options;
	options.fpsCounter = true;
	EXPECT_TRUE(vessa::createWindow(640, 480, false, "Kitchen", options));
	EXPECT_TRUE(this->window->isCreated());
	EXPECT_EQ(this->window->getTitle(), "Kitchen");
	EXPECT_TRUE(this->window->getOptions().fpsCounter);
	// assignWindow ends with a clear of its own, then createWindow clears once more.
	EXPECT_EQ(this->render->calls, (Lines{"_deviceAssignWindow", "_deviceClear", "_deviceClear"}));

	// A window that cannot be created binds nothing.
	this->render->calls.clear();
	// The window of the first call is still open, so this one fails, and it does so before the
	// render system is touched.
	EXPECT_FALSE(vessa::createWindow(320, 200, false, "Again", options));
	EXPECT_TRUE(this->render->calls.empty());
}

TEST_F(VessaTest, CreateWindowRefusesARenderSystemThatWasNotCreated)
{
	this->install(true, true);
	vessa::init(RenderSystemType::Default, WindowType::Default);
	// Makes the fake's create() fail, which leaves a render system that exists but is not usable.
	this->render->deviceCreates = false;
	EXPECT_FALSE(this->render->create(vessa::RenderSystem::Options()));
	this->render->calls.clear();
	size_t before = this->log.lines().size();
	EXPECT_FALSE(vessa::createWindow(640, 480, false, "Kitchen", vessa::Window::Options()));
	EXPECT_EQ(this->linesFrom(before), Lines{"[vessa] ERROR: Cannot create window, the render system was not created!"});
	// The refusal comes before the window is opened, so there is nothing to close again.
	EXPECT_FALSE(this->window->isCreated());
	EXPECT_TRUE(this->render->calls.empty());
}

TEST_F(VessaTest, CreateWindowClosesTheWindowWhenTheDeviceCannotBeBound)
{
	this->install(true, true);
	vessa::init(RenderSystemType::Default, WindowType::Default);
	ASSERT_TRUE(this->render->create(vessa::RenderSystem::Options()));
	// The binding now throws after the window has been opened. createWindow has to catch that, log
	// it, close the window and return false; an exception that got out would fail the test.
	this->render->assignThrows = true;
	this->render->calls.clear();
	size_t before = this->log.lines().size();
	EXPECT_FALSE(vessa::createWindow(640, 480, false, "Kitchen", vessa::Window::Options()));
	EXPECT_FALSE(this->window->isCreated());
	EXPECT_EQ(this->render->calls, Lines{"_deviceAssignWindow"}) << "no clear after the failed binding";
	Lines lines = this->linesFrom(before);
	// An assertion that stops the test, because the lines are indexed below.
	ASSERT_EQ(lines.size(), 3u);
	// rfind with position 0 can match just at the start, so this checks the prefix.
	EXPECT_EQ(lines[1].rfind("[vessa] ERROR: ", 0), 0u) << lines[1];
	EXPECT_NE(lines[1].find("Unable to create Fake Device!"), std::string::npos) << lines[1];
	EXPECT_EQ(lines[2], "[vessa] Destroying window 'FakeWindow'.");

	// The window can be opened once the device can be bound.
	this->render->assignThrows = false;
	EXPECT_TRUE(vessa::createWindow(640, 480, false, "Kitchen", vessa::Window::Options()));
	EXPECT_TRUE(this->window->isCreated());
}

TEST_F(VessaTest, CreateWindowBeforeInitRefuses)
{
	EXPECT_FALSE(vessa::createWindow(640, 480, false, "", vessa::Window::Options()));
	// The whole log is compared, so this also shows that the destroy in SetUp() logs nothing when
	// there are no objects.
	EXPECT_EQ(this->log.lines(), Lines{"[vessa] ERROR: Cannot create window, vessa::init() did not run!"});
}

TEST_F(VessaTest, DestroyStopsWindowAndRenderSystemInOrderOnce)
{
	this->install(true, true);
	vessa::init(RenderSystemType::Default, WindowType::Default);
	this->render->create(vessa::RenderSystem::Options());
	vessa::createWindow(640, 480, false, "", vessa::Window::Options());
	size_t before = this->log.lines().size();
	vessa::destroy();
	// The order matters: the render system lets go of the window first, then is destroyed itself,
	// and the window goes last, so the device does not outlive its binding to a window.
	Lines expected = {
	    "[vessa] Destroying VESSA.",
	    "[test] unassign FakeWindow",
	    "[vessa] Destroying rendersystem 'FakeRender'.",
	    "[vessa] Destroying window 'FakeWindow'.",
	};
	EXPECT_EQ(this->linesFrom(before), expected);
	EXPECT_EQ(vessa::window, nullptr);
	EXPECT_EQ(vessa::renderSystem, nullptr);
	vessa::destroy();
	// Reads from the same index as before, so a single extra line from the second call would break
	// the match.
	EXPECT_EQ(this->linesFrom(before), expected) << "a second destroy does nothing";
}

TEST_F(VessaTest, DestroyWithoutWindowOnlyDeletesTheRenderSystem)
{
	this->install(true, false);
	vessa::destroy();
	EXPECT_EQ(vessa::renderSystem, nullptr);
	// Neither init nor create ran for this render system, and no "Destroying rendersystem" line is
	// expected for it.
	EXPECT_EQ(this->log.lines(), Lines{"[vessa] Destroying VESSA."});
}

namespace
{
	// What the hooks of the main tests saw; the hooks are plain functions.
	struct MainRun
	{
		// The hooks in the order they ran, with the frame count at the time of the destroy.
		std::vector<std::string> events;
		darray<dstr> args;
		bool installWindow = true;
		support::RecordingDelegates delegates;
		// Raised in the window's event pass of each frame, one per frame from the first (0: none).
		std::vector<int> signals;
		// Event passes so far; it serves as the index into signals.
		int pumps = 0;
	};
	// Points at a local of the running test, so a test sets it back to nullptr before that local
	// goes away.
	MainRun* mainRun = nullptr;

	// Stands for a program's init function: it installs the fakes and does the whole start-up
	// itself. Without a window it stops after placing the render system, and vessa::init() is not
	// called.
	void initHook(const darray<dstr>& args)
	{
		mainRun->events.push_back("init");
		mainRun->args = args;
		vessa::renderSystem = new support::FakeRenderSystem();
		if (mainRun->installWindow)
		{
			vessa::window = new support::FakeWindow();
			vessa::init(RenderSystemType::Default, WindowType::Default);
			vessa::renderSystem->create(vessa::RenderSystem::Options());
			vessa::createWindow(640, 480, false, "", vessa::Window::Options());
			// Ends the loop at the third update, so a run that nothing else stops still finishes.
			mainRun->delegates.updatesUntilFalse = 3;
			vessa::window->setUpdateDelegate(&mainRun->delegates);
			vessa::window->setSystemDelegate(&mainRun->delegates);
			// Where a system window would pump its messages: the signal comes while the frame runs.
			static_cast<support::FakeWindow*>(vessa::window)->pump = [](support::FakeWindow&)
			{
				// Counts the pass even when it raises nothing. With signals {SIGTERM, SIGINT},
				// pass 0 raises SIGTERM, pass 1 raises SIGINT, and later passes fall outside the
				// list.
				int index = mainRun->pumps++;
				if (index < (int)mainRun->signals.size() && mainRun->signals[index] != 0)
				{
					// raise() returns only after a handler has run, so the signal has been handled
					// before the frame goes on.
					std::raise(mainRun->signals[index]);
				}
			};
		}
	}

	void destroyHook()
	{
		// The number of updates is the number of frames. The window is destroyed here while the
		// MainRun is still alive, so its delegate pointers stay valid until the end.
		mainRun->events.push_back(dorvik::format("destroy after %d frames", (int)mainRun->delegates.updates.size()));
		vessa::destroy();
	}
} // namespace

TEST_F(VessaTest, MainRunsInitLoopAndDestroy)
{
	MainRun run;
	mainRun = &run;
	// The argument list is global and vessa::main() appends to it, so the checks count from what
	// is already there.
	int before = vessa::getArgs().size();
	char program[] = "kitchen";
	char option[] = "--fast";
	char* argv[] = {program, option, nullptr};
	EXPECT_EQ(vessa::main(2, argv, initHook, destroyHook), 0);
	EXPECT_EQ(run.events, (Lines{"init", "destroy after 3 frames"}));
	darray<dstr> args = vessa::getArgs();
	ASSERT_EQ(args.size(), before + 2);
	EXPECT_EQ(args.sub(before, 2), (darray<dstr>{"kitchen", "--fast"}));
	// The hook gets the full stored list, including entries from before this call.
	EXPECT_EQ(run.args, args);

	// Without arguments nothing is stored; without a window the loop is skipped.
	MainRun bare;
	bare.installWindow = false;
	mainRun = &bare;
	EXPECT_EQ(vessa::main(0, nullptr, initHook, destroyHook), 0);
	EXPECT_EQ(bare.events, (Lines{"init", "destroy after 0 frames"}));
	EXPECT_EQ(vessa::getArgs().size(), before + 2);
	mainRun = nullptr;
}

TEST_F(VessaTest, MainTakesAnEndSignalAsAQuitThatCannotBeCancelledAndPutsTheSignalsBackAfterwards)
{
	struct Case
	{
		int signal;
		// What the delegate answers to onQuit(). True ends the loop in the frame of the signal,
		// after one update.
		bool quitAnswer;
		// The delegate that refuses ends the loop itself after its third frame.
		int frames;
		const char* logLine;
	};
	const Case cases[] = {
	    {SIGTERM, true, 1, "[vessa] Signal SIGTERM: the program ends."},
	    {SIGHUP, true, 1, "[vessa] Signal SIGHUP: the program ends."},
	    {SIGINT, true, 1, "[vessa] Signal SIGINT: the program ends."},
	    {SIGTERM, false, 3, "[vessa] Signal SIGTERM: the program ends."},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(dorvik::format("signal %d, answer %d", each.signal, (int)each.quitAnswer).c_str());
		struct sigaction before = {};
		// With a null new action sigaction() just reads the current one, which is compared with
		// the state after main.
		ASSERT_EQ(0, sigaction(each.signal, nullptr, &before));
		MainRun run;
		run.signals = {each.signal};
		run.delegates.quitAnswer = each.quitAnswer;
		mainRun = &run;
		size_t first = this->log.lines().size();
		EXPECT_EQ(vessa::main(0, nullptr, initHook, destroyHook), 0);
		EXPECT_EQ(run.events, (Lines{"init", dorvik::format("destroy after %d frames", each.frames).c_str()}));
		const Lines& calls = run.delegates.calls;
		// Asked exactly once, even where the delegate refuses and two more frames follow. The
		// argument false says that the quit cannot be cancelled.
		EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "onQuit(false)"));
		EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "onQuit(true)"));
		Lines lines = this->linesFrom(first);
		EXPECT_EQ(1, std::count(lines.begin(), lines.end(), each.logLine));
		struct sigaction after = {};
		ASSERT_EQ(0, sigaction(each.signal, nullptr, &after));
		// main installs its own handlers for the run, and the one that stood before has to be back
		// when it returns.
		EXPECT_EQ(before.sa_handler, after.sa_handler);
		mainRun = nullptr;
	}
}

TEST_F(VessaTest, ASecondEndSignalWhileTheProgramEndsKillsItAtOnce)
{
	// The first is taken as a quit the delegate refuses (it would end the loop after its third frame); the
	// second, of another kind, ends the process in the frame it comes.
	auto secondSignal = []()
	{
		MainRun run;
		run.signals = {SIGTERM, SIGINT};
		run.delegates.quitAnswer = false;
		mainRun = &run;
		vessa::main(0, nullptr, initHook, destroyHook);
		// Reached only if main returns, meaning the second signal did not kill the process. Exit
		// code 3 then fails the check below, and _Exit skips destructors and exit handlers.
		std::_Exit(3);
	};
	// The statement runs in a child process, so the signal ends that one and not the test program,
	// and the mainRun set there does not change the parent's.
	EXPECT_EXIT(secondSignal(), ::testing::KilledBySignal(SIGINT), "");
}
