/*
 * Checks that a temp state's setup() and clear() reset the same fields, and that the base class's
 * Lua names can still be called on a subclass.
 */
#include "ludra/TempState.h"

#include <gtest/gtest.h>

#include "support/TestStates.h"

namespace ludra::test
{
	TEST(TempStateTest, SetupAndClearResetTimeAndStepButNotLoadingProgress)
	{
		for (bool viaSetup : {true, false})
		{
			SCOPED_TRACE(viaSetup ? "setup" : "clear");
			KitchenTempState state;
			state.time = 3.5f;
			state.tutorialStepIndex = 7;
			state.loadingProgress = 0.75f;
			if (viaSetup)
			{
				state.setup();
			}
			else
			{
				state.clear();
			}
			// loadingProgress was set to 0.75 above and must come through both routes unchanged.
			EXPECT_EQ(state.time, 0.0f);
			EXPECT_EQ(state.tutorialStepIndex, 0);
			EXPECT_EQ(state.loadingProgress, 0.75f);
		}
	}

	TEST(TempStateTest, BaseNamesStayReachableForSubclasses)
	{
		KitchenTempState state;
		// Qualified calls bypass virtual dispatch, so they reach the base versions even though the
		// last check shows the subclass's own name.
		EXPECT_EQ(state.TempState::getLuaClassName(), "ludra.TempState");
		EXPECT_EQ(state.TempState::getLuaMetatableName(), "ludra.TempState.__class_metatable");
		EXPECT_EQ(state.getLuaClassName(), "test.KitchenTempState");
	}
} // namespace ludra::test
