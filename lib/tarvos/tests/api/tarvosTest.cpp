/*
 * Checks the Lua table "tarvos", the script functions in it, and how the global name "self" is
 * resolved and guarded. The fixture registers the API classes on top of the map fixture, adds a
 * scene class that can print itself, and places one map object, "cook". The tests steer the
 * results through C++ globals such as gameState, currentScene and currentInterpreter. Some of
 * these point at fixture members or test locals, so they have to be cleared before those objects
 * are used again or destroyed.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "api/tarvos.h"
#include "bindra/Rows.h"
#include "support/HoverFixture.h"
#include "support/MapLua.h"
#include "tarvos/DataManager.h"
#include "tarvos/GameState.h"
#include "tarvos/Interpreter.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"
#include "vantor/scene/Base.h"

// The Lua root "tarvos" and the guard of the global table.
namespace tarvos::test
{
	namespace
	{
		// A scene with a Lua class of its own, so that tostring(self) yields a text the tests can
		// recognise. The class name returned here has to match hookSceneClass, under which the
		// rows are registered.
		class HookScene : public vantor::scene::Base
		{
		public:
			using Base::Base;
			vantor::scene::Base* recreate() override { return new HookScene(this->getName()); }
			dstr getLuaClassName() const override { return "test.HookScene"; }
			dstr getLuaMetatableName() const override { return "test.HookScene.__class_metatable"; }
		};

		using SceneM = bindra::Method<vantor::scene::Base>;
		using SceneC = bindra::Call<SceneM>;
		const char* const hookSceneClass = "test.HookScene";
		constexpr bindra::Row<SceneM> hookSceneRows[] = {
		    {"__tostring", "", nullptr, [](SceneC& c) { c.pushString("<scene '" + c.receiver()->getName() + "'>"); }},
		};

		class LuaRootTest : public MapLuaTest
		{
		protected:
			HoverState temp;
			game::MapObject* cook = nullptr;

			void SetUp() override
			{
				MapLuaTest::SetUp();
				api::registerClasses();
				bindra::declareClass(hookSceneClass, bindra::_classBaseName(), "");
				bindra::registerRows<SceneM, hookSceneRows, std::size(hookSceneRows), &hookSceneClass>();
				bindra::endTable();
				tempState = &temp;
				this->cook = this->addObject("cook", "cook", ludra::Position2(10, 10));
			}

			void TearDown() override
			{
				// temp is a fixture member, and a failed ASSERT can leave currentScene pointing at
				// a scene that died with its test; both are cleared before the base class tears
				// down the rest.
				tempState = nullptr;
				currentScene = nullptr;
				MapLuaTest::TearDown();
			}
		};
	} // namespace

	TEST_F(LuaRootTest, PropertiesGiveTheFrameworksObjects)
	{
		// The class the object table carries and the object it stands for.
		auto objectOf = [this](const dstr& expression)
		{
			EXPECT_EQ(run("probe = " + expression), "");
			lua_getglobal(bindra::L, "probe");
			const dstr className = bindra::detail::objectClassName(bindra::L, -1);
			void* object = bindra::detail::checkedObject(bindra::L, -1, bindra::detail::ObjectKind::Native, "", 0);
			lua_pop(bindra::L, 1);
			return std::make_pair(className, object);
		};
		// The expected address is that of the bindra::Class part. The cast to it comes before the
		// one to void*, because a base part may lie at another address than the whole object.
		EXPECT_EQ(objectOf("tarvos.dataManager"),
		          std::make_pair(dstr("tarvos.DataManager"), (void*)static_cast<bindra::Class*>(manager.get())));
		EXPECT_EQ(objectOf("tarvos.gameState"), std::make_pair(dstr("tarvos.GameState"), (void*)static_cast<bindra::Class*>(state.get())));
		EXPECT_EQ(objectOf("tarvos.tempState"), std::make_pair(dstr("tarvos.TempState"), (void*)static_cast<bindra::Class*>(&temp)));
		// Reading an unknown key raises an error, and case matters: "Gamestate" is not
		// "gameState". A key that a script assigns itself can be read back normally.
		expectCases({
		    {"getmetatable(tarvos) == tarvos.__class_metatable", "true"},
		    {"type(tarvos.runLuaScript)", "function"},
		    {"tarvos.map", "error: Cannot find property: tarvos.map"},
		    {"tarvos.Gamestate", "error: Cannot find property: tarvos.Gamestate"},
		    {"do tarvos.extra = 3; return tarvos.extra end", "3"},
		});
		// The properties look at the C++ globals on each read, so clearing these after
		// registration already turns the answers into nil.
		dataManager = nullptr;
		gameState = nullptr;
		tempState = nullptr;
		expectCases({
		    {"tarvos.dataManager", "nil"},
		    {"tarvos.gameState", "nil"},
		    {"tarvos.tempState", "nil"},
		});
	}

	TEST_F(LuaRootTest, RunLuaScriptRunsInTheRunningMapsTable)
	{
		// The table's name is the map's name with the blank and the dot replaced: "Level 1.a"
		// becomes "Level_1_a". Globals set by the script land there, which is why a plain "placed"
		// stays nil.
		map->name = "Level 1.a";
		bindra::createEnvironment("Level_1_a");
		// An empty script, a runtime error and a syntax error come back as false. A missing
		// argument or one of the wrong kind raises a Lua error in the caller instead.
		expectCases({
		    {"tarvos.runLuaScript('placed = 1')", "true"},
		    {"Level_1_a.placed", "1"},
		    {"placed", "nil"},
		    {"tarvos.runLuaScript('named = 2', 'a name')", "true"},
		    {"tarvos.runLuaScript('')", "false"},
		    {"tarvos.runLuaScript('error(\"boom\")')", "false"},
		    {"tarvos.runLuaScript('this is not lua')", "false"},
		    {"tarvos.runLuaScript()", "error: "},
		    {"tarvos.runLuaScript('x = 1', {})", "error: "},
		});
		// No environment exists for "Level 2", so the script is not run. Without a game state
		// there is no map to choose a table by, and the script writes to the global table.
		map->name = "Level 2";
		EXPECT_EQ(value("tarvos.runLuaScript('placed = 3')"), "false");
		gameState = nullptr;
		expectCases({
		    {"tarvos.runLuaScript('placed = 4')", "true"},
		    {"placed", "4"},
		});
	}

	TEST_F(LuaRootTest, RunLuaResourceLoadsFromTheResourceFolderOnly)
	{
		writeFile("scripts/setup.lua", "from_file = 7");
		// Emptied so that the count at the end covers just the one path that leaves the folder.
		// The missing file gives false without stopping the calling script.
		clearLog();
		expectCases({
		    {"tarvos.runLuaResource('scripts/setup.lua')", "true"},
		    {"Frame_Map.from_file", "7"},
		    {"do local ok = tarvos.runLuaResource('scripts/missing.lua'); return tostring(ok) .. ' and on' end", "false and on"},
		    {"tarvos.runLuaResource('../outside.lua', 'escape')", "false"},
		});
		EXPECT_EQ(tarvosLines("lies outside the resource folder").size(), 1);
	}

	TEST_F(LuaRootTest, SelfIsTheActionsObjectOrTheHookedScene)
	{
		HookScene scene("map_scene");
		publish("scene", &scene);
		// Five results are logged in order. The object's own action sees the object; the
		// game-level action sees nil without a scene and the scene once there is one; the object
		// still wins over the scene; a script run outside an interpreter sees the scene.
		give(cook, {"log(tostring(self))"});
		cook->interpreter->executeImmediately();
		// The game-level interpreter has no owner.
		queue({"log(tostring(self))"});
		interpreter->executeImmediately();
		currentScene = &scene;
		queue({"log(tostring(self))"});
		interpreter->executeImmediately();
		give(cook, {"log(tostring(self))"});
		cook->interpreter->executeImmediately();
		ASSERT_TRUE(runLuaScript("log(tostring(self))", "Frame_Map"));
		currentScene = nullptr;
		EXPECT_EQ(calls(), "<tarvos.game.MapObject 'cook'>,nil,<scene 'map_scene'>,<tarvos.game.MapObject 'cook'>,<scene 'map_scene'>");
		EXPECT_EQ(value("self"), "nil");
	}

	TEST_F(LuaRootTest, SelfOfAnObjectGoneFromTheMapIsNil)
	{
		give(cook, {"log(tostring(self))"});
		// The owner is found through selfId when "self" is read. An id that no object on the map
		// has gives nil, although the interpreter itself still belongs to the cook.
		cook->interpreter->selfId = "cook";
		currentInterpreter = cook->interpreter;
		EXPECT_EQ(value("self"), "<tarvos.game.MapObject 'cook'>");
		cook->interpreter->selfId = "nobody";
		EXPECT_EQ(value("self"), "nil");
		currentInterpreter = nullptr;
	}

	TEST_F(LuaRootTest, TheGlobalTableGuardsSelfOnly)
	{
		// Lua consults the guard just for keys absent from the table. Once rawset has stored 1 or
		// "self", reads and writes go straight to the entry, so the last assignment succeeds and
		// the refusal is logged once.
		expectCases({
		    {"do self = 5 end", "error: Assigning 'self' is forbidden!"},
		    {"rawget(_G, 'self')", "nil"},
		    {"do other_global = 5; return rawget(_G, 'other_global') end", "5"},
		    {"never_set", "nil"},
		    {"_G[1]", "error: passed argument 2"},
		    {"do _G[1] = 2 end", "error: passed argument 2"},
		    {"do rawset(_G, 1, 2); return _G[1] end", "2"},
		    {"do rawset(_G, 'self', 'raw'); return self end", "raw"},
		    {"do self = 'again'; return self end", "again"},
		});
		EXPECT_EQ(countLogged("ERROR: Assigning 'self' is forbidden!"), 1);
	}
} // namespace tarvos::test
