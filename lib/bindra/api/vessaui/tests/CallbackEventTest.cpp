/*
 * Checks event handlers registered from script, which are either functions with captured values or
 * texts run as scripts. A test registers a handler on a button, queues an event with triggerEvent
 * and lets the dataset run it with processEvents. Errors in function handlers end up in the log,
 * while errors in script texts leave processEvents as exceptions. Other tests count registry
 * references to prove that handlers hold their values as long as they live and release them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bindra/Utility.h"
#include "bindra_vessaui/CallbackFunctionEvent.h"
#include "bindra_vessaui/CallbackScriptEvent.h"
#include "support/ScriptUi.h"
#include "vessaui/Object.h"

namespace
{
	class CallbackEventTest : public support::ButtonTest
	{
	protected:
		// The "Callback Error:" lines of the binding layer, the message part only.
		std::vector<dstr> callbackErrors() const
		{
			std::vector<dstr> result;
			for (const dstr& line : this->log.lines("bindra"))
			{
				if (line.startsWith("ERROR: Callback Error:\n"))
				{
					// The prefix, including its line break, is 23 characters long; -1 takes
					// everything up to the end.
					result.push_back(line.subString(23, -1));
				}
			}
			return result;
		}

		// How many registry references hold the value of the global name.
		static int registryReferencesTo(const char* global)
		{
			lua_State* state = bindra::L;
			lua_getglobal(state, global);
			int value = lua_gettop(state);
			int count = 0;
			lua_pushnil(state);
			while (lua_next(state, LUA_REGISTRYINDEX) != 0)
			{
				// References made with luaL_ref have integer keys, so entries under other keys are
				// skipped.
				if (lua_type(state, -2) == LUA_TNUMBER && lua_rawequal(state, -1, value))
				{
					++count;
				}
				// Pops the value but leaves the key, which lua_next needs to find the next entry.
				lua_pop(state, 1);
			}
			// Drops the global's value as well, so the stack is as high as before the call.
			lua_settop(state, value - 1);
			return count;
		}

		// Triggering only queues the event; the handler runs inside processEvents. A failed
		// assertion leaves this helper but not the test that called it.
		void fire(const char* event = "Click")
		{
			ASSERT_EQ(run(dstr("okButton:triggerEvent('") + event + "')"), "");
			this->dataset->processEvents();
		}
	};

	TEST_F(CallbackEventTest, AFailingFunctionIsLoggedWithTheCallbackPrefixInPlaceOfTheChunkName)
	{
		// Everything up to the first closing bracket is replaced by the callback prefix, so
		// 'a]b]c' keeps "b]c". A message without a bracket stays as it is, a number is logged as
		// text, and a table gives a fixed message. Level 0 stops Lua from adding a position of its
		// own, which would change the text.
		const struct
		{
			const char* raise;
			const char* logged;
		} cases[] = {
		    {"error('[chunk]:12: bad value', 0)", "[callback 'okButton Click']:12: bad value"},
		    {"error({})", "Lua Internal Error"},
		    {"error('no bracket here', 0)", "no bracket here"},
		    {"error(42, 0)", "42"},
		    {"error('a]b]c', 0)", "[callback 'okButton Click']b]c"},
		};
		for (const auto& c : cases)
		{
			log.clear();
			// Registering for the same event again replaces the handler of the previous case, so
			// each firing logs exactly one error.
			ASSERT_EQ(run(dstr("okButton:registerEvent('Click', '', function() ") + c.raise + " end)"), "");
			// The height is taken after the registration, so a difference later can come only from
			// the firing.
			const int top = lua_gettop(bindra::L);
			fire();
			EXPECT_EQ(lua_gettop(bindra::L), top) << c.raise;
			EXPECT_EQ(callbackErrors(), std::vector<dstr>{c.logged}) << c.raise;
			EXPECT_TRUE(button->isEventRegistered("Click"));
		}
	}

	TEST_F(CallbackEventTest, CapturedValuesArriveExactlyOnEveryFiringAndResultsAreDropped)
	{
		// The table is captured by reference: the first call sees 'kept' and changes it, so the
		// second sees 'changed'. The text in second place has no effect for a function. The three
		// returned values must not stay on the Lua stack, which the comparison of its height
		// shows.
		ASSERT_EQ(run("captured = {tag = 'kept'}\n"
		              "calls = {}\n"
		              "okButton:registerEvent('Click', 'ignored', function(...)\n"
		              "  local n, s, t = ...\n"
		              "  calls[#calls + 1] = select('#', ...) .. ':' .. n .. ':' .. s .. ':' .. tostring(t == captured) .. ':' .. t.tag\n"
		              "  t.tag = 'changed'\n"
		              "  return 1, 2, 3\n"
		              "end, 7.5, 'word', captured)"),
		          "");
		const int top = lua_gettop(bindra::L);
		fire();
		fire();
		EXPECT_EQ(lua_gettop(bindra::L), top);
		expectCases({{"calls[1]", "3:7.5:word:true:kept"}, {"calls[2]", "3:7.5:word:true:changed"}, {"#calls", "2"}});
		// Exactly three arguments to register: the function gets none.
		ASSERT_EQ(run("okButton:registerEvent('Click', '', function(...) calls.none = select('#', ...) end)"), "");
		fire();
		expectCases({{"calls.none", "0"}});
	}

	TEST_F(CallbackEventTest, ACloneKeepsWorkingAfterTheOriginalIsDestroyedAndNoReferenceOutlivesBoth)
	{
		ASSERT_EQ(run("captured = {}\n"
		              "handler = function(t) t.count = (t.count or 0) + 1 end\n"
		              "okButton:registerEvent('Click', '', handler, captured)"),
		          "");
		EXPECT_EQ(registryReferencesTo("captured"), 1);
		EXPECT_EQ(registryReferencesTo("handler"), 1);
		// The clone takes references of its own, so the counts go from 1 to 2. Sharing them would
		// leave the clone without its function once the original is unregistered.
		std::unique_ptr<vessaui::Event> copy(button->getEvent("Click")->clone());
		EXPECT_EQ(registryReferencesTo("captured"), 2);
		EXPECT_EQ(registryReferencesTo("handler"), 2);

		EXPECT_TRUE(button->unregisterEvent("Click"));
		EXPECT_EQ(registryReferencesTo("captured"), 1);
		EXPECT_EQ(registryReferencesTo("handler"), 1);
		vessaui::EventArgs args("Click", button, mvec2(), "", vessa::Key::None, vessa::Button::None, nullptr);
		// Executed directly, since the button no longer has the handler and the dataset would not
		// reach the clone.
		copy->execute(&args);
		copy->execute(&args);
		expectCases({{"captured.count", "2"}});

		copy.reset();
		EXPECT_EQ(registryReferencesTo("captured"), 0);
		EXPECT_EQ(registryReferencesTo("handler"), 0);
		EXPECT_TRUE(callbackErrors().empty());
	}

	TEST_F(CallbackEventTest, AReplacedOrDestroyedReceiverReleasesItsHandlersReferences)
	{
		ASSERT_EQ(run("captured = {}\n"
		              "handler = function() end\n"
		              "okButton:registerEvent('Click', '', handler, captured)\n"
		              "okButton:registerEvent('Click', '', handler, captured, captured)"),
		          "");
		// Two references come from the second handler, which captured the table twice; a count of
		// 3 would mean that the replaced one kept its own.
		EXPECT_EQ(registryReferencesTo("captured"), 2);
		// Destroying the dataset takes the button and its handler along. The script globals are
		// still set, so the counts of 0 concern the registry alone.
		dataset.reset();
		EXPECT_EQ(registryReferencesTo("captured"), 0);
		EXPECT_EQ(registryReferencesTo("handler"), 0);
	}

	TEST_F(CallbackEventTest, AScriptHandlerWithASyntaxErrorRaisesOnEveryFiringAndStaysRegistered)
	{
		// Registration accepts the broken text; the error shows up when the event is processed.
		ASSERT_EQ(run("okButton:registerEvent('Click', '', 'x = = 1')"), "");
		for (int firing = 0; firing < 2; ++firing)
		{
			// The trigger and the processing are separate here because only processEvents is
			// expected to throw. The second pass shows that the exception neither removes the
			// handler nor blocks later events.
			ASSERT_EQ(run("okButton:triggerEvent('Click')"), "");
			EXPECT_THROW(dataset->processEvents(), bindra::_LuaException);
			EXPECT_TRUE(button->isEventRegistered("Click"));
		}
	}

	TEST_F(CallbackEventTest, AScriptHandlerRunsUnderTheReceiverAndEventAsItsChunkName)
	{
		ASSERT_EQ(run("okButton:registerEvent('Click', '', 'error(\"boom\")')"), "");
		ASSERT_EQ(run("okButton:triggerEvent('Click')"), "");
		try
		{
			dataset->processEvents();
			// Reached only if nothing was thrown; without it the test would pass with no check
			// made.
			ADD_FAILURE() << "no exception";
		}
		catch (const bindra::_LuaException& e)
		{
			EXPECT_NE(e.getMessage().indexOf("okButton : Click"), -1) << e.getMessage();
			EXPECT_NE(e.getMessage().indexOf("boom"), -1) << e.getMessage();
		}
	}

	TEST_F(CallbackEventTest, AnEnvironmentNameConfinesTheScriptsGlobals)
	{
		// The environment is created before the handler that names it is registered and fired.
		ASSERT_TRUE(bindra::createEnvironment("screens.menu"));
		ASSERT_EQ(run("seen = 'global'\n"
		              "okButton:registerEvent('Click', 'screens.menu', 'clicks = (clicks or 0) + 1 copy = seen')"),
		          "");
		fire();
		fire();
		// Writes go into the environment, so the global clicks stays nil while the counter there
		// reaches 2. Reads still fall back to the globals, which is how seen is found.
		expectCases({{"clicks", "nil"}, {"screens.menu.clicks", "2"}, {"screens.menu.copy", "global"}});
		// A clone carries the same texts.
		std::unique_ptr<vessaui::Event> copy(button->getEvent("Click")->clone());
		auto* script = dynamic_cast<bindra::CallbackScriptEvent*>(copy.get());
		ASSERT_NE(script, nullptr);
		EXPECT_EQ(script->getEnvironmentName(), "screens.menu");
		EXPECT_EQ(script->getScript(), "clicks = (clicks or 0) + 1 copy = seen");
	}
} // namespace
