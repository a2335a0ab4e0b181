#include <benchmark/benchmark.h>

#include <vector>

#include <lualib.h>

#include "bindra/bindra.h"

namespace
{
	class Counter : public bindra::Class
	{
	public:
		dstr getLuaClassName() const override { return "bench.Counter"; }
		dstr getLuaMetatableName() const override { return "bench.Counter.__class_metatable"; }
		int value = 0;
	};

	// The same object in a class with an "__index" of its own (a property besides the methods), as most classes
	// of the game have: each method call is then two bound calls.
	class Gauge : public Counter
	{
	public:
		dstr getLuaClassName() const override { return "bench.Gauge"; }
		dstr getLuaMetatableName() const override { return "bench.Gauge.__class_metatable"; }
	};

	template <class T> struct add : bindra::Method<T>
	{
		explicit add(const char* className) : bindra::Method<T>("add", className, "n") {}
		void execute() override { this->pushNumber(this->self->value += (int)lua_tonumber(this->state, 1)); }
	};

	struct Counter__add : add<Counter>
	{
		Counter__add() : add<Counter>("bench.Counter") {}
	};

	struct Gauge__add : add<Gauge>
	{
		Gauge__add() : add<Gauge>("bench.Gauge") {}
	};

	struct Gauge____index : bindra::Method<Gauge>
	{
		Gauge____index() : bindra::Method<Gauge>("__index", "bench.Gauge", "s") { this->lookup = true; }
		void execute() override
		{
			if (this->getString(1) == "value")
			{
				this->pushNumber(this->self->value);
				return;
			}
			this->_errorPropertyNotFound(this->getString(1));
		}
	};

	struct State
	{
		State()
		{
			bindra::L = luaL_newstate();
			luaL_openlibs(bindra::L);
			bindra::declareClass("bench.Counter", bindra::_classBaseName(), "");
			bindra::registerFunction(&bindra::entry<Counter__add>, "add");
			bindra::endTable();
			bindra::declareClass("bench.Gauge", bindra::_classBaseName(), "");
			bindra::registerMetaFunction(&bindra::entry<Gauge____index>, "__index");
			bindra::registerFunction(&bindra::entry<Gauge__add>, "add");
			bindra::endTable();
		}
		~State()
		{
			lua_close(bindra::L);
			bindra::L = nullptr;
		}
	};

