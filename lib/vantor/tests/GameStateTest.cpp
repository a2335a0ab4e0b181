/*
 * Exercises the framework's game state in two ways: its clock and life-cycle calls against a scene
 * manager, and its trip through the save manager. The saving tests need ludra::gameState to point
 * at the live object, because a load brings the read values into that object and does not replace
 * it. PantryState plays a game's subclass, whose extra members have to be listed for saving and
 * swapped on loading. Further tests cover the Lua registration of the state classes and a save
 * whose class does not match the live one.
 */
#include "vantor/GameState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include <lauxlib.h>
#include <lualib.h>

#include "bindra/Modules.h"
#include "bindra/State.h"
#include "dorvik/Stream.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "ludra/ludra.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "support/Framework.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace
{
	// A game's own state on the framework's: saved members of its own and a swap that calls the base first.
	class PantryState : public vantor::GameState
	{
	public:
		int32_t jars = 0;
		darray<dstr> spices;
		// Runs before the base destructor, which therefore finds the state no longer loaded even
		// when a test ends with a loaded object.
		~PantryState() override { this->loaded = false; }
		dstr getClassName() const override { return "test::PantryState"; }
		darray<strova::Variable*> getVariables() override
		{
			// Starts from the base's list so that the clock and the tutorial members are saved
			// along with the two added here. A member missing from the list would not reach the
			// save.
			darray<strova::Variable*> variables = vantor::GameState::getVariables();
			variables.add(STROVA_VARIABLE(jars));
			variables.add(STROVA_VARIABLE(spices));
			return variables;
		}
		void _swapData(ludra::GameState& other) override
		{
			vantor::GameState::_swapData(other);
			// The cast is unchecked, so other has to be a PantryState too. A new saved member
			// needs its own swap here, or the loaded value stays behind in the other object.
			auto& pantry = static_cast<PantryState&>(other);
			std::swap(this->jars, pantry.jars);
			std::swap(this->spices, pantry.spices);
		}
	};

	// The name has to equal what getClassName() returns, because a load creates the object from
	// the class name in the save.
	strova::Registration<PantryState> registerPantry("test::PantryState");

	class GameStateTest : public support::FrameworkTest
	{
	protected:
		void TearDown() override
		{
			// Cleared while the framework is still up; the base TearDown comes after it.
			gameState._clear();
			FrameworkTest::TearDown();
		}
	};

	// A save folder and the game version, the live state as the game-system base's accessor.
	class GameStateSaveTest : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		ludra::SaveManager manager;

		void SetUp() override
		{
			manager.path = folder.path() + "/";
			ludra::gameVersion = dversion(2, 1, 0, 5);
			ludra::profile = nullptr;
		}
		void TearDown() override
		{
			// The state objects are locals of the test bodies and are gone by now, so the globals
			// must not keep their addresses.
			ludra::gameState = nullptr;
			vantor::gameState = nullptr;
			ludra::gameVersion = dversion();
		}
	};
} // namespace

TEST_F(GameStateTest, TheClockFollowsTheSceneManagerOnlyWhileRunningAndNotFinished)
{
	// The order counts: stages are compared with >=, so a later one also makes the calls of those
	// before it. Resumed, for example, is set up, started and finished before it resumes.
	enum class Stage
	{
		Cleared,
		SetUp,
		Running,
		Finished,
		Resumed,
	};
	struct Case
	{
		Stage stage;
		double expected;
	};
	for (const Case& c : {Case{Stage::Cleared, 0.0}, Case{Stage::SetUp, 0.0}, Case{Stage::Running, 0.25}, Case{Stage::Finished, 0.0},
	                      Case{Stage::Resumed, 0.25}})
	{
		SCOPED_TRACE((int)c.stage);
		// One gameState serves all the cases, so the time gained in the previous one has to be
		// wiped first.
		gameState._clear();
		if (c.stage != Stage::Cleared)
		{
			gameState.setup();
		}
		if (c.stage >= Stage::Running)
		{
			gameState.start();
		}
		if (c.stage >= Stage::Finished)
		{
			gameState.finish();
		}
		if (c.stage == Stage::Resumed)
		{
			gameState.resume();
		}
		// Two updates of 0.125 s give 0.25 where the clock runs. Both numbers are exact in binary,
		// so plain equality holds.
		manager()->timeDelta = 0.125f;
		gameState.update();
		gameState.update();
		EXPECT_EQ(c.expected, gameState.time);
	}
}

TEST_F(GameStateTest, TheSceneManagersClampedStepIsWhatTheClockGains)
{
	registerScene("menu");
	manager()->switchScene("menu");
	gameState.setup();
	gameState.start();
	// Start, set-up frame (step 0), then a frame far longer than the clamp.
	manager()->update(0.016f);
	manager()->update(0.016f);
	manager()->update(0.016f);
	manager()->update(5.0f);
	// The game state is updated once, so its clock takes the step of the last frame alone: 5.0 s
	// cut down to 0.2. The expected value is widened from float because 0.2f and 0.2 differ as
	// doubles.
	gameState.update();
	EXPECT_DOUBLE_EQ((double)0.2f, gameState.time);
}

