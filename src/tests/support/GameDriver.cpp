/*
 * Runs the real game inside the test's process, one frame at a time. Construction makes a private
 * copy of the staged folder and points the environment and the current folder at it; start() then
 * initialises the application. Waits, clicks and keys advance the game through _frame(), which
 * uses a fixed time step, so a test does not depend on the machine's speed. finish(),
 * runMainLoop() or the destructor lead to _shutDown(), which destroys the application and then
 * judges its log. The Step functions at the end wrap the same methods as data for play().
 */
#include "support/GameDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Shell/Application.h"
#include "Shell/Global.h"
#include "Shell/System.h"
#include "System/ViewCoordinates.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "kelda/GameState.h"
#include "support/BackendEvents.h"
#include "support/KeepGlLoaded.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "vantor/Context.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/menu/Overlay.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Platform.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/RenderSystem.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace fs = std::filesystem;

namespace driver
{
	namespace
	{
		// Both names form the path in userFolder(). They must match the folder the game writes to,
		// or the log and the player's files are not found.
		const char* const makerName = "Korvanta Games";
		const char* const productName = "Olvena Kitchen";

		// Takes every draw: the frame is cleared and presented, nothing is rasterised.
		class DrawNothing : public vessa::RenderInterceptor
		{
		public:
			bool render(const vessa::RenderOperation&, const vessa::ColoredTexturedVertex*, int) override { return true; }
			bool render(const vessa::RenderOperation&, const vessa::ColoredVertex*, int) override { return true; }
			bool render(const vessa::RenderOperation&, const vessa::TexturedVertex*, int, const vessa::Color&) override { return true; }
			bool render(const vessa::RenderOperation&, const vessa::PlainVertex*, int, const vessa::Color&) override { return true; }
			bool drawRect(const mrect&, const vessa::Color&) override { return true; }
			bool drawFilledRect(const mrect&, const vessa::Color&) override { return true; }
		};

		std::string readWhole(const fs::path& path)
		{
			std::ifstream stream(path, std::ios::binary);
			if (!stream)
			{
				return "";
			}
			std::stringstream result;
			result << stream.rdbuf();
			return result.str();
		}

		// A final line break adds no empty line: "a", break, "b", break gives two lines, and so
		// does the same text without the last break.
		std::vector<std::string> splitLines(const std::string& text)
		{
			std::vector<std::string> result;
			std::stringstream stream(text);
			std::string line;
			while (std::getline(stream, line))
			{
				result.push_back(line);
			}
			return result;
		}

		// Code points of UTF-8 text; a broken sequence gives its bytes one by one.
		std::vector<uint32_t> codePoints(const std::string& text)
		{
			std::vector<uint32_t> result;
			for (size_t i = 0; i < text.size();)
			{
				unsigned char lead = (unsigned char)text[i];
				// The top bits of the first byte give the length. For the bytes C3 A9 it is 2: the
				// mask 0x7F >> 2 leaves 3, and 3 shifted by 6 with 0x29 added gives E9.
				int length = (lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1);
				// A sequence cut off by the end of the text is read as a single byte, so the loop
				// below never reads past the end.
				if (i + length > text.size())
				{
					length = 1;
				}
				uint32_t code = (length == 1 ? lead : lead & (0x7F >> length));
				for (int k = 1; k < length; ++k)
				{
					code = (code << 6) | ((unsigned char)text[i + k] & 0x3F);
				}
				result.push_back(code);
				i += length;
			}
			return result;
		}

		// Every context the scene manager holds, each followed by its menus.
		darray<vantor::Context*> allContexts()
		{
			darray<vantor::Context*> result;
			if (vantor::sceneManager == nullptr)
			{
				return result;
			}
			for (vantor::Context* context : vantor::sceneManager->getContexts())
			{
				if (context != nullptr)
				{
					result.add(context);
					result.add(context->getAllMenus());
				}
			}
			return result;
		}

		// Matches a context by its own name or its root's name. Contexts without a dataset are
		// passed over, and the first match wins.
		vessaui::Dataset* contextDataset(const std::string& name)
		{
			for (vantor::Context* each : allContexts())
			{
				if (each->getDataset() != nullptr && (each->getName() == name.c_str() || each->getRootName() == name.c_str()))
				{
					return each->getDataset();
				}
			}
			return nullptr;
		}

		// Two datasets may hold objects of the same name, so the pointer is compared as well.
		// Gives null when no context's dataset holds this very object.
		vantor::Context* owningContext(vessaui::Object* object)
		{
			for (vantor::Context* each : allContexts())
			{
				vessaui::Dataset* dataset = each->getDataset();
				if (dataset != nullptr && dataset->hasObject(object->getName()) && dataset->getObject(object->getName()) == object)
				{
					return each;
				}
			}
			return nullptr;
		}

		// The log's file state, which the driver reads and ends.
		class LogFile : public dorvik::Log
		{
		public:
			// The log keeps its file name after the shut-down: a later line would make the per-user folder
			// again inside the removed run. Lines after the driver's run go to the console only.
			static void turnOff()
			{
				// Other threads may be logging, so the fields change together under the log's own
				// mutex.
				dorvik::Mutex::ScopeLock lock(&_getMutex());
				filename = "";
				filenameExtension = "";
				segmentIndex = 0;
				fileFallback = false;
			}

