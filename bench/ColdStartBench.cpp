#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "GameRun.h"
#include "Shell/Application.h"
#include "dorvik/Log.h"
#include "ludra/ProfileManager.h"
#include "support/KeepGlLoaded.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// A cold start of the game on the staged pack: the start-up hook (every library, the datasets'
// registration, the fonts, two pre-loading frames) and the first frame with its start-up loading
// (sounds, data, achievements, "texts" and "gui"), presented; milliseconds per start. The shut-down
// between starts is not timed. The second benchmark goes on to the first title frame (goal 0.4 s).
// In a window on a virtual X server, start the server with -noreset (xvfb-run -s "-noreset ..."): it
// otherwise resets each time a start closes its last connection, and the next start waits for that.
namespace
{
	namespace fs = std::filesystem;
	using bench::frame;
	using bench::ScratchRun;
	using bench::titleShown;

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
