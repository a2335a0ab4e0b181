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
		lua_close(bindra::L);
		bindra::L = nullptr;
		forgetSingletons();
	}

	dstr LudraLuaTest::value(const dstr& code)
	{
		lua_State* state = bindra::L;
		int top = lua_gettop(state);
		bool chunk = code.startsWith("local ") || code.startsWith("do ");
		dstr text = (chunk ? "return tostring((function() " + code + " end)())" : "return tostring(" + code + ")");
		dstr result;
		if (luaL_loadbuffer(state, text.data(), text.size(), "test") != 0 || lua_pcall(state, 0, 1, 0) != 0)
		{
			result = "error: " + bindra::_getErrorMessage(state, -1);
		}
		else
		{
			result = bindra::_getErrorMessage(state, -1);
		}
		lua_settop(state, top);
		return result;
	}

	dstr LudraLuaTest::run(const dstr& code)
	{
		lua_State* state = bindra::L;
		int top = lua_gettop(state);
		dstr result;
		if (luaL_loadbuffer(state, code.data(), code.size(), "test") != 0 || lua_pcall(state, 0, 0, 0) != 0)
		{
			result = bindra::_getErrorMessage(state, -1);
			if (result.empty())
			{
				result = "(error)";
			}
		}
		lua_settop(state, top);
		return result;
	}

	void LudraLuaTest::expectCases(std::initializer_list<LuaCase> cases)
	{
		for (const LuaCase& luaCase : cases)
		{
			dstr actual = this->value(luaCase.code);
			if (luaCase.expected.startsWith("error: "))
			{
				dstr wanted = luaCase.expected.subString(7, -1);
				EXPECT_TRUE(actual.startsWith("error: ") && actual.contains(wanted))
				    << luaCase.code << "\n  gave: " << actual << "\n  expected an error containing: " << wanted;
			}
			else
			{
				EXPECT_EQ(std::string(actual), std::string(luaCase.expected)) << luaCase.code;
			}
		}
	}
} // namespace ludra::test