			static dorvik::Mutex& mutex() { return _getMutex(); }
			// Under the mutex.
			static bool fellBack() { return fileFallback; }
			// The last segment's index while the log of that file is written, else -1; under the mutex.
			static int liveLastSegment(const fs::path& path)
			{
				// Both paths are normalised, so that a/./b and a/b count as the same file. An
				// empty file name means that no log file is being written.
				return (!filename.empty() && fs::path(filename.c_str()).lexically_normal() == path.lexically_normal() ? segmentIndex : -1);
			}
		};

		const char* const fellBackLoss = "the log fell back to standard error";
	} // namespace

	std::string GameDriver::stagedRunFolder()
	{
		// The path is a macro, fixed when the tests are compiled.
		return OLVENA_RUN_DIR;
	}

	// The order matters: the copy comes first, then the config made from it, the environment, and
	// last the current folder. If no temporary folder can be made, tempRoot stays empty and the
	// destructor has nothing to remove.
	GameDriver::GameDriver(const Options& options) : options(options)
	{
		support::keepGlLoaded();
		this->previousFolder = fs::current_path().string();
		// mkdtemp replaces the X letters in place, so it needs a writable string, which afterwards
		// holds the real path.
		std::string pattern = (fs::temp_directory_path() / "olvena-driver-XXXXXX").string();
		if (::mkdtemp(pattern.data()) == nullptr)
		{
			ADD_FAILURE() << "cannot make a temporary folder";
			return;
		}
		this->tempRoot = pattern;
		this->runPath = this->tempRoot + "/run";
		this->dataHomePath = this->tempRoot + "/data";
		this->runtimePath = this->tempRoot + "/runtime";
		// Tests running beside this one keep scratch folders ("olvena-test-*") in the staged folder that come
		// and go while it is copied: only the staged tree itself is copied.
		fs::create_directories(this->runPath);
		for (const fs::directory_entry& entry : fs::directory_iterator(stagedRunFolder()))
		{
			// rfind with position 0 compares only the start of the name.
			if (entry.path().filename().string().rfind("olvena-test-", 0) != 0)
			{
				fs::copy(entry.path(), fs::path(this->runPath) / entry.path().filename(), fs::copy_options::recursive);
			}
		}
		fs::create_directories(this->dataHomePath);
		fs::create_directories(this->runtimePath);
		// The XDG rules ask for a runtime folder that only its owner can enter.
		fs::permissions(this->runtimePath, fs::perms::owner_all, fs::perm_options::replace);
		this->_writeLocalConfig();
		// The two XDG folders are overwritten whatever they were, to keep the run out of the
		// user's real ones. The SDL drivers below are only defaults: a value the caller has set
		// stays.
		this->_setEnvironment("XDG_DATA_HOME", this->dataHomePath, true);
		this->_setEnvironment("XDG_RUNTIME_DIR", this->runtimePath, true);
		if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
		{
			this->_setEnvironment("SDL_VIDEODRIVER", "offscreen", false);
		}
		this->_setEnvironment("SDL_AUDIODRIVER", "dummy", false);
		const char* video = std::getenv("SDL_VIDEODRIVER");
		// Read back from the environment, so the rule is added also when the caller chose the
		// off-screen driver.
		if (video != nullptr && std::string(video) == "offscreen")
		{
			this->options.allowedLogLines.push_back({"[vessa] WARNING: Could not create cursor: data/cursor.cur, Cursors are not currently supported",
			                                         "SDL's off-screen video driver has no cursors"});
		}
		// From here on relative paths resolve inside the copy.
		fs::current_path(this->runPath);
	}

	// The game shuts down first, while its folder and environment are still in place. The
	// temporary folder goes last, after the process has left it.
	GameDriver::~GameDriver()
	{
		if (this->started && !this->destroyed)
		{
			this->_shutDown();
		}
		// The error_code overloads report instead of throwing, and an exception leaving a
		// destructor would end the process.
		std::error_code ignored;
		fs::current_path(this->previousFolder, ignored);
		// Undone in reverse, so a variable that was set twice ends with its oldest value.
		for (auto it = this->savedEnvironment.rbegin(); it != this->savedEnvironment.rend(); ++it)
		{
			if (it->second == "\x01")
			{
				::unsetenv(it->first.c_str());
			}
			else
			{
				::setenv(it->first.c_str(), it->second.c_str(), 1);
			}
		}
		// With OLVENA_KEEP_RUN set, whatever its value, the run stays on disk for inspection.
		if (!this->tempRoot.empty() && std::getenv("OLVENA_KEEP_RUN") == nullptr)
		{
			fs::remove_all(this->tempRoot, ignored);
		}
	}

	// Sets a variable and remembers what it replaced. Without overwrite an existing variable, even
	// an empty one, keeps its value and nothing is remembered.
	void GameDriver::_setEnvironment(const std::string& name, const std::string& value, bool overwrite)
	{
		const char* previous = std::getenv(name.c_str());
		if (previous != nullptr && !overwrite)
		{
			return;
		}
		// "\x01" marks a variable that was not set.
		this->savedEnvironment.emplace_back(name, previous != nullptr ? std::string(previous) : std::string("\x01"));
		::setenv(name.c_str(), value.c_str(), 1);
	}

