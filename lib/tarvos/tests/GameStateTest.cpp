/*
 * Drives the framework game state through map loading, frames, scripts, variables and saved games.
 * Tests mostly set the state's fields directly, call a step such as load(), update() or reload(),
 * and then check the fields, the error lines in the log and the events noted by scripts. A map
 * name is prepared first and used up by a later load, which puts a separate map object into the
 * state and leaves the definition in the manager alone. Some tests point a global at local objects
 * and must put it back before those go out of scope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bindra/Class.h"
#include "bindra/Modules.h"
#include "bindra/State.h"
#include "dorvik/Log.h"
#include "ludra/GameState.h"
#include "ludra/SaveManager.h"
#include "support/LevelFixture.h"
#include "support/LuaCases.h"
#include "support/TarvosLua.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TempState.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/tarvos.h"

// The game-system base opens its classes with its module; its opener has no public header.
namespace ludra::api
{
	void registerClasses();
}

// The framework game state: loading and switching maps, the frame with a game-level interpreter, variables,
// the map's scripts, the Lua class and saved games taken over into the live state.
namespace tarvos::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Counts the refreshes a successful map switch ends with.
		class CountingState : public GameState
		{
		public:
			int refreshes = 0;
			// Replaces the refresh of the base class, so a switch only raises the counter here.
			void refresh() override { ++this->refreshes; }
			using GameState::_setup;
		};

		dstr messageOfAdd(GameState& state, const dstr& name)
		{
			// The unique_ptr keeps ownership until addVariable() has accepted the variable. If it
			// throws, the variable is deleted here; if it succeeds, release() leaves it to the
			// state.
			auto variable = std::make_unique<Variable>(name, Variable::Type::Int);
			try
			{
				state.addVariable(variable.get());
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			variable.release();
			return "(no exception)";
		}

		class GameStateTest : public LevelTest
		{
		protected:
			void SetUp() override
			{
				LevelTest::SetUp();
				bindra::lib_mvec2::registerClasses();
				ludra::api::registerClasses();
				// The base class is registered before the framework's GameState that derives from
				// it.
				vantor::GameState::_registerLuaMethods();
				Variable::_registerLuaMethods();
				GameState::_registerLuaMethods();
				// The map's own Lua class comes with the map's Lua functions; a bare class stands in for it.
				bindra::declareClass("tarvos.game.Map", bindra::_classBaseName(), "");
				bindra::endTable();
				// Gives Lua expressions access to the fixture's state under the global name
				// "state".
				bindra::pushObject(bindra::L, this->state.get());
				lua_setglobal(bindra::L, "state");
			}

			// A definition in the data manager: one layer stored at the wrong index, so a repair shows.
			game::Map* addDefinition(const dstr& name)
			{
				auto* definition = new game::Map();
				definition->name = name;
				definition->filepath = "maps/" + name;
				auto* layer = new game::MapLayer();
				layer->dataName = "floor";
				layer->index = 7;
				definition->mapLayers.add(layer);
				this->manager->maps.add(definition);
				return definition;
			}

			// Keeps only the framework's own lines that start with "ERROR: ", so warnings and
			// messages under other tags do not disturb exact comparisons.
			darray<dstr> errors()
			{
				darray<dstr> lines;
				for (const bindra::test::LogLine& line : this->logLines())
				{
					if (line.tag == logTag && line.message.startsWith("ERROR: "))
					{
						lines.add(line.message);
					}
				}
				return lines;
			}
		};
	} // namespace

	TEST_F(GameStateTest, LoadBuildsTheRunningMapFromThePreparedName)
	{
		this->addDefinition("kitchen");
		// The cases build on each other: the empty name leaves the fixture's map in place, the
		// unknown name then drops it, and the last case loads into a state without a map.
		const struct
		{
			dstr mapName;
			bool loaded;
			bool holdsMap;
			dstr error;
		} cases[] = {
		    // Nothing to load: the held map stays.
		    {"", false, true, "ERROR: Cannot load GameState, no map name specified!"},
		    {"cellar", false, false, "ERROR: Cannot load GameState, map 'cellar' does not exist!"},
		    {"kitchen", true, true, ""},
		};
		for (const auto& c : cases)
		{
			this->clearLog();
			this->state->mapName = c.mapName;
			// The state still holds a map from earlier: it is let go, not leaked.
			EXPECT_EQ(this->state->load(), c.loaded) << c.mapName;
			// An empty error text stands for "no error logged", hence the empty array instead of
			// one with an empty line.
			EXPECT_EQ(this->errors(), c.error.empty() ? darray<dstr>() : darray<dstr>({c.error})) << c.mapName;
			EXPECT_EQ(this->state->map != nullptr, c.holdsMap) << c.mapName;
		}
		ASSERT_NE(this->state->map, nullptr);
		// The running map must be a separate object, so that playing it does not change the
		// definition.
		EXPECT_NE(this->state->map, this->manager->findMap("kitchen"));
		EXPECT_EQ(this->state->map->name, "kitchen");
		EXPECT_FALSE(this->state->hasNextMap());
		// A successful load uses the prepared name up; otherwise the state would still report a
		// next map.
		EXPECT_EQ(this->eval("state.map_name"), "");
		// Repaired as a loaded map: the layer stands at its place.
		EXPECT_EQ(this->state->map->getMapLayer("floor")->index, 0);
	}

	TEST_F(GameStateTest, MapSwitchLoadsOnlyWhileRunningAndReloadRepairsTheNewMap)
	{
		this->addDefinition("kitchen");
		this->addDefinition("cellar");
		CountingState switching;
		// The global has to follow the state under test, and it is set back to the fixture's state
		// at the end, before the local one is destroyed.
		gameState = &switching;
		switching.mapName = "kitchen";
		ASSERT_TRUE(switching.load());
		game::Map* kitchen = switching.map;

		switching.mapName = "cellar";
		// While the state is not running the switch is refused, and both the current map and the
		// prepared name survive for a later try.
		EXPECT_FALSE(switching._loadNextMap());
		EXPECT_EQ(switching.map, kitchen);
		EXPECT_EQ(switching.mapName, "cellar");

		switching.mapName = "attic";
		// An unknown name is used up, but the current map stays. That differs from load(), which
		// lets the held map go in the same case.
		EXPECT_FALSE(switching._loadMap());
		EXPECT_EQ(switching.map, kitchen);
		EXPECT_EQ(switching.mapName, "");

		switching.mapName = "cellar";
		// Unlike _loadNextMap(), this step does not ask whether the state is running.
		ASSERT_TRUE(switching._loadMap());
		EXPECT_EQ(switching.map->name, "cellar");
		// Not repaired yet: reload does it.
		EXPECT_EQ(switching.map->mapLayers[0]->index, 7);

		switching.running = true;
		switching.mapName = "kitchen";
		// The complete switch: the map is loaded, reload() moves the layer index from 7 to 0, and
		// refresh() runs once.
		EXPECT_TRUE(switching._loadNextMap());
		EXPECT_EQ(switching.map->name, "kitchen");
		EXPECT_EQ(switching.map->mapLayers[0]->index, 0);
		EXPECT_EQ(switching.refreshes, 1);
		switching.running = false;
		switching._clear();
		gameState = this->state.get();
	}

	TEST_F(GameStateTest, PrepareMapTakesOnlyKnownMaps)
	{
		this->addDefinition("kitchen");
		// An unknown map leaves the name empty and logs an error; a known one is only noted down,
		// with no map loaded yet.
		this->state->prepareMap("attic");
		EXPECT_EQ(this->state->mapName, "");
		EXPECT_THAT(this->errors(), ElementsAre("ERROR: Cannot prepare map 'attic', it does not exist!"));
		this->state->prepareMap("kitchen");
		EXPECT_EQ(this->state->mapName, "kitchen");
		EXPECT_TRUE(this->state->hasNextMap());
	}

	TEST_F(GameStateTest, TheClockStandsStillWhileAGameLevelInterpreterExists)
	{
		// A lambda can serve as a Lua C function only if it captures nothing, so it reaches its
		// data through the static events() and the global currentInterpreter. Returning 0 means no
		// results for Lua.
		lua_register(bindra::L, "noteBudget",
		             [](lua_State*) -> int
		             {
			             LevelTest::events().add(dorvik::format("budget %g", currentInterpreter->timeBudget));
			             return 0;
		             });
		this->state->loaded = true;
		this->state->running = true;
		this->scenes->timeDelta = 0.2f;
		this->state->interpreter = new Interpreter();
		// With 0.2 s per frame the wait goes from 0.5 to 0.3 to 0.1. The third frame uses up that
		// 0.1 and has 0.1 s of budget left when the script runs.
		this->state->interpreter->waitingTime = 0.5f;
		this->state->interpreter->addScript(scriptOf({"noteBudget()"}));

		darray<float> budgets;
		// Only two frames are looked at from inside the loop, because the third one deletes the
		// interpreter whose budget is read here.
		for (int frame = 0; frame < 2; ++frame)
		{
			this->state->update();
			budgets.add(this->state->interpreter->timeBudget);
			EXPECT_EQ(this->state->time, 0.0);
		}
		this->state->update();

		EXPECT_THAT(budgets, ElementsAre(0.0f, 0.0f));
		EXPECT_THAT(events(), ElementsAre("budget 0.1"));
		// Idle at the end of the frame: gone, and the clock did not move in that frame either.
		EXPECT_EQ(this->state->interpreter, nullptr);
		EXPECT_EQ(this->state->time, 0.0);
		this->state->update();
		// The first frame that begins without an interpreter is also the first to move the clock,
		// by one delta.
		EXPECT_NEAR(this->state->time, 0.2, 1e-6);
	}

	TEST_F(GameStateTest, UpdateRunsTheInterpreterAndTheMapButTheClockOnlyWhileRunning)
	{
		RecordingObject* a = this->addWalker("a");
		this->scenes->timeDelta = 0.25f;
		this->state->interpreter = new Interpreter();
		// Pausing keeps the interpreter alive although it has no scripts; an idle one that is not
		// paused is removed at the end of the frame.
		this->state->interpreter->paused = true;

		// Neither started nor finished: the map still runs, the time stays.
		this->state->update();
		EXPECT_THAT(a->updates, ::testing::Contains(0.25f));
		EXPECT_EQ(this->state->time, 0.0);
		// A paused interpreter without scripts survives the frame; releasing it unpauses and deletes it.
		ASSERT_NE(this->state->interpreter, nullptr);
		EXPECT_TRUE(this->state->isInterpreterRunning());
		EXPECT_TRUE(this->state->_releaseInterpreter());
		EXPECT_EQ(this->state->interpreter, nullptr);
		// With no interpreter left there is nothing to release, which the return value reports.
		EXPECT_FALSE(this->state->_releaseInterpreter());

		this->state->loaded = true;
		this->state->running = true;
		this->state->update();
		EXPECT_NEAR(this->state->time, 0.25, 1e-6);
		// A finished state stops its clock at 0.25 while the map goes on being updated. The
		// recorded updates are cleared first, so that the last check can only be met by the new
		// frame.
		this->state->finished = true;
		a->updates.clear();
		this->state->update();
		EXPECT_NEAR(this->state->time, 0.25, 1e-6);
		EXPECT_THAT(a->updates, ::testing::Contains(0.25f));
	}

	TEST_F(GameStateTest, UpdateWithoutAMapRunsOnlyTheClock)
	{
		// The debug level is a global setting. It is put back right after the update, ahead of the
		// checks, so that it does not leak into other tests.
		const bool savedDebug = dorvik::Log::levelDebug;
		dorvik::Log::levelDebug = true;
		this->state->_clear();
		this->state->running = true;
		this->scenes->timeDelta = 0.5f;
		// Created after _clear() and given a wait that must still be 1.0 afterwards: without a map
		// the interpreter is not advanced, and unlike with a map it does not hold the clock back
		// either.
		this->state->interpreter = new Interpreter();
		this->state->interpreter->waitingTime = 1.0f;

		this->state->update();
		dorvik::Log::levelDebug = savedDebug;

		EXPECT_NEAR(this->state->time, 0.5, 1e-6);
		EXPECT_EQ(this->state->interpreter->waitingTime, 1.0f);
		EXPECT_EQ(this->countLogged("DEBUG: GameState::update() without a map: only the clock runs.", "tarvos"), 1);
	}

	TEST_F(GameStateTest, ClearKeepsThePreparedNameAndReloadIndexesTheLaterOfTwoNames)
	{
		this->state->addVariable(new Variable("coins", Variable::Type::Int));
		// Compares only the end of the message, because the exception puts a prefix closed by "]"
		// in front of it.
		EXPECT_THAT(messageOfAdd(*this->state, "coins"), ::testing::EndsWith("] Variable already exists: coins in GameState"));
		this->state->mapName = "kitchen";
		this->state->_clear();
		EXPECT_EQ(this->state->map, nullptr);
		EXPECT_THAT(this->state->variables, IsEmpty());
		EXPECT_EQ(this->state->getVariable("coins"), nullptr);
		EXPECT_EQ(this->state->mapName, "kitchen");

		auto* first = new Variable("coins", Variable::Type::Int);
		auto* second = new Variable("coins", Variable::Type::Float);
		// Added straight to the array, past the duplicate check of addVariable(). The name index
		// knows nothing of them until reload() rebuilds it, and there the later entry replaces the
		// earlier one.
		this->state->variables.add(first);
		this->state->variables.add(second);
		EXPECT_TRUE(this->state->reload());
		EXPECT_EQ(this->state->getVariable("coins"), second);
	}

	TEST_F(GameStateTest, SetupNeedsAMap)
	{
		// A state of its own without a map, since the fixture's state already has one; setup()
		// must then leave loaded at false.
		CountingState bare;
		bare.setup();
		EXPECT_FALSE(bare.loaded);
		EXPECT_THAT(this->errors(), ::testing::Contains("ERROR: No map loaded!"));
		this->state->setup();
		EXPECT_TRUE(this->state->loaded);
	}

	TEST_F(GameStateTest, DefaultAndInitScriptsRunInTheMapsTableUnderTheirChunkNames)
	{
		this->map->filepath = "maps/kitchen";
		this->map->defaultScript = "default.lua";
		this->map->initScript = "init.lua";
		this->writeFile("data/maps/kitchen/default.lua", "defaultRan = true");
		// The assignment stands before the error, so the test can see that the script ran up to
		// that point and that the failure was logged and not passed on to the caller.
		this->writeFile("data/maps/kitchen/init.lua", "initRan = true error('broken init')");

		this->state->_runMapDefaultScript();
		this->state->_runMapInitScript();

		// The map is called "Frame Map", so its Lua table is Frame_Map. The raw lookup in _G shows
		// that the script's global assignment went into that table only.
		EXPECT_EQ(this->eval("Frame_Map.defaultRan"), "true");
		EXPECT_EQ(this->eval("Frame_Map.initRan"), "true");
		EXPECT_EQ(this->eval("rawget(_G, 'defaultRan')"), "nil");
		// Each script is named after the map and its kind, and read from the map's folder below the data path.
		EXPECT_EQ(this->countLogged("Loading script: 'Frame Map : default' -> 'data/maps/kitchen/default.lua'", "tarvos"), 1);
		EXPECT_EQ(this->countLogged("Loading script: 'Frame Map : init' -> 'data/maps/kitchen/init.lua'", "tarvos"), 1);
		EXPECT_EQ(this->countLogged("broken init", "tarvos"), 1);
		// With no script name the call has to return quietly; nothing is checked after it.
		this->map->initScript = "";
		this->state->_runMapInitScript();
	}

	TEST_F(GameStateTest, LuaClassReadsTheStateAndManagesVariables)
	{
		this->state->mapName = "cellar";
		// The cases run in order on one state. Creating "coins" a second time gives nil in Lua,
		// and the first variable keeps its type 101; destroying it works once and then reports
		// false.
		support::expectLuaCases(bindra::L, {
		                                       {"state.map_name", "cellar"},
		                                       {"tostring(state.map ~= nil)", "true"},
		                                       {"state.running", "false"},
		                                       {"state:hasNextMap()", "true"},
		                                       {"state:isInterpreterRunning()", "false"},
		                                       {"tostring(state:createVariable('coins', 101))", "<Variable (Int) coins = '0'>"},
		                                       {"state:createVariable('coins', 102)", "nil"},
		                                       {"state:getVariable('coins').type", "101"},
		                                       {"#state.variables", "1"},
		                                       {"state:destroyVariable('coins')", "true"},
		                                       {"state:destroyVariable('coins')", "false"},
		                                       {"state:getVariable('coins')", "nil"},
		                                       {"#state.variables", "0"},
		                                   });
	}

	TEST_F(GameStateTest, SavedGameTakenOverMidSequenceResumesAtTheSameActionOnTheLoadedMap)
	{
		ludra::SaveManager saves;
		saves.path = "save/";
		// Saving and loading go through this global of the other namespace, so it is pointed at
		// the fixture's state and cleared again at the end.
		ludra::gameState = this->state.get();
		GameState* holder = this->state.get();
		this->state->loaded = true;
		this->state->running = true;
		this->scenes->timeDelta = 0.2f;
		this->map->addVariable(new Variable("floor", Variable::Type::Int));
		this->state->addVariable(new Variable("coins", Variable::Type::Int));
		this->state->getVariable("coins")->setInt(12);
		this->state->interpreter = new Interpreter();
		// The first frame notes "one" and spends its 0.2 s on the wait of 0.3, so the game is
		// saved with 0.1 s still to wait.
		this->state->interpreter->addScript(scriptOf(
		    {"note('one')", "tarvos.actions.startWaiting(0.3)", "note('two')", "tarvos.actions.startWaiting(1)", "note('three')"}));
		this->state->update();
		ASSERT_THAT(events(), ElementsAre("one"));
		saves.save(this->state.get(), "save/game.sav");

		// Another map, other variables and no interpreter in the live state before the load.
		this->addDefinition("cellar");
		this->state->mapName = "cellar";
		ASSERT_TRUE(this->state->load());
		// Without an interpreter in the live state, the one found after loading can only come from
		// the saved game. In the same way the 0 in "coins" has to turn back into 12.
		delete this->state->interpreter;
		this->state->interpreter = nullptr;
		this->state->getVariable("coins")->setInt(0);
		this->clearLog();
		darray<game::Map*> released;
		TempState pointers;
		// Points at a local object and must be reset before the test ends, as must the listener
		// below, which captures a local array.
		this->state->mapTempState = &pointers;
		TempState::addReleaseListener(&released,
		                              [&released](game::Map* map, game::MapObject* mapObject)
		                              {
			                              // A release without a map object concerns the whole map;
			                              // releases of single objects are not of interest here.
			                              if (mapObject == nullptr)
			                              {
				                              released.add(map);
			                              }
		                              });
		// Noted before loading, because the state's map pointer is replaced by then; afterwards
		// only the address is compared.
		game::Map* outgoing = this->state->map;

		ASSERT_TRUE(saves.load("save/game.sav"));
		TempState::removeReleaseListener(&released);
		this->state->mapTempState = nullptr;
		// Holders of pointers into the outgoing map let go before it leaves the live state.
		ASSERT_FALSE(released.empty());
		EXPECT_EQ(released[0], outgoing);
		EXPECT_THAT(this->logLines(), ::testing::Not(::testing::Contains(
		                                  ::testing::Field(&bindra::test::LogLine::message, ::testing::HasSubstr("does not take over")))));
		// Loading takes the saved data over into the live state, and this call then makes it ready
		// to run. The state object itself stays the same, so pointers such as holder remain valid.
		ASSERT_TRUE(holder->reload());

		EXPECT_EQ(ludra::gameState, holder);
		ASSERT_NE(holder->map, nullptr);
		EXPECT_EQ(holder->map->name, "Frame Map");
		EXPECT_NE(holder->map->getVariable("floor"), nullptr);
		EXPECT_EQ(holder->getVariable("coins")->valueInt, 12);
		ASSERT_NE(holder->interpreter, nullptr);
		// The event list still holds "one" from before the save; emptied, it shows that the
		// finished action is not run again.
		events().clear();
		// 0.1 s of the first wait is left, then one second more.
		holder->update();
		EXPECT_THAT(events(), ElementsAre("two"));
		// Six frames make 1.2 s, more than the second wait can still need, so "three" is reached
		// and the idle interpreter is removed.
		for (int frame = 0; frame < 6; ++frame)
		{
			holder->update();
		}
		EXPECT_THAT(events(), ElementsAre("two", "three"));
		EXPECT_EQ(holder->interpreter, nullptr);
		ludra::gameState = nullptr;
	}

	TEST_F(GameStateTest, SavedGameIsRefusedWhileAnActionOfTheRunningMapIsOnTheStack)
	{
		ludra::SaveManager saves;
		saves.path = "save/";
		ludra::gameState = this->state.get();
		saves.save(this->state.get(), "save/game.sav");
		// Static, because the lambda below must not capture anything to be usable as a Lua C
		// function.
		static ludra::SaveManager* current = nullptr;
		current = &saves;
		lua_register(bindra::L, "loadGame",
		             [](lua_State*) -> int
		             {
			             LevelTest::events().add(current->load("save/game.sav") ? "taken" : "refused");
			             return 0;
		             });
		RecordingObject* a = this->addWalker("a");
		give(a, {"loadGame()"});

		// The walker's script asks for the load while the map is in the middle of its update.
		// Taking over the saved data would replace the map underneath the running interpreter, so
		// load() returns false and the map stays.
		this->map->update(0.1f);

		EXPECT_THAT(events(), ::testing::Contains("refused"));
		EXPECT_EQ(this->state->map, this->map);
		EXPECT_THAT(this->errors(),
		            ::testing::Contains("ERROR: GameState::_swapData() refused, an interpreter of the running map is executing!"));
		ludra::gameState = nullptr;
	}

	TEST_F(GameStateTest, PrepareMapFromLuaIsTakenOnlyFromTheGameLevelInterpreterAndPausesIt)
	{
		this->addDefinition("kitchen");
		RecordingObject* a = this->addWalker("a");
		give(a, {"tarvos.gameState:prepareMap('kitchen')"});
		// The walker's script looks up tarvos.gameState only when it runs, so setting it here,
		// just before the update, is early enough.
		ASSERT_EQ(this->run("tarvos.gameState = state"), "");
		this->map->update(0.1f);
		EXPECT_EQ(this->state->mapName, "");
		EXPECT_THAT(this->errors(), ElementsAre("ERROR: Cannot use prepareMap() on interpreter which is not the GameState's interpreter!"));

		// Without this the exact comparison further down would also see the error from the
		// walker's attempt.
		this->clearLog();
		this->state->interpreter = new Interpreter();
		this->state->interpreter->addScript(scriptOf({"tarvos.gameState:prepareMap('attic')", "note('not yet')"}));
		this->state->update();
		EXPECT_EQ(this->state->mapName, "");
		EXPECT_THAT(this->errors(), ElementsAre("ERROR: Cannot prepare map 'attic', it does not exist!"));
		ASSERT_NE(this->state->interpreter, nullptr);
		// The call pauses the interpreter even though the map is unknown, so the following action
		// does not run in this frame and the interpreter outlives the update.
		EXPECT_TRUE(this->state->interpreter->paused);
		EXPECT_THAT(events(), ::testing::Not(::testing::Contains("not yet")));

		// The pause has to be lifted by hand, or the next update would not get to the newly added
		// script.
		this->state->interpreter->paused = false;
		this->state->interpreter->addScript(scriptOf({"tarvos.gameState:prepareMap('kitchen')"}));
		this->state->update();
		EXPECT_EQ(this->state->mapName, "kitchen");
		EXPECT_TRUE(this->state->interpreter->paused);
	}
} // namespace tarvos::test
