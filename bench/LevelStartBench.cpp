#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "GameRun.h"
#include "Scene/Game.h"
#include "Shell/Application.h"
#include "Shell/Data.h"
#include "Shell/Global.h"
#include "Shell/Startup.h"
#include "Shell/System.h"
#include "System/Fonts.h"
#include "System/TempState.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/menu/Levels.h"
#include "kelda/scene/Levels.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "lettrattf/lettrattf.h"
#include "ludra/CfgCategory.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "sonra/Enumerations.h"
#include "sonra/sonra.h"
#include "support/KeepGlLoaded.h"
#include "support/PixelCounter.h"
#include "trofel/trofel.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"
#include "vessapix/vessapix.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/vessauiparticle.h"

// The starter level in the whole game, as the player gets there: the game's start-up in a scratch copy of
// the staged run folder (its own per-user folder, audio off) on a 1280 x 720 window under the render library's GL
// back-end (Mesa llvmpipe when LIBGL_ALWAYS_SOFTWARE=1), a fresh profile, the title, the level map, and
// "bertin_restaurant_1" played from it as its play button does, with its transition, then the frames of
// the running level with a fixed step once the transition has faded out.
// Counters: map_to_level_ms, from the press on the level map to the level scene's first frame, the
// transition's fade-in included; map_to_level_cpu_ms and map_to_level_faults, the main thread's processor
// time and page faults over the same span (steadier than the clock on a loaded machine); switch_s, from the
// end of that fade-in to the same frame (goal 0.2 s); median_ms and p95_ms, the frame times of the running
// level (goals 8 ms and 16 ms on 2 cores); overdraw, the pixels a level frame writes (draws and clears,
// inside the window) per window pixel (goal 2.5); draws, the draw calls of a level frame; rss_title_MB and
// rss_level_MB, the process's resident memory with the title shown and after the level's frames,
// peak_title_MB and peak_level_MB its peak since the benchmark began (goal 200 MB); textures_title_MB and
// textures_level_MB, the loaded textures' pixels then, which the driver holds (llvmpipe: in the process's
// own memory). BM_StarterLevel runs on the environment's video driver (off screen unless DISPLAY is set),
// BM_StarterLevelInWindow in a window on the X server OLVENA_XDISPLAY names, where it is set.
// The game is shut down again before the benchmark returns, as the player's quit does: the benchmarks
// after it in the same process start the libraries afresh.
namespace
{
	constexpr float step = 1.0f / 60.0f;
	const char* const level = "bertin_restaurant_1";

	void frame()
	{
		vessa::updateAsyncTextures();
		vessa::window->checkEvents();
		vessa::window->performUpdate(step);
		System::global->onPresent();
	}

	bool startGame(std::string& error)
	{
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		try
		{
			trofel::platformInit();
			System::installSystemFactsProvider();
			ludra::CfgCategory* system = System::readConfiguration();
			System::init(false);
			vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
			vessa::RenderSystem::Options options;
			options.vSync = false;
			vessa::renderSystem->create(options);
			if (!vessa::createWindow(1280, 720, false, "level bench"))
			{
				error = "no GL window";
				return false;
			}
			vessapix::init();
			vessaparticle::init();
			lettra::init();
			lettrattf::init();
			vessaui::init();
			vessauiparticle::init();
			sonra::init(vessa::window->getBackendId(), sonra::AudioSystemType::Disabled, true, 0.01f, "");
			vessa::setTextureExtensions(
			    System::decideTextureExtensions(system, vessa::getTextureExtensions(), vessapix::getTextureExtensions()));
			vessaui::setSupportedLocalizations(system->getArray("SupportedLocalizations"));
			vessaui::setDefaultLocalization(system->get("DefaultLocalization"));
			vessaui::setLocalization(System::startLanguage(system, ""));
			vessauiparticle::setDefaultPath("../../../graphics/particles");
			System::global->updateViewport((float)System::viewportHeight(false));
			System::loadData();
			vessa::window->setUpdateDelegate(System::global);
			vessa::window->setMouseDelegate(vantor::input);
			vessa::window->setKeyboardDelegate(vantor::input);
			vessa::window->setTouchDelegate(vantor::input);
			vessa::window->setSystemDelegate(vantor::sceneManager);
			System::loadFonts();
			if (!ludra::ProfileManager::createProfile("Bench") || !ludra::ProfileManager::activateProfile("Bench"))
			{
				error = "no profile";
				return false;
			}
			// As the start decides for a player who has a profile: the title follows the logos.
			if (auto* temp = dynamic_cast<System::TempState*>(vantor::tempState))
			{
				temp->createFirstProfile = false;
			}
		}
		catch (dorvik::_Exception& e)
		{
			error = e.getFullMessage().c_str();
			return false;
		}
		return true;
	}

