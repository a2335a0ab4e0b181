/*
 * Binds Lua code to UI objects as click callbacks and checks when it runs, in both forms a scene
 * accepts: a script string, or a function given by registry reference with referenced arguments.
 * The fixture starts a Lua state before the panel scene and drops it after the framework. A test
 * binds a callback, triggers clicks and calls frame(), because a click has no effect until events
 * are processed. Callbacks append to the Lua global clicks, and the C++ side reads it back to see
 * what ran and in which order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <lauxlib.h>

#include "bindra/Modules.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
#include "support/Framework.h"
#include "support/TempDir.h"
#include "vessaui/Event.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// The panel dataset without native buttons: only Lua binds here.
	class Panel : public vantor::scene::Base
	{
	public:
		Panel() : vantor::scene::Base("panel") {}
		Base* recreate() override { return new Panel(); }
		void click(const char* name) { getObject(name)->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL); }
	};

	// Lua calls rebind as a plain C function without an object, so the panel reaches it through
	// this pointer. It is set in SetUp and cleared in TearDown, and rebind must not run outside
	// that span.
	Panel* rebindTarget = nullptr;

	// rebind(name, script): binds the panel's object again from inside a running callback.
	int rebind(lua_State* state)
	{
		// Both strings belong to Lua and stay valid while the arguments are on the stack, which
		// covers this call. The returned 0 tells Lua that there are no results.
		rebindTarget->registerLuaButton(rebindTarget->getObject(lua_tostring(state, 1)), lua_tostring(state, 2), "");
		return 0;
	}

	class LuaButtonTest : public support::FrameworkTest
	{
	protected:
		support::TempDir folder;
		Panel* panel = nullptr;

		void SetUp() override
		{
			// The environment variable wins over the path compiled in. The data has to be in the
			// current directory before the framework and the scene start.
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(data != nullptr ? data : VANTOR_TEST_DATA, ".", std::filesystem::copy_options::recursive);
			FrameworkTest::SetUp();
			bindra::init("", "");
			lua_register(bindra::L, "rebind", &rebind);
			// Both arguments go through tostring, so record(1, 'x') appends "1x;" and one string
			// shows that the arguments arrived in order.
			bindra::executeString("clicks = ''\nfunction record(a, b) clicks = clicks .. tostring(a) .. tostring(b) .. ';' end");
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			manager()->registerScene("panel", []() { return new Panel(); });
			manager()->switchScene("panel");
			// The cast holds because the factory registered for this name makes a Panel.
			panel = static_cast<Panel*>(manager()->getScene());
			rebindTarget = panel;
			frame();
			frame();
			frame();
		}
		void TearDown() override
		{
			// The contexts release their Lua references before the state goes.
			this->window->setSystemDelegate(nullptr);
			vantor::destroy();
			rebindTarget = nullptr;
			bindra::destroy();
			FrameworkTest::TearDown();
		}
		// Events come before the update, so a click triggered beforehand runs its callback within
		// this call. The step is about one frame at 60 per second.
		void frame()
		{
			manager()->_processEvents();
			manager()->update(0.016f);
		}
		void runFailingClick();
		static std::string clicks()
		{
			lua_getglobal(bindra::L, "clicks");
			// The text is copied before the pop, since Lua guarantees the pointer only while the
			// value is on the stack.
			std::string result = lua_tostring(bindra::L, -1);
			lua_pop(bindra::L, 1);
			return result;
		}
		// A registry reference to the global's value.
		static int reference(const char* global)
		{
			lua_getglobal(bindra::L, global);
			// luaL_ref pops the value, which leaves the stack as it was. Each call makes a new
			// reference even for the same function, so every binding can own and release one of
			// its own.
			return luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		}
		static int reference(double number)
		{
			lua_pushnumber(bindra::L, number);
			return luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		}
		static int referenceText(const char* text)
		{
			lua_pushstring(bindra::L, text);
			return luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		}
	};
} // namespace

TEST_F(LuaButtonTest, EveryFormRunsItsCallbackOnceOnAClickAndConsumesIt)
{
	struct Case
	{
		const char* form;
		std::string expected;
	};
	// The form string steers the binding below: its start picks script or function, and the word
	// preselectable picks the register method. The function form is called with 1 and "x", hence
	// "1x;".
	const Case cases[] = {
	    {"script", "script;"}, {"function", "1x;"}, {"script preselectable", "script;"}, {"function preselectable", "1x;"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.form);
		bindra::executeString("clicks = ''");
		vessaui::Object* play = panel->getObject("play");
		std::string form = c.form;
		bool preselectable = form.find("preselectable") != std::string::npos;
		if (form.rfind("script", 0) == 0)
		{
			if (preselectable)
			{
				panel->registerLuaButtonPreselectable(play, "clicks = clicks .. 'script;'", "");
			}
			else
			{
				panel->registerLuaButton(play, "clicks = clicks .. 'script;'", "");
			}
		}
		else
		{
			darray<int> arguments{reference(1.0), referenceText("x")};
			if (preselectable)
			{
				panel->registerLuaButtonPreselectable(play, reference("record"), arguments);
			}
			else
			{
				panel->registerLuaButton(play, reference("record"), arguments);
			}
		}
		// The cases share one object, and each binding replaces the one before. The two plain
		// forms come first, so the object is still unlisted when they check it.
		EXPECT_EQ(preselectable, panel->preselectableButtons.has(play));
		// A second click in the same frame is dropped: the Lua click was consumed.
		panel->click("play");
		panel->click("play");
		frame();
		EXPECT_EQ(c.expected, clicks());
		EXPECT_FALSE(panel->inputAllowed);
		// The extra frame would show a late second run, and it lets the next case click again
		// after this one consumed its click.
		frame();
		EXPECT_EQ(c.expected, clicks());
	}
}

TEST_F(LuaButtonTest, ASecondBindingReplacesTheFirstEvenFromInsideTheRunningCallback)
{
	vessaui::Object* quit = panel->getObject("quit");
	panel->registerLuaButton(quit, "clicks = clicks .. 'old;'", "");
	// The script rebinds its own object halfway. The click in progress is not passed on to the new
	// script, so "second;" is missing until the next click.
	panel->registerLuaButton(
	    quit, "clicks = clicks .. 'first;' rebind('quit', \"clicks = clicks .. 'second;'\") clicks = clicks .. 'after;'", "");
	panel->click("quit");
	frame();
	// The rest of the running script still ran: its event outlived the replacement.
	EXPECT_EQ("first;after;", clicks());
	// Without a frame in between, the next click could still fall under the one just consumed.
	frame();
	panel->click("quit");
	frame();
	EXPECT_EQ("first;after;second;", clicks());
}

TEST_F(LuaButtonTest, ALuaErrorIsLoggedAndTheClickStillCountsAsConsumed)
{
	for (const char* form : {"script", "function"})
	{
		SCOPED_TRACE(form);
		// The log is emptied for each form, because runFailingClick() expects exactly one matching
		// line.
		log.clear();
		bindra::executeString("clicks = ''\nfunction fail() error('the oven is cold') end");
		if (std::string(form) == "script")
		{
			panel->registerLuaButton(panel->getObject("play"), "error('the oven is cold')", "");
		}
		else
		{
			panel->registerLuaButton(panel->getObject("play"), reference("fail"), darray<int>());
		}
		runFailingClick();
	}
}

// Expects play to be bound to a failing callback and clicks to be empty. It clicks play and then
// quit within one frame: had the error left the click unconsumed, quit's script would have written
// "quit;".
void LuaButtonTest::runFailingClick()
{
	// Gives input back after the click that the previous form consumed.
	frame();
	panel->registerLuaButton(panel->getObject("quit"), "clicks = clicks .. 'quit;'", "");
	panel->click("play");
	panel->click("quit");
	frame();
	EXPECT_EQ("", clicks()) << "the second click was dropped";
	EXPECT_FALSE(panel->inputAllowed);
	int logged = 0;
	for (const std::string& line : log.lines())
	{
		// Both fragments must stand in the same line, which ties the logged error to the message
		// raised by the callback.
		logged +=
		    ((line.find("ERROR: Callback Error:") != std::string::npos && line.find("the oven is cold") != std::string::npos) ? 1 : 0);
	}
	EXPECT_EQ(1, logged);
}

TEST_F(LuaButtonTest, InTouchModeAPreselectableLuaButtonRunsOnTheSecondClick)
{
	window->setInputMode(vessa::InputMode::Touch);
	vessaui::Object* level = panel->getObject("level");
	panel->registerLuaButtonPreselectable(level, "clicks = clicks .. 'level;'", "");
	// The same object is bound twice on purpose: the second call replaces the callback but must
	// not add a second entry to the list.
	panel->registerLuaButtonPreselectable(level, "clicks = clicks .. 'level;'", "");
	EXPECT_EQ(1, panel->preselectableButtons.count(level)) << "listed once";
	// In touch mode the first click only preselects the object and shows its marker object. The
	// second click runs the script and clears both.
	panel->click("level");
	frame();
	EXPECT_EQ("", clicks());
	EXPECT_EQ(level, panel->getPreselectedButton());
	EXPECT_TRUE(panel->getObject("level_preselected")->isVisible());
	frame();
	panel->click("level");
	frame();
	EXPECT_EQ("level;", clicks());
	EXPECT_EQ(nullptr, panel->getPreselectedButton());
	EXPECT_FALSE(panel->getObject("level_preselected")->isVisible());
}

TEST_F(LuaButtonTest, DeletingTheContextReleasesTheFunctionReferences)
{
	// Counts the numeric registry keys that hold the function record, which is where luaL_ref puts
	// its references.
	auto referencesToRecord = []()
	{
		lua_State* state = bindra::L;
		lua_getglobal(state, "record");
		// This is an absolute index, so it still points at the function while lua_next pushes keys
		// and values above it.
		int value = lua_gettop(state);
		int count = 0;
		lua_pushnil(state);
		while (lua_next(state, LUA_REGISTRYINDEX) != 0)
		{
			count += (lua_type(state, -2) == LUA_TNUMBER && lua_rawequal(state, -1, value) ? 1 : 0);
			// Removes the value but keeps the key, which lua_next needs to find the next entry.
			lua_pop(state, 1);
		}
		lua_settop(state, value - 1);
		return count;
	};
	panel->registerLuaButton(panel->getObject("play"), reference("record"), darray<int>());
	panel->registerLuaButton(panel->getObject("quit"), reference("record"), darray<int>());
	// Replacing releases the replaced one's reference at once.
	panel->registerLuaButton(panel->getObject("quit"), reference("record"), darray<int>());
	// Three references were made, and the first one for quit went when it was replaced, which
	// leaves one for each object.
	EXPECT_EQ(2, referencesToRecord());
	manager()->switchScene("panel");
	// The limit of five frames keeps the test from hanging if the scene never changes. The old
	// panel is only compared by address from here on, as it may already be deleted.
	for (int i = 0; i < 5 && manager()->getScene() == panel; ++i)
	{
		frame();
	}
	frame();
	ASSERT_NE(panel, manager()->getScene());
	EXPECT_EQ(0, referencesToRecord());
}
