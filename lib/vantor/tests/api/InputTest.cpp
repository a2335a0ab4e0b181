/*
 * Exercises the Lua interface of the input recorder: window events go in on the C++ side, and Lua
 * queries and writes are compared with what the recorder holds. deliver() hands over the queued
 * events and update() closes the frame that the trigger and release queries answer for, so a test
 * queues, calls frame() and then asks. The cases of one table run in order on the same recorder
 * and can build on each other.
 */
#include <gtest/gtest.h>

#include "support/FrameworkLua.h"
#include "vessaui/vessaui.h"

using MouseType = vessa::Window::MouseInputEvent::Type;

namespace
{
	class LuaInputTest : public support::FrameworkLuaTest
	{
	protected:
		void SetUp() override
		{
			FrameworkLuaTest::SetUp();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			setGlobal("input", vantor::input);
			// An object of another class, used as a wrong receiver in the last test.
			setGlobal("other", vantor::transitionManager);
		}
		static vantor::Input* input() { return vantor::input; }
		// Events through the window, then the recorder's frame step.
		void frame()
		{
			// Delivered first, so that the events count for the frame that update() closes.
			deliver();
			manager()->timeDelta = 0.0f;
			input()->update();
		}
	};
} // namespace

TEST_F(LuaInputTest, PropertiesReadWriteAndRefuseWhatTheyDoNotHold)
{
	// A numeric string converts, so '12.5' is accepted and 'far' is refused. A wrong type, a
	// read-only property and an unknown one all give the same error.
	expectCases({
	    {"tostring(input)", "<vantor.Input>"},
	    // The module hands out the same recorder.
	    {"tostring(vantor.input)", "<vantor.Input>"},
	    {"do vantor.input:addState('module') local top = input:removeState('x') return top end", "module"},
	    {"input.dampening_factor", "30"},
	    {"input.max_move_vector", "50"},
	    {"do input.dampening_factor = '12.5' return input.dampening_factor end", "12.5"},
	    {"do input.dampening_factor = true end", "error: Cannot find property: vantor.Input.dampening_factor"},
	    {"do input.max_move_vector = 'far' end", "error: Cannot find property: vantor.Input.max_move_vector"},
	    {"do input.max_move_vector = 64 return input.max_move_vector end", "64"},
	    {"do input.move_vector = mvec2(3, 4) return input.move_vector.y end", "4"},
	    {"do input.move_vector = 5 end", "error: Cannot find property: vantor.Input.move_vector"},
	    {"do input.move_vector = {x = 1, y = 2} end", "error: Cannot find property: vantor.Input.move_vector"},
	    {"do input.cursor_position = mvec2(1, 1) end", "error: Cannot find property: vantor.Input.cursor_position"},
	    {"do input.current_state = 'menu' end", "error: Cannot find property: vantor.Input.current_state"},
	    {"do input.speed = 1 end", "error: Cannot find property: vantor.Input.speed"},
	    {"input.speed", "error: Cannot find property: vantor.Input.speed"},
	    {"#input.confirm_keys", "1"},
	    {"input.confirm_keys[1]", "13"},
	    {"input.cancel_keys[1]", "27"},
	    // A new table each time: changing one leaves the recorder's list alone.
	    {"do input.confirm_keys[1] = 99 return input.confirm_keys[1] end", "13"},
	    {"input.current_state", "Vantor:Default"},
	    {"type(input.reset)", "function"},
	});
	EXPECT_FLOAT_EQ(12.5f, input()->dampeningFactor);
	EXPECT_FLOAT_EQ(64.0f, input()->maxMoveVector);
	EXPECT_EQ(mvec2(3.0f, 4.0f), input()->getMoveVector());
	// The 99 was written to Lua's copy, so Return, code 13, is still the only confirm key.
	ASSERT_EQ(1, input()->getConfirmKeys().size());
	EXPECT_EQ(vessa::Key::Return, input()->getConfirmKeys()[0]);
}

TEST_F(LuaInputTest, TheCursorPositionFollowsTheMouse)
{
	queueMouse(MouseType::Move, mvec2(120.0f, 45.0f));
	// Delivery alone moves the cursor position; no update() is needed.
	deliver();
	expectCases({
	    {"input.cursor_position.x", "120"},
	    {"input.cursor_position.y", "45"},
	});
}

TEST_F(LuaInputTest, KeyQueriesTruncateTheCodeAndAskCodeZeroWithoutOne)
{
	// A goes down and up within one frame and still answers as triggered, pressed and released.
	input()->registerKey(vessa::Key::A);
	queueKey(true, vessa::Key::A);
	queueKey(false, vessa::Key::A);
	queueKey(true, vessa::Key::B);
	frame();
	// A fraction is cut off, so 65.9 asks for key 65. Unlike a property write, a query takes no
	// numeric string: '65' is an error.
	expectCases({
	    {"input:isKeyTriggered(65)", "true"},
	    {"input:isKeyTriggered(65.9)", "true"},
	    {"input:isKeyPressed(65)", "true"},
	    {"input:isKeyReleased(65)", "true"},
	    {"input:getKeyActivateCount(65)", "1"},
	    // B is not registered: its state changes, its action does not.
	    {"input:isKeyTriggered(66)", "false"},
	    {"input:isKeyTriggered()", "false"},
	    {"input:getKeyActivateCount()", "0"},
	    // Codes no key has ask the key with code 0.
	    {"input:isKeyTriggered(5000)", "false"},
	    {"input:isKeyTriggered(-3)", "false"},
	    {"input:isKeyTriggered('65')", "error: expected number"},
	    {"input:isKeyTriggered('A')", "error: "},
	    {"input:isKeyTriggered(65, 66)", "error: "},
	});
	// A frame without events ends the trigger and sets the count back to 0.
	frame();
	expectCases({
	    {"input:isKeyTriggered(65)", "false"},
	    {"input:getKeyActivateCount(65)", "0"},
	});
}