	// Writes cfg/local.cfg as a copy of the default config with the options' entries in the
	// [System] section. An entry whose key is already there replaces that line; the rest are added
	// at the section's end.
	void GameDriver::_writeLocalConfig()
	{
		std::vector<std::string> lines = splitLines(readWhole(this->runPath + "/cfg/default.cfg"));
		std::vector<std::pair<std::string, std::string>> pending = this->options.config;
		// The log check reads the log file.
		if (std::none_of(pending.begin(), pending.end(), [](const auto& entry) { return entry.first == "DebugLogging"; }))
		{
			pending.emplace_back("DebugLogging", "1");
		}
		bool inSystem = false;
		// The line count also means "no end found yet", so when [System] is the last section the
		// new lines go to the end of the file.
		size_t systemEnd = lines.size();
		for (size_t i = 0; i < lines.size(); ++i)
		{
			const std::string& line = lines[i];
			if (!line.empty() && line[0] == '[')
			{
				// The first header after [System] closes it.
				if (inSystem && systemEnd == lines.size())
				{
					systemEnd = i;
				}
				inSystem = (line == "[System]");
				continue;
			}
			if (!inSystem)
			{
				continue;
			}
			for (auto it = pending.begin(); it != pending.end(); ++it)
			{
				// The colon is compared too, so the key "Width" does not match a line
				// "WidthMax:1".
				if (line.compare(0, it->first.size() + 1, it->first + ":") == 0)
				{
					lines[i] = it->first + ":" + it->second;
					// An entry that was used must not be added again below. The erase makes the
					// iterator invalid, so the loop has to stop here.
					pending.erase(it);
					break;
				}
			}
		}
		std::vector<std::string> added;
		for (const auto& entry : pending)
		{
			added.push_back(entry.first + ":" + entry.second);
		}
		// Inserted only after the scan, so the indexes used in it stay right.
		lines.insert(lines.begin() + (long)systemEnd, added.begin(), added.end());
		std::ofstream out(this->runPath + "/cfg/local.cfg", std::ios::binary | std::ios::trunc);
		for (const std::string& line : lines)
		{
			out << line << "\n";
		}
	}

	std::string GameDriver::userFolder() const
	{
		return this->dataHomePath + "/" + makerName + "/" + productName;
	}

	// Works once per driver. A failure after applicationInit leaves destroyed false, so the
	// destructor still shuts down what was set up.
	bool GameDriver::start()
	{
		if (this->started)
		{
			ADD_FAILURE() << "the game was started twice";
			return false;
		}
		this->started = true;
		if (this->options.singleInstance && !vessa::checkSingleInstance("olvena", this->runPath + "/olvena", System::prepareUserFolder()))
		{
			ADD_FAILURE() << "another instance holds the lock";
			// Nothing was started, so there is nothing to shut down.
			this->destroyed = true;
			return false;
		}
		// Without the single-instance option the folder is treated as locked, though no lock was
		// asked for. This and the seed are set before applicationInit, so the start-up already
		// runs with them.
		System::userFolderLocked = (!this->options.singleInstance || vessa::holdsSingleInstance());
		System::fixedRandomSeed = this->options.seed;
		// The start-up half of vessa::main; the frames are this driver's.
		applicationInit(darray<dstr>{"olvena"});
		if (vessa::window == nullptr || vessa::renderSystem == nullptr || !vessa::window->isCreated())
		{
			ADD_FAILURE() << "the game opened no window";
			return false;
		}
		// The driver's steps are the only clock.
		this->programTimeDeltaMaxLimit = vessa::window->getTimeDeltaMaxLimit();
		vessa::window->setTimeDeltaMaxLimit(0.0f);
		if (!this->options.drawing)
		{
			// The render system owns it from here.
			vessa::renderSystem->setRenderInterceptor(new DrawNothing());
		}
		this->running = true;
		return true;
	}

