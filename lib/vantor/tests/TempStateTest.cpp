/*
 * Tests the state that lasts for a session and, above all, its filter for clicks during a
 * tutorial. The first tests call the C++ members directly, the next ones reach the same objects
 * through Lua, and the last one sends clicks through a real scene. The filter joins two objects:
 * the game state says whether a tutorial is running, and the temporary state holds the lists of
 * what may be clicked. The accessors have to point at both before either is used, which the
 * fixtures take care of.
 */
#include "vantor/TempState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lualib.h>

#include "api/IObservableApi.h"
#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "support/Framework.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"
#include "support/Observables.h"
#include "support/TempDir.h"
#include "vantor/GameState.h"
#include "vantor/vantor.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// The framework's two states as the accessors hold them, with nothing else started.
	class TempStateTest : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		vantor::GameState game;
		vantor::TempState temp;

		void SetUp() override
		{
			// checkSelect() and increaseTutorialStepIndex() look at the game state through this
			// accessor, not through a parameter.
			vantor::gameState = &this->game;
			vantor::tempState = &this->temp;
		}
		void TearDown() override
		{
			// Both states are members of the fixture, so the pointers would dangle once the test
			// is over.
			vantor::gameState = nullptr;
			vantor::tempState = nullptr;
		}
	};

	// Builds the array part by part from plain texts; an empty list gives an empty array.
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
	// The filter works while the tutorial flag is set. A click then passes if its parts equal the
	// gui or the object list, in number, order and case, so {"panel", "play", "x"} fails against
	// {"panel", "play"}. A custom list that is not empty lets any click through, whatever it
	// contains, and with no list filled nothing passes.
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
		// The flag and the three lists are all set again for each case, so nothing carries over
		// from the one before.
		game.tutorialActive = c.tutorial;
		temp.selectGuiData = c.gui;
		temp.selectObjectData = c.object;
		temp.selectCustomData = c.custom;
		EXPECT_EQ(c.allowed, temp.checkSelect(c.clicked));
	}
}

TEST_F(TempStateTest, WithoutAGameStateEveryClickIsAllowed)
{
	// With no game state there is no tutorial to filter for, so the call has to allow the click
	// instead of reading through null.
	vantor::gameState = nullptr;
	EXPECT_TRUE(temp.checkSelect(list({"panel", "play"})));
}

TEST_F(TempStateTest, ClearResetsTimeStepAndListsButKeepsTheLoadingProgress)
{
	// Each member gets a value other than its cleared one, so a member that clear() missed would
	// show.
	temp.time = 12.5f;
	temp.tutorialStepIndex = 4;
	temp.loadingProgress = 0.75f;
	temp.selectGuiData = list({"panel", "play"});
	temp.selectObjectData = list({"map", "stove"});
	temp.selectCustomData = list({"x"});
	temp.clear();
	EXPECT_EQ(0.0f, temp.time);
	EXPECT_EQ(0, temp.tutorialStepIndex);
	// Clearing leaves a loading that is under way with the progress it has reached.
	EXPECT_FLOAT_EQ(0.75f, temp.loadingProgress.load());
	EXPECT_TRUE(temp.getSelectGuiData().empty());
	EXPECT_TRUE(temp.getSelectObjectData().empty());
	EXPECT_TRUE(temp.getSelectCustomData().empty());
}

TEST_F(TempStateTest, TheStepIndexReachesTheGameStateOnlyWhileItsTutorialIsActive)
{
	temp.tutorialStepIndex = 3;
	game.tutorialStepIndex = 1;
	// The first call finds no active tutorial and leaves the game state's index at 1. The second
	// copies the index over, so the result is 3 and not 1 + 1.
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
			// The binding layer uses one global state, so this has to be set before the classes
			// are registered.
			bindra::L = luaL_newstate();
			luaL_openlibs(bindra::L);
			vantor::GameState::_registerLuaMethods();
			vantor::TempState::_registerLuaMethods();
			// Lua gets the fixture's own objects, so a change made in a script can be checked in
			// C++ and the other way round. Setting the global also takes the value off the stack.
			bindra::pushObject(bindra::L, &temp);
			lua_setglobal(bindra::L, "temp");
			bindra::pushObject(bindra::L, &game);
			lua_setglobal(bindra::L, "game");
		}
		void TearDown() override
		{
			// The state is closed while the two objects it refers to still exist, and the pointer
			// is cleared so that it does not refer to a closed state.
			lua_close(bindra::L);
			bindra::L = nullptr;
			TempStateTest::TearDown();
		}
	};
} // namespace

