/*
 * Checks the transition manager as Lua sees it through the global tm: its flags can be read but
 * not written, and activate passes its arguments on to the native object. Each test compares
 * script results with the fields of vantor::transitionManager.
 */
#include <gtest/gtest.h>

#include "support/FrameworkLua.h"

namespace
{
	class LuaTransitionManagerTest : public support::FrameworkLuaTest
	{
	protected:
		void SetUp() override
		{
			FrameworkLuaTest::SetUp();
			setGlobal("tm", vantor::transitionManager);
		}
	};
} // namespace

TEST_F(LuaTransitionManagerTest, TheFlagsAreReadOnly)
{
	// Two flags are raised natively, so the rows cover both true and false.
	vantor::transitionManager->running = true;
	vantor::transitionManager->waitForInput = true;
	expectCases({
	    {"tostring(tm)", "<vantor.TransitionManager>"},
	    {"tm.activated", "false"},
	    {"tm.running", "true"},
	    {"tm.starting", "false"},
	    {"tm.finishing", "false"},
	    {"tm.waitForInput", "true"},
	    {"tm.mode", "error: Cannot find property: vantor.TransitionManager.mode"},
	    // No writer of its own: the write is refused.
	    {"do tm.running = false end", "error: vantor.TransitionManager"},
	    {"type(tm.activate)", "function"},
	});
	EXPECT_TRUE(vantor::transitionManager->running);
}

TEST_F(LuaTransitionManagerTest, ActivateTruncatesTheModeAndWaitsOnlyForATrueFourthArgument)
{
	struct Case
	{
		const char* call;
		int mode;
		float finishSpeed;
		bool wait;
	};
	// The mode is cut toward zero: -2.7 gives -2, not -3. Lua counts 0 as true, so the last row
	// waits. Each row has its own finish speed, which exposes a value left from the row before.
	const Case cases[] = {
	    {"tm:activate(1.9, 2, 2)", 1, 2.0f, false},      {"tm:activate(-2.7, 0.5, 3, nil)", -2, 3.0f, false},
	    {"tm:activate(0, 1, 4, false)", 0, 4.0f, false}, {"tm:activate(3, 1, 5, true)", 3, 5.0f, true},
	    {"tm:activate(3, 1, 6, 0)", 3, 6.0f, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.call);
		EXPECT_EQ("", run(c.call));
		EXPECT_TRUE(vantor::transitionManager->activated);
		EXPECT_EQ(c.mode, vantor::transitionManager->mode);
		EXPECT_FLOAT_EQ(c.finishSpeed, vantor::transitionManager->finishSpeed);
		EXPECT_EQ(c.wait, vantor::transitionManager->waitForInput);
	}
	EXPECT_NE("", run("tm:activate(1, 2)"));
	EXPECT_NE("", run("tm:activate('fast', 2, 2)"));
	// Still the 6 of the last row, so neither refused call changed it.
	EXPECT_EQ(6.0f, vantor::transitionManager->finishSpeed);
}
