#include <benchmark/benchmark.h>

#include <chrono>

#include "bindra/bindra.h"
#include "bindra_vessa/api.h"
#include "bindra_vessaui/api.h"
#include "vessa/Color.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

// The script API's bound calls against raw lua_CFunctions doing the same work on the same values: the
// counters give each one's time per call and their ratio (bound / raw).
namespace
{
	// The main state as bindra::init opens it, with the receiver and dataset classes and the class the
	// dataset's objects are pushed under.
	struct Scripts
	{
		Scripts()
		{
			bindra::init("", "");
			vessaui::api::registerCloneableClass();
			vessaui::api::registerEventReceiverClass();
			vessaui::api::registerDatasetClass();
			bindra::declareWeakClass(vessaui::api::objectClass, vessaui::api::eventReceiverClass);
			bindra::endTable();
		}
		~Scripts() { bindra::destroy(); }
	};

	int compile(const char* code)
	{
		luaL_loadstring(bindra::L, code);
		return luaL_ref(bindra::L, LUA_REGISTRYINDEX);
	}

	double secondsOf(int chunk)
	{
		auto start = std::chrono::steady_clock::now();
		lua_rawgeti(bindra::L, LUA_REGISTRYINDEX, chunk);
		lua_call(bindra::L, 0, 0);
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}

	// Each iteration runs both loops of 1000 calls; the iteration's time is the bound loop's.
	void compare(benchmark::State& state, const char* bound, const char* raw)
	{
		int boundChunk = compile(bound);
		int rawChunk = compile(raw);
		double boundTotal = 0.0;
		double rawTotal = 0.0;
		for (auto _ : state)
		{
			double seconds = secondsOf(boundChunk);
			boundTotal += seconds;
			rawTotal += secondsOf(rawChunk);
			state.SetIterationTime(seconds);
		}
		const double calls = (double)state.iterations() * 1000.0;
		state.counters["bound_ns"] = boundTotal * 1e9 / calls;
		state.counters["raw_ns"] = rawTotal * 1e9 / calls;
		state.counters["ratio"] = rawTotal > 0.0 ? boundTotal / rawTotal : 0.0;
		state.SetItemsProcessed(state.iterations() * 1000);
	}

	// The sum of two colours read from their value objects, pushed as a new value object.
	int rawColorAdd(lua_State* state)
	{
		auto* a = static_cast<vessa::Color*>(bindra::getCPointer(state, 1));
		auto* b = static_cast<vessa::Color*>(bindra::getCPointer(state, 2));
		vessa::Color sum = *a + *b;
		bindra::pushWrapObject(state, &sum, sizeof(sum), vessa::api::colorClass);
		return 1;
	}

	void BM_ScriptApiColorAdd(benchmark::State& state)
	{
		Scripts scripts;
		lua_register(bindra::L, "rawColorAdd", &rawColorAdd);
		bindra::executeString("a, b = vessa.Color.Red, vessa.Color.Blue");
		compare(state, "local a, b = a, b for i = 1, 1000 do local c = a + b end",
		        "local a, b, add = a, b, rawColorAdd for i = 1, 1000 do local c = add(a, b) end");
	}
	BENCHMARK(BM_ScriptApiColorAdd)->UseManualTime();

	// The dataset's object of that name, pushed as a weak object.
	int rawGetObject(lua_State* state)
	{
		auto* dataset = static_cast<vessaui::Dataset*>(bindra::getCPointer(state, 1));
		bindra::pushWeakObject(state, dataset->getObject(lua_tostring(state, 2)), vessaui::api::objectClass);
		return 1;
	}

	void BM_ScriptApiDatasetGetObject(benchmark::State& state)
	{
		Scripts scripts;
		vessaui::Dataset dataset("bench");
		for (int i = 0; i < 100; ++i)
		{
			dataset.registerObjects(new vessaui::Object(dorvik::format("item%d", i)), false);
		}
		bindra::pushWeakObject(bindra::L, &dataset, vessaui::api::datasetClass);
		lua_setglobal(bindra::L, "menu");
		lua_register(bindra::L, "rawGetObject", &rawGetObject);
		compare(state, "local menu = menu for i = 1, 1000 do local o = menu:getObject('item50') end",
		        "local menu, get = menu, rawGetObject for i = 1, 1000 do local o = get(menu, 'item50') end");
	}
	BENCHMARK(BM_ScriptApiDatasetGetObject)->UseManualTime();
} // namespace