TEST_F(TempStateLuaTest, SelectListsAreReadAndReplacedAsWholeArrays)
{
	temp.selectObjectData = list({"map", "stove"});
	// The cases run in order on one state: the list assigned in the third is read by the fourth.
	// Lua counts from 1, so index 2 is "play".
	support::expectLuaCases(bindra::L, {
	                                       {"#temp.select_gui_data", "0"},
	                                       {"temp.select_object_data[1] .. '/' .. temp.select_object_data[2]", "map/stove"},
	                                       {"do temp.select_gui_data = {'panel', 'play'} return #temp.select_gui_data end", "2"},
	                                       {"temp.select_gui_data[2]", "play"},
	                                       {"do temp.select_custom_data = {} return #temp.select_custom_data end", "0"},
	                                       // A copy: changing it changes nothing.
	                                       {"do local t = temp.select_gui_data t[1] = 'shop' return temp.select_gui_data[1] end", "panel"},
	                                   });
	// The script changed "panel" to "shop" in its copy, and the list itself still holds "panel".
	EXPECT_EQ(list({"panel", "play"}), temp.selectGuiData);
	EXPECT_EQ(list({"map", "stove"}), temp.selectObjectData);
}

TEST_F(TempStateLuaTest, OtherKeysAndRefusedValuesGoToTheBaseClass)
{
	temp.loadingProgress = 0.5f;
	temp.time = 2.0f;
	// A text given where a list is expected is refused, and the error is then the same as for a
	// key that does not exist. A valid write goes through to the C++ member, which is checked at
	// the end.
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

TEST_F(TempStateLuaTest, TheTrackedObjectIsAnObservableOrNothing)
{
	// The crate is an observable, so its class is registered before the object is pushed.
	vantor::api::registerIObservableClass();
	support::Crate crate;
	temp.setTrackedObject(&crate);
	bindra::pushObject(bindra::L, &crate);
	lua_setglobal(bindra::L, "crate");
	// The two wrong values differ: a number is an error, while an object of another class is
	// accepted and leaves nothing tracked. As that case clears the pointer, the final check proves
	// that the last assignment from Lua set it again.
	support::expectLuaCases(bindra::L,
	                        {
	                            {"tostring(temp.tracked_object) == tostring(crate)", "true"},
	                            {"do temp.tracked_object = 5 end", "error: Cannot find property"},
	                            // An object that is no observable tracks nothing.
	                            {"do temp.tracked_object = game return temp.tracked_object end", "nil"},
	                            {"do temp.tracked_object = crate return tostring(temp.tracked_object) == tostring(crate) end", "true"},
	                        });
	EXPECT_EQ(&crate, temp.getTrackedObject());
	// The crate is destroyed at the end of this test, before the fixture's state, so the pointer
	// must not be left behind.
	temp.setTrackedObject(nullptr);
}

TEST_F(TempStateLuaTest, MethodsFilterClearAndCountSteps)
{
	// Without an active tutorial the filter would allow everything and the step would not be
	// passed on.
	game.tutorialActive = true;
	temp.tutorialStepIndex = 2;
	// The first case runs with all lists empty and is refused; the second fills the gui list,
	// which the third still uses. The step arrives in the game state as 2, the value set above.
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
	// 90 seconds are shown as one minute and thirty, "01:30".
	support::expectLuaCases(bindra::L, {
	                                       {"tostring(game)", "<vantor.GameState>"},
	                                       {"do game:setup() game:start() return game.running end", "true"},
	                                       {"do game.time = 90 return game:getTimeString() end", "01:30"},
	                                       {"game.spoon", "error: Cannot find property"},
	                                   });
	game._clear();
}

namespace
{
	// The panel dataset with three buttons that note the game state's tutorial step when they run.
	class FilteredPanel : public vantor::scene::Base
	{
	public:
		explicit FilteredPanel(std::vector<std::string>& ran) : Base("panel"), ran(ran) {}
		// Belongs to the fixture, so the notes outlast a scene that is deleted, and recreate()
		// passes on the same list.
		std::vector<std::string>& ran;
		Base* recreate() override { return new FilteredPanel(ran); }
		// Raises the event on the object itself, so no mouse position is involved. The callback
		// runs in a later frame.
		void click(const char* name) { getObject(name)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL); }

	protected:
		void _registerButtons() override
		{
			for (const char* name : {"play", "quit", "mute"})
			{
				// One callback serves the three buttons and tells them apart by the object it is
				// given. It reads the step when it runs, so the note shows whether the step
				// arrived before it.
				_registerButton(getObject(name),
				                [this](vessaui::Object* object)
				                {
					                ran.push_back(std::string(object->getName().c_str()) + " " +
					                              std::to_string(vantor::gameState->tutorialStepIndex));
					                return true;
				                });
			}
		}
	};

	class TutorialClickTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		std::vector<std::string> ran;
		FilteredPanel* panel = nullptr;

		void SetUp() override
		{
			// The variable, when set, takes the place of the built-in path. The files are copied
			// into the current directory.
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			// Gives the factory the member itself to capture, so it stays valid after SetUp() has
			// returned.
			std::vector<std::string>& ran = this->ran;
			manager()->registerScene("panel", [&ran]() { return new FilteredPanel(ran); });
			manager()->switchScene("panel");
			panel = static_cast<FilteredPanel*>(manager()->getScene());
			// Lets the scene get through its loading and setup, so that its objects and buttons
			// exist before a test clicks them.
			for (int i = 0; i < 3; ++i)
			{
				frame();
			}
			// The filter is a setting of the scene and needs an active tutorial as well, so the
			// test turns both on.
			panel->tutorialFilterEnabled = true;
			gameState.tutorialActive = true;
		}
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		// Clicks, then the frame that serves the click and one that lets input through again.
		void clickAndServe(const char* name)
		{
			panel->click(name);
			frame();
			frame();
		}
	};
} // namespace

