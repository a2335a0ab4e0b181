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
#include "support/KeepGlLoaded.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// A cold start of the game on the staged pack: the start-up hook (every library, the datasets'
// registration, the fonts, two pre-loading frames) and the first frame with its start-up loading
// (sounds, data, achievements, "texts" and "gui"), presented; milliseconds per start. The shut-down
// between starts is not timed. Goal: 0.4 s to the first title frame.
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
} // namespace
