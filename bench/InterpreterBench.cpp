#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/ScriptBuilder.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"

// The interpreter's frame: 1,000 interpreters with a script of ten one-line actions each, every other
// action starting a short wait, stepped frame by frame until all are idle. The counter gives completed
// actions per second; the chunks are evaluated before the timed part.
namespace
{
	constexpr int interpreterCount = 1000;
	constexpr int actionCount = 10;
	constexpr float frameTime = 0.05f;

	// The interpreters have no object: they run in the running map's table.
	struct Actions
	{
		tarvos::GameState state;

		Actions()
		{
			bindra::init("", "");
			tarvos::Interpreter::_registerLuaMethods();
			this->state.map = new tarvos::game::Map();
			this->state.map->name = "bench_map";
			tarvos::gameState = &this->state;
			bindra::createEnvironment("bench_map");
		}
		~Actions()
		{
			tarvos::gameState = nullptr;
			bindra::destroy();
		}
	};

	dstr scriptText()
	{
		tarvos::ScriptBuilder builder;
		for (int i = 0; i < actionCount; ++i)
		{
			builder.lines.add(i % 2 == 0 ? "served = (served or 0) + 1" : "tarvos.actions.startWaiting(0.01)");
			builder.newAction();
		}
		return builder.getText();
	}

	void BM_InterpreterActions(benchmark::State& state)
	{
		Actions actions;
		const dstr text = scriptText();
		int64_t completed = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			std::vector<std::unique_ptr<tarvos::Interpreter>> interpreters;
			for (int i = 0; i < interpreterCount; ++i)
			{
				auto* script = new tarvos::SequenceScript(false);
				script->setRawScript(text);
				script->loadActions("");
				interpreters.push_back(std::make_unique<tarvos::Interpreter>());
				interpreters.back()->addScript(script);
			}
			state.ResumeTiming();

			bool running = true;
			while (running)
			{
				running = false;
				for (auto& interpreter : interpreters)
				{
					interpreter->advance(frameTime);
					running = running || interpreter->isRunning();
				}
			}
			completed += (int64_t)interpreterCount * actionCount;

			state.PauseTiming();
			interpreters.clear();
			state.ResumeTiming();
		}
		state.counters["actions/s"] = benchmark::Counter((double)completed, benchmark::Counter::kIsRate);
	}
	BENCHMARK(BM_InterpreterActions)->Unit(benchmark::kMillisecond);
} // namespace