TEST_F(TutorialClickTest, OnlyTheListedObjectOfTheListedDatasetRunsAndItsStepIsCountedFirst)
{
	tempState.selectGuiData = list({"panel", "quit"});
	tempState.tutorialStepIndex = 4;
	// The gui list names quit alone, so this click is refused and leaves no note.
	clickAndServe("play");
	EXPECT_TRUE(ran.empty());
	clickAndServe("quit");
	// The step reached the game state before the callback ran.
	EXPECT_EQ((std::vector<std::string>{"quit 4"}), ran);
	// Nothing listed: every filtered click is refused, an exempt object still runs without a step.
	tempState.clearSelectData();
	// The new step shows whether a click passes it on: the refused quit does not, and neither does
	// the exempt mute, which runs but still notes 4.
	tempState.tutorialStepIndex = 5;
	panel->tutorialExemptButtons.add(panel->getObject("mute"));
	clickAndServe("quit");
	clickAndServe("mute");
	EXPECT_EQ((std::vector<std::string>{"quit 4", "mute 4"}), ran);
	// The tutorial over: everything runs again.
	gameState.tutorialActive = false;
	// With the tutorial over the button runs although no list names it, and the step is not passed
	// on, so the note says 4 and not 5.
	clickAndServe("play");
	EXPECT_EQ((std::vector<std::string>{"quit 4", "mute 4", "play 4"}), ran);
}
