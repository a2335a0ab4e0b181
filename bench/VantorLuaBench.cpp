#include <benchmark/benchmark.h>

#include "bindra/bindra.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vantor/Context.h"
#include "vantor/GameState.h"
#include "vantor/Global.h"
#include "vantor/TempState.h"
#include "vantor/menu/Transition.h"
#include "vantor/vantor.h"
#include "vessa/Color.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/vessaui.h"

// Calls into the framework's Lua classes from scripts: each iteration runs a loop of 100,000 calls.
namespace
{
	const int callsPerLoop = 100000;

	// A context whose dataset is built in code: a root with 50 rectangles.
	class Counter : public vantor::Context
	{
	public:
		Counter() : vantor::Context("counter") {}
		vessaui::Object* createDataset() override
		{
			this->dataset = new vessaui::Dataset("counter");
			this->root = new vessaui::Object("root");
			this->root->setRect(mrect(0, 0, 800, 600));
			this->dataset->registerObjects(this->root, true);
			for (int i = 0; i < 50; ++i)
			{
				auto* rect = new vessaui::FilledRect(dstr("rect") + dstr(i));
				rect->setRect(mrect((float)i * 10.0f, 0.0f, 10.0f, 10.0f));
				this->root->registerChild(rect);
			}
			return this->root;
		}
	};

	class BenchGlobal : public vantor::Global
	{
	public:
		BenchGlobal() : vantor::Global("gui", "Maker", "Bench") {}
		vantor::Context* createPreLoading() override { return nullptr; }
		vantor::menu::Transition* createTransition() override { return new vantor::menu::Transition(""); }
	};

	// The framework started on the recording back-end with the Lua state open before it, so that its
	// classes are registered; scripts see the context as the global counter.
	struct Framework
	{
		support::FakeWindow* window = new support::FakeWindow();
		support::FakeRenderSystem* render = new support::FakeRenderSystem();
		BenchGlobal global;
		vantor::GameState gameState;
		vantor::TempState tempState;
		Counter* counter = nullptr;

		Framework()
		{
			vessa::_fillSymbolicColors();
			vessa::window = window;
			vessa::renderSystem = render;
			render->create(vessa::RenderSystem::Options());
			vessaui::init();
			bindra::init("", "");
			vantor::init(&global, &gameState, &tempState, false);
			counter = new Counter();
			counter->setup();
			bindra::pushObject(bindra::L, counter);
			lua_setglobal(bindra::L, "counter");
		}
		~Framework()
		{
			delete counter;
			vantor::destroy();
			bindra::destroy();
			vessaui::destroy();
			delete render;
			vessa::renderSystem = nullptr;
			delete window;
			vessa::window = nullptr;
		}
	};

	// body makes callsInBody calls; the loop repeats it so that it makes about callsPerLoop in all.
	void runLoop(benchmark::State& state, const char* body, int callsInBody)
	{
		Framework framework;
		const int turns = callsPerLoop / callsInBody;
		const dstr code = dstr("for i = 1, ") + dstr(turns) + " do " + body + " end";
		luaL_loadstring(bindra::L, code.c_str());
		int chunk = luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		for (auto _ : state)
		{
			lua_rawgeti(bindra::L, LUA_REGISTRYINDEX, chunk);
			lua_call(bindra::L, 0, 0);
		}
		state.counters["calls/s"] = benchmark::Counter((double)state.iterations() * turns * callsInBody, benchmark::Counter::kIsRate);
	}
} // namespace

// Property reads through "vantor.Context"'s __index: a flag, a string and a virtual getter in turn.
static void contextPropertyReads(benchmark::State& state)
{
	runLoop(state, "local a = counter.input_allowed local b = counter.name local c = counter.visible", 3);
}
BENCHMARK(contextPropertyReads)->Unit(benchmark::kMillisecond);

static void contextPropertyWrites(benchmark::State& state)
{
	runLoop(state, "counter.update_allowed = true", 1);
}
BENCHMARK(contextPropertyWrites)->Unit(benchmark::kMillisecond);

// Method calls: one without arguments and a result, one looking an object up by name.
static void contextMethodCalls(benchmark::State& state)
{
	runLoop(state, "local a = counter:isCallbackQueued() local b = counter:getObject('rect25')", 2);
}
BENCHMARK(contextMethodCalls)->Unit(benchmark::kMillisecond);
