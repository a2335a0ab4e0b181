/*
 * Checks how the C++ context class looks from Lua: its properties, its methods and the button
 * registrations that bind Lua callbacks. The fixture supplies three nested contexts, a scene that
 * owns a tray that owns a lid without a dataset. run() executes a chunk and returns its error
 * text, empty on success, while expectCases() compares results in order, so a case sees what
 * earlier ones changed. Clicks on buttons take effect in the frames that follow, and the callbacks
 * leave their traces in the Lua global clicks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/SceneLua.h"
#include "vantor/menu/Base.h"
#include "vessaui/Object.h"

namespace
{
	using ContextApiTest = support::SceneLuaTest;
} // namespace

TEST_F(ContextApiTest, PropertiesReadTheContextWithTheirLuaTypes)
{
	// The tray gets a custom name so that name and root_name differ: name gives the custom one
	// when there is one and the root's otherwise. menus holds direct children only, while
	// all_menus also includes the lid one level further down, hence 1 and 2.
	scene->tray()->setCustomName("larder");
	expectCases({
	    {"type(scene.input_allowed)", "boolean"},
	    {"scene.update_allowed", "true"},
	    {"scene.display_update_allowed", "true"},
	    {"scene.custom_name", ""},
	    {"scene.root_name", "counter"},
	    {"scene.name", "counter"},
	    {"tray.root_name", "pantry"},
	    {"tray.name", "larder"},
	    {"tray.custom_name", "larder"},
	    {"scene.dataset_path", "gui/counter.gui"},
	    {"scene.visible", "true"},
	    {"scene.enabled", "true"},
	    {"scene.root.name", "root"},
	    {"scene.dataset.root.name", "root"},
	    {"lid.dataset", "nil"},
	    {"lid.root", "nil"},
	    {"#scene.menus", "1"},
	    {"scene.menus[1].name", "larder"},
	    {"#scene.all_menus", "2"},
	    {"scene.all_menus[2].name", "lid"},
	    {"#lid.menus", "0"},
	    {"lid.owner.root_name", "pantry"},
	    {"tray.owner.name", "counter"},
	    {"scene.owner", "nil"},
	    // A method name reads as the method.
	    {"type(scene.isAnimated)", "function"},
	    {"scene.oven", "error: Cannot find property: vantor.Context.oven"},
	});
}

TEST_F(ContextApiTest, ADerivedClassKeepsItsNameInTheStringFormAndTheBaseClassNameInPropertyErrors)
{
	scene->tray()->setCustomName("main");
	// The string form uses the root name, so the tray still prints as 'pantry' while its name
	// reads 'main'.
	expectCases({
	    {"tostring(tray)", "<test.Tray 'pantry'>"},
	    {"tray.name", "main"},
	    {"tostring(lid)", "<vantor.Context ''>"},
	    {"tray.oven", "error: Cannot find property: vantor.Context.oven"},
	    {"do tray.oven = 1 end", "error: Cannot find property: vantor.Context.oven"},
	});
}

// A value of the wrong type fails with the same error as a write to a read-only property. Lua's 0
// and 1 do not pass as booleans, but a number passes as a custom name and is stored as text, 5 as
// "5".
TEST_F(ContextApiTest, WritesTakeOnlyTheirTypeAndReadOnlyPropertiesRefuseEveryValue)
{
	struct Case
	{
		const char* code;
		const char* error;
	};
	const Case refused[] = {
	    {"scene.input_allowed = 1", "input_allowed"},
	    {"scene.update_allowed = 'yes'", "update_allowed"},
	    {"scene.display_update_allowed = nil", "display_update_allowed"},
	    {"scene.visible = 0", "visible"},
	    {"scene.enabled = {}", "enabled"},
	    {"scene.custom_name = true", "custom_name"},
	    {"scene.custom_name = {}", "custom_name"},
	    {"scene.root_name = 'x'", "root_name"},
	    {"scene.name = 'x'", "name"},
	    {"scene.dataset_path = 'x'", "dataset_path"},
	    {"scene.dataset = nil", "dataset"},
	    {"scene.root = nil", "root"},
	    {"scene.menus = {}", "menus"},
	    {"scene.all_menus = {}", "all_menus"},
	    {"scene.owner = tray", "owner"},
	};
	// Set beforehand, so that a refused write that cleared the flag would be noticed.
	scene->inputAllowed = true;
	for (const Case& c : refused)
	{
		SCOPED_TRACE(c.code);
		// The chunk runs a second time only when the check fails, to print its error.
		EXPECT_EQ(std::string(run(c.code)).find(std::string("Cannot find property: vantor.Context.") + c.error) != std::string::npos, true)
		    << run(c.code);
	}
	EXPECT_TRUE(scene->inputAllowed) << "a refused write changes nothing";
	EXPECT_EQ("", scene->getCustomName());
	expectCases({
	    {"do scene.custom_name = 5; return scene.custom_name end", "5"},
	    {"scene.name", "5"},
	    {"do scene.custom_name = 'bakery'; return scene.name end", "bakery"},
	    {"do scene.input_allowed = false; return scene.input_allowed end", "false"},
	    {"do scene.update_allowed = false; return scene.update_allowed end", "false"},
	    {"do scene.display_update_allowed = false; return scene.display_update_allowed end", "false"},
	    // Writing to a method's name does nothing.
	    {"do scene.isAnimated = 5; return type(scene.isAnimated) end", "function"},
	});
	EXPECT_EQ("bakery", scene->getCustomName());
	EXPECT_FALSE(scene->inputAllowed);
	EXPECT_FALSE(scene->updateAllowed);
	EXPECT_FALSE(scene->displayUpdateAllowed);
}

TEST_F(ContextApiTest, VisibleAndEnabledAreWrittenThroughTheVirtualSetters)
{
	// The journal entry comes from the tray's override, which a write straight to the visibility
	// would skip.
	ASSERT_EQ("", run("tray.visible = false"));
	EXPECT_EQ((support::Journal{"tray.setVisible false"}), journal) << "the class's own hiding ran";
	EXPECT_FALSE(scene->tray()->getRoot()->isVisible());
	expectCases({
	    {"tray.visible", "false"},
	    {"do tray.visible = true; return tray.visible end", "true"},
	    {"do scene.enabled = false; return scene.enabled end", "false"},
	});
	EXPECT_FALSE(scene->getRoot()->isEnabled());
}

TEST_F(ContextApiTest, MethodsCallTheContextAndCheckTheirArguments)
{
	// No custom name is set in this test, so 'larder' finds nothing and 'pantry' does. The
	// select() case counts return values: refresh() returns none, not a nil. The last cases use
	// the dot form to pass a receiver that is no context.
	expectCases({
	    // The tray's mover runs.
	    {"scene:isAnimated()", "true"},
	    {"scene:isWaitingAnimation()", "true"},
	    {"lid:isWaitingAnimation()", "false"},
	    {"scene:isCallbackQueued()", "false"},
	    {"select('#', scene:refresh())", "0"},
	    {"scene:getMenu('larder')", "nil"},
	    {"scene:getMenu('pantry').root_name", "pantry"},
	    {"tray:getMenu('lid').name", "lid"},
	    {"scene:getObject('bake').name", "bake"},
	    {"scene:getAnimator('glow') ~= nil", "true"},
	    {"scene:getAnimator('steam')", "error: Animator doesn't exist: steam"},
	    {"scene:waitFor('long')", "error: Error calling waitFor"},
	    {"scene:getMenu()", "error: Cannot call getMenu"},
	    {"scene:isAnimated(1)", "error: Cannot call isAnimated"},
	    {"vantor.Context.isAnimated({})", "error: Method self-object is NULL!"},
	    {"vantor.Context.isAnimated(5)", "error: Method self-object is NULL!"},
	});
	ASSERT_EQ("", run("scene:waitFor(1.5)"));
	EXPECT_FLOAT_EQ(1.5f, scene->getWaitTime());
	// The 1.5 left by the call above shows that a negative time is stored as 0 and not ignored.
	ASSERT_EQ("", run("scene:waitFor(-2)"));
	EXPECT_FLOAT_EQ(0.0f, scene->getWaitTime());
	ASSERT_EQ("", run("scene:hide()"));
	EXPECT_FALSE(scene->isVisible());
	ASSERT_EQ("", run("scene:show()"));
	EXPECT_TRUE(scene->isVisible());
	EXPECT_FALSE(scene->inputAllowed) << "show keeps the click from this frame";
	ASSERT_EQ("", run("scene:disable()"));
	EXPECT_FALSE(scene->isEnabled());
	ASSERT_EQ("", run("scene:enable()"));
	EXPECT_TRUE(scene->isEnabled());
	// Both flags are raised first, so that blockInput() has something to clear on the scene and on
	// its child.
	scene->inputAllowed = true;
	scene->tray()->inputAllowed = true;
	ASSERT_EQ("", run("scene:blockInput()"));
	EXPECT_FALSE(scene->inputAllowed);
	EXPECT_FALSE(scene->tray()->inputAllowed) << "descendants are blocked too";
}

TEST_F(ContextApiTest, AContextWithoutADatasetAnswersEmptyTextsAndNoObjects)
{
	// The type() case tells an empty string from a nil. getAnimator() gives nil here, while a
	// scene with a dataset raises an error for an animator it doesn't have.
	expectCases({
	    {"lid:getText('title')", ""},
	    {"type(lid:getText('title'))", "string"},
	    {"lid:getObject('bake')", "nil"},
	    {"lid:getAnimator('glow')", "nil"},
	    {"lid:isAnimated()", "false"},
	});
}

TEST_F(ContextApiTest, AReferenceToADeletedSceneIsALuaError)
{
	// Lua keeps its references while the switch deletes the scene and its tray. Each later use
	// must fail with an error, even tostring().
	ASSERT_EQ("", run("kept = scene; keptTray = tray"));
	registerScene("empty");
	manager()->switchScene("empty");
	// The switch takes several frames; the limit of 10 ends the loop if it never happens.
	for (int i = 0; i < 10 && manager()->getScene() == scene; ++i)
	{
		frame();
	}
	ASSERT_NE(scene, manager()->getScene());
	scene = nullptr;
	for (const char* code : {"kept.name", "keptTray.name", "kept:isAnimated()", "tostring(keptTray)"})
	{
		SCOPED_TRACE(code);
		EXPECT_TRUE(value(code).startsWith("error: ")) << value(code);
	}
}

TEST_F(ContextApiTest, EveryFormOfALuaButtonRunsItsCallbackOnceWithItsArgumentsInOrder)
{
	struct Case
	{
		const char* registration;
		const char* expected;
	};
	// A callback is a script, a function with its arguments, or a table with the function first.
	// Missing arguments arrive as nil: record joins two values, so 1 and 2 give "12;" and 'only'
	// alone gives "onlynil;". The string key '2' counts as position 2.
	const Case cases[] = {
	    {"scene:registerLuaButton(bake, '', \"clicks = clicks .. 'script;'\")", "script;"},
	    // The script runs in the environment "7": its own clicks shadows the global one.
	    {"scene:registerLuaButton(bake, 7, \"clicks = 'env;' _G.clicks = _G.clicks .. clicks\")", "env;"},
	    {"scene:registerLuaButton(bake, '', 1234)", ""},
	    {"scene:registerLuaButton(bake, '', record, 1, 2)", "12;"},
	    {"scene:registerLuaButton(bake, '', record, 'only')", "onlynil;"},
	    {"scene:registerLuaButton(bake, '', {record, 1, 2})", "12;"},
	    {"scene:registerLuaButton(bake, '', {[1] = record, ['2'] = 'x'})", "xnil;"},
	    {"scene:registerLuaButton(bake, '', rawset, _G, 'clicks', 'native;')", "native;"},
	    {"scene:registerLuaButtonPreselectable(bake, '', {record, 3, 4})", "34;"},
	};
	ASSERT_EQ("", run("bake = scene:getObject('bake')"));
	ASSERT_TRUE(bindra::createEnvironment("7"));
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.registration);
		// Emptied for each case, as most callbacks append. The registration then replaces the
		// previous one on the same button.
		ASSERT_EQ("", run("clicks = ''"));
		ASSERT_EQ("", run(c.registration));
		scene->click("bake");
		scene->click("bake");
		frame();
		frame();
		EXPECT_EQ(c.expected, clicks()) << "once: the second click of the frame was dropped";
	}
	EXPECT_TRUE(scene->preselectableButtons.has(scene->getObject("bake")));
}

TEST_F(ContextApiTest, ALuaButtonClickedWithTheMouseCallsItsFunctionOnce)
{
	ASSERT_EQ("", run("scene:registerLuaButton(scene:getObject('serve'), '', record, 'served', '!')"));
	// The cursor has to be over the button before the press, because the calls below carry no
	// position.
	vessaui::setCursorPosition(mvec2(150.0f, 330.0f));
	manager()->onMouseDown(vessa::Key::MouseL);
	manager()->onMouseUp(vessa::Key::MouseL);
	// Several frames pass, so a callback that ran a second time would show.
	frame();
	frame();
	frame();
	EXPECT_EQ("served!;", clicks());
}

TEST_F(ContextApiTest, ASecondRegistrationReplacesTheFirstAndReleasesItsReferences)
{
	ASSERT_EQ("", run("bake = scene:getObject('bake')"));
	// The baseline for counting: a registration holds one reference for the function and one for
	// each argument. record, 'first' and 1 make three, record and 'second' make two, and the
	// script registered last holds none.
	int before = liveReferences();
	ASSERT_EQ("", run("scene:registerLuaButton(bake, '', record, 'first', 1)"));
	EXPECT_EQ(before + 3, liveReferences());
	ASSERT_EQ("", run("scene:registerLuaButton(bake, '', {record, 'second'})"));
	EXPECT_EQ(before + 2, liveReferences()) << "the replaced function and argument are released";
	scene->click("bake");
	frame();
	EXPECT_EQ("secondnil;", clicks());
	ASSERT_EQ("", run("scene:registerLuaButton(bake, '', \"clicks = clicks .. 'third;'\")"));
	EXPECT_EQ(before, liveReferences());
}

TEST_F(ContextApiTest, ACallThatFitsNoFormFailsBindsNothingAndHoldsNoReference)
{
	struct Case
	{
		const char* call;
		const char* error;
	};
	// The receiver is not counted: (bake, '') is reported as 2 arguments. A table is refused when
	// it is empty, when its first entry is no function or when it has a key that is no position,
	// such as x or oven.
	const Case cases[] = {
	    {"scene:registerLuaButton(bake, '')",
	     "Cannot call registerLuaButton()! 2 arguments received, not in allowed arguments set: w, s, ?, "
	     "...\nargs: Lua Internal Error, "},
	    {"scene:registerLuaButton(bake, '', 'x', 4)", "! 4 arguments received, not in allowed arguments set: w, s, ?, ...\nargs: Lua "
	                                                  "Internal Error, , x, 4"},
	    {"scene:registerLuaButton(bake, '', {record}, 4)", "4 arguments received"},
	    {"scene:registerLuaButton(bake, '', true)", "3 arguments received"},
	    {"scene:registerLuaButton(bake, nil, record)", "3 arguments received"},
	    {"scene:registerLuaButton(nil, '', 'x')", "args: Lua Internal Error, , x"},
	    {"scene:registerLuaButton({}, '', 'x')", "3 arguments received"},
	    {"scene:registerLuaButton(tray, '', record, 1, 2)", "5 arguments received"},
	    {"scene:registerLuaButton(scene.dataset, '', record, 1, 2)", "5 arguments received"},
	    {"scene:registerLuaButton(nil, '', {record, 1, 2})", "3 arguments received"},
	    {"scene:registerLuaButton(bake, '', {})", "3 arguments received"},
	    {"scene:registerLuaButton(bake, '', {1, record})", "3 arguments received"},
	    {"scene:registerLuaButton(bake, '', {record, 1, 2, x = 3})", "3 arguments received"},
	    {"scene:registerLuaButtonPreselectable(bake, '', {record, 1, oven = 2})", "Cannot call registerLuaButtonPreselectable()! 3"},
	    {"scene:registerLuaButtonPreselectable(bake)", "1 arguments received"},
	};
	ASSERT_EQ("", run("bake = scene:getObject('bake')"));
	int before = liveReferences();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.call);
		dstr error = run(c.call);
		EXPECT_TRUE(error.contains(c.error)) << error;
		EXPECT_EQ(before, liveReferences()) << "every reference taken was released";
	}
	// A click without a result proves that none of the refused calls left a callback on the
	// button.
	scene->click("bake");
	frame();
	frame();
	EXPECT_EQ("", clicks());
	EXPECT_FALSE(scene->preselectableButtons.has(scene->getObject("bake")));
}

TEST_F(ContextApiTest, WritingVisibleOnAMenuSeenAsAContextRunsTheMenusOwnShowingAndHiding)
{
	auto box = std::make_unique<vantor::menu::Base>(scene, "box");
	// Set before the menu is shown, as showing is what takes the owner's input.
	box->always_modal = true;
	box->setup();
	// Seen as a plain context: the menu class itself takes no writes but always_modal.
	bindra::pushObject(bindra::L, box.get(), "vantor.Context");
	lua_setglobal(bindra::L, "box");
	expectCases({
	    {"tostring(box)", "<vantor.menu.Base 'box'>"},
	    {"do box.visible = true; return box.visible end", "true"},
	});
	EXPECT_EQ(box.get(), scene->modalMenu) << "shown, the always-modal menu took its owner's input";
	expectCases({{"do box.visible = false; return box.visible end", "false"}});
	EXPECT_EQ(nullptr, scene->modalMenu);
	EXPECT_FALSE(box->getRoot()->isVisible());
}
