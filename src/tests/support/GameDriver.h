#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dorvik/Vector2.h"
#include "support/KnownFaults.h"
#include "vessa/Image.h"
#include "vessa/Key.h"
#include "vessa/Window.h"

namespace tarvos::game
{
	class MapObject;
}
namespace vessaui
{
	class Object;
}

namespace driver
{
	// How a driven run is set up. The run's cfg/local.cfg is the staged default.cfg with these
	// "System" keys replaced (or added); local.cfg replaces default.cfg entirely, so every key is kept.
	// E.g. {"Resolution", "800\t600"} for another window size, {"GUI", "mobile"}, {"ForceTouch", "1"}.
	struct Options
	{
		std::vector<std::pair<std::string, std::string>> config = {{"DebugLogging", "1"}};
		// The start-up seeds the 15-bit generator with this instead of the clock.
		unsigned int seed = 1;
		// Takes the single-instance lock as the program does.
		bool singleInstance = true;
		// False: every draw call is taken before it reaches GL (a run nobody looks at, such as the model
		// player's; the software rasteriser is most of a frame's time). Screenshots then show nothing.
		bool drawing = true;
		// Frames per second of game time each step advances: fewer make a long run nobody watches cheaper.
		int framesPerSecond = 60;
		// WARNING and ERROR lines this run expects (a damaged-file test's own warning), each whole or by an
		// anchored pattern; any other such line fails the run at its shut-down unless the known-faults list
		// holds it, and so does a log that cannot be read whole. The log is read from "log.txt": without
		// "DebugLogging" in config the driver turns it on.
		std::vector<AllowedLogLine> allowedLogLines;
		// The run makes the per-user folder unwritable on purpose: the log falls back to standard error,
		// which the test reads itself, so a log file missing in part fails nothing here.
		bool logFileUnwritable = false;
	};

	// A log read back from its file or from its segments, and what kept it from being read whole: a
	// segment missing (in the folder or as the gap the join marks), a file that cannot be read, a last
	// line cut off, the log fallen back to standard error.
	struct LogText
	{
		std::string text;
		std::vector<std::string> losses;
	};

	// The real game in this process, headless: a temporary copy of the staged run folder as working
	// folder, temporary XDG_DATA_HOME (the per-user folder lies below it) and XDG_RUNTIME_DIR (the
	// single-instance lock), SDL's off-screen video and dummy audio unless a display is set, and frames
	// advanced by exactly 1/60 s (Options::framesPerSecond) through the window's update instead of the wall
	// clock.
	//
	//   driver::GameDriver game;                       // folders made, nothing started
	//   ASSERT_TRUE(game.start());                     // the program's start-up hook
	//   ASSERT_TRUE(driver::play(game, {driver::scene("Scene::ProfileNewFirst"), driver::type("Mira"),
	//                                   driver::click("menu/profile_new_first", "button_ok"),
	//                                   driver::scene("Scene::Game")}));
	//   EXPECT_EQ(0, game.quitThroughOverlay());       // quit overlay, "button_yes", shut-down hook
	//
	// A fresh per-user folder has no profile: the logos, then the first-profile screen (its edit box
	// holds a suggested name: clear it with Backspace), whose OK starts the first level.
	// Every wait takes a frame limit: running out of frames fails the test (ADD_FAILURE) and answers
	// false. Input goes the real way: queued on the window, dispatched by its event pass to the input
	// recorder and the scene manager in the next frame. Only one driver may run per process (the game
	// keeps process-wide singletons); each scenario is its own test and CTest gives it its own process.
	// The fatal path ends the process with _exit(1): test it in a child (EXPECT_EXIT around start()).
	class GameDriver
	{
	public:
		static constexpr float frameTime = 1.0f / 60.0f;
		static constexpr int defaultFrameLimit = 1200;

		explicit GameDriver(const Options& options = Options());
		// Shuts the game down when it still runs, comes back to the previous working folder and
		// environment and removes the temporary folders (kept when OLVENA_KEEP_RUN is set).
		~GameDriver();
		GameDriver(const GameDriver&) = delete;
		GameDriver& operator=(const GameDriver&) = delete;

