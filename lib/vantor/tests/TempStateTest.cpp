#include "vantor/TempState.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lualib.h>

#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "support/LuaCases.h"
#include "vantor/GameState.h"
#include "vantor/vantor.h"

namespace
{
	// The framework's two states as the accessors hold them, with nothing else started.
	class TempStateTest : public ::testing::Test
	{
	protected:
		vantor::GameState game;
		vantor::TempState temp;

		void SetUp() override
		{
			vantor::gameState = &this->game;
			vantor::tempState = &this->temp;
		}
		void TearDown() override
		{
			vantor::gameState = nullptr;
			vantor::tempState = nullptr;
		}
	};

	darray<dstr> list(std::initializer_list<const char*> parts)
	{
		darray<dstr> result;
		for (const char* part : parts)
		{
			result.add(part);
		}
		return result;
	}
} // namespace

TEST_F(TempStateTest, CheckSelectAllowsOnlyTheNamedObjectWhileATutorialRuns)
{
	struct Case
	{
		const char* what;
		bool tutorial;
		darray<dstr> gui;
		darray<dstr> object;
		darray<dstr> custom;
		darray<dstr> clicked;
		bool allowed;
	};
	const darray<dstr> none;
	const darray<dstr> play = list({"panel", "play"});
	const Case cases[] = {
	    {"no tutorial, nothing listed", false, none, none, none, play, true},
	    {"no tutorial, empty parts", false, none, none, none, none, true},
	    {"no tutorial, another object listed", false, list({"panel", "quit"}), none, none, play, true},
	    {"gui list names it", true, play, none, none, play, true},
	    {"gui list names another object", true, list({"panel", "quit"}), none, none, play, false},
	    {"same object in another dataset", true, play, none, none, list({"shop", "play"}), false},
	    {"a name that only starts with the listed one", true, play, none, none, list({"panel", "player"}), false},
	    {"case matters", true, play, none, none, list({"panel", "Play"}), false},
	    {"more parts than listed", true, play, none, none, list({"panel", "play", "x"}), false},
	    {"object list names it", true, none, play, none, play, true},
	    {"object list names another", true, none, list({"panel", "quit"}), none, play, false},
	    {"any custom data allows every click", true, none, none, list({"anything"}), play, true},
	    {"all lists empty", true, none, none, none, play, false},
	    {"all lists empty, empty parts", true, none, none, none, none, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		game.tutorialActive = c.tutorial;
		temp.selectGuiData = c.gui;
		temp.selectObjectData = c.object;
		temp.selectCustomData = c.custom;
		EXPECT_EQ(c.allowed, temp.checkSelect(c.clicked));
	}
}

TEST_F(TempStateTest, WithoutAGameStateEveryClickIsAllowed)
{
	vantor::gameState = nullptr;
	EXPECT_TRUE(temp.checkSelect(list({"panel", "play"})));
}

TEST_F(TempStateTest, ClearResetsTimeStepAndListsButKeepsTheLoadingProgress)
{
	temp.time = 12.5f;
	temp.tutorialStepIndex = 4;
	temp.loadingProgress = 0.75f;
	temp.selectGuiData = list({"panel", "play"});
	temp.selectObjectData = list({"map", "stove"});
	temp.selectCustomData = list({"x"});
	temp.clear();
	EXPECT_EQ(0.0f, temp.time);
	EXPECT_EQ(0, temp.tutorialStepIndex);
	EXPECT_FLOAT_EQ(0.75f, temp.loadingProgress.load());
	EXPECT_TRUE(temp.getSelectGuiData().empty());
	EXPECT_TRUE(temp.getSelectObjectData().empty());
	EXPECT_TRUE(temp.getSelectCustomData().empty());
}

TEST_F(TempStateTest, TheStepIndexReachesTheGameStateOnlyWhileItsTutorialIsActive)
{
	temp.tutorialStepIndex = 3;
	game.tutorialStepIndex = 1;
	temp.increaseTutorialStepIndex();
	EXPECT_EQ(1, game.tutorialStepIndex);
	game.tutorialActive = true;
	temp.increaseTutorialStepIndex();
	EXPECT_EQ(3, game.tutorialStepIndex);
}

namespace
{
	// A Lua state with the two classes registered as the framework's start-up does, without the
	// game-system base having registered its own.
	class TempStateLuaTest : public TempStateTest
	{
	protected:
		void SetUp() override
		{
			TempStateTest::SetUp();
			bindra::L = luaL_newstate();
			luaL_openlibs(bindra::L);
			vantor::GameState::_registerLuaMethods();
			vantor::TempState::_registerLuaMethods();
			bindra::pushObject(bindra::L, &temp);
			lua_setglobal(bindra::L, "temp");
			bindra::pushObject(bindra::L, &game);
			lua_setglobal(bindra::L, "game");
		}
		void TearDown() override
		{
			lua_close(bindra::L);
			bindra::L = nullptr;
			TempStateTest::TearDown();
		}
	};
} // namespace

TEST_F(TempStateLuaTest, SelectListsAreReadAndReplacedAsWholeArrays)
{
	temp.selectObjectData = list({"map", "stove"});
	support::expectLuaCases(bindra::L, {
	                                       {"#temp.select_gui_data", "0"},
	                                       {"temp.select_object_data[1] .. '/' .. temp.select_object_data[2]", "map/stove"},
	                                       {"do temp.select_gui_data = {'panel', 'play'} return #temp.select_gui_data end", "2"},
	                                       {"temp.select_gui_data[2]", "play"},
	                                       {"do temp.select_custom_data = {} return #temp.select_custom_data end", "0"},
	                                       // A copy: changing it changes nothing.
	                                       {"do local t = temp.select_gui_data t[1] = 'shop' return temp.select_gui_data[1] end", "panel"},
	                                   });
	EXPECT_EQ(list({"panel", "play"}), temp.selectGuiData);
	EXPECT_EQ(list({"map", "stove"}), temp.selectObjectData);
}

TEST_F(TempStateLuaTest, OtherKeysAndRefusedValuesGoToTheBaseClass)
{
	temp.loadingProgress = 0.5f;
	temp.time = 2.0f;
	support::expectLuaCases(bindra::L, {
	                                       {"temp.loading_progress", "0.5"},
	                                       {"temp.time", "2"},
	                                       {"do temp.tutorial_step_index = 6 return temp.tutorial_step_index end", "6"},
	                                       {"do temp.select_gui_data = 'panel' end", "error: Cannot find property"},
	                                       {"temp.spoon", "error: Cannot find property"},
	                                       {"do temp.spoon = 1 end", "error: Cannot find property"},
	                                       {"tostring(temp)", "<vantor.TempState>"},
	                                   });
	EXPECT_EQ(6, temp.tutorialStepIndex);
}

TEST_F(TempStateLuaTest, MethodsFilterClearAndCountSteps)
{
	game.tutorialActive = true;
	temp.tutorialStepIndex = 2;
	support::expectLuaCases(bindra::L,
	                        {
	                            {"temp:checkSelect({'panel', 'play'})", "false"},
	                            {"do temp.select_gui_data = {'panel', 'play'} return temp:checkSelect({'panel', 'play'}) end", "true"},
	                            {"temp:checkSelect({'panel', 'quit'})", "false"},
	                            {"temp:checkSelect('panel')", "error: "},
	                            {"do temp:increaseTutorialStepIndex() return game.tutorial_step_index end", "2"},
	                            {"do temp:clearSelectData() return #temp.select_gui_data end", "0"},
	                        });
	EXPECT_TRUE(temp.selectGuiData.empty());
}

TEST_F(TempStateLuaTest, TheGameStateClassInheritsTheBaseClassSurface)
{
	support::expectLuaCases(bindra::L, {
	                                       {"tostring(game)", "<vantor.GameState>"},
	                                       {"do game:setup() game:start() return game.running end", "true"},
	                                       {"do game.time = 90 return game:getTimeString() end", "01:30"},
	                                       {"game.spoon", "error: Cannot find property"},
	                                   });
	game._clear();
}
