/*
 * Exercises temp states from Lua, first with a plain native subclass and then with a game class
 * declared as derived from the library's Lua class. The fixture installs its state as the global
 * temp state and keeps it in the Lua variable temp. Writes and method calls made by scripts are
 * then verified on the native object.
 */
#include <gtest/gtest.h>

#include "ludra/TempState.h"
#include "support/LudraLua.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		// Reports the library's own class name, so that no game class needs declaring.
		class PlainTempState : public TempState
		{
		public:
			// Counts calls so that a test can tell that Lua's update reached this override.
			int updates = 0;
			dstr getLuaClassName() const override { return "ludra.TempState"; }
			dstr getLuaMetatableName() const override { return "ludra.TempState.__class_metatable"; }
			void update() override { ++this->updates; }
		};

		class LuaTempStateTest : public LudraLuaTest
		{
		protected:
			PlainTempState temp;

			void SetUp() override
			{
				LudraLuaTest::SetUp();
				// Comes before the script, which copies the current ludra.tempState into temp.
				tempState = &this->temp;
				ASSERT_EQ(run("temp = ludra.tempState"), "");
			}
		};
	} // namespace

	TEST_F(LuaTempStateTest, PropertiesAndWrites)
	{
		// 1.5 and 0.25 are exact in binary, so their Lua text has no rounding digits.
		temp.time = 1.5f;
		temp.loadingProgress = 0.25f;
		// The step index is the one field here that accepts writes: '2.7' is converted and cut to
		// 2, while a boolean is refused. Time and loading progress can be read but not assigned.
		expectCases({
		    {"temp.time", "1.5"},
		    {"temp.loading_progress", "0.25"},
		    {"temp.tutorial_step_index", "0"},
		    {"tostring(temp)", "<ludra.TempState>"},
		    {"temp.other", "error: Cannot find property: ludra.TempState.other"},
		    {"do temp.loading_progress = 1 end", "error: Cannot find property: ludra.TempState.loading_progress"},
		    {"do temp.time = 1 end", "error: Cannot find property: ludra.TempState.time"},
		    {"do temp.tutorial_step_index = 2 return temp.tutorial_step_index end", "2"},
		    {"do temp.tutorial_step_index = '2.7' return temp.tutorial_step_index end", "2"},
		    {"do temp.tutorial_step_index = true end", "error: Cannot find property: ludra.TempState.tutorial_step_index"},
		    {"do temp.update = 1 return type(temp.update) end", "function"},
		});
		EXPECT_EQ(temp.tutorialStepIndex, 2);
		// Still the native value, because the script's attempt to store 1 was refused.
		EXPECT_EQ(temp.loadingProgress.load(), 0.25f);
	}

	TEST_F(LuaTempStateTest, MethodsRunTheVirtualOperations)
	{
		temp.time = 4.0f;
		temp.tutorialStepIndex = 3;
		EXPECT_EQ(run("temp:update() temp:refresh()"), "");
		EXPECT_EQ(temp.updates, 1);
		EXPECT_EQ(run("temp:clear()"), "");
		EXPECT_EQ(temp.time, 0.0f);
		EXPECT_EQ(temp.tutorialStepIndex, 0);
		// Made nonzero again, since clear() has just zeroed it and setup() would otherwise have
		// nothing visible to reset.
		temp.time = 4.0f;
		EXPECT_EQ(run("temp:setup()"), "");
		EXPECT_EQ(temp.time, 0.0f);
		EXPECT_TRUE(run("temp:setup(1)").contains("arguments received"));
	}

	TEST_F(LuaTempStateTest, GameClassDerivedInLua)
	{
		KitchenTempState kitchen;
		kitchen.tutorialStepIndex = 6;
		tempState = &kitchen;
		// The first name matches what KitchenTempState returns from getLuaClassName(); naming
		// ludra.TempState as the parent is what lets the inherited step index be read and written
		// below.
		bindra::declareClass("test.KitchenTempState", "ludra.TempState", "");
		bindra::endTable();
		// These cases go through ludra.tempState because temp was stored during SetUp and still
		// refers to the fixture's plain state.
		expectCases({
		    {"tostring(ludra.tempState)", "<test.KitchenTempState>"},
		    {"ludra.tempState.tutorial_step_index", "6"},
		});
		EXPECT_EQ(run("ludra.tempState.tutorial_step_index = 8"), "");
		EXPECT_EQ(kitchen.tutorialStepIndex, 8);
	}
} // namespace ludra::test