	// One turn of the main loop: finished textures, input, update, picture, present. Events are
	// checked before the update, so input queued beforehand can act in this frame.
	void GameDriver::_frame()
	{
		vessa::updateAsyncTextures();
		vessa::window->checkEvents();
		// At 60 frames per second each frame moves the game by 1/60 s, however long it really
		// takes. The lower bound of 1 prevents a division by zero.
		bool result = vessa::window->performUpdate(1.0f / (float)std::max(1, this->options.framesPerSecond));
		++this->frames;
		// Taken between the update and the present, since a back buffer need not keep its picture
		// once it has been presented.
		if (this->screenshotPending && vessa::renderSystem != nullptr)
		{
			this->screenshotPending = false;
			this->lastScreenshot.reset(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		}
		// A failed frame is still presented, as in the main loop.
		vessa::UpdateDelegate* update = vessa::window->getUpdateDelegate();
		if (update != nullptr)
		{
			update->onPresent();
		}
		// A false result from the update ends the run: step() and the waits run no more frames
		// after it.
		if (!result)
		{
			this->running = false;
		}
	}

	// Rounds to the nearest frame but gives at least one: at 60 frames per second 0.5 s is 30
	// frames, and 0.001 s is 1.
	int GameDriver::framesIn(float seconds) const
	{
		return std::max(1, (int)std::lround(seconds * (float)std::max(1, this->options.framesPerSecond)));
	}

	// Stops early when the game ends; the result tells whether it still runs.
	bool GameDriver::step(int count)
	{
		for (int i = 0; i < count && this->running; ++i)
		{
			this->_frame();
		}
		return this->running;
	}

	// The condition is tried before the first frame and again after the last: a limit of 120 means
	// at most 120 frames and 121 tries, and a limit of 0 only tests the present state.
	bool GameDriver::waitUntil(const std::function<bool()>& condition, const std::string& what, int frameLimit)
	{
		for (int i = 0; i <= frameLimit; ++i)
		{
			// Tried before the check for an ended game, so a condition met by the very last frame
			// still counts.
			if (condition())
			{
				return true;
			}
			if (!this->running)
			{
				ADD_FAILURE() << "the game ended while waiting for " << what;
				return false;
			}
			if (i < frameLimit)
			{
				this->_frame();
			}
		}
		ADD_FAILURE() << "no " << what << " within " << frameLimit << " frames (scene: \"" << this->sceneName() << "\")";
		return false;
	}

	std::string GameDriver::sceneName() const
	{
		if (vantor::sceneManager == nullptr)
		{
			return "";
		}
		return vantor::sceneManager->getSceneName().c_str();
	}

	bool GameDriver::isOverlayVisible(const std::string& name) const
	{
		if (vantor::sceneManager == nullptr)
		{
			return false;
		}
		vantor::menu::Overlay* overlay = vantor::sceneManager->findOverlay(name.c_str());
		return (overlay != nullptr && overlay->isVisible());
	}

	// Stricter than isOverlayVisible(): an overlay that still waits for its animation does not
	// count.
	bool GameDriver::isOverlayShown(const std::string& name) const
	{
		vantor::menu::Overlay* overlay = (vantor::sceneManager != nullptr ? vantor::sceneManager->findOverlay(name.c_str()) : nullptr);
		return (overlay != nullptr && overlay->isVisible() && !overlay->isWaitingAnimation());
	}

	// The name alone is not enough, as it may match while the scene is still being set up. The
	// scene must run, with no next scene pending and no loading thread at work.
	bool GameDriver::waitForScene(const std::string& name, int frameLimit)
	{
		return this->waitUntil(
		    [&]()
		    {
			    vantor::SceneManager* scenes = vantor::sceneManager;
			    return (scenes != nullptr && this->sceneName() == name && scenes->getScene() != nullptr && scenes->getScene()->running &&
			            scenes->getNextScene() == nullptr && !scenes->settingUpScene && !scenes->isLoadingThreadRunning());
		    },
		    "scene \"" + name + "\"", frameLimit);
	}

	bool GameDriver::waitForOverlay(const std::string& name, int frameLimit)
	{
		return this->waitUntil([&]() { return this->isOverlayShown(name); }, "overlay \"" + name + "\"", frameLimit);
	}

	// Visibility alone ends this wait. A click needs more, which waitForStill() checks.
	bool GameDriver::waitForObject(const std::string& dataset, const std::string& object, int frameLimit)
	{
		return this->waitUntil(
		    [&]()
		    {
			    vessaui::Object* found = this->findObject(dataset, object);
			    return (found != nullptr && found->isDerivedVisible());
		    },
		    "visible object \"" + dataset + ":" + object + "\"", frameLimit);
	}

	// Looks through the loaded datasets first and then through the contexts, so a menu is also
	// found by its context's name. Gives null when the dataset or the object is missing. The waits
	// call it again for each try instead of keeping the pointer over a frame.
	vessaui::Object* GameDriver::findObject(const std::string& dataset, const std::string& object) const
	{
		vessaui::Dataset* found = nullptr;
		for (vessaui::Dataset* each : vessaui::getDatasets())
		{
			if (each->getName() == dataset.c_str())
			{
				found = each;
				break;
			}
		}
		if (found == nullptr)
		{
			found = contextDataset(dataset);
		}
		if (found == nullptr || !found->hasObject(object.c_str()))
		{
			return nullptr;
		}
		return found->getObject(object.c_str());
	}

	// Adds the viewport's offset and scales to window pixels. With a viewport of 1820 x 1024 at
	// the origin and a window of 1280 x 720, the view point (910, 512) becomes about (640.35,
	// 360.35).
	mvec2 GameDriver::viewToWindow(const mvec2& viewPoint) const
	{
		mrect viewport = vessaui::getViewport();
		float width = (float)vessa::window->getWidth();
		float height = (float)vessa::window->getHeight();
		// An empty viewport would divide by zero; the point is then returned unscaled.
		if (viewport.w <= 0.0f || viewport.h <= 0.0f)
		{
			return viewPoint;
		}
		// The recorder truncates window * view / window size: aim at the middle of the view unit.
		return mvec2((viewPoint.x + viewport.x + 0.5f) * width / viewport.w, (viewPoint.y + viewport.y + 0.5f) * height / viewport.h);
	}

	// Waits until the object is visible, has kept its corners over three comparisons in a row and
	// its context takes input. The captured corners and counter carry over from frame to frame.
	bool GameDriver::waitForStill(const std::string& dataset, const std::string& object, int frameLimit)
	{
		// Endless animations, such as a glow, do not hold it: only the object's own corners count.
		darray<mvec2> lastCorners;
		int stillFrames = 0;
		return this->waitUntil(
		    [&]()
		    {
			    vessaui::Object* each = this->findObject(dataset, object);
			    if (each == nullptr || !each->isDerivedVisible())
			    {
				    stillFrames = 0;
				    return false;
			    }
			    darray<mvec2> corners = each->getDerivedCorners();
			    // At first sight the corners are compared with an empty list, so the count starts
			    // at 0. Any movement sets it back to 0.
			    stillFrames = (corners == lastCorners ? stillFrames + 1 : 0);
			    lastCorners = corners;
			    vantor::Context* owner = owningContext(each);
			    // An object that belongs to no context has no input flag to wait for.
			    return (stillFrames >= 3 && (owner == nullptr || owner->inputAllowed));
		    },
		    "clickable object \"" + dataset + ":" + object + "\"", frameLimit);
	}

	// True means that the click was sent, not that the game reacted to it; a test has to wait for
	// the effect.
	bool GameDriver::click(const std::string& dataset, const std::string& object, int frameLimit)
	{
		// Clicked as a player would: once the owning menu takes input and the object has stood still for a
		// few frames (a panel sliding in moves it).
		if (!this->waitForStill(dataset, object, frameLimit))
		{
			return false;
		}
		this->clickAt(this->objectCentre(dataset, object));
		return true;
	}

	// The mean of the derived corners, which also holds for a turned object: (0, 0), (10, 0), (10,
	// 4) and (0, 4) give (5, 2).
	mvec2 GameDriver::objectCentre(const std::string& dataset, const std::string& object) const
	{
		vessaui::Object* found = this->findObject(dataset, object);
		if (found == nullptr)
		{
			ADD_FAILURE() << "no object \"" << dataset << ":" << object << "\"";
			return mvec2();
		}
		darray<mvec2> corners = found->getDerivedCorners();
		mvec2 centre;
		for (const mvec2& corner : corners)
		{
			centre += corner;
		}
		// An object without corners would divide by zero.
		if (corners.size() > 0)
		{
			centre /= (float)corners.size();
		}
		return centre;
	}

	// Only queues the event; the caller has to step() before the game can take it up.
	void GameDriver::queueMouse(const vessa::Window::MouseInputEvent::Type& type, const mvec2& pixel, const vessa::Key& key)
	{
		support::queueMouseEvent(*vessa::window, type, pixel, key);
	}

	void GameDriver::queueKey(const vessa::Window::KeyInputEvent::Type& type, const vessa::Key& key, uint32_t charCode)
	{
		support::queueKeyEvent(*vessa::window, type, key, charCode);
	}

	// The move goes first, so that the game knows what lies under the pointer when the button goes
	// down. All three events are queued before the first of the two frames.
	void GameDriver::clickAt(const mvec2& viewPoint)
	{
		mvec2 pixel = this->viewToWindow(viewPoint);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Move, pixel);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		this->step(2);
	}

