/*
 * Runs the whole game inside a test: SetUp starts the libraries and the game's System, makes a
 * profile, loads the data and runs a first frame, and TearDown undoes this. Tests call
 * enterLevel() to load a level and start a scene on it, then drive it with the click methods,
 * which queue mouse events on the window. Those events and the game's update both go through
 * frame(), so nothing moves on until it is called.
 */
#include "support/LoadedLevel.h"

#include <cstdlib>
#include <filesystem>

#include "Shell/Data.h"
#include "Shell/Global.h"
#include "Shell/System.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/kelda.h"
#include "lettra/lettra.h"
#include "lettrattf/lettrattf.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/ContentFixture.h"
#include "support/RunFolder.h"
#include "tarvos/game/Map.h"
#include "tarvos/game/MapObject.h"
#include "trofel/trofel.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

namespace game
{
	namespace
	{
		const char* const blankSceneName = "LoadedLevelTest::Blank";

		// Nothing on screen: the scene a level is loaded under, so no view outlives the map it shows.
		class Blank : public vantor::scene::Base
		{
		public:
			Blank() : vantor::scene::Base("") { setCustomName(blankSceneName); }
			vantor::scene::Base* recreate() override { return new Blank(); }
		};
	} // namespace

	void LoadedLevelTest::SetUp()
	{
		content::enterRunFolder();
		audio = std::make_unique<support::SilentAudio>(false);
		UiTest::SetUp();
		// Made below the working folder, so the run folder has to be entered first.
		home = std::make_unique<support::TempDir>(support::TempDir::belowWorkingFolder);
		const char* value = std::getenv("XDG_DATA_HOME");
		savedDataHomeSet = (value != nullptr);
		savedDataHome = (value != nullptr ? value : "");
		// Set before the game starts, so per-user files land in the scratch folder; the absolute
		// path does not depend on the working folder.
		setenv("XDG_DATA_HOME", std::filesystem::absolute(home->path().c_str()).c_str(), 1);
		savedOutput = dorvik::Log::outputEnabled;
		ludra::cfgCategories = ludra::parseCfg("[System]\n");
		lettra::init();
		lettrattf::init();
		vessaparticle::init();
		vessauiparticle::init();
		vessauiparticle::setDefaultPath("../../../graphics/particles");
		content::registerGameFonts();
		vessaui::setSupportedLocalizations(darray<dstr>{"en", "de"});
		vessaui::setDefaultLocalization("en");
		vessaui::setLocalization("en");
		trofel::platformInit();
		System::init(false);
		System::global->exitOnError = false;
		System::global->showErrorBox = false;
		System::global->updateViewport(1024.0f);
		// The scene manager and the input are handed over as the pointers they are at this moment,
		// so this has to come after they are created.
		window->setSystemDelegate(vantor::sceneManager);
		window->setKeyboardDelegate(vantor::input);
		window->setMouseDelegate(vantor::input);
		window->setTouchDelegate(vantor::input);
		ASSERT_TRUE(ludra::ProfileManager::createProfile("Tester"));
		ASSERT_NE(nullptr, ludra::profile);
		System::loadData();
		manager()->registerScene(blankSceneName, []() { return new Blank(); });
		// The first frame loads the data manager's data, the achievements and the sounds.
		frame();
		ASSERT_NE(nullptr, kelda::currentGameState());
	}

	void LoadedLevelTest::TearDown()
	{
		// The window lets go of its delegates before the game is torn down, so no event can reach
		// a destroyed one.
		window->setKeyboardDelegate(nullptr);
		window->setMouseDelegate(nullptr);
		window->setTouchDelegate(nullptr);
		window->setSystemDelegate(nullptr);
		if (System::global != nullptr)
		{
			System::unloadData();
			System::destroy();
		}
		vessauiparticle::destroy();
		vessaparticle::destroy();
		lettrattf::destroy();
		lettra::destroy();
		delete ludra::cfgCategories;
		ludra::cfgCategories = nullptr;
		// These globals outlive a test; the next SetUp has to find them as in a fresh process.
		ludra::Profile::defaults.clear();
		ludra::platformInitialized = false;
		dorvik::Log::outputEnabled = savedOutput;
		dorvik::Log::setFilename("");
		UiTest::TearDown();
		audio.reset();
		if (savedDataHomeSet)
		{
			setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
		}
		else
		{
			unsetenv("XDG_DATA_HOME");
		}
		home.reset();
	}

