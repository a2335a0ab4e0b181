/*
 * Gives each test a Lua state of its own and helpers that run code in it. SetUp stores the state
 * in bindra::L, which value, run and expectCases all read, so they work only between SetUp and
 * TearDown.
 */
#include "support/LudraLua.h"

#include <lualib.h>

#include "api/api.h"
#include "bindra/Modules.h"
#include "ludra/DataManager.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/TempState.h"

namespace ludra::test
{
	namespace
	{
		// Clears only the pointers; nothing is deleted here.
		void forgetSingletons()
		{
			dataManager = nullptr;
			gameState = nullptr;
			tempState = nullptr;
			profile = nullptr;
		}
	} // namespace

	void LudraLuaTest::SetUp()
	{
		forgetSingletons();
		bindra::L = luaL_newstate();
		luaL_openlibs(bindra::L);
		bindra::lib_dversion::registerClasses();
		api::registerClasses();
	}

	void LudraLuaTest::TearDown()
	{
		// Closing the state runs the remaining __gc metamethods, so the pointers are cleared only
		// afterwards.
		lua_close(bindra::L);
		bindra::L = nullptr;
		forgetSingletons();
	}

	dstr LudraLuaTest::value(const dstr& code)
	{
		return support::luaValue(bindra::L, code);
	}

	dstr LudraLuaTest::run(const dstr& code)
	{
		lua_State* state = bindra::L;
		int top = lua_gettop(state);
		dstr result;
		// A failed load skips the call; either failure leaves its error on top of the stack.
		if (luaL_loadbuffer(state, code.data(), code.size(), "test") != 0 || lua_pcall(state, 0, 0, 0) != 0)
		{
			result = bindra::_getErrorMessage(state, -1);
			if (result.empty())
			{
				// Empty text would read as success.
				result = "(error)";
			}
		}
		lua_settop(state, top);
		return result;
	}

	void LudraLuaTest::expectCases(std::initializer_list<LuaCase> cases)
	{
		support::expectLuaCases(bindra::L, cases);
	}
} // namespace ludra::test
