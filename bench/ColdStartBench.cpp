#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "System/Application.h"
#include "dorvik/Log.h"
#include "ludra/ProfileManager.h"
#include "support/KeepGlLoaded.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// A cold start of the game on the staged pack: the start-up hook (every library, the datasets'
// registration, the fonts, two pre-loading frames) and the first frame with its start-up loading
// (sounds, data, achievements, "texts" and "gui"), presented; milliseconds per start. The shut-down
// between starts is not timed. The second benchmark goes on to the first title frame (goal 0.4 s).
namespace
{
	namespace fs = std::filesystem;

	// A scratch copy of the run folder with its own per-user and runtime folders, entered for the run.
	class ScratchRun
	{
	public:
		ScratchRun()
		{
			this->previous = fs::current_path();
			std::string pattern = (fs::temp_directory_path() / "olvena-bench-XXXXXX").string();
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::abort();
			}
			this->root = pattern;
			fs::copy(OLVENA_RUN_DIR, this->root / "run", fs::copy_options::recursive);
			fs::create_directories(this->root / "data");
			fs::create_directories(this->root / "runtime");
			::setenv("XDG_DATA_HOME", (this->root / "data").c_str(), 1);
			::setenv("XDG_RUNTIME_DIR", (this->root / "runtime").c_str(), 1);
			if (std::getenv("DISPLAY") == nullptr)
			{
				::setenv("SDL_VIDEODRIVER", "offscreen", 0);
			}
			::setenv("SDL_AUDIODRIVER", "dummy", 0);
			fs::current_path(this->root / "run");
		}
		~ScratchRun()
		{
			std::error_code ignored;
			fs::current_path(this->previous, ignored);
			fs::remove_all(this->root, ignored);
		}

	private:
		fs::path previous;
		fs::path root;
	};

	void BM_ColdStartToFirstFrame(benchmark::State& state)
	{
		support::keepGlLoaded();
		ScratchRun run;
		bool savedOutput = dorvik::Log::outputEnabled;
		System::fixedRandomSeed = 1;
		for (auto _ : state)
		{
			dorvik::Log::outputEnabled = false;
			auto begin = std::chrono::steady_clock::now();
			applicationInit(darray<dstr>{"olvena"});
			if (vessa::window == nullptr || vessa::window->getUpdateDelegate() == nullptr)
			{
				state.SkipWithError("the game opened no window");
				break;
			}
			vessa::updateAsyncTextures();
			vessa::window->checkEvents();
			vessa::window->performUpdate(1.0f / 60.0f);
			vessa::window->getUpdateDelegate()->onPresent();
			auto end = std::chrono::steady_clock::now();
			state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
			applicationDestroy();
		}
		dorvik::Log::outputEnabled = savedOutput;
	}
	BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

	void frame()
	{
		vessa::updateAsyncTextures();
		vessa::window->checkEvents();
		vessa::window->performUpdate(1.0f / 60.0f);
		vessa::window->getUpdateDelegate()->onPresent();
	}

	// The title scene runs, set up and drawn, with no switch pending.
	bool titleShown()
	{
		vantor::SceneManager* scenes = vantor::sceneManager;
		return (scenes != nullptr && scenes->getScene() != nullptr && scenes->getSceneName() == "Scene::Title" &&
		        scenes->getScene()->running && scenes->getNextScene() == nullptr && !scenes->settingUpScene &&
		        !scenes->isLoadingThreadRunning());
	}

	// A returning player's start to the first title frame: the start-up hook, the first frame's loading, the
	// first scene (the pack's logos removed, so it hands over at once) and the transition into the title,
	// frames advanced with the fixed step; milliseconds per start, "frames" the frames it took. Goal 0.4 s.
	void BM_ColdStartToFirstTitleFrame(benchmark::State& state)
	{
		support::keepGlLoaded();
		ScratchRun run;
		fs::remove_all("data/graphics/logos");
		fs::create_directories("data/graphics/logos");
		bool savedOutput = dorvik::Log::outputEnabled;
		dorvik::Log::outputEnabled = false;
		System::fixedRandomSeed = 1;
		// An untimed first start leaves the player's profile behind, so the title follows the logos.
		applicationInit(darray<dstr>{"olvena"});
		if (vessa::window == nullptr || vessa::window->getUpdateDelegate() == nullptr)
		{
			state.SkipWithError("the game opened no window");
			dorvik::Log::outputEnabled = savedOutput;
			return;
		}
		frame();
		ludra::ProfileManager::createProfile("Bench");
		ludra::ProfileManager::activateProfile("Bench");
		ludra::ProfileManager::save();
		applicationDestroy();
		int frames = 0;
		for (auto _ : state)
		{
			auto begin = std::chrono::steady_clock::now();
			applicationInit(darray<dstr>{"olvena"});
			frames = 0;
			while (frames < 600 && !titleShown())
			{
				frame();
				++frames;
			}
			auto end = std::chrono::steady_clock::now();
			state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
			bool reached = titleShown();
			applicationDestroy();
			if (!reached)
			{
				state.SkipWithError("the title did not come within 600 frames");
				break;
			}
		}
		state.counters["frames"] = frames;
		dorvik::Log::outputEnabled = savedOutput;
	}
	BENCHMARK(BM_ColdStartToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
