/*
 * Drives a game state from Lua: property reads, converted and refused writes, life cycle calls,
 * time formatting and calls on a wrong receiver. Each test works on a new native state that the
 * fixture publishes as the Lua global gs, and results are checked on both sides.
 */
#include <gtest/gtest.h>

#include "ludra/GameState.h"
#include "support/LudraLua.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		class LuaGameStateTest : public LudraLuaTest
		{
		protected:
			KitchenState state;

			void SetUp() override
			{
				LudraLuaTest::SetUp();
				// Must be set before the script below runs, because that script stores
				// ludra.gameState in gs for the tests to use.
				gameState = &this->state;
				ASSERT_EQ(run("gs = ludra.gameState"), "");
			}
		};
	} // namespace

	TEST_F(LuaGameStateTest, Properties)
	{
		state.time = 3725.9;
		state.tutorialStepIndex = 4;
		expectCases({
		    {"gs.loaded", "false"},
		    {"gs.running", "false"},
		    {"gs.finished", "false"},
		    {"gs.time", "3725.9"},
		    {"gs.tutorial_active", "false"},
		    {"gs.tutorial_step_index", "4"},
		    {"gs.score", "error: Cannot find property: ludra.GameState.score"},
		    {"type(gs.setup)", "function"},
		    {"tostring(gs)", "<ludra.GameState>"},
		});
	}

	TEST_F(LuaGameStateTest, Writes)
	{
		// Numeric strings are accepted for number properties, and fractions are cut toward zero,
		// so 3.9 gives 3 and -3.9 gives -3. The flag takes real booleans: 1 and nil are refused
		// although Lua could treat them as true and false.
		expectCases({
		    {"do gs.time = '12.5' return gs.time end", "12.5"},
		    {"do gs.time = {} end", "error: Cannot find property: ludra.GameState.time"},
		    {"do gs.tutorial_active = 1 end", "error: Cannot find property: ludra.GameState.tutorial_active"},
		    {"do gs.tutorial_active = nil end", "error: Cannot find property: ludra.GameState.tutorial_active"},
		    {"do gs.tutorial_active = true return gs.tutorial_active end", "true"},
		    {"do gs.tutorial_step_index = 3.9 return gs.tutorial_step_index end", "3"},
		    {"do gs.tutorial_step_index = -3.9 return gs.tutorial_step_index end", "-3"},
		    {"do gs.tutorial_step_index = '7' return gs.tutorial_step_index end", "7"},
		    {"do gs.tutorial_step_index = 'x' end", "error: Cannot find property: ludra.GameState.tutorial_step_index"},
		    // Out of the integer range: clamped, not undefined.
		    {"do gs.tutorial_step_index = 1e300 return gs.tutorial_step_index end", "2147483647"},
		    {"do gs.tutorial_step_index = -1/0 return gs.tutorial_step_index end", "-2147483648"},
		    {"do gs.tutorial_step_index = 0/0 return gs.tutorial_step_index end", "0"},
		    {"do gs.loaded = true end", "error: Cannot find property: ludra.GameState.loaded"},
		    {"do gs.other = 1 end", "error: Cannot find property: ludra.GameState.other"},
		});
		// The later attempt to store a table in time failed, so 12.5 from the first case remains.
		EXPECT_EQ(state.time, 12.5);
		EXPECT_TRUE(state.tutorialActive);
		EXPECT_FALSE(state.loaded);
	}

	TEST_F(LuaGameStateTest, WritingAMethodNameIsIgnored)
	{
		EXPECT_EQ(run("gs.setup = 5"), "");
		// The assignment raised no error, yet the name still yields the method, and calling it
		// below still reaches the native setup.
		EXPECT_EQ(value("type(gs.setup)"), "function");
		EXPECT_EQ(run("gs:setup()"), "");
		EXPECT_TRUE(state.loaded);
	}

	TEST_F(LuaGameStateTest, LifeCycleMethodsRunTheNativeSteps)
	{
		EXPECT_EQ(run("gs:setup() gs:start()"), "");
		EXPECT_TRUE(state.running);
		// Setup or start may already have refreshed the state, so the count is taken here and
		// compared as a difference.
		int refreshes = state.refreshes;
		EXPECT_EQ(run("gs:update() gs:update() gs:refresh()"), "");
		EXPECT_EQ(state.updates, 2);
		EXPECT_EQ(state.refreshes, refreshes + 1);
		EXPECT_EQ(run("gs:finish()"), "");
		EXPECT_TRUE(state.finished);
		EXPECT_EQ(run("gs:resume()"), "");
		EXPECT_FALSE(state.finished);
		EXPECT_TRUE(run("gs:update(1)").contains("arguments received"));
	}

	TEST_F(LuaGameStateTest, ClearSkipsSetUpChecks)
	{
		state.time = 9.0;
		state.tutorialStepIndex = 3;
		// setup() has not run on this state; clear() must still work, resetting the counters
		// without marking the state as loaded.
		EXPECT_EQ(run("gs:clear()"), "");
		EXPECT_EQ(state.time, 0.0);
		EXPECT_EQ(state.tutorialStepIndex, 0);
		EXPECT_FALSE(state.loaded);
	}

	TEST_F(LuaGameStateTest, TimeString)
	{
		// 3725.9 seconds is 62 minutes and 5 seconds, or 1 hour, 2 minutes and 5 seconds with the
		// hours flag. The .9 is dropped, not rounded up to 6.
		state.time = 3725.9;
		expectCases({
		    {"gs:getTimeString()", "62:05"},
		    {"gs:getTimeString(false)", "62:05"},
		    {"gs:getTimeString(true)", "01:02:05"},
		    {"gs:getTimeString(1)", "error: expected bool"},
		    {"gs:getTimeString(true, true)", "error: arguments received"},
		});
	}

	TEST_F(LuaGameStateTest, WrongReceiver)
	{
		// The receiver is an ordinary argument when a method is called with a dot. An empty table
		// and the class table itself both lack a native object behind them.
		expectCases({
		    {"ludra.GameState.start({})", "error: Method self-object is NULL!"},
		    {"gs.start(ludra.GameState)", "error: Method self-object is NULL!"},
		});
		EXPECT_FALSE(state.running);
	}
} // namespace ludra::test
