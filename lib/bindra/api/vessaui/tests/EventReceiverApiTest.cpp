/*
 * Checks how Lua scripts register, trigger, replace and remove event handlers on a button, and
 * what a cloned node keeps of them. triggerEvent puts a call in the dataset's queue and
 * processEvents runs it, so the tests can look at the queue count and at the handler's effects
 * separately. A native callback copies what it receives into a file-level record, which shows how
 * the Lua arguments arrive in C++. Refused registrations are also checked for references left
 * behind in the Lua registry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// What a native handler saw of the last call it ran.
	struct Seen
	{
		int calls = 0;
		dstr type;
		dstr string;
		// Starts at -1, a value no case expects, so a handler that did not run cannot pass for an
		// event with key 0.
		int key = -1;
		mvec2 position;
	};
	// At file level because record is passed as a plain function pointer and has no fixture to
	// write to.
	Seen seen;

	void record(vessaui::EventArgs* args)
	{
		++seen.calls;
		seen.type = args->type;
		seen.string = args->string;
		seen.key = args->keyCode.value;
		seen.position = args->position;
	}

	class EventReceiverApiTest : public support::ButtonTest
	{
	protected:
		void SetUp() override
		{
			ButtonTest::SetUp();
			// The record outlives a single test, so earlier results are cleared here.
			seen = Seen();
		}

		// Registry references of the main state, whatever they hold.
		static int registryReferences()
		{
			int count = 0;
			lua_State* state = bindra::L;
			// A nil key starts the walk. Popping just the value leaves the key for the next
			// lua_next, which removes the last key when it returns 0, so the stack ends as it
			// began.
			lua_pushnil(state);
			while (lua_next(state, LUA_REGISTRYINDEX) != 0)
			{
				// luaL_ref stores its values under integer keys, and a released slot holds a
				// number that links to the next free one. Skipping number values therefore leaves
				// released references out of the count.
				count += (lua_type(state, -2) == LUA_TNUMBER && lua_type(state, -1) != LUA_TNUMBER ? 1 : 0);
				lua_pop(state, 1);
			}
			return count;
		}
	};

	TEST_F(EventReceiverApiTest, RegisterEventTakesTextFunctionAndTableHandlers)
	{
		// Extra values reach the handler in two ways: listed after the function, or packed behind
		// it in a table. Both give the arguments 1 and 2. print shows that a C function is
		// accepted as well. KeyDown is registered last but listed second, so event_types does not
		// follow the order of registration.
		ASSERT_EQ(run("calls = {}\n"
		              "okButton:registerEvent('Click', '', 'calls[#calls + 1] = \"text\"')\n"
		              "okButton:registerEvent('MouseDown', '', function(a, b) calls[#calls + 1] = 'function ' .. a .. b end, 1, 2)\n"
		              "okButton:registerEvent('MouseUp', '', {function(a, b) calls[#calls + 1] = 'table ' .. a .. b end, 1, 2})\n"
		              "okButton:registerEvent('KeyDown', '', print)\n"
		              "okButton:triggerEvent('Click') okButton:triggerEvent('MouseDown') okButton:triggerEvent('MouseUp')"),
		          "");
		dataset->processEvents();
		expectCases({{"table.concat(calls, ',')", "text,function 12,table 12"},
		             {"table.concat(okButton.event_types, ',')", "Click,KeyDown,MouseDown,MouseUp"},
		             {"okButton.name", "okButton"},
		             {"okButton:isEventRegistered('Click')", "true"},
		             {"okButton:isEventRegistered('click')", "false"}});
	}

	TEST_F(EventReceiverApiTest, ShapesRegisterEventRefusesFailWithTheCountMessageAndLeaveNoReference)
	{
		// Taken before the refused calls, several of which carry functions, so a reference kept by
		// a failed attempt would raise the later count.
		const int before = registryReferences();
		// Text handlers take no extra values, and a table must begin with a function and have no
		// string keys. Some expected errors are a middle part of the message: the second case
		// leaves out the argument count that the first one spells out.
		const support::LuaCase cases[] = {
		    {"do okButton:registerEvent('Click', '', 'x = 1', 4) end",
		     "error: 4 arguments received, not in allowed arguments set: s, s, ?, ...\nargs: Click, , x = 1, 4"},
		    {"do okButton:registerEvent('Click', '', {1, function() end}) end", "error: not in allowed arguments set: s, s, ?, ..."},
		    {"do okButton:registerEvent('Click', '', {function() end, {}, key = 'v'}) end", "error: args: Click, , Lua Internal Error"},
		    {"do okButton:registerEvent('Click', '', {}) end", "error: not in allowed arguments set: s, s, ?, ..."},
		    {"do okButton:registerEvent('Click', {}, 'x = 1') end", "error: not in allowed arguments set"},
		    {"do okButton:registerEvent({}, '', function() end, 1) end", "error: not in allowed arguments set"},
		    {"do okButton:registerEvent('Click', '') end", "error: 2 arguments received"},
		    {"do okButton:registerEvent('Click', '', true) end", "error: not in allowed arguments set"},
		};
		for (const support::LuaCase& c : cases)
		{
			support::expectLuaCases(bindra::L, {c});
		}
		EXPECT_EQ(registryReferences(), before);
		EXPECT_TRUE(button->getEventTypes().empty());
	}

	TEST_F(EventReceiverApiTest, ADeprecatedNameIsRegisteredUnderItsNewName)
	{
		// The old name is translated on registration but not on the query, so asking for
		// OnEnableChanged answers false.
		ASSERT_EQ(run("okButton:registerEvent('OnEnableChanged', '', 'x = 1')"), "");
		expectCases({{"okButton:isEventRegistered('EnabledChanged')", "true"}, {"okButton:isEventRegistered('OnEnableChanged')", "false"}});
	}

	TEST_F(EventReceiverApiTest, ReplacingAndUnregisteringRemoveTheQueuedCalls)
	{
		// The first trigger queues a call to the first handler. Registering Click again removes
		// that call along with the handler, so the second trigger leaves a queue of one and first
		// does not appear in calls.
		ASSERT_EQ(run("calls = {}\n"
		              "okButton:registerEvent('Click', '', function() calls[#calls + 1] = 'first' end)\n"
		              "okButton:triggerEvent('Click')\n"
		              "okButton:registerEvent('Click', '', function() calls[#calls + 1] = 'second' end)\n"
		              "okButton:triggerEvent('Click')"),
		          "");
		EXPECT_EQ(dataset->getQueuedEventCount(), 1);
		dataset->processEvents();
		expectCases({{"table.concat(calls, ',')", "second"}});

		// Unregistering drops both waiting calls. The second attempt finds no handler and returns
		// false, and calls keeps the single entry from before.
		ASSERT_EQ(run("okButton:triggerEvent('Click') okButton:triggerEvent('Click')"), "");
		expectCases({{"okButton:unregisterEvent('Click')", "true"}, {"okButton:unregisterEvent('Click')", "false"}});
		EXPECT_EQ(dataset->getQueuedEventCount(), 0);
		dataset->processEvents();
		expectCases({{"#calls", "1"}});
	}

	TEST_F(EventReceiverApiTest, TriggerEventShapesQueueWhatTheyName)
	{
		// A position unlike the default mvec2(), so that the cases can tell a cursor position from
		// one that was not set.
		vessaui::setCursorPosition(mvec2(12.0f, 34.0f));
		const int enter = vessa::Key::Return.value;
		// A lone text is the event string, even when it looks like a number, and the position
		// stays at its default. A number, or a numeric text followed by another argument, is the
		// key, and then the position is the cursor's unless an mvec2 is given. The number 5 in
		// third place becomes the string 5. The unknown key 99999 gives key 0 but still takes the
		// cursor position.
		const struct
		{
			dstr call;
			dstr string;
			int key;
			mvec2 position;
		} cases[] = {
		    {"okButton:triggerEvent('Click')", "", 0, mvec2()},
		    {"okButton:triggerEvent('Click', '123')", "123", 0, mvec2()},
		    {dorvik::format("okButton:triggerEvent('Click', %d)", enter), "", enter, mvec2(12.0f, 34.0f)},
		    {dorvik::format("okButton:triggerEvent('Click', '%d', 'typed')", enter), "typed", enter, mvec2(12.0f, 34.0f)},
		    {dorvik::format("okButton:triggerEvent('Click', %d, 5)", enter), "5", enter, mvec2(12.0f, 34.0f)},
		    {dorvik::format("okButton:triggerEvent('Click', %d, mvec2(1, 2))", enter), "", enter, mvec2(1.0f, 2.0f)},
		    {dorvik::format("okButton:triggerEvent('Click', %d, mvec2(1, 2), 'both')", enter), "both", enter, mvec2(1.0f, 2.0f)},
		    {"okButton:triggerEvent('Click', 99999)", "", 0, mvec2(12.0f, 34.0f)},
		};
		button->registerEvent("Click", new vessaui::CallbackEvent(&record));
		for (const auto& c : cases)
		{
			// Cleared for each case, so that calls equal to 1 means one call for this trigger and
			// not a running total.
			seen = Seen();
			ASSERT_EQ(run(c.call), "") << c.call;
			dataset->processEvents();
			EXPECT_EQ(seen.calls, 1) << c.call;
			EXPECT_EQ(seen.string, c.string) << c.call;
			EXPECT_EQ(seen.key, c.key) << c.call;
			EXPECT_EQ(seen.position, c.position) << c.call;
		}
		expectCases({
		    {"okButton:triggerEvent('Click', {})", "error: not in allowed arguments set: s, ?, ?, ?\nargs: Click, Lua Internal Error"},
		    {"okButton:triggerEvent('Click', 13, {})", "error: Error calling triggerEvent"},
		    {"okButton:triggerEvent('Click', 13, 'x', 'y')", "error: Error calling triggerEvent"},
		    {"okButton:triggerEvent()", "error: Cannot call triggerEvent"},
		});
		// The refused calls above must not have queued anything, although Click has a handler.
		EXPECT_EQ(dataset->getQueuedEventCount(), 0);
		// No handler under the name: nothing queued.
		ASSERT_EQ(run("okButton:triggerEvent('MouseDown')"), "");
		EXPECT_EQ(dataset->getQueuedEventCount(), 0);
	}

	TEST_F(EventReceiverApiTest, ReadingAnUnknownKeyNamesTheReceiverClass)
	{
		expectCases({{"okButton.textures", "error: Cannot find property: vessaui.EventReceiver.textures"},
		             {"type(okButton.registerEvent)", "function"}});
	}

	TEST_F(EventReceiverApiTest, ACloneOfANodeIsANewNodeOwnedByNobodyWithItsHandlers)
	{
		// The clone is a global so that both the cases and the C++ code below can reach it.
		ASSERT_EQ(run("okButton:registerEvent('Click', '', function() end, {})\ncopy = okButton:clone()"), "");
		expectCases({{"copy.name", "okButton"}, {"copy.__class_name", "vessaui.BaseObject"}, {"copy:isEventRegistered('Click')", "true"}});
		// The comma expression pushes the global first and then yields -1, the index of the value
		// just pushed. The cast goes to BaseObject because that is the class the handle reports.
		auto* copy = static_cast<vessaui::BaseObject*>(bindra::getCPointer(bindra::L, (lua_getglobal(bindra::L, "copy"), -1)));
		lua_pop(bindra::L, 1);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->getDataset(), nullptr);
		// No dataset holds the clone, so the test has to delete it. The Lua handle then reports a
		// NULL self object.
		delete copy;
		expectCases({{"copy.name", "error: WeakMethod self-object is NULL!"}});
	}
} // namespace
