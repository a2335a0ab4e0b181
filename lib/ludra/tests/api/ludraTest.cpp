/*
 * Evaluates Lua expressions against the ludra module and compares the results, or the error texts,
 * with expected strings. The fixture saves systemPath and gameVersion, two C++ globals that the
 * tests overwrite, and puts them back afterwards. Tests assign a global in C++ and then read it
 * through Lua, which shows that reads follow a later change and that a Lua assignment to a
 * property stays in Lua.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ludra/DataManager.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/TempState.h"
#include "ludra/ludra.h"
#include "support/LudraLua.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		class LuaModuleTest : public LudraLuaTest
		{
		protected:
			dstr savedPath;
			dversion savedVersion;

			void SetUp() override
			{
				LudraLuaTest::SetUp();
				this->savedPath = systemPath;
				this->savedVersion = gameVersion;
			}
			void TearDown() override
			{
				systemPath = this->savedPath;
				gameVersion = this->savedVersion;
				LudraLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaModuleTest, ReadOnlyProperties)
	{
		systemPath = "/home/cook/.local/share/Maker/Product/cook/";
		gameVersion = dversion(1, 2);
		expectCases({
		    {"ludra.system_path", "/home/cook/.local/share/Maker/Product/cook/"},
		    {"ludra.game_version", "1.2.0"},
		    {"ludra.dataManager", "nil"},
		    {"ludra.gameState", "nil"},
		    {"ludra.tempState", "nil"},
		    {"ludra.profile", "nil"},
		    {"ludra.foo", "error: Cannot find property: ludra.foo"},
		    {"ludra[1]", "error: "},
		    {"type(ludra.Position2)", "table"},
		    {"type(ludra.Direction)", "table"},
		    {"type(ludra.DataManager)", "table"},
		    {"type(ludra.GameState)", "table"},
		    {"type(ludra.TempState)", "table"},
		    {"type(ludra.FileManager)", "table"},
		    {"type(ludra.Profile)", "table"},
		});
		gameVersion = dversion(3, 4, 5, 6);
		EXPECT_EQ(value("ludra.game_version"), "3.4.5");
	}

	TEST_F(LuaModuleTest, AssignedFieldIsStoredAndHidesTheProperty)
	{
		systemPath = "/p/";
		EXPECT_EQ(run("ludra.foo = 1"), "");
		EXPECT_EQ(value("ludra.foo"), "1");
		// The write creates a plain field that is found before the property, so the C++ string
		// keeps its value.
		EXPECT_EQ(run("ludra.system_path = 'mine'"), "");
		EXPECT_EQ(value("ludra.system_path"), "mine");
		EXPECT_EQ(systemPath, "/p/");
	}

	TEST_F(LuaModuleTest, SingletonsAreReadAtEveryAccess)
	{
		DataManager data("data", "database");
		KitchenState first;
		KitchenState second;
		KitchenTempState temp;
		Profile player("cook");
		dataManager = &data;
		gameState = &first;
		tempState = &temp;
		profile = &player;
		// The temporary state's class is the game's own, derived in Lua from "ludra.TempState".
		bindra::declareClass("test.KitchenTempState", "ludra.TempState", "");
		bindra::endTable();
		expectCases({
		    {"ludra.dataManager", "<ludra.DataManager>"},
		    {"ludra.gameState", "<ludra.GameState>"},
		    {"ludra.tempState", "<test.KitchenTempState>"},
		    {"ludra.profile", "<ludra.Profile>"},
		    {"ludra.profile.name", "cook"},
		    {"ludra.dataManager.path", "data"},
		});
		// The Lua variable refers to the C++ object itself, so 5 lands in first. Once the pointer
		// moves to second, a new read of ludra.gameState reaches that object and first stays at 5.
		EXPECT_EQ(run("held = ludra.gameState; held.time = 5"), "");
		EXPECT_EQ(first.time, 5.0);
		gameState = &second;
		EXPECT_EQ(run("ludra.gameState.time = 7"), "");
		EXPECT_EQ(second.time, 7.0);
		EXPECT_EQ(first.time, 5.0);
		profile = nullptr;
		EXPECT_EQ(value("ludra.profile"), "nil");
	}

	TEST_F(LuaModuleTest, MakeTimeString)
	{
		const char* savedZone = std::getenv("TZ");
		// Copied before setenv, which may invalidate the pointer from getenv. From here on
		// savedZone only tells whether TZ was set.
		dstr saved = (savedZone != nullptr ? savedZone : "");
		::setenv("TZ", "UTC", 1);
		::tzset();
		// Fractions are cut off and the integer is read as unsigned 32-bit: -1.5 becomes -1 and
		// then 4294967295, a date in 2106. In the same way -1e100 saturates at -2147483648 and
		// reads as 2147483648, one second after the limit that 1e100 reaches.
		expectCases({
		    {"ludra.makeTimeString(0)", "Thu Jan  1 00:00:00 1970"},
		    {"ludra.makeTimeString(1.9) == ludra.makeTimeString(1)", "true"},
		    {"ludra.makeTimeString(-1.5)", "Sun Feb  7 06:28:15 2106"},
		    {"ludra.makeTimeString('60')", "error: expected number"},
		    // Beyond the integer range the value saturates; NaN counts as 0.
		    {"ludra.makeTimeString(1e100)", "Tue Jan 19 03:14:07 2038"},
		    {"ludra.makeTimeString(-1e100)", "Tue Jan 19 03:14:08 2038"},
		    {"ludra.makeTimeString(0/0)", "Thu Jan  1 00:00:00 1970"},
		    {"ludra.makeTimeString(1/0)", "Tue Jan 19 03:14:07 2038"},
		    {"ludra.makeTimeString()", "error: arguments received"},
		    {"ludra.makeTimeString('x')", "error: expected number"},
		    {"ludra.makeTimeString(1, 2)", "error: arguments received"},
		});
		// A missing TZ has to be removed again, because an empty value would select UTC instead of
		// the local zone.
		if (savedZone != nullptr)
		{
			::setenv("TZ", saved.c_str(), 1);
		}
		else
		{
			::unsetenv("TZ");
		}
		::tzset();
	}
} // namespace ludra::test