	// Unlike clickAt(), this runs a frame between the press and the release, so the map gets an
	// update with the button held.
	void GameDriver::clickMapAt(const mvec2& viewPoint)
	{
		const mvec2 pixel = this->viewToWindow(viewPoint);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Move, pixel);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		this->step(1);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		this->step(2);
	}

	// Sends no move before the press: until then the game knows only the pointer's earlier
	// position. Otherwise the same as clickMapAt().
	void GameDriver::pressAt(const mvec2& viewPoint)
	{
		const mvec2 pixel = this->viewToWindow(viewPoint);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		this->step(1);
		this->queueMouse(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		this->step(2);
	}

	// Converts the object's map rectangle to the view through its layer, then takes the middle: x
	// 100 with a width of 40 gives 120.
	mvec2 GameDriver::mapObjectCentre(tarvos::game::MapObject* object)
	{
		const ludra::Position2 topLeft = object->getMapPositionTopLeft();
		const ludra::Position2 size = object->getMapSize();
		const mrect rect =
		    System::convertScreenRectToView(object->mapLayer, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
		return mvec2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
	}

	namespace
	{
		// Gives null at each missing link: no game state, no map or no object of that id. This
		// lets a wait call it before a level is up.
		tarvos::game::MapObject* runningMapObject(const std::string& id)
		{
			kelda::GameState* state = kelda::currentGameState();
			tarvos::game::Map* map = (state != nullptr ? state->map : nullptr);
			return (map != nullptr ? map->getMapObject(id.c_str()) : nullptr);
		}
	} // namespace

	bool GameDriver::clickMapObject(const std::string& id, int frameLimit)
	{
		if (!this->waitUntil([&]() { return runningMapObject(id) != nullptr; }, "map object \"" + id + "\"", frameLimit))
		{
			return false;
		}
		// No frame runs between the wait and this second lookup, so it finds what the condition
		// found.
		return this->clickMapObject(runningMapObject(id));
	}

	// Clicks at once, without waiting for the object to stand still.
	bool GameDriver::clickMapObject(tarvos::game::MapObject* object)
	{
		if (object == nullptr)
		{
			ADD_FAILURE() << "no such map object";
			return false;
		}
		this->clickMapAt(mapObjectCentre(object));
		return true;
	}

	// Each code point goes in as a key press that carries a character but no key, with no release.
	// The whole text is queued for a single frame.
	void GameDriver::typeText(const std::string& text)
	{
		for (uint32_t code : codePoints(text))
		{
			this->queueKey(vessa::Window::KeyInputEvent::Type::Down, vessa::Key::None, code);
		}
		this->step(1);
	}

	// The press and the release arrive in the same frame, so this cannot stand for a key that is
	// held.
	void GameDriver::pressKey(const vessa::Key& key)
	{
		this->queueKey(vessa::Window::KeyInputEvent::Type::Down, key);
		this->queueKey(vessa::Window::KeyInputEvent::Type::Up, key);
		this->step(1);
	}

	// Only passes on the request. quitThroughOverlay() still has to answer the overlay before the
	// game ends.
	void GameDriver::requestQuit()
	{
		if (vessa::window != nullptr)
		{
			support::handleQuitRequest(*vessa::window, true);
		}
	}

	// The picture is taken inside _frame(), so this costs one frame of game time. When the game no
	// longer runs, no frame is made and the result is null.
	std::unique_ptr<vessa::Image> GameDriver::screenshot()
	{
		this->screenshotPending = true;
		this->step(1);
		// Cleared in case no frame ran, or the request would be served by some later frame.
		this->screenshotPending = false;
		return std::move(this->lastScreenshot);
	}

	// The flags change first, so the destructor does not shut down a second time. The log is
	// judged last, so lines written during the shut-down count too.
	void GameDriver::_shutDown()
	{
		this->destroyed = true;
		this->running = false;
		applicationDestroy();
		{
			// Must be read before turnOff(), which clears the flag.
			dorvik::Mutex::ScopeLock lock(&LogFile::mutex());
			this->logFellBack = LogFile::fellBack();
		}
		LogFile::turnOff();
		if (this->options.singleInstance)
		{
			vessa::closeSingleInstance();
		}
		this->_checkLog();
	}

	// Matches lines such as "[vessa] WARNING: text". Only what follows the first closing bracket
	// and space is looked at, so the word WARNING further inside a message does not count.
	bool GameDriver::isWarningOrError(const std::string& line)
	{
		if (line.empty() || line[0] != '[')
		{
			return false;
		}
		size_t end = line.find("] ");
		if (end == std::string::npos)
		{
			return false;
		}
		// 9 and 7 are the lengths of the two words with their colon and space. The start is never
		// past the end of the line, because the bracket and space were found.
		return (line.compare(end + 2, 9, "WARNING: ") == 0 || line.compare(end + 2, 7, "ERROR: ") == 0);
	}

	namespace
	{
		// Allowed lines pass silently, known ones are printed without failing, and unexpected ones
		// fail the test.
		enum class LineVerdict
		{
			Allowed,
			Known,
			Unexpected
		};

		// The driver's own rules come first, so a line that is both allowed and a known fault is
		// not reported as a fault.
		LineVerdict judgeLine(const std::string& line, const std::vector<AllowedLogLine>& allowed)
		{
			for (const AllowedLogLine& each : allowed)
			{
				if (logLineMatches(each.text, line))
				{
					return LineVerdict::Allowed;
				}
			}
			return (findKnownFault("log", line) != nullptr ? LineVerdict::Known : LineVerdict::Unexpected);
		}

		// Keeps the order of first appearance. A warning that repeats every frame is reported
		// once.
		void addOnce(std::vector<std::string>& lines, const std::string& line)
		{
			if (std::find(lines.begin(), lines.end(), line) == lines.end())
			{
				lines.push_back(line);
			}
		}
	} // namespace

	std::vector<std::string> GameDriver::unexpectedLogLines() const
	{
		LogText log = readLog(this->userFolder() + "/log.txt");
		// After the shut-down the log's own flag is cleared, so the saved copy has to stand in for
		// it. While the game runs readLog() may have added the same loss already, hence the
		// search.
		if (this->logFellBack && std::find(log.losses.begin(), log.losses.end(), fellBackLoss) == log.losses.end())
		{
			log.losses.push_back(fellBackLoss);
		}
		return this->unexpectedLogLines(log);
	}

	std::vector<std::string> GameDriver::unexpectedLogLines(const LogText& log) const
	{
		std::vector<std::string> result;
		// A test that makes the log unwritable expects losses, so they are left out. The lines
		// that could be read are still judged.
		if (!this->options.logFileUnwritable)
		{
			for (const std::string& loss : log.losses)
			{
				addOnce(result, "the log cannot be read whole: " + loss);
			}
		}
		for (const std::string& line : splitLines(log.text))
		{
			if (isWarningOrError(line) && judgeLine(line, this->options.allowedLogLines) == LineVerdict::Unexpected)
			{
				addOnce(result, line);
			}
		}
		return result;
	}

	std::vector<std::string> GameDriver::knownFaultLogLines() const
	{
		std::vector<std::string> result;
		for (const std::string& line : this->logLines())
		{
			if (isWarningOrError(line) && judgeLine(line, this->options.allowedLogLines) == LineVerdict::Known)
			{
				addOnce(result, line);
			}
		}
		return result;
	}

	void GameDriver::_checkLog()
	{
		// The rules are checked themselves, so a bad one fails the test even if it matched no
		// line.
		for (const AllowedLogLine& each : this->options.allowedLogLines)
		{
			std::string problem = logRuleProblem(each.text);
			if (!problem.empty())
			{
				ADD_FAILURE() << "an allowed log line (" << each.reason << "): " << problem;
			}
		}
		for (const std::string& line : this->knownFaultLogLines())
		{
			// Not null: the list holds only lines for which this same lookup found a fault.
			const KnownFault* fault = findKnownFault("log", line);
			std::printf("known fault (%s), not failed: %s\n", fault->fault, line.c_str());
		}
		for (const std::string& line : this->unexpectedLogLines())
		{
			// Losses are in the same list but do not start with a bracket, which tells them from
			// log lines.
			if (isWarningOrError(line))
			{
				ADD_FAILURE() << "the log has a WARNING or ERROR line: " << line;
			}
			else
			{
				ADD_FAILURE() << line;
			}
		}
	}

	// The limit counts twice: once for the wait for the button and once for the end of the game.
	// If the button cannot be clicked, the game is left running for the destructor to shut down.
	int GameDriver::quitThroughOverlay(int frameLimit)
	{
		if (!this->running)
		{
			ADD_FAILURE() << "the game does not run";
			return -1;
		}
		this->requestQuit();
		if (!this->click("menu/overlay/quit", "button_yes", frameLimit))
		{
			return -1;
		}
		return this->finish(frameLimit);
	}

	// Hands a started game to the real main loop instead of the driver's frames. The shut-down and
	// the log check happen inside the call, so afterwards the driver is finished.
	int GameDriver::runMainLoop(const std::function<void()>& started)
	{
		if (!this->running)
		{
			ADD_FAILURE() << "the main loop without a running game";
			return -1;
		}
		// vessa::main takes plain functions.
		static GameDriver* current = nullptr;
		// A lambda that captures nothing can become a plain function pointer, so the driver and
		// the callback are passed through these statics. They hold one main loop at a time.
		static const std::function<void()>* whenStarted = nullptr;
		current = this;
		whenStarted = &started;
		// The real clock drives the game from here, so the limit from before start() applies
		// again.
		vessa::window->setTimeDeltaMaxLimit(this->programTimeDeltaMaxLimit);
		int code = vessa::main(
		    0, nullptr,
		    [](const darray<dstr>&)
		    {
			    // The function may be empty, but the pointer to it is set for the whole call.
			    if (*whenStarted)
			    {
				    (*whenStarted)();
			    }
		    },
		    []() { current->_shutDown(); });
		current = nullptr;
		whenStarted = nullptr;
		return code;
	}

	// Lets the game run until it ends by itself and shuts it down in either case. Gives 0 only
	// when it ended within the limit.
	int GameDriver::finish(int frameLimit)
	{
		if (!this->started || this->destroyed)
		{
			ADD_FAILURE() << "finish without a running game";
			return -1;
		}
		for (int i = 0; i < frameLimit && this->running; ++i)
		{
			this->_frame();
		}
		// Taken before _shutDown(), which clears running.
		bool ended = !this->running;
		if (!ended)
		{
			ADD_FAILURE() << "the game did not end within " << frameLimit << " frames (scene: \"" << this->sceneName() << "\")";
		}
		this->_shutDown();
		return (ended ? 0 : -1);
	}

	namespace
	{
		// What readWhole cannot tell apart: a file that is missing or unreadable from an empty one.
		bool readFile(const fs::path& path, std::string& text)
		{
			std::ifstream stream(path, std::ios::binary);
			if (!stream)
			{
				return false;
			}
			std::stringstream result;
			result << stream.rdbuf();
			text = result.str();
			// An empty file is a success with empty text; only a real read error counts as a
			// failure.
			return !stream.bad();
		}

		// Index of a segment named "<digits>.<extension>", -1 for any other name, as the log names them.
		int segmentIndexOf(const std::string& name, const std::string& extension)
		{
			// The extension includes its dot: "12.txt" with ".txt" gives 12, while ".txt" alone
			// has no digits and gives -1.
			if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
			{
				return -1;
			}
			std::string digits = name.substr(0, name.size() - extension.size());
			// At most six digits keeps std::stoi within the range of an int.
			if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
			{
				return -1;
			}
			return std::stoi(digits);
		}

		// Each line is written with its end: text that stops inside a line lost the rest.
		void checkEnd(const std::string& text, const std::string& what, LogText& log)
		{
			if (!text.empty() && text.back() != '\n')
			{
				log.losses.push_back(what + " ends inside a line");
			}
		}
	} // namespace

	// Reads the log in either of its two forms: one joined file, or numbered segments in a folder
	// named after it with ".dlog" added. Whatever could not be read is listed in losses, so an
	// incomplete log does not pass for one without warnings. The mutex is held throughout, so no
	// line is written between two segments.
	LogText GameDriver::readLog(const std::string& path)
	{
		dorvik::Mutex::ScopeLock lock(&LogFile::mutex());
		LogText log;
		if (LogFile::fellBack())
		{
			log.losses.push_back(fellBackLoss);
		}
		const fs::path file(path);
		std::string joined;
		// A missing joined file is no loss yet, since the lines may still be in segments.
		if (fs::exists(file) && !readFile(file, joined))
		{
			log.losses.push_back("'" + path + "' cannot be read");
		}
		if (!joined.empty())
		{
			// The join marks a segment it did not find with this text instead of its lines.
			size_t gap = joined.find("\nLog segment file '");
			if (gap != std::string::npos)
			{
				size_t end = joined.find('\n', gap + 1);
				// Takes the marker's line without its line break, or all the rest when none
				// follows.
				log.losses.push_back(joined.substr(gap + 1, end == std::string::npos ? std::string::npos : end - gap - 1));
			}
			checkEnd(joined, "'" + path + "'", log);
			log.text = joined;
			return log;
		}
		const fs::path folder = file.parent_path() / (file.filename().string() + ".dlog");
		const std::string extension = file.extension().string();
		// Is -1 when the log is not writing this file, for instance after turnOff().
		const int live = LogFile::liveLastSegment(file);
		int last = live;
		std::error_code error;
		// With the error_code a missing folder gives an empty loop instead of an exception.
		for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
		{
			// The highest index on disk or in the running log sets the range, so gaps show: with
			// segments 0 and 2 present, 1 is reported as lost. With none at all, last stays -1 and
			// the next loop does nothing.
			last = std::max(last, segmentIndexOf(entry.path().filename().string(), extension));
		}
		for (int i = 0; i <= last; ++i)
		{
			const fs::path segment = folder / (std::to_string(i) + extension);
			std::string text;
			if (!readFile(segment, text))
			{
				// The first segment is made by the first line: a log being written that has none yet.
				if (i == 0 && last == 0 && live == 0)
				{
					continue;
				}
				log.losses.push_back("the segment '" + segment.string() + "' is missing or cannot be read");
				continue;
			}
			checkEnd(text, "the segment '" + segment.string() + "'", log);
			log.text += text;
		}
		// A log that is still being written may be empty; a finished one without a line counts as
		// a loss.
		if (log.text.empty() && log.losses.empty() && live < 0)
		{
			log.losses.push_back("'" + path + "' holds no line");
		}
		return log;
	}

	std::string GameDriver::log() const
	{
		return readLog(this->userFolder() + "/log.txt").text;
	}

	std::vector<std::string> GameDriver::logLines() const
	{
		return splitLines(this->log());
	}

	// Gives the line's index, so a test can search on from the next one to check the order of two
	// lines. A negative start counts as 0, and the log is read anew on each call.
	int GameDriver::findLogLine(const std::string& text, int from) const
	{
		std::vector<std::string> lines = this->logLines();
		for (int i = std::max(from, 0); i < (int)lines.size(); ++i)
		{
			if (lines[i].find(text) != std::string::npos)
			{
				return i;
			}
		}
		return -1;
	}

	std::string GameDriver::profileCfg() const
	{
		return this->userFile("profile.cfg");
	}

	// Gives "" for a missing file as well as for an empty one.
	std::string GameDriver::userFile(const std::string& relative) const
	{
		return readWhole(this->userFolder() + "/" + relative);
	}

	// Stops at the first step that fails, since later ones build on it. The index, counted from 0,
	// is added to the failure the step itself may have reported.
	bool play(GameDriver& game, const std::vector<Step>& steps)
	{
		for (size_t i = 0; i < steps.size(); ++i)
		{
			if (!steps[i].action(game))
			{
				ADD_FAILURE() << "step " << i << " failed: " << steps[i].what;
				return false;
			}
		}
		return true;
	}

	Step scene(const std::string& name, int frameLimit)
	{
		// Captured by value, here and in the steps below, because the step runs after this
		// function's arguments are gone.
		return {"wait for scene " + name, [=](GameDriver& game) { return game.waitForScene(name, frameLimit); }};
	}

	Step overlay(const std::string& name, int frameLimit)
	{
		return {"wait for overlay " + name, [=](GameDriver& game) { return game.waitForOverlay(name, frameLimit); }};
	}

	Step object(const std::string& dataset, const std::string& name, int frameLimit)
	{
		return {"wait for object " + dataset + ":" + name, [=](GameDriver& game) { return game.waitForObject(dataset, name, frameLimit); }};
	}

	Step click(const std::string& dataset, const std::string& name, int frameLimit)
	{
		return {"click " + dataset + ":" + name, [=](GameDriver& game) { return game.click(dataset, name, frameLimit); }};
	}

	// Waits for nothing and cannot fail; a step before it has to bring the screen into place.
	Step clickAt(const mvec2& viewPoint)
	{
		return {"click at a view point", [=](GameDriver& game)
		        {
			        game.clickAt(viewPoint);
			        return true;
		        }};
	}

	Step clickMapObject(const std::string& id, int frameLimit)
	{
		return {"click map object " + id, [=](GameDriver& game) { return game.clickMapObject(id, frameLimit); }};
	}

	Step type(const std::string& text)
	{
		return {"type " + text, [=](GameDriver& game)
		        {
			        game.typeText(text);
			        return true;
		        }};
	}

	Step press(const vessa::Key& key)
	{
		return {"press a key", [=](GameDriver& game)
		        {
			        game.pressKey(key);
			        return true;
		        }};
	}

	// Does not fail when the game ends within these frames; a wait that follows will report it.
	Step frames(int count)
	{
		return {"run " + std::to_string(count) + " frames", [=](GameDriver& game)
		        {
			        game.step(count);
			        return true;
		        }};
	}

	// Only asks; a list of steps goes on to answer the overlay.
	Step quit()
	{
		return {"request quit", [=](GameDriver& game)
		        {
			        game.requestQuit();
			        return true;
		        }};
	}

	// The condition is tried once, without waiting, and false stops play().
	Step check(const std::string& what, const std::function<bool(GameDriver&)>& condition)
	{
		return {what, condition};
	}
} // namespace driver