	// Runs "for i = 1, 1000 do counter:add(1) end" with the global counter on top of the stack.
	void runCalls(benchmark::State& state)
	{
		lua_State* L = bindra::L;
		lua_setglobal(L, "counter");
		luaL_loadstring(L, "for i = 1, 1000 do counter:add(1) end");
		int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
		for (auto _ : state)
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
			lua_call(L, 0, 0);
		}
		state.SetItemsProcessed(state.iterations() * 1000);
	}

	// A bound method called from a script: the method found through the class's method table, then the receiver
	// (alive, of the method's class), argument count and signature checked. The receiver is the one the entry
	// checked last, as in a script working on one object.
	void BM_BindraBoundMethodCall(benchmark::State& state)
	{
		State lua;
		Counter counter;
		bindra::pushObject(bindra::L, &counter);
		runCalls(state);
	}
	BENCHMARK(BM_BindraBoundMethodCall);

	// The floor for the bound call: a raw lua_CFunction doing the same work on the same object shape (a table
	// holding the pointer in "__cptr", its metatable's "__index" a table holding the function).
	int rawAdd(lua_State* state)
	{
		lua_pushliteral(state, "__cptr");
		lua_rawget(state, 1);
		auto* counter = static_cast<Counter*>(lua_touserdata(state, -1));
		lua_pushnumber(state, counter->value += (int)lua_tonumber(state, 2));
		return 1;
	}

	// The raw object shape: a table holding the pointer in "__cptr", with the metatable at that (absolute) index.
	void pushRawObject(lua_State* L, Counter* counter, int metatable)
	{
		lua_newtable(L);
		lua_pushliteral(L, "__cptr");
		lua_pushlightuserdata(L, counter);
		lua_rawset(L, -3);
		lua_pushvalue(L, metatable);
		lua_setmetatable(L, -2);
	}

	// The metatable of raw objects: its "__index" a table holding the function.
	void pushRawMetatable(lua_State* L)
	{
		lua_newtable(L);
		lua_newtable(L);
		lua_pushcfunction(L, &rawAdd);
		lua_setfield(L, -2, "add");
		lua_setfield(L, -2, "__index");
	}

	void BM_BindraRawMethodCall(benchmark::State& state)
	{
		State lua;
		Counter counter;
		lua_State* L = bindra::L;
		pushRawMetatable(L);
		int metatable = lua_gettop(L);
		pushRawObject(L, &counter, metatable);
		lua_remove(L, metatable);
		runCalls(state);
	}
	BENCHMARK(BM_BindraRawMethodCall);

	// "for i = 1, 1000 do counters[i % n + 1]:add(1) end" over state.range(0) counters, pushed by push.
	template <class Push> void runCallsInTurn(benchmark::State& state, Push push)
	{
		State lua;
		std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
		lua_State* L = bindra::L;
		lua_newtable(L);
		for (size_t i = 0; i < counters.size(); ++i)
		{
			push(L, &counters[i]);
			lua_rawseti(L, -2, static_cast<int>(i) + 1);
		}
		lua_setglobal(L, "counters");
		lua_settop(L, 0);
		luaL_loadstring(L, "local n = #counters for i = 1, 1000 do counters[i % n + 1]:add(1) end");
		int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
		const uint64_t takes = bindra::detail::_entryReceiverTakes();
		for (auto _ : state)
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
			lua_call(L, 0, 0);
		}
		state.SetItemsProcessed(state.iterations() * 1000);
		// Receivers the entry had to look up and keep again (0 for raw objects): near 0 once the first walk kept them.
		state.counters["takes_per_call"] =
		    (double)(bindra::detail::_entryReceiverTakes() - takes) / ((double)state.iterations() * 1000.0);
	}

	// The same bound method on several objects in turn, as a script walking a list does: the entry keeps each
	// receiver in a way of the set its address hashes to, so sixteen should cost what two do.
	void BM_BindraBoundMethodCallReceiversInTurn(benchmark::State& state)
	{
		runCallsInTurn(state, [](lua_State* L, Counter* counter) { bindra::pushObject(L, counter); });
	}
	BENCHMARK(BM_BindraBoundMethodCallReceiversInTurn)->Arg(2)->Arg(16);

	// Its floor: raw objects sharing one metatable, walked by the same script.
	void BM_BindraRawMethodCallReceiversInTurn(benchmark::State& state)
	{
		int metatable = 0;
		runCallsInTurn(state,
		               [&metatable](lua_State* L, Counter* counter)
		               {
			               if (metatable == 0)
			               {
				               // Left below the list, which the set-up clears once the list is stored.
				               pushRawMetatable(L);
				               lua_insert(L, -2);
				               metatable = lua_gettop(L) - 1;
			               }
			               pushRawObject(L, counter, metatable);
		               });
	}
	BENCHMARK(BM_BindraRawMethodCallReceiversInTurn)->Arg(2)->Arg(16);

	// The floor of a class with an "__index" of its own: raw objects whose "__index" is a raw lua_CFunction answering
	// the method from a table in its upvalue, then the raw method runs. Two native calls per script call, no checks.
	int rawOwnIndex(lua_State* state)
	{
		lua_pushvalue(state, 2);
		lua_rawget(state, lua_upvalueindex(1));
		return 1;
	}

	void BM_BindraRawOwnIndexMethodCall(benchmark::State& state)
	{
		State lua;
		Counter counter;
		lua_State* L = bindra::L;
		lua_newtable(L);
		lua_newtable(L);
		lua_pushcfunction(L, &rawAdd);
		lua_setfield(L, -2, "add");
		lua_pushcclosure(L, &rawOwnIndex, 1);
		lua_setfield(L, -2, "__index");
		int metatable = lua_gettop(L);
		pushRawObject(L, &counter, metatable);
		lua_remove(L, metatable);
		runCalls(state);
	}
	BENCHMARK(BM_BindraRawOwnIndexMethodCall);

	// A method of a class with its own "__index": the bound "__index" finds the method, then the method runs.
	void BM_BindraOwnIndexMethodCall(benchmark::State& state)
	{
		State lua;
		Gauge gauge;
		bindra::pushObject(bindra::L, &gauge);
		runCalls(state);
	}
	BENCHMARK(BM_BindraOwnIndexMethodCall);

	// Pushing a native object: a new table, its class name and metatable, and its liveness stamp.
	void BM_BindraPushObject(benchmark::State& state)
	{
		State lua;
		Counter counter;
		for (auto _ : state)
		{
			bindra::pushObject(bindra::L, &counter);
			lua_pop(bindra::L, 1);
		}
	}
	BENCHMARK(BM_BindraPushObject);
} // namespace
