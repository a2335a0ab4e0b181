#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "GameRun.h"
#include "Shell/Application.h"
#include "Shell/Startup.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/KeepGlLoaded.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

// The still title screen in the game's own main loop, as a player leaves it open: a returning player's
// start to the title (untimed), then the real loop for a few seconds of wall time. cpu_share is the
// processor time of the whole process (every thread, the rasteriser's included) per second of wall
// time (goal 0.10 with the configured frame-rate limit); fps the frames it drew per second. The
// argument is the "FrameRateLimit" value: 0 the configuration's own (by default the display's
// refresh rate), -1 none.
namespace
{
	// The game's update delegate, ending the loop once the time is up.
	class TimedLoop : public vessa::UpdateDelegate
	{
	public:
		vessa::UpdateDelegate* game = nullptr;
		std::chrono::steady_clock::time_point end;
		int frames = 0;

		bool onUpdate(float timeDelta) override
		{
			++this->frames;
			if (std::chrono::steady_clock::now() >= this->end)
			{
				vessa::window->terminateMainLoop();
			}
			return this->game->onUpdate(timeDelta);
		}
		void onPresent() override { this->game->onPresent(); }
	};

	double processSeconds()
	{
		rusage usage{};
		getrusage(RUSAGE_SELF, &usage);
		return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6 + (double)usage.ru_stime.tv_sec +
		       (double)usage.ru_stime.tv_usec * 1e-6;
	}

	void BM_StillTitleScreen(benchmark::State& state)
	{
		support::keepGlLoaded();
		bench::ScratchRun run;
		std::filesystem::remove_all("data/graphics/logos");
		std::filesystem::create_directories("data/graphics/logos");
		bool savedOutput = dorvik::Log::outputEnabled;
		dorvik::Log::outputEnabled = false;
		// A first start leaves the player's profile behind, so the title follows the logos.
		applicationInit(darray<dstr>{"olvena"});
		if (vessa::window == nullptr || vessa::window->getUpdateDelegate() == nullptr)
		{
			state.SkipWithError("the game opened no window");
			dorvik::Log::outputEnabled = savedOutput;
			return;
		}
		bench::frame();
		ludra::ProfileManager::createProfile("Bench");
		ludra::ProfileManager::activateProfile("Bench");
		ludra::ProfileManager::save();
		applicationDestroy();
		applicationInit(darray<dstr>{"olvena"});
		for (int i = 0; i < 600 && !bench::titleShown(); ++i)
		{
			bench::frame();
		}
		if (!bench::titleShown())
		{
			state.SkipWithError("the title did not come within 600 frames");
			applicationDestroy();
			dorvik::Log::outputEnabled = savedOutput;
			return;
		}
		// Its animations come to rest first.
		for (int i = 0; i < 120; ++i)
		{
			bench::frame();
		}
		if (state.range(0) < 0)
		{
			vessa::window->setFrameRateLimit(0);
		}
		TimedLoop loop;
		loop.game = vessa::window->getUpdateDelegate();
		vessa::window->setUpdateDelegate(&loop);
		double cpu = 0.0;
		double wall = 0.0;
		for (auto _ : state)
		{
			loop.frames = 0;
			auto begin = std::chrono::steady_clock::now();
			loop.end = begin + std::chrono::seconds(5);
			double cpuBegin = processSeconds();
			vessa::window->enterMainLoop();
			cpu = processSeconds() - cpuBegin;
			wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
			state.SetIterationTime(wall);
		}
		vessa::window->setUpdateDelegate(loop.game);
		state.counters["cpu_share"] = cpu / wall;
		state.counters["fps"] = loop.frames / wall;
		state.counters["limit"] = vessa::window->getFrameRate();
		applicationDestroy();
		dorvik::Log::outputEnabled = savedOutput;
	}
	BENCHMARK(BM_StillTitleScreen)->Arg(0)->Arg(-1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