TEST_F(GameStateSaveTest, ASubclassIsSavedAndLoadedBackIntoTheLiveObject)
{
	PantryState live;
	ludra::gameState = &live;
	vantor::gameState = &live;
	live.setup();
	live.start();
	live.time = 61.5;
	live.tutorialActive = true;
	live.tutorialStepIndex = 3;
	live.jars = 12;
	live.spices.add("saffron");
	live.spices.add("mace");
	std::string file = folder.path() + "/pantry.sav";
	manager.save(&live, file.c_str());

	// The live values are moved away from the saved ones, so a load that did nothing could not
	// pass.
	live._clear();
	live.jars = 1;
	live.spices.clear();
	ASSERT_TRUE(manager.load(file.c_str()));
	// The framework's accessor still points at the one live object, now holding the save.
	EXPECT_EQ(&live, vantor::gameState);
	EXPECT_TRUE(live.loaded);
	EXPECT_TRUE(live.running);
	EXPECT_EQ(61.5, live.time);
	EXPECT_TRUE(live.tutorialActive);
	EXPECT_EQ(3, live.tutorialStepIndex);
	EXPECT_EQ(12, live.jars);
	EXPECT_EQ((darray<dstr>{"saffron", "mace"}), live.spices);
}

TEST_F(GameStateSaveTest, TheFrameworkStateIsSavedUnderItsOwnClassNameAndMadeFresh)
{
	vantor::GameState state;
	EXPECT_EQ("vantor::GameState", state.getClassName());
	EXPECT_EQ("vantor.GameState", state.getLuaClassName());
	EXPECT_EQ("vantor.GameState.__class_metatable", state.getLuaMetatableName());
	strova::Serializable* made = strova::Factory::create("vantor::GameState");
	auto* fresh = dynamic_cast<vantor::GameState*>(made);
	ASSERT_NE(nullptr, fresh);
	EXPECT_FALSE(fresh->loaded || fresh->running || fresh->finished || fresh->tutorialActive);
	EXPECT_EQ(0.0, fresh->time);
	EXPECT_EQ(0, fresh->tutorialStepIndex);
	delete made;

	ludra::gameState = &state;
	state.setup();
	state.start();
	state.time = 7.0;
	std::string file = folder.path() + "/plain.sav";
	manager.save(&state, file.c_str());
	// Serialised again into memory, so that the raw bytes can be searched for the class name.
	dorvik::Stream graph;
	strova::serialize(graph, &state);
	std::string bytes((const char*)&graph[0], (size_t)graph.size());
	EXPECT_NE(std::string::npos, bytes.find("vantor::GameState"));
	state._clear();
	ASSERT_TRUE(manager.load(file.c_str()));
	EXPECT_EQ(7.0, state.time);
	EXPECT_TRUE(state.running);
	state._clear();
}

TEST_F(GameStateTest, StartUpRegistersBothStateClassesOnTheApplicationsLuaState)
{
	// The framework goes down first so that it can be initialised again with a Lua state present.
	// The binding layer has to come up before it and go down after it.
	vantor::destroy();
	// The framework's classes need the binding layer's own (mvec2, vessa.Color) on the state.
	bindra::init("", "");
	vantor::init(global, &gameState, &tempState, false);
	window->setSystemDelegate(vantor::sceneManager);
	for (const char* code : {"return vantor.GameState", "return vantor.TempState", "return ludra.GameState", "return ludra.TempState"})
	{
		SCOPED_TRACE(code);
		// A zero result means the code ran, with its value left on the Lua stack. An unregistered
		// class would give nil and fail the table check; the pop keeps the stack level between
		// rounds.
		ASSERT_EQ(0, luaL_dostring(bindra::L, code));
		EXPECT_TRUE(lua_istable(bindra::L, -1));
		lua_pop(bindra::L, 1);
	}
	vantor::destroy();
	bindra::destroy();
}

TEST_F(GameStateSaveTest, ASaveOfTheFrameworkClassIsRefusedByAGamesOwnState)
{
	vantor::GameState plain;
	plain.setup();
	plain.start();
	plain.time = 30.0;
	std::string file = folder.path() + "/plain.sav";
	manager.save(&plain, file.c_str());
	plain._clear();
	PantryState live;
	ludra::gameState = &live;
	live.jars = 4;
	support::LogCapture log;
	// The save holds a vantor::GameState, which has no jars or spices to swap into a PantryState.
	// The load has to fail before it touches the live object: jars stays 4, and time stays 0
	// instead of the saved 30.
	EXPECT_FALSE(manager.load(file.c_str()));
	EXPECT_EQ(4, live.jars);
	EXPECT_EQ(0.0, live.time);
}