	vantor::SceneManager* LoadedLevelTest::manager() const
	{
		return vantor::sceneManager;
	}

	void LoadedLevelTest::frame(float delta)
	{
		window->checkEvents();
		// The update stands first in the condition so that it runs even when stops are expected. A
		// stop is reported once: the flag is then dropped, or later frames would repeat the
		// failure.
		if (!System::global->onUpdate(delta) && stopsAreFailures)
		{
			ADD_FAILURE() << "the game stopped:\n" << logText();
			stopsAreFailures = false;
		}
	}

	void LoadedLevelTest::frames(int count, float delta)
	{
		for (int i = 0; i < count; ++i)
		{
			frame(delta);
		}
	}

	vantor::scene::Base* LoadedLevelTest::enterLevel(const dstr& levelName, const dstr& sceneName, int frameCount)
	{
		kelda::GameState* state = kelda::currentGameState();
		kelda::TempState* temp = kelda::currentTempState();
		if (state == nullptr || temp == nullptr)
		{
			ADD_FAILURE() << "no game state";
			return nullptr;
		}
		if (manager()->getSceneName() != blankSceneName)
		{
			manager()->switchScene(blankSceneName);
			frames(frameCount);
		}
		// As the level map's play: a fresh level of that name, loaded before the scene starts.
		temp->clear();
		temp->setup();
		state->_clear();
		// The name and shopOnly are in place before the second clear and the load, and shopOnly is
		// dropped right after them.
		state->levelName = levelName;
		temp->shopOnly = (sceneName == "Scene::Shop");
		state->_clear();
		state->load();
		temp->shopOnly = false;
		manager()->activateDataset("game", false);
		manager()->switchScene(sceneName);
		frames(frameCount);
		// The game may have ended up in another scene meanwhile; the caller then gets null and a
		// recorded failure.
		if (manager()->getSceneName() != sceneName)
		{
			ADD_FAILURE() << "in " << manager()->getSceneName().c_str() << " instead of " << sceneName.c_str() << "\n" << logText();
			return nullptr;
		}
		return manager()->getScene();
	}

	void LoadedLevelTest::clickAt(const mvec2& point)
	{
		mrect viewport = vessaui::getViewport();
		// Scales from GUI units to window pixels: with a viewport 1024 wide and a window of 2048
		// pixels, x 100 becomes 200.
		mvec2 pixel(point.x * window->getWidth() / viewport.w, point.y * window->getHeight() / viewport.h);
		// Each event gets its own frame, so the game sees the pointer arrive before the press and
		// the press before the release.
		window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Move, pixel, vessa::Key::MouseL);
		frame();
		window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Down, pixel, vessa::Key::MouseL);
		frame();
		window->queueMouseEvent(vessa::Window::MouseInputEvent::Type::Up, pixel, vessa::Key::MouseL);
		frame();
	}

	void LoadedLevelTest::click(vessaui::Object* object)
	{
		ASSERT_NE(nullptr, object);
		clickAt(object->getDerivedPosition() + object->getSize() / 2.0f);
	}

	void LoadedLevelTest::clickOnMap(tarvos::game::MapObject* mapObject)
	{
		ASSERT_NE(nullptr, mapObject);
		kelda::GameState* state = kelda::currentGameState();
		ASSERT_NE(nullptr, state);
		ASSERT_NE(nullptr, state->map);
		const ludra::Position2 size = mapObject->getMapSize();
		const ludra::Position2 position = mapObject->getMapPosition();
		// Aims half the object's height above its map position: y 300 with height 80 gives 260.
		// The map then turns the point into the GUI coordinates clickAt() expects.
		clickAt(state->map->getDerivedPoint(mvec2((float)position.x, (float)position.y - (float)size.y / 2.0f)));
	}

	dstr LoadedLevelTest::userFolder() const
	{
		return System::global->getSystemPath();
	}

	std::vector<std::string> LoadedLevelTest::errorLines() const
	{
		std::vector<std::string> result;
		for (const std::string& line : log.lines())
		{
			// Matches the marker after a closing bracket or at the very start of the line; the
			// same word elsewhere in a message does not count.
			if (line.find("] ERROR: ") != std::string::npos || line.compare(0, 7, "ERROR: ") == 0)
			{
				result.push_back(line);
			}
		}
		return result;
	}

	std::string LoadedLevelTest::logText() const
	{
		std::string result;
		for (const std::string& line : log.lines())
		{
			result += line + "\n";
		}
		return result;
	}
} // namespace game
