/*
 * Checks the vantor Lua module itself: the objects it hands out, the class tables it holds, and
 * its answers before start-up and after shut-down. Two tests run with a live scene; the last
 * starts only Lua and the module.
 */
#include <gtest/gtest.h>

#include "api/vantor.h"
#include "support/SceneLua.h"

namespace
{
	using ModuleApiTest = support::SceneLuaTest;
} // namespace

TEST_F(ModuleApiTest, TheModuleHandsOutTheManagerAndHoldsTheClassTables)
{
	// The final row must stay last: it stores 1 under sceneManager, which hides the real manager
	// from later reads.
	expectCases({
	    {"type(vantor)", "table"},
	    {"tostring(vantor.sceneManager)", "<vantor.SceneManager>"},
	    {"vantor.sceneManager.scene.name", "counter"},
	    {"vantor.transitionManager ~= nil", "true"},
	    {"tostring(vantor.gameState)", "<vantor.GameState>"},
	    {"vantor.tempState ~= nil", "true"},
	    {"type(vantor.Context)", "table"},
	    {"type(vantor.SceneManager)", "table"},
	    {"type(vantor.Context.registerLuaButton)", "function"},
	    {"type(vantor.SceneManager.showOverlay)", "function"},
	    {"type(vantor.menu.Tutorial)", "table"},
	    {"type(vantor.scene.AnimationSequence)", "table"},
	    {"type(vantor.scene.Store)", "table"},
	    // Declared after its superclass, whose table it copies.
	    {"type(vantor.menu.Tutorial.__superclass_table)", "table"},
	    {"type(vantor.menu.Tutorial.__superclass_table.instantShow)", "function"},
	    // The audio library's module is registered on the way.
	    {"type(sonra)", "table"},
	    {"vantor.foo", "error: Cannot find property: vantor.foo"},
	    {"vantor.scenemanager", "error: Cannot find property: vantor.scenemanager"},
	    // No __newindex: an assignment lands in the table itself.
	    {"do vantor.extra = 5; return vantor.extra end", "5"},
	    {"do vantor.sceneManager = 1; return vantor.sceneManager end", "1"},
	});
}

TEST_F(ModuleApiTest, TheManagerIsNilAfterDestroyAndItsOldReferenceIsStale)
{
	// Lua keeps its own reference, so a stale object can be told apart from the nil the module
	// returns.
	ASSERT_EQ("", run("kept = vantor.sceneManager"));
	// The window's system delegate is the scene manager, so it is detached before destroy ends
	// that object's life.
	this->window->setSystemDelegate(nullptr);
	vantor::destroy();
	// The scene went with the framework, so the fixture's pointer is cleared.
	scene = nullptr;
	expectCases({
	    {"vantor.sceneManager", "nil"},
	    {"vantor.transitionManager", "nil"},
	    {"vantor.input", "nil"},
	    {"vantor.gameState", "nil"},
	    {"vantor.tempState", "nil"},
	});
	EXPECT_TRUE(value("kept.running").startsWith("error: "));
	EXPECT_TRUE(value("kept:hasNextScene()").startsWith("error: "));
}

TEST(ModuleApiBeforeInitTest, TheManagerIsNilBeforeInit)
{
	support::LogCapture log;
	// No fixture runs here, so the test starts and ends Lua itself. The module needs the Lua state
	// and is registered after init.
	bindra::init("", "");
	vantor::api::registerModule();
	EXPECT_EQ("nil", support::luaValue(bindra::L, "vantor.sceneManager"));
	EXPECT_EQ("nil", support::luaValue(bindra::L, "vantor.gameState"));
	bindra::destroy();
}