		// The temporary run folder (the working folder while the driver lives) and the per-user folder
		// ("log.txt", "profile.cfg", "save/" …), absolute; both exist before start, so a test can
		// change data or plant a profile first.
		const std::string& runFolder() const { return this->runPath; }
		std::string userFolder() const;
		const std::string& runtimeFolder() const { return this->runtimePath; }

		// The program's start-up hook; false (with a failure) when it opened no window.
		bool start();
		// Advances frames; false once the game has ended (the main loop would have stopped).
		bool step(int frames = 1);
		// Frames until the condition holds (checked before each frame); what names it in the failure.
		bool waitUntil(const std::function<bool()>& condition, const std::string& what, int frameLimit = defaultFrameLimit);
		// The scene manager's current scene has that name, is running and no switch is pending.
		bool waitForScene(const std::string& name, int frameLimit = defaultFrameLimit);
		// The named overlay (e.g. "menu/overlay/quit") is visible and done animating in, so it takes input.
		bool waitForOverlay(const std::string& name, int frameLimit = defaultFrameLimit);
		// The object of the dataset is visible with all its parents.
		bool waitForObject(const std::string& dataset, const std::string& object, int frameLimit = defaultFrameLimit);

		// The object, or null: datasets are found by their own name, or by the name of the scene, overlay,
		// dialog or menu that owns them ("menu/overlay/quit").
		vessaui::Object* findObject(const std::string& dataset, const std::string& object) const;
		// The object's derived centre in view units, where a click aims.
		mvec2 objectCentre(const std::string& dataset, const std::string& object) const;
		// The scene manager's current scene name; "" before one runs.
		std::string sceneName() const;
		bool isOverlayVisible(const std::string& name) const;
		// Visible and not animating.
		bool isOverlayShown(const std::string& name) const;

		// The object is visible, has stood still for a few frames (a panel sliding in moves it) and the
		// menu that owns it takes input.
		bool waitForStill(const std::string& dataset, const std::string& object, int frameLimit = defaultFrameLimit);
		// Left button down and up at the object's derived centre, queued for the next frame, once the
		// object is visible and the menu that owns it has stopped animating (frames up to the limit).
		// Runs the click's frame and one more, so the click has been handled.
		bool click(const std::string& dataset, const std::string& object, int frameLimit = defaultFrameLimit);
		// The same at a point in view (viewport) units, e.g. a map object's rectangle centre found with
		// System::convertScreenRectToView.
		void clickAt(const mvec2& viewPoint);
		// A map object of the running level (a station, a guest, the register) clicked where it is
		// drawn: pressed in one frame, released in the next (the map's selection takes them as two
		// steps), then two more frames. By id it waits (frames up to the limit) for the object to exist.
		bool clickMapObject(const std::string& id, int frameLimit = defaultFrameLimit);
		bool clickMapObject(tarvos::game::MapObject* object);
		// The centre of the map object's hit rectangle, in view units.
		static mvec2 mapObjectCentre(tarvos::game::MapObject* object);
		// Window pixels of a view point, as the input recorder maps them back.
		mvec2 viewToWindow(const mvec2& viewPoint) const;
		// Pressed in one frame and released in the next at a view point (the map's selection takes them as
		// two steps), then two more frames.
		void clickMapAt(const mvec2& viewPoint);
		// The same with no motion event before the press: a pointer moved and pressed at once, as a quick
		// player's is (the press and the release carry the position).
		void pressAt(const mvec2& viewPoint);
		// Raw input as the window's back-end reports it, queued for the next frame: a mouse event at window
		// pixels (for Scroll the amounts), a key event. For what the steps here do not make: a drag, a wheel.
		void queueMouse(const vessa::Window::MouseInputEvent::Type& type, const mvec2& pixel, const vessa::Key& key = vessa::Key::None);
		void queueKey(const vessa::Window::KeyInputEvent::Type& type, const vessa::Key& key, uint32_t charCode = 0);
		// Character events for each character (UTF-8), then one frame.
		void typeText(const std::string& text);
		// Key down and up, then one frame.
		void pressKey(const vessa::Key& key);
		// The window's quit request (what closing the window sends), answered in the game's way: the quit
		// overlay, whose dataset the first frame loads (so run a frame or two after start first).
		void requestQuit();

		// The next frame's picture, taken before it is presented; null when the back-end cannot.
		std::unique_ptr<vessa::Image> screenshot();

