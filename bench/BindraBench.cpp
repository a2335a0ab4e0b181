#include <benchmark/benchmark.h>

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

	struct Counter__add : bindra::Method<Counter>
	{
		Counter__add() : bindra::Method<Counter>("add", "bench.Counter", "n") {}
		void execute() override { this->pushNumber(this->self->value += (int)lua_tonumber(this->state, 1)); }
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
		}
		~State()
		{
			lua_close(bindra::L);
			bindra::L = nullptr;
		}
	};

	// A bound method called from a script: lookup through the class's "__index", receiver check, signature check.
	void BM_BoundMethodCall(benchmark::State& state)
	{
		State lua;
		Counter counter;
		bindra::pushObject(bindra::L, &counter);
		lua_setglobal(bindra::L, "counter");
		luaL_loadstring(bindra::L, "for i = 1, 1000 do counter:add(1) end");
		int chunk = luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		for (auto _ : state)
		{
			lua_rawgeti(bindra::L, LUA_REGISTRYINDEX, chunk);
			lua_call(bindra::L, 0, 0);
		}
		state.SetItemsProcessed(state.iterations() * 1000);
	}
	BENCHMARK(BM_BoundMethodCall);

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

	void BM_RawMethodCall(benchmark::State& state)
	{
		State lua;
		Counter counter;
		lua_State* L = bindra::L;
		lua_newtable(L);
		lua_pushliteral(L, "__cptr");
		lua_pushlightuserdata(L, &counter);
		lua_rawset(L, -3);
		lua_newtable(L);
		lua_newtable(L);
		lua_pushcfunction(L, &rawAdd);
		lua_setfield(L, -2, "add");
		lua_setfield(L, -2, "__index");
		lua_setmetatable(L, -2);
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
	BENCHMARK(BM_RawMethodCall);

	// Pushing a native object: a new table, its class name and metatable, and its liveness stamp.
	void BM_PushObject(benchmark::State& state)
	{
		State lua;
		Counter counter;
		for (auto _ : state)
		{
			bindra::pushObject(bindra::L, &counter);
			lua_pop(bindra::L, 1);
		}
	}
	BENCHMARK(BM_PushObject);
} // namespace