TEST_F(LuaInputTest, MouseQueriesWithAKeyNeedTheKeyRegistered)
{
	queueMouse(MouseType::Down, mvec2(10.0f, 10.0f));
	queueMouse(MouseType::Up, mvec2(10.0f, 10.0f));
	queueMouse(MouseType::Down, mvec2(20.0f, 10.0f));
	queueMouse(MouseType::Up, mvec2(20.0f, 10.0f));
	frame();
	// Without an argument the queries need no registration, and the two clicks give 2. With a code
	// the answer is false or 0 until that key is registered.
	expectCases({
	    {"input:isMouseTriggered()", "true"},
	    {"input:isMousePressed()", "true"},
	    {"input:isMouseReleased()", "true"},
	    {"input:getMouseActivateCount()", "2"},
	    {"input:isMouseTriggered(1)", "false"},
	    {"input:isMousePressed(1)", "false"},
	    {"input:isMouseReleased(1)", "false"},
	    {"input:getMouseActivateCount(1)", "0"},
	});
	input()->registerKey(vessa::Key::MouseL);
	queueMouse(MouseType::Down, mvec2(10.0f, 10.0f));
	frame();
	// The left button answers to code 1, and 1.5 is cut to it. The releases of the frame before
	// are gone.
	expectCases({
	    {"input:isMouseTriggered(1)", "true"},
	    {"input:isMousePressed(1.5)", "true"},
	    {"input:isMouseReleased(1)", "false"},
	    {"input:isMouseTriggered(2)", "false"},
	});
}

TEST_F(LuaInputTest, StatesPushAndPopWhateverTheArgumentSays)
{
	// removeState() pops the newest state and ignores the name: with 'dialog' on top, removing
	// 'menu' returns 'dialog'. With no state left it returns the default, which is not an entry
	// itself. A call without an argument fails and changes nothing.
	expectCases({
	    {"input:removeState('anything')", "Vantor:Default"},
	    {"do input:addState('menu') input:addState('dialog') return input.current_state end", "dialog"},
	    {"input:removeState('menu')", "dialog"},
	    {"input.current_state", "menu"},
	    {"input:addState()", "error: "},
	    {"input:removeState()", "error: "},
	    {"input:resetState()", "error: "},
	    {"input.current_state", "menu"},
	    {"do input:resetState('x') return input.current_state end", "Vantor:Default"},
	});
	EXPECT_TRUE(input()->getStates().empty());
}

TEST_F(LuaInputTest, ResetForgetsTheFrameAndTheStates)
{
	input()->registerKey(vessa::Key::A);
	queueKey(true, vessa::Key::A);
	frame();
	input()->addState("menu");
	input()->setMoveVector(mvec2(5.0f, 0.0f));
	// Drops the key state only; the input state and the move vector stay.
	EXPECT_EQ("", run("input:resetInput()"));
	EXPECT_FALSE(input()->isKeyPressed(vessa::Key::A));
	EXPECT_EQ("menu", input()->getCurrentState());
	EXPECT_EQ(mvec2(5.0f, 0.0f), input()->getMoveVector());
	EXPECT_EQ("", run("input:resetMoveVector()"));
	EXPECT_EQ(mvec2(0.0f, 0.0f), input()->getMoveVector());
	// The release comes first so that a new press follows. Its trigger also shows that
	// resetInput() kept A registered.
	queueKey(false, vessa::Key::A);
	queueKey(true, vessa::Key::A);
	frame();
	EXPECT_TRUE(input()->isKeyTriggered(vessa::Key::A));
	EXPECT_EQ("", run("input:reset()"));
	EXPECT_FALSE(input()->isKeyTriggered(vessa::Key::A));
	EXPECT_EQ(vantor::Input::DefaultState, input()->getCurrentState());
}

TEST_F(LuaInputTest, AForeignReceiverIsAnErrorAndTouchesNoRecorder)
{
	// Both differ from the defaults, so that a call that slipped through to the recorder would
	// show.
	input()->addState("menu");
	input()->dampeningFactor = 7.0f;
	// The dot form lets a case pass a receiver of its choice, and fetching the metamethods does
	// the same for property reads and writes.
	expectCases({
	    {"input.addState(other, 'dialog')", "error: self-object"},
	    {"input.removeState(other, 'x')", "error: self-object"},
	    {"input.reset(other)", "error: self-object"},
	    {"input.reset({})", "error: self-object"},
	    {"input.isKeyTriggered(nil, 13)", "error: "},
	    {"getmetatable(input).__index(other, 'dampening_factor')", "error: "},
	    {"getmetatable(input).__newindex(other, 'dampening_factor', 3)", "error: "},
	});
	EXPECT_EQ("menu", input()->getCurrentState());
	EXPECT_EQ(1, input()->getStates().size());
	EXPECT_FLOAT_EQ(7.0f, input()->dampeningFactor);
}
