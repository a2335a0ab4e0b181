/*
 * Checks single Lua scripts, run from raw text or from a file, through the free functions and
 * through Script. Loading and running are separate steps: run refuses a script that is not loaded,
 * and both report failure with false and a log line instead of an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ActionsFixture.h"
#include "tarvos/Script.h"

namespace tarvos::test
{
	namespace
	{
		class ScriptTest : public ActionsTest
		{
		};
	} // namespace

	// An empty environment name means the globals, where side ends up, while dish stays in its
	// table. The three returned values are dropped, so the stack height is unchanged.
	TEST_F(ScriptTest, RawTextRunsInTheNamedEnvironment)
	{
		const int top = lua_gettop(bindra::L);

		EXPECT_TRUE(runLuaScript("dish = 'stew' log('ran')", "test_map"));
		EXPECT_TRUE(runLuaScript("side = 'bread' return 1, 2, 3", ""));

		EXPECT_EQ(lua_gettop(bindra::L), top);
		EXPECT_EQ(this->calls(), "ran");
		EXPECT_EQ(this->eval("test_map.dish"), "stew");
		EXPECT_EQ(this->eval("rawget(_G, 'dish')"), "nil");
		EXPECT_EQ(this->eval("side"), "bread");
	}

	// The first chunk fails while running and the second while compiling; neither may leave its
	// error message on the stack.
	TEST_F(ScriptTest, FailuresAreLoggedAndGiveFalse)
	{
		const int top = lua_gettop(bindra::L);

		EXPECT_FALSE(runLuaScript("error('spilt')", ""));
		EXPECT_FALSE(runLuaScript("this is not lua", ""));

		EXPECT_EQ(lua_gettop(bindra::L), top);
		EXPECT_EQ(this->tarvosLines("spilt").size(), 1);
		EXPECT_EQ(this->tarvosLines("Syntax Error").size(), 1);
	}

	// The path is simplified before the file is opened, and the script sees the simplified form.
	// Without a title the log shows the path as it was passed in.
	TEST_F(ScriptTest, ResourcesLoadThenRun)
	{
		this->writeFile("scripts/init.lua", "log(bindra.script_name)");

		EXPECT_TRUE(runLuaResource("scripts/./init.lua", "", ""));
		EXPECT_FALSE(runLuaResource("scripts/gone.lua", "", "opening"));

		EXPECT_EQ(this->calls(), "scripts/init.lua");
		EXPECT_EQ(this->tarvosLines("Loading script: 'scripts/./init.lua' -> 'scripts/init.lua'").size(), 1);
		EXPECT_EQ(this->tarvosLines("Loading script: 'opening' -> 'scripts/gone.lua'").size(), 1);
	}

	// Messages use the name, or the file name when the name is empty. Raw text counts as loaded at
	// once, so load succeeds without a file.
	TEST_F(ScriptTest, LoadingAndRunningNeedSomethingToLoad)
	{
		Script nameless("kitchen", "");
		EXPECT_FALSE(nameless.load());
		EXPECT_EQ(this->tarvosLines("Cannot load script 'kitchen', no filename specified!").size(), 1);
		EXPECT_FALSE(nameless.run(""));
		EXPECT_EQ(this->tarvosLines("Cannot run script 'kitchen', not loaded!").size(), 1);

		Script byFile("", "scripts/a.lua");
		EXPECT_FALSE(byFile.run(""));
		EXPECT_EQ(this->tarvosLines("Cannot run script 'scripts/a.lua', not loaded!").size(), 1);

		Script raw;
		raw.setRawScript("log('raw')");
		EXPECT_TRUE(raw.isLoaded());
		EXPECT_TRUE(raw.load());
		EXPECT_TRUE(raw.run("test_map"));
		EXPECT_EQ(this->calls(), "raw");
	}

	// A failed load clears the file name along with the loaded state, so the script no longer
	// refers to the missing file.
	TEST_F(ScriptTest, AFailedLoadForgetsTheFile)
	{
		this->writeFile("scripts/a.lua", "log('a')");
		Script script("a", "scripts/a.lua");
		ASSERT_TRUE(script.load());
		EXPECT_TRUE(script.isLoaded());

		// Emptied the way a save game leaves it, then pointed at a file that is not there.
		script.setRawScript("");
		script.filename = "scripts/b.lua";
		EXPECT_FALSE(script.load());

		EXPECT_FALSE(script.isLoaded());
		EXPECT_EQ(std::string(script.filename), "");
	}
} // namespace tarvos::test
