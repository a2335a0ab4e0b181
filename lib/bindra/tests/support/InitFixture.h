#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bindra/bindra.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"

// A main state brought up by bindra::init, so that every opener the test program links is opened in
// start-up order, for the tests of the script modules of the libraries above the binding layer.
namespace support
{
	// A test with the log captured (as "log").
	class LoggedTest : public ::testing::Test
	{
	protected:
		LogCapture log;
	};

	// Base: a fixture with a LogCapture named log whose SetUp brings up what the modules need.
	template <class Base> class InitLuaTestOn : public Base
	{
	protected:
		void SetUp() override
		{
			Base::SetUp();
			// A failing opener raises outside any protected call; its log says why.
			try
			{
				bindra::init("", "");
			}
			catch (...)
			{
				for (const std::string& line : this->log.lines())
				{
					ADD_FAILURE() << line;
				}
				throw;
			}
		}
		void TearDown() override
		{
			bindra::destroy();
			Base::TearDown();
		}

		dstr value(const dstr& code) { return luaValue(bindra::L, code); }
		void expectCases(std::initializer_list<LuaCase> cases) { expectLuaCases(bindra::L, cases); }
		// Runs a chunk: "" on success, else the error text.
		dstr run(const dstr& code) { return luaRun(bindra::L, code); }

		// A case file of the test data folder (OLVENA_TEST_DATA) is a Lua chunk returning an array of
		// {code, expected} pairs, checked as LuaCases; the chunk may set up globals the cases use.
		void expectScriptCases(const std::string& name)
		{
			const char* data = std::getenv("OLVENA_TEST_DATA");
			ASSERT_NE(data, nullptr) << "OLVENA_TEST_DATA is not set";
			const std::string path = std::string(data) + "/" + name;
			std::ifstream file(path);
			ASSERT_TRUE(file.good()) << path;
			std::stringstream text;
			text << file.rdbuf();
			const std::string code = text.str();
			lua_State* state = bindra::L;
			const int top = lua_gettop(state);
			ASSERT_EQ(luaL_loadbuffer(state, code.data(), code.size(), path.c_str()), 0) << lua_tostring(state, -1);
			ASSERT_EQ(lua_pcall(state, 0, 1, 0), 0) << lua_tostring(state, -1);
			ASSERT_TRUE(lua_istable(state, -1)) << path;
			const int count = (int)lua_objlen(state, -1);
			EXPECT_GT(count, 0) << path;
			for (int i = 1; i <= count; ++i)
			{
				lua_rawgeti(state, -1, i);
				lua_rawgeti(state, -1, 1);
				lua_rawgeti(state, -2, 2);
				LuaCase luaCase{dstr(lua_tostring(state, -2)), dstr(lua_tostring(state, -1))};
				lua_pop(state, 3);
				expectLuaCases(state, {luaCase});
			}
			lua_settop(state, top);
		}
	};

	using InitLuaTest = InitLuaTestOn<LoggedTest>;
} // namespace support
