/*
 * Feeds key, mouse, touch and controller events to the global vantor::Input and checks what it
 * records and what it passes on to the scene. Events are queued on the test window, deliver()
 * hands them over, and step() runs one update that turns them into the frame's actions and counts.
 * States, the UI cursor and the scene's journal are already right after deliver(); actions,
 * activation counts and the move vector's damping need the step(). Several events queued before
 * one step() fall into the same frame, which is what separates a Trigger from a FrameTrigger.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Framework.h"
#include "vessaui/vessaui.h"

using support::Journal;
using Action = vantor::Input::Action;
using State = vantor::Input::State;
using MouseType = vessa::Window::MouseInputEvent::Type;
using ControllerType = vessa::Window::ControllerInputEvent::Type;

namespace
{
	// A scene that writes the key and button events reaching it into the journal.
	class Listener : public support::TestScene
	{
	public:
		using TestScene::TestScene;
		bool onKeyDown(const vessa::Key& key) override
		{
			note("keyDown " + std::string(key.getName().c_str()));
			return false;
		}
		bool onChar(unsigned int charCode) override
		{
			note("char " + std::to_string(charCode));
			return false;
		}
		bool onTouch(const darray<mvec2>& touches) override
		{
			note("touch " + std::to_string(touches.size()));
			return false;
		}
		bool onButtonDown(const vessa::Button& button) override
		{
			note("buttonDown " + std::string(button.getName().c_str()));
			return false;
		}
		bool onButtonUp(const vessa::Button& button) override
		{
			note("buttonUp " + std::string(button.getName().c_str()));
			return false;
		}
	};

	class InputTest : public support::FrameworkTest
	{
	protected:
		void SetUp() override
		{
			FrameworkTest::SetUp();
			// The viewport equals the 800 x 600 window: window pixels are viewport points.
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
		}
		vantor::Input* input() const { return vantor::input; }
		// The recorder's frame step with the scene manager's time step of that frame.
		void step(float timeDelta = 0.0f)
		{
			// Set before update(), because the damping of the move vector works with this time.
			// With the default of zero a step advances the actions but does not shrink the vector.
			manager()->timeDelta = timeDelta;
			input()->update();
		}
		void press(const vessa::Key& key) { queueKey(true, key); }
		void release(const vessa::Key& key) { queueKey(false, key); }
		// Down and up are queued with no update between them, so after the next step() the click
		// counts as one complete activation of that frame.
		void click(const mvec2& point, const vessa::Key& key = vessa::Key::MouseL)
		{
			queueMouse(MouseType::Down, point, key);
			queueMouse(MouseType::Up, point, key);
		}
		// A live scene that records the events the recorder passes on.
		void startListener()
		{
			// A lambda cannot capture a member by name. The local reference lets it hold the
			// journal itself instead of the fixture pointer.
			Journal& journal = this->journal;
			manager()->registerScene("listener", [&journal]() { return new Listener("listener", journal); });
			manager()->switchScene("listener");
			// The switch takes several updates before the scene is live and receives events. What
			// it writes to the journal on the way is cleared below, so a test starts with an empty
			// one.
			for (int i = 0; i < 3; ++i)
			{
				manager()->update(0.016f);
			}
			clearJournal();
		}
	};

	// One frame: the events delivered before the update, then what the queries answer.
	struct KeyFrame
	{
		// True is a key down and false a key up, in the order of delivery. An empty list is a
		// frame in which nothing happens.
		std::vector<bool> events;
		Action action;
		bool triggered;
		bool pressed;
		bool released;
		// Complete presses, down and then up, inside this one frame. A release of a key pressed in
		// an earlier frame adds nothing.
		int count;
	};
} // namespace

TEST_F(InputTest, EventsBecomeActionsAndCountsFrameByFrame)
{
	struct Case
	{
		const char* what;
		std::vector<KeyFrame> frames;
	};
	// The action follows from the last frame's action and this frame's events. With {false, true}
	// after a Trigger the key is down before and after, so the result is Press and no second
	// trigger, and the count stays 0 because the up came before the down. With {true, false, true,
	// false} two pairs are complete: FrameTrigger with a count of 2, and triggered, pressed and
	// released all answer true at once.
	const Case cases[] = {
	    {"held over two frames",
	     {{{true}, Action::Trigger, true, true, false, 0},
	      {{}, Action::Press, false, true, false, 0},
	      {{false}, Action::Release, false, false, true, 0},
	      {{}, Action::Idle, false, false, false, 0}}},
	    {"down and up inside one frame",
	     {{{true, false}, Action::FrameTrigger, true, true, true, 1}, {{}, Action::Idle, false, false, false, 0}}},
	    {"two complete presses inside one frame", {{{true, false, true, false}, Action::FrameTrigger, true, true, true, 2}}},
	    {"released and pressed again between two updates",
	     {{{true}, Action::Trigger, true, true, false, 0},
	      {{false, true}, Action::Press, false, true, false, 0},
	      {{false}, Action::Release, false, false, true, 0}}},
	    {"a press on the release frame triggers again",
	     {{{true}, Action::Trigger, true, true, false, 0},
	      {{false}, Action::Release, false, false, true, 0},
	      {{true}, Action::Trigger, true, true, false, 0},
	      {{false}, Action::Release, false, false, true, 0}}},
	    {"a press right after a frame trigger triggers",
	     {{{true, false}, Action::FrameTrigger, true, true, true, 1}, {{true}, Action::Trigger, true, true, false, 0}}},
	};
	// Once is enough for the whole table: resetInput() drops the records but keeps the
	// registration, or the second case would see no action.
	input()->registerKey(vessa::Key::A);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Cases do not all end on Idle: one stops right after a FrameTrigger and the last one
		// leaves the key down. Without the reset the next case would start from that record.
		input()->resetInput();
		int index = 0;
		for (const KeyFrame& frame : c.frames)
		{
			SCOPED_TRACE(index++);
			for (bool down : frame.events)
			{
				queueKey(down, vessa::Key::A);
			}
			// One delivery for the whole list puts all of the frame's events between two updates.
			deliver();
			step();
			EXPECT_EQ(frame.action, input()->getKeyAction(vessa::Key::A));
			EXPECT_EQ(frame.triggered, input()->isKeyTriggered(vessa::Key::A));
			EXPECT_EQ(frame.pressed, input()->isKeyPressed(vessa::Key::A));
			EXPECT_EQ(frame.released, input()->isKeyReleased(vessa::Key::A));
			EXPECT_EQ(frame.count, input()->getKeyActivateCount(vessa::Key::A));
		}
	}
}

// Registration decides whether a key gets actions. The key state is kept for an unregistered key
// as well, and it changes on delivery, before any step.
TEST_F(InputTest, AnUnregisteredKeyChangesItsStateButNeverActs)
{
	press(vessa::Key::B);
	deliver();
	EXPECT_EQ(State::Activated, input()->getKeyState(vessa::Key::B));
	step();
	// Ends the held press and adds a complete one inside the same frame. For a registered key this
	// would count as an activation; here the count must stay 0.
	release(vessa::Key::B);
	press(vessa::Key::B);
	release(vessa::Key::B);
	deliver();
	EXPECT_EQ(State::Deactivated, input()->getKeyState(vessa::Key::B));
	step();
	EXPECT_FALSE(input()->isKeyTriggered(vessa::Key::B));
	EXPECT_FALSE(input()->isKeyPressed(vessa::Key::B));
	EXPECT_EQ(0, input()->getKeyActivateCount(vessa::Key::B));
	// Registered later, its next press acts.
	input()->registerKey(vessa::Key::B);
	// Registering the same key twice must leave a single entry.
	input()->registerKey(vessa::Key::B);
	EXPECT_EQ(1, input()->getKeys().count(vessa::Key::B));
	press(vessa::Key::B);
	deliver();
	step();
	EXPECT_TRUE(input()->isKeyTriggered(vessa::Key::B));
}

// The recorder keeps its entries in tables of a fixed size, and a key code can lie past their end.
// Registering, pressing and querying such a key must all be harmless and answer with the neutral
// values.
TEST_F(InputTest, KeyCodesBeyondTheTablesAreIgnored)
{
	const vessa::Key command = vessa::Key::CommandL;
	// The precondition of the whole test: if the code fitted into the tables, the checks below
	// would no longer show anything about the bounds.
	ASSERT_GT(command.value, vantor::Input::TableSize);
	input()->registerKey(command);
	input()->registerKey(vessa::Key::CommandR);
	// CommandL gets a complete press and CommandR stays down, so both a finished and a held key
	// are tried.
	press(command);
	release(command);
	press(vessa::Key::CommandR);
	deliver();
	step();
	for (const vessa::Key& key : {command, vessa::Key::CommandR})
	{
		SCOPED_TRACE(key.value);
		EXPECT_EQ(Action::Idle, input()->getKeyAction(key));
		EXPECT_EQ(State::Inactive, input()->getKeyState(key));
		EXPECT_FALSE(input()->isKeyTriggered(key));
		EXPECT_FALSE(input()->isKeyPressed(key));
		EXPECT_EQ(0, input()->getKeyActivateCount(key));
		EXPECT_EQ(0, input()->getMouseActivateCount(key));
	}
	// The key at the table's end still has its entry.
	EXPECT_EQ(Action::Idle, input()->getKeyAction(vessa::Key::OemClear));
}

TEST_F(InputTest, MouseClicksCountPerFrameAndAMouseKeyMustBeRegistered)
{
	// Both clicks fall into one frame. Queries without a key answer for the pointer as a whole,
	// queries with a key for that mouse key alone.
	click(mvec2(10.0f, 20.0f));
	click(mvec2(30.0f, 40.0f));
	deliver();
	step();
	EXPECT_EQ(2, input()->getMouseActivateCount());
	EXPECT_TRUE(input()->isMouseTriggered());
	EXPECT_TRUE(input()->isMouseReleased());
	// MouseL is not registered: its own action stays Idle.
	EXPECT_FALSE(input()->isMouseTriggered(vessa::Key::MouseL));
	EXPECT_EQ(0, input()->getMouseActivateCount(vessa::Key::MouseL));
	EXPECT_EQ((darray<mvec2>{mvec2(10.0f, 20.0f), mvec2(30.0f, 40.0f)}), input()->getMouseDownPositions());
	EXPECT_EQ((darray<mvec2>{mvec2(10.0f, 20.0f), mvec2(30.0f, 40.0f)}), input()->getMouseUpPositions());
	// An update without new events clears the click count and the positions: they belong to a
	// single frame.
	step();
	EXPECT_EQ(0, input()->getMouseActivateCount());
	EXPECT_TRUE(input()->getMouseDownPositions().empty());

	input()->registerKey(vessa::Key::MouseL);
	click(mvec2(50.0f, 50.0f));
	// MouseR stays unregistered. Its click still raises the pointer's count to two, while MouseL
	// has only its own one.
	click(mvec2(50.0f, 50.0f), vessa::Key::MouseR);
	deliver();
	step();
	EXPECT_TRUE(input()->isMouseTriggered(vessa::Key::MouseL));
	EXPECT_TRUE(input()->isMouseReleased(vessa::Key::MouseL));
	EXPECT_FALSE(input()->isMouseTriggered(vessa::Key::MouseR));
	// The smaller of the pointer's two and the key's one.
	EXPECT_EQ(2, input()->getMouseActivateCount());
	EXPECT_EQ(1, input()->getMouseActivateCount(vessa::Key::MouseL));
	// A press held into the next frame.
	queueMouse(MouseType::Down, mvec2(50.0f, 50.0f));
	deliver();
	step();
	// The first step makes the press a Trigger, this one a Press. That is why it is pressed but no
	// longer triggered.
	step();
	EXPECT_TRUE(input()->isMousePressed(vessa::Key::MouseL));
	EXPECT_FALSE(input()->isMouseTriggered());
	// A cancelled press ends without a release.
	queueMouse(MouseType::Cancel, mvec2(50.0f, 50.0f));
	deliver();
	step();
	// The pointer's action still passes through Release after a cancel, but no activation is
	// counted.
	EXPECT_EQ(Action::Release, input()->getMouseAction());
	EXPECT_EQ(0, input()->getMouseActivateCount());
}

TEST_F(InputTest, EveryMouseEventMovesTheUiCursorAndAScrollKeepsThePreviousPoint)
{
	// The window is twice the viewport: points are halved.
	vessaui::setViewport(mrect(0.0f, 0.0f, 400.0f, 300.0f));
	// Window pixels are scaled by 400 / 800, so (200, 100) becomes (100, 50). The cursor is
	// checked before any step because delivery alone moves it.
	queueMouse(MouseType::Move, mvec2(200.0f, 100.0f));
	deliver();
	EXPECT_EQ(mvec2(100.0f, 50.0f), vessaui::getCursorPosition());
	// A move without a pressed pointer is no drag.
	step();
	EXPECT_EQ(mvec2(), input()->getPointerPosition());
	EXPECT_EQ(mvec2(), input()->getMoveVector());
	// Cleared so that the check after the scroll cannot pass on the old value: the event itself
	// has to put the cursor back.
	vessaui::setCursorPosition(mvec2());
	// The vector of a scroll is the scrolled amount and not a point. Taken as a point it would
	// move the cursor to (0, 1.5).
	window->queueMouseEvent(MouseType::Scroll, mvec2(0.0f, 3.0f), vessa::Key::None);
	deliver();
	EXPECT_EQ(mvec2(100.0f, 50.0f), vessaui::getCursorPosition());
	// A press sets the pointer position as well as the cursor, both scaled: 300 / 2 = 150 and 200
	// / 2 = 100.
	queueMouse(MouseType::Down, mvec2(300.0f, 200.0f));
	deliver();
	EXPECT_EQ(mvec2(150.0f, 100.0f), vessaui::getCursorPosition());
	EXPECT_EQ(mvec2(150.0f, 100.0f), input()->getPointerPosition());
}

// While the pointer is down, and in the frame of its release, the vector keeps the full drag. In
// idle frames it is first cut to a length of 50 and then loses 30 units per second, keeping its
// direction.
TEST_F(InputTest, TheMoveVectorHoldsTheDragStepThenIsClampedAndDamped)
{
	queueMouse(MouseType::Down, mvec2(100.0f, 100.0f));
	deliver();
	step(0.1f);
	// A drag of (80, 60), length 100, in the pressed frame.
	queueMouse(MouseType::Move, mvec2(140.0f, 130.0f));
	// Two moves of (40, 30) between the same two updates add up to (80, 60); the second does not
	// replace the first.
	queueMouse(MouseType::Move, mvec2(180.0f, 160.0f));
	deliver();
	EXPECT_EQ(mvec2(180.0f, 160.0f), input()->getPointerPosition());
	struct Frame
	{
		const char* what;
		bool release;
		float timeDelta;
		mvec2 expected;
	};
	// The rows build on each other and must stay in this order. In the first idle frame 50 - 0.5 *
	// 30 = 35, and 35 / 100 of (80, 60) is (28, 21). In the last row 1.0 * 30 is more than the
	// remaining length of 20, so the result is zero and not a vector pointing backwards.
	const Frame frames[] = {
	    {"the drag frame", false, 0.1f, mvec2(80.0f, 60.0f)},
	    {"pressed without movement keeps it", false, 0.1f, mvec2(80.0f, 60.0f)},
	    {"the release frame keeps it", true, 0.1f, mvec2(80.0f, 60.0f)},
	    // Cut to 50, then 0.5 s x 30 taken off: length 35.
	    {"first idle frame", false, 0.5f, mvec2(28.0f, 21.0f)},
	    {"no time, no shrink", false, 0.0f, mvec2(28.0f, 21.0f)},
	    // 0.5 s more: length 20.
	    {"second idle frame", false, 0.5f, mvec2(16.0f, 12.0f)},
	    {"shrinking past zero stops at zero", false, 1.0f, mvec2()},
	};
	for (const Frame& frame : frames)
	{
		SCOPED_TRACE(frame.what);
		if (frame.release)
		{
			// Released at the last drag point, so the release itself adds no movement.
			queueMouse(MouseType::Up, mvec2(180.0f, 160.0f));
			deliver();
		}
		step(frame.timeDelta);
		// Cutting and shrinking scale the vector in floating point, so the parts are compared with
		// a tolerance.
		EXPECT_NEAR(frame.expected.x, input()->getMoveVector().x, 1e-4);
		EXPECT_NEAR(frame.expected.y, input()->getMoveVector().y, 1e-4);
	}
	// A new press starts a new drag from its own point.
	input()->setMoveVector(mvec2(5.0f, 0.0f));
	// The last drag ended at (180, 160). Measured from there the vector would become (-170, -150).
	// It stays (5, 0), which also shows that a pressed frame does not damp: 0.1 * 30 would leave a
	// length of 2.
	queueMouse(MouseType::Down, mvec2(10.0f, 10.0f));
	deliver();
	step(0.1f);
	EXPECT_EQ(mvec2(5.0f, 0.0f), input()->getMoveVector());
	input()->resetMoveVector();
	EXPECT_EQ(mvec2(), input()->getMoveVector());
}

TEST_F(InputTest, StickAxesOutsideTheDeadZoneBecomeButtonPresses)
{
	startListener();
	window->setControllerDelegate(input());
	struct Change
	{
		int controller;
		vessa::Button axis;
		float value;
		Journal expected;
	};
	// The rows run in order against one recorder, so a value's effect depends on the row before:
	// 20000 presses, 15000 is still pressed and gives no event. The absolute value is compared
	// with a dead zone of 10000, so a jump from 10000 to -10000 crosses the centre without a
	// release, and -9999 is the first value inside.
	const Change changes[] = {
	    {0, vessa::Button::AxisLX, 20000.0f, {"listener.buttonDown AxisLX"}},
	    {0, vessa::Button::AxisLX, 15000.0f, {}},
	    {0, vessa::Button::AxisLX, 5000.0f, {"listener.buttonUp AxisLX"}},
	    // Exactly the dead zone is outside it.
	    {0, vessa::Button::AxisLX, 10000.0f, {"listener.buttonDown AxisLX"}},
	    {0, vessa::Button::AxisLX, -10000.0f, {}},
	    {0, vessa::Button::AxisLX, -9999.0f, {"listener.buttonUp AxisLX"}},
	    {0, vessa::Button::AxisRY, -30000.0f, {"listener.buttonDown AxisRY"}},
	    {0, vessa::Button::AxisRY, 0.0f, {"listener.buttonUp AxisRY"}},
	    // Triggers have no stored value: every non-zero value presses.
	    {0, vessa::Button::TriggerL, 0.5f, {"listener.buttonDown TriggerL"}},
	    {0, vessa::Button::TriggerL, 0.7f, {"listener.buttonDown TriggerL"}},
	    {0, vessa::Button::TriggerL, 0.0f, {}},
	    // Another controller is ignored.
	    {1, vessa::Button::AxisLY, 20000.0f, {}},
	};
	for (const Change& change : changes)
	{
		SCOPED_TRACE(testing::Message() << change.axis.getName().c_str() << " " << change.value);
		// Cleared per row, so the expected journal holds the events of this one change.
		clearJournal();
		window->queueControllerEvent(ControllerType::Axis, change.controller, change.axis, change.value);
		deliver();
		EXPECT_EQ(change.expected, journal);
	}
	// The ignored controller must leave no state behind, not just send no event.
	EXPECT_EQ(State::Inactive, input()->getButtonState(vessa::Button::AxisLY));
	// A wider dead zone swallows the same value.
	input()->leftStickDeadZone = 25000.0f;
	clearJournal();
	// The same value as in the first row, 20000, now lies inside a left stick dead zone of 25000.
	window->queueControllerEvent(ControllerType::Axis, 0, vessa::Button::AxisLY, 20000.0f);
	deliver();
	EXPECT_TRUE(journal.empty());
	// Detaches the recorder from the window again before the test ends.
	window->setControllerDelegate(nullptr);
}

// There is no step() here: delivery alone both records the state and hands the event to the scene.
TEST_F(InputTest, KeyEventsAreRecordedBeforeTheSceneSeesThem)
{
	startListener();
	input()->registerKey(vessa::Key::Return);
	press(vessa::Key::Return);
	deliver();
	EXPECT_EQ((Journal{"listener.keyDown Return"}), journal);
	EXPECT_EQ(State::Activated, input()->getKeyState(vessa::Key::Return));
}

TEST_F(InputTest, CharactersAndTouchesArePassedOnUnrecorded)
{
	startListener();
	// One key event carries the key and its character, so the scene also hears onChar() with 97,
	// the code of 'a'.
	window->queueKeyEvent(vessa::Window::KeyInputEvent::Type::Down, vessa::Key::A, 'a');
	// A second finger turns the press into touch snapshots.
	window->queueTouchEvent(MouseType::Down, mvec2(10.0f, 10.0f), 0);
	window->queueTouchEvent(MouseType::Down, mvec2(50.0f, 10.0f), 1);
	deliver();
	Journal seen;
	// The same events can leave other notes, such as the key down. Just the characters and touches
	// are compared, in their order.
	for (const std::string& entry : journal)
	{
		if (entry.find("char") != std::string::npos || entry.find("touch") != std::string::npos)
		{
			seen.push_back(entry);
		}
	}
	EXPECT_EQ((Journal{"listener.char 97", "listener.touch 2"}), seen);
}

TEST_F(InputTest, AnExceptionFromTheDispatchIsShownAndTheRecordStays)
{
	Journal& journal = this->journal;
	manager()->registerScene("broken",
	                         [&journal]()
	                         {
		                         struct Broken : public support::TestScene
		                         {
			                         using TestScene::TestScene;
			                         // Thrown from inside deliver(), while the recorder is passing
			                         // the event on to the scene.
			                         bool onKeyDown(const vessa::Key&) override { throw dorvik::_Exception("the key broke", "Broken", 3); }
		                         };
		                         return new Broken("broken", journal);
	                         });
	manager()->switchScene("broken");
	for (int i = 0; i < 3; ++i)
	{
		manager()->update(0.016f);
	}
	global->exitOnError = true;
	press(vessa::Key::Space);
	deliver();
	EXPECT_EQ(1, global->exitCode);
	// The log may hold other lines too, so the message is searched for and not expected at a fixed
	// place.
	std::vector<dstr> lines = vantorLines();
	EXPECT_NE(lines.end(),
	          std::find_if(lines.begin(), lines.end(), [](const dstr& line) { return line.find("the key broke") != std::string::npos; }));
	// The window no longer reaches the recorder; what it recorded stays.
	EXPECT_EQ(nullptr, window->getKeyboardDelegate());
	// The dispatch threw, so this state must have been written before the scene was called.
	EXPECT_EQ(State::Activated, input()->getKeyState(vessa::Key::Space));
}

TEST_F(InputTest, TheStateStackFallsBackToTheDefault)
{
	// Context changes are logged at debug level; without this the lines checked below would not
	// exist.
	dorvik::Log::levelDebug = true;
	EXPECT_EQ("Vantor:Default", input()->getCurrentState());
	input()->addState("dialog");
	// The same name may be on the stack twice and then needs two removals.
	input()->addState("dialog");
	input()->addState("shop");
	EXPECT_EQ("shop", input()->getCurrentState());
	// removeState() returns the state it took away, not the one that is now current. With nothing
	// left to remove it returns the default and keeps it current.
	EXPECT_EQ("shop", input()->removeState());
	EXPECT_EQ("dialog", input()->removeState());
	EXPECT_EQ("dialog", input()->getCurrentState());
	EXPECT_EQ("dialog", input()->removeState());
	EXPECT_EQ("Vantor:Default", input()->removeState());
	EXPECT_EQ("Vantor:Default", input()->getCurrentState());
	std::vector<dstr> lines = vantorLines();
	// Guards the index below: with fewer than three lines the unsigned subtraction would wrap
	// round.
	ASSERT_GE(lines.size(), 3u);
	EXPECT_EQ("DEBUG: New input context: dialog (removing dialog)", lines[lines.size() - 3]);
	EXPECT_EQ("DEBUG: New input context: Vantor:Default (removing dialog)", lines[lines.size() - 2]);
	EXPECT_EQ("DEBUG: New input context: Vantor:Default (removing Vantor:Default)", lines.back());
	input()->addState("menu");
	input()->resetState();
	EXPECT_EQ("DEBUG: Resetting input context.", vantorLines().back());
	EXPECT_EQ("Vantor:Default", input()->getCurrentState());
}

TEST_F(InputTest, ResetInputForgetsRecordsButKeepsTheMoveVectorAndTheStates)
{
	input()->registerKey(vessa::Key::A);
	input()->addState("dialog");
	input()->setMoveVector(mvec2(3.0f, 4.0f));
	press(vessa::Key::A);
	click(mvec2(1.0f, 1.0f));
	deliver();
	// Gives the reset real actions, counts and positions to forget. The time step is zero, so
	// damping cannot be what changes the move vector (3, 4).
	step();
	input()->resetInput();
	EXPECT_EQ(Action::Idle, input()->getKeyAction(vessa::Key::A));
	EXPECT_EQ(State::Inactive, input()->getKeyState(vessa::Key::A));
	EXPECT_EQ(0, input()->getMouseActivateCount());
	EXPECT_TRUE(input()->getMouseDownPositions().empty());
	EXPECT_EQ(mvec2(3.0f, 4.0f), input()->getMoveVector());
	EXPECT_EQ("dialog", input()->getCurrentState());
	EXPECT_EQ((darray<vessa::Key>{vessa::Key::Return}), input()->getConfirmKeys());
	EXPECT_EQ((darray<vessa::Key>{vessa::Key::Escape}), input()->getCancelKeys());
}