	// The level map open and at rest, as the title's play button leaves it.
	kelda::menu::Levels* openLevelMap()
	{
		vantor::sceneManager->switchScene("Scene::Levels");
		auto* map = dynamic_cast<kelda::scene::Levels*>(vantor::sceneManager->getScene());
		for (int i = 0; i < 600 && (map == nullptr || !map->running || vantor::sceneManager->getNextScene() != nullptr ||
		                            vantor::sceneManager->settingUpScene || vantor::sceneManager->isLoadingThreadRunning());
		     ++i)
		{
			frame();
			map = dynamic_cast<kelda::scene::Levels*>(vantor::sceneManager->getScene());
		}
		if (map == nullptr || vantor::sceneManager->getNextScene() != nullptr)
		{
			return nullptr;
		}
		// Looked at for a few seconds, as a player does before choosing: the switch to the map is over and
		// the game has settled into it when the level is chosen.
		for (int i = 0; i < 180; ++i)
		{
			frame();
		}
		return map->getLevelsMenu();
	}

	bool levelShown()
	{
		return (dynamic_cast<Scene::Game*>(vantor::sceneManager->getScene()) != nullptr && vantor::sceneManager->getNextScene() == nullptr);
	}

	// The main thread's processor time (ms) and page faults so far: unlike the clock, barely moved by other
	// programs on a loaded machine, and the faults count the memory taken anew.
	struct ThreadUsage
	{
		double cpuMs = 0.0;
		long faults = 0;
	};

	ThreadUsage threadUsage()
	{
		struct rusage usage = {};
		getrusage(RUSAGE_THREAD, &usage);
		ThreadUsage result;
		result.cpuMs = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
		               (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
		result.faults = usage.ru_minflt + usage.ru_majflt;
		return result;
	}

	double seconds(std::chrono::steady_clock::time_point from)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
	}
} // namespace

