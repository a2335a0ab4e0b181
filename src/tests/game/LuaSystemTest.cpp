/*
 * Runs short Lua snippets against the System table and a System.TempState object and compares the
 * outcome with the C++ side. The fixture publishes its own state member as the Lua global temp, so
 * both sides work on one object. In these tests eval gives an expression's value as text, while
 * run gives the error text, which is empty on success. The GUI mode, the active profile and the
 * configuration are shared globals, so a test that changes them has to put them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "System/CheatProfile.h"
#include "System/GuiMode.h"
#include "System/LuaRegistration.h"
#include "System/TempState.h"
#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "kelda/TempState.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "support/GameFixture.h"
#include "tarvos/TempState.h"
#include "vantor/TempState.h"

// The script table "System" and the class "System.TempState" in a real Lua state.
namespace olvena::test
{
	namespace
	{
		using ::testing::HasSubstr;

		class LuaSystemTest : public GameTest
		{
		protected:
			System::TempState state;

			void SetUp() override
			{
				GameTest::SetUp();
				// The framework's TempState methods are registered before System's own class,
				// which leaves keys such as select_gui_data to its superclass.
				vantor::TempState::_registerLuaMethods();
				tarvos::TempState::_registerLuaMethods();
				kelda::TempState::_registerLuaMethods();
				System::registerLua();
				// The pushed object sits on top of the Lua stack until lua_setglobal pops it and
				// binds it to the name temp.
				bindra::pushObject(bindra::L, &this->state);
				lua_setglobal(bindra::L, "temp");
			}

			void TearDown() override
			{
				System::setMobileGuiMode(false);
				GameTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaSystemTest, DebugIsAlwaysOff)
	{
		EXPECT_EQ(eval("System.isDebug()"), "false");
		EXPECT_EQ(run("System.setDebug(true)"), "");
		EXPECT_EQ(eval("System.isDebug()"), "false");
		// select('#', ...) counts returned values, which tells a function that returns nothing
		// from one that returns nil.
		EXPECT_EQ(eval("select('#', System.setDebug(false))"), "0");
		EXPECT_EQ(eval("select('#', System.isDebug())"), "1");
	}

	TEST_F(LuaSystemTest, WrongArgumentsFailWithTheBindingError)
	{
		struct Case
		{
			const char* code;
			const char* message;
		};
		// A wrong count is reported with the signature and the number received, a wrong type with
		// the argument's position and both types. The number 1 is refused too, although Lua itself
		// would treat it as true in a condition.
		const Case cases[] = {
		    {"System.isDebug(1)", "Cannot call System__isDebug()! 1 arguments received"},
		    {"System.isMobileGui(true)", "Cannot call System__isMobileGui()! 1 arguments received"},
		    {"System.isCheatProfile('x')", "Cannot call System__isCheatProfile()! 1 arguments received"},
		    {"System.setDebug()", "Cannot call System__setDebug(bool)! 0 arguments received"},
		    {"System.setDebug(true, false)", "Cannot call System__setDebug(bool)! 2 arguments received"},
		    {"System.setDebug('yes')", "passed argument 1 as a string, expected bool"},
		    {"System.setDebug(1)", "passed argument 1 as a number, expected bool"},
		};
		for (const Case& each : cases)
		{
			const dstr error = run(each.code);
			EXPECT_THAT(error, HasSubstr(each.message)) << each.code;
		}
	}

	TEST_F(LuaSystemTest, MobileGuiReportsTheChosenMode)
	{
		EXPECT_EQ(eval("System.isMobileGui()"), "false");
		System::setMobileGuiMode(true);
		EXPECT_EQ(eval("System.isMobileGui()"), "true");
	}

	TEST_F(LuaSystemTest, CheatProfileThroughTheActiveProfile)
	{
		EXPECT_EQ(eval("System.isCheatProfile()"), "false");
		ludra::Profile cheat("PelwoxDamu");
		ludra::profile = &cheat;
		EXPECT_EQ(eval("System.isCheatProfile()"), "true");
		// The configuration names another cheat profile.
		ludra::CfgList* saved = ludra::cfgCategories;
		// The first cheat profile is still active here, so the false answer below shows that the
		// configured name replaces the earlier one instead of being added to it.
		ludra::cfgCategories = ludra::parseCfg("[System]\nCheatProfileName:Tommy\n");
		EXPECT_EQ(eval("System.isCheatProfile()"), "false");
		// The configuration says Tommy and the profile is called tommy, so the match must not
		// depend on upper or lower case.
		ludra::Profile tommy("tommy");
		ludra::profile = &tommy;
		EXPECT_EQ(eval("System.isCheatProfile()"), "true");
		// The parsed list belongs to this test and is deleted before the saved pointer goes back.
		delete ludra::cfgCategories;
		ludra::cfgCategories = saved;
		// The pointer must not outlive the local profiles. Without an active profile the answer is
		// false.
		ludra::profile = nullptr;
		EXPECT_EQ(eval("System.isCheatProfile()"), "false");
	}

	TEST_F(LuaSystemTest, PendingTutorialIsABooleanProperty)
	{
		EXPECT_EQ(eval("temp.pending_tutorial"), "false");
		EXPECT_EQ(run("temp.pending_tutorial = true"), "");
		EXPECT_TRUE(state.pendingTutorial);
		EXPECT_EQ(eval("temp.pending_tutorial"), "true");
		EXPECT_EQ(run("temp.pending_tutorial = false"), "");
		EXPECT_FALSE(state.pendingTutorial);
		// Written from C++ this time, so the script has to read the member itself and not a value
		// kept on the Lua side.
		state.pendingTutorial = true;
		EXPECT_EQ(eval("temp.pending_tutorial"), "true");
	}

	TEST_F(LuaSystemTest, OtherValuesAndKeysGoToTheSuperclass)
	{
		// A number is not this class's: the superclass knows no such property.
		EXPECT_THAT(run("temp.pending_tutorial = 1"), HasSubstr("pending_tutorial"));
		// The refused assignment must leave the member as it was.
		EXPECT_FALSE(state.pendingTutorial);
		EXPECT_EQ(run("temp.select_gui_data = {'hud', 'pause'}"), "");
		EXPECT_THAT(state.selectGuiData, ::testing::ElementsAre("hud", "pause"));
		EXPECT_EQ(eval("temp.select_gui_data[2]"), "pause");
		EXPECT_THAT(run("return temp.no_such_key"), HasSubstr("no_such_key"));
	}

	TEST_F(LuaSystemTest, ThePropertyOnAnotherObjectIsAnError)
	{
		// The metamethods are called directly with a plain table as the object, since an ordinary
		// access through temp would pass the bound one.
		EXPECT_THAT(run("getmetatable(temp).__index({}, 'pending_tutorial')"), HasSubstr("Method self-object is NULL!"));
		EXPECT_THAT(run("getmetatable(temp).__newindex({}, 'pending_tutorial', true)"), HasSubstr("Method self-object is NULL!"));
		EXPECT_FALSE(state.pendingTutorial);
	}

	TEST_F(LuaSystemTest, TheClassExtendsTheFrameworksTemporaryState)
	{
		EXPECT_EQ(state.getLuaClassName(), "System.TempState");
		EXPECT_EQ(state.getLuaMetatableName(), "System.TempState.__class_metatable");
		EXPECT_EQ(eval("type(System.TempState)"), "table");
		EXPECT_EQ(run("temp:clearSelectData()"), "");
	}
} // namespace olvena::test