		// The player's way out: the quit request, "button_yes" of "menu/overlay/quit", then finish.
		int quitThroughOverlay(int frameLimit = defaultFrameLimit);
		// The program's own main (vessa::main) from here on: its main loop on the wall clock with the
		// program's time steps and its handling of the session's signals, then the shut-down hook. What it
		// returns, the program's exit code; -1 when the game does not run. started runs where main runs the
		// start-up hook: the signals are main's from then on.
		int runMainLoop(const std::function<void()>& started = nullptr);
		// Frames until the game ends by itself (failure after the limit), then the shut-down hook.
		// The run's exit code: 0 as the program returns it; -1 when it did not end.
		int finish(int frameLimit = defaultFrameLimit);
		bool isRunning() const { return this->running; }
		int frameCount() const { return this->frames; }
		int framesPerSecond() const { return this->options.framesPerSecond; }
		// Frames of this run in that many seconds of game time, at least one.
		int framesIn(float seconds) const;

		// The log as the game wrote it: the segments while it runs, the joined "log.txt" after finish.
		std::string log() const;
		std::vector<std::string> logLines() const;
		// Index of the first log line at or after from that contains text; -1 when none.
		int findLogLine(const std::string& text, int from = 0) const;
		// The log's WARNING and ERROR lines that neither the options allow nor the known-faults list
		// holds, each distinct line once, after a "the log cannot be read whole: ..." entry for each loss.
		// The shut-down fails the test once for each of them; a run that must not end in the test's
		// process (a child that leaves with _exit) asks itself.
		std::vector<std::string> unexpectedLogLines() const;
		// The same of another log (one the run moved elsewhere), judged by this run's options.
		std::vector<std::string> unexpectedLogLines(const LogText& log) const;
		// Those the known-faults list holds, each distinct line once.
		std::vector<std::string> knownFaultLogLines() const;
		// The log written under that file name: the joined file, else its segments so far, read while no
		// line is being written.
		static LogText readLog(const std::string& path);
		// A WARNING or ERROR line of the log ("[tag] WARNING: ...").
		static bool isWarningOrError(const std::string& line);
		std::string profileCfg() const;
		// A file of the per-user folder; "" when missing.
		std::string userFile(const std::string& relative) const;

		// Path of the staged tree this copies (build/<tree>/run).
		static std::string stagedRunFolder();

	protected:
		Options options;
		std::string previousFolder;
		std::string tempRoot;
		std::string runPath;
		std::string dataHomePath;
		std::string runtimePath;
		std::vector<std::pair<std::string, std::string>> savedEnvironment;
		bool started = false;
		bool running = false;
		bool destroyed = false;
		int frames = 0;
		// The window's time step limit as the start-up left it; the driver's steps need none.
		float programTimeDeltaMaxLimit = 0.0f;
		bool screenshotPending = false;
		// The log had fallen back to standard error by the shut-down, which forgets it.
		bool logFellBack = false;
		std::unique_ptr<vessa::Image> lastScreenshot;

		void _writeLocalConfig();
		void _setEnvironment(const std::string& name, const std::string& value, bool overwrite);
		void _frame();
		void _shutDown();
		void _checkLog();
	};

	// One step of a scenario: what it does (for the failure message) and the action; false stops the
	// scenario.
	struct Step
	{
		std::string what;
		std::function<bool(GameDriver&)> action;
	};

	// Runs the steps in order; a failing step fails the test with its index and description.
	bool play(GameDriver& game, const std::vector<Step>& steps);

	// Step makers for scenario tables.
	Step scene(const std::string& name, int frameLimit = GameDriver::defaultFrameLimit);
	Step overlay(const std::string& name, int frameLimit = GameDriver::defaultFrameLimit);
	Step object(const std::string& dataset, const std::string& name, int frameLimit = GameDriver::defaultFrameLimit);
	Step click(const std::string& dataset, const std::string& name, int frameLimit = GameDriver::defaultFrameLimit);
	Step clickAt(const mvec2& viewPoint);
	Step clickMapObject(const std::string& id, int frameLimit = GameDriver::defaultFrameLimit);
	Step type(const std::string& text);
	Step press(const vessa::Key& key);
	Step frames(int count);
	Step quit();
	Step check(const std::string& what, const std::function<bool(GameDriver&)>& condition);
} // namespace driver