static void starterLevel(benchmark::State& state, const char* display)
{
	// In a window: the X driver on the given display, the process's own settings back afterwards.
	std::string savedDisplay = (std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
	std::string savedDriver = (std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER") : "");
	if (display != nullptr)
	{
		setenv("DISPLAY", display, 1);
		setenv("SDL_VIDEODRIVER", "x11", 1);
	}
	support::keepGlLoaded();
	bench::resetPeakMemory();
	bench::ScratchRun run;
	std::filesystem::remove_all("data/graphics/logos");
	std::filesystem::create_directories("data/graphics/logos");
	bool savedOutput = dorvik::Log::outputEnabled;
	dorvik::Log::outputEnabled = false;
	// Whatever part of the game started goes again on every way out, before the scratch folder does.
	struct Quit
	{
		bool savedOutput;
		const char* display;
		std::string savedDisplay;
		std::string savedDriver;
		~Quit()
		{
			applicationDestroy();
			dorvik::Log::outputEnabled = this->savedOutput;
			if (this->display != nullptr)
			{
				restore("DISPLAY", this->savedDisplay);
				restore("SDL_VIDEODRIVER", this->savedDriver);
			}
		}
		static void restore(const char* name, const std::string& value)
		{
			if (value.empty())
			{
				unsetenv(name);
			}
			else
			{
				setenv(name, value.c_str(), 1);
			}
		}
	} quit{savedOutput, display, savedDisplay, savedDriver};
	std::string error;
	if (!startGame(error))
	{
		state.SkipWithError(("the game did not start: " + error).c_str());
		return;
	}
	// The title, the pack's logos removed: the data and the achievements come in the first frame.
	for (int i = 0; i < 600 && !bench::titleShown(); ++i)
	{
		frame();
	}
	if (!bench::titleShown())
	{
		state.SkipWithError("the title did not come within 600 frames");
		return;
	}
	bench::Memory title = bench::memory();
	const double titleTextures = (double)vessa::renderSystem->getVRamSize() / 1048576.0;
	kelda::menu::Levels* levelMap = openLevelMap();
	if (levelMap == nullptr)
	{
		state.SkipWithError("the level map never came");
		return;
	}
	// The level's button on the map, then its play button: the level loads and the transition starts.
	std::chrono::steady_clock::time_point clicked = std::chrono::steady_clock::now();
	const ThreadUsage beforeClick = threadUsage();
	levelMap->selectLevel(level);
	levelMap->playSelectedLevel(false);
	// The fade-in is the transition's own animation, not work: the clock starts when it has covered the title.
	int waited = 0;
	for (; (vantor::transitionManager->activated || vantor::transitionManager->starting) && waited < 60 * 60; ++waited)
	{
		frame();
	}
	std::chrono::steady_clock::time_point switched = std::chrono::steady_clock::now();
	for (; !levelShown() && waited < 60 * 60; ++waited)
	{
		frame();
	}
	if (!levelShown())
	{
		state.SkipWithError("the level scene never came");
		return;
	}
	frame();
	double switchTime = seconds(switched);
	double mapToLevelTime = seconds(clicked);
	const ThreadUsage levelShownUsage = threadUsage();
	// The transition fades out over the running level; the player then sees the level alone.
	for (int i = 0; i < 600 && vantor::transitionManager->running; ++i)
	{
		frame();
	}
	for (int i = 0; i < 60; ++i)
	{
		frame();
	}
	std::vector<double> times;
	for (auto _ : state)
	{
		std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
		frame();
		times.push_back(seconds(start) * 1000.0);
	}
	std::sort(times.begin(), times.end());
	const int draws = vessa::renderSystem->getLastFrameRenderCalls();
	// Counted on frames of their own: the counter's clipping would weigh on the timed ones.
	support::PixelCounter* counter = support::PixelCounter::install();
	const int countedFrames = 60;
	for (int i = 0; i < countedFrames; ++i)
	{
		frame();
	}
	double windowPixels = (double)vessa::window->getWidth() * (double)vessa::window->getHeight();
	state.counters["overdraw"] = counter->pixels / countedFrames / windowPixels;
	vessa::renderSystem->setRenderInterceptor(nullptr);
	bench::Memory played = bench::memory();
	state.counters["rss_title_MB"] = title.residentMb;
	state.counters["peak_title_MB"] = title.peakMb;
	state.counters["rss_level_MB"] = played.residentMb;
	state.counters["peak_level_MB"] = played.peakMb;
	state.counters["textures_title_MB"] = titleTextures;
	state.counters["textures_level_MB"] = (double)vessa::renderSystem->getVRamSize() / 1048576.0;
	state.counters["switch_s"] = switchTime;
	state.counters["map_to_level_ms"] = mapToLevelTime * 1000.0;
	state.counters["map_to_level_cpu_ms"] = levelShownUsage.cpuMs - beforeClick.cpuMs;
	state.counters["map_to_level_faults"] = (double)(levelShownUsage.faults - beforeClick.faults);
	state.counters["draws"] = draws;
	state.counters["median_ms"] = times[times.size() / 2];
	state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
	state.counters["level_running"] = (kelda::currentGameState() != nullptr && kelda::currentGameState()->levelStarted ? 1.0 : 0.0);
	state.SetLabel(
	    (vessa::renderSystem->getName() + " " + dstr(vessa::window->getWidth()) + "x" + dstr(vessa::window->getHeight())).c_str());
}
static void BM_StarterLevel(benchmark::State& state)
{
	starterLevel(state, nullptr);
}
BENCHMARK(BM_StarterLevel)->Iterations(300)->Unit(benchmark::kMillisecond);

// The same in a window of the X server named by OLVENA_XDISPLAY, where there is one.
static const bool windowBenchmark = []
{
	const char* display = std::getenv("OLVENA_XDISPLAY");
	if (display == nullptr || *display == '\0')
	{
		return false;
	}
	static const std::string name = display;
	benchmark::RegisterBenchmark("BM_StarterLevelInWindow", [](benchmark::State& state) { starterLevel(state, name.c_str()); })
	    ->Iterations(300)
	    ->Unit(benchmark::kMillisecond);
	return true;
}();
