#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "bindra/bindra.h"

// Lua snippets checked against the text they give, for every library whose tests drive scripts.
namespace support
{
	// One Lua snippet and what it gives: the tostring of its first value, or, for an expected text that
	// starts with "error: ", an error whose message contains the rest.
	struct LuaCase
	{
		dstr code;
		dstr expected;
	};

	// tostring of the first value the expression returns, or "error: " and the error text.
	inline dstr luaEval(lua_State* state, const dstr& expression)
	{
		int top = lua_gettop(state);
		dstr code = "return tostring(" + expression + ")";
		dstr result;
		if (luaL_loadbuffer(state, code.data(), code.size(), "test") != 0 || lua_pcall(state, 0, 1, 0) != 0)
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

	// Runs a chunk: "" on success, else the error value as text.
	inline dstr luaRun(lua_State* state, const dstr& code)
	{
		int top = lua_gettop(state);
		dstr result;
		if (luaL_loadbuffer(state, code.data(), code.size(), "test") != 0 || lua_pcall(state, 0, 0, 0) != 0)
		{
			result = bindra::_getErrorMessage(state, -1);
		}
		lua_settop(state, top);
		return result;
	}

	// As luaEval; code that starts with "do " or "local " runs as a chunk that must end by returning its value.
	inline dstr luaValue(lua_State* state, const dstr& code)
	{
		bool chunk = code.startsWith("do ") || code.startsWith("local ");
		return luaEval(state, chunk ? "(function() " + code + " end)()" : code);
	}

	inline void expectLuaCases(lua_State* state, std::initializer_list<LuaCase> cases)
	{
		for (const LuaCase& luaCase : cases)
		{
			dstr actual = luaValue(state, luaCase.code);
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
} // namespace support
