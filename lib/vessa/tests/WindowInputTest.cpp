/*
 * Feeds made-up input events into a FakeWindow and compares what the window delivers, written as
 * text, with the calls expected. The queue methods take in mouse, key, touch and controller
 * events, checkEvents() hands them to the delegates, and RecordingDelegates turns each call into a
 * string such as "onMouseDown(MouseL)@10,10", where the part after @ is the position that belongs
 * to the event. The fixture's tests share this setup, and table-driven ones clear the recorder
 * before each case or build a fresh window where state would carry over. Later tests leave the
 * queues and drive input modes, focus, quitting, the virtual keyboard and the delegates' default
 * methods directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/FakeWindow.h"
#include "support/LogCapture.h"
#include "support/RecordingDelegates.h"
#include "vessa/InputDelegate.h"
#include "vessa/SystemDelegate.h"

using vessa::Button;
using vessa::InputMode;
using vessa::Key;
using vessa::Window;
using Mouse = vessa::Window::MouseInputEvent::Type;
using KeyType = vessa::Window::KeyInputEvent::Type;
using Pad = vessa::Window::ControllerInputEvent::Type;
using Calls = std::vector<std::string>;

namespace
{
	// Holds one created 800 x 600 window with a single recorder in five delegate roles. googletest
	// builds a new fixture for each test, so nothing leaks between tests; within one test, window
	// state such as the cursor position stays until it is reset.
	class WindowInputTest : public ::testing::Test
	{
	protected:
		// Declared before the window, so it is constructed first and destroyed last and is in
		// place for whatever the window logs at either end of its life.
		support::LogCapture log;
		support::FakeWindow window;
		support::RecordingDelegates delegates;

		void SetUp() override
		{
			this->window.create(800, 600, false, "Test", Window::Options());
			// One recorder takes all five roles, so its calls list also shows the order between
			// mouse, key, touch, controller and system calls. The ordering test further down
			// depends on that.
			this->window.setMouseDelegate(&this->delegates);
			this->window.setKeyboardDelegate(&this->delegates);
			this->window.setTouchDelegate(&this->delegates);
			this->window.setControllerDelegate(&this->delegates);
			this->window.setSystemDelegate(&this->delegates);
		}

		// Returns the captured lines that begin with the given text, in the order they were
		// logged. Lines from create() and other sources are thereby kept out of the comparison.
		std::vector<std::string> logLines(const std::string& start)
		{
			std::vector<std::string> result;
			for (const std::string& line : this->log.lines())
			{
				// With a start position of 0, rfind() can match only at the front of the line,
				// which makes this a prefix test that does not search the rest.
				if (line.rfind(start, 0) == 0)
				{
					result.push_back(line);
				}
			}
			return result;
		}
	};

	// One queued mouse event; for a scroll, x and y are the distance and not a position. The two
	// references refer to named constants such as Mouse::Scroll and Key::MouseL, so a record must
	// not be built from a temporary type or key.
	struct MouseRecord
	{
		const Mouse& type;
		float x;
		float y;
		const Key& key;
	};
} // namespace

// Neighbouring events of the same kind merge: scroll distances are added per axis, and of several
// moves the last one counts. An event of another kind ends the run, so the order between kinds is
// kept.
TEST_F(WindowInputTest, MouseQueueMergesScrollsAndMoves)
{
	struct Case
	{
		const char* name;
		std::vector<MouseRecord> records;
		Calls expected;
		mvec2 cursor;
	};
	// In the fourth case the move to 2,3 splits the scrolls: (1,0) stands alone, then (0,2) and
	// (0,2) add up to (0,4). In the fifth, the press ends the run holding the move to 1,1, so that
	// move survives, while 3,3 and 4,4 shrink to 4,4.
	const Case cases[] = {
	    {"a run of scrolls becomes one sum",
	     {{Mouse::Scroll, 0, -1, Key::None},
	      {Mouse::Scroll, 0, -1, Key::None},
	      {Mouse::Scroll, 0, -1, Key::None},
	      {Mouse::Move, 7, 8, Key::None}},
	     {"onMouseScroll(0,-3)", "onMouseMove()@7,8"},
	     mvec2(7, 8)},
	    {"only the last of a run of moves is delivered",
	     {{Mouse::Move, 1, 1, Key::None},
	      {Mouse::Move, 2, 2, Key::None},
	      {Mouse::Move, 3, 3, Key::None},
	      {Mouse::Move, 4, 4, Key::None},
	      {Mouse::Move, 5, 6, Key::None}},
	     {"onMouseMove()@5,6"},
	     mvec2(5, 6)},
	    {"a cancel keeps the cursor where it was",
	     {{Mouse::Down, 10, 10, Key::MouseL}, {Mouse::Cancel, 50, 50, Key::MouseL}},
	     {"onMouseDown(MouseL)@10,10", "onMouseCancel(MouseL)@50,50"},
	     mvec2(10, 10)},
	    {"scrolls separated by a move are two sums",
	     {{Mouse::Scroll, 1, 0, Key::None},
	      {Mouse::Move, 2, 3, Key::None},
	      {Mouse::Scroll, 0, 2, Key::None},
	      {Mouse::Scroll, 0, 2, Key::None}},
	     {"onMouseScroll(1,0)", "onMouseMove()@2,3", "onMouseScroll(0,4)"},
	     mvec2(2, 3)},
	    {"a move before a press is delivered",
	     {{Mouse::Move, 1, 1, Key::None},
	      {Mouse::Down, 2, 2, Key::MouseR},
	      {Mouse::Move, 3, 3, Key::None},
	      {Mouse::Move, 4, 4, Key::None},
	      {Mouse::Up, 5, 5, Key::MouseR}},
	     {"onMouseMove()@1,1", "onMouseDown(MouseR)@2,2", "onMouseMove()@4,4", "onMouseUp(MouseR)@5,5"},
	     mvec2(5, 5)},
	    {"scrolling does not move the cursor", {{Mouse::Scroll, 30, 40, Key::None}}, {"onMouseScroll(30,40)"}, mvec2(0, 0)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->delegates.calls.clear();
		// All cases use the same window. Without this reset the last case, which expects 0,0 after
		// a mere scroll, would still see 5,5 from the release before it.
		this->window.cursorPosition = mvec2(0, 0);
		for (const MouseRecord& record : c.records)
		{
			this->window.queueMouseEvent(record.type, mvec2(record.x, record.y), record.key);
		}
		// Called once, after the whole case is queued. Only events that wait together can merge; a
		// call after each record would deliver three scrolls of (0,-1) instead of one of (0,-3).
		this->window.checkEvents();
		EXPECT_EQ(this->delegates.calls, c.expected);
		EXPECT_EQ(this->window.getCursorPosition(), c.cursor);
		EXPECT_EQ(this->window.mouseEvents.size(), 0);
	}
}

// Cursor tracking belongs to the window and not to the delegate. The recorder still holds its
// other four roles, so the empty call list also shows that the move was not passed on elsewhere.
TEST_F(WindowInputTest, WithoutMouseDelegateMovesStillTrackTheCursor)
{
	this->window.setMouseDelegate(nullptr);
	this->window.queueMouseEvent(Mouse::Move, mvec2(9, 9), Key::None);
	this->window.checkEvents();
	EXPECT_EQ(this->window.getCursorPosition(), mvec2(9, 9));
	EXPECT_TRUE(this->delegates.calls.empty());
}

// A key-down can produce two calls: onKeyDown() if the key is not Key::None, then onChar() if the
// character code passes a filter. A key-up never produces a character, even when it carries a
// code.
TEST_F(WindowInputTest, KeysAndCharactersReachTheirCalls)
{
	struct Case
	{
		const KeyType& type;
		const Key& key;
		uint32_t charCode;
		Calls expected;
	};
	// The codes sit on both sides of the filter's edges: 0x1F is dropped and 0x20 passes, 0x7F is
	// dropped, 0xDFFF passes, 0xE000 and 0xF8FF are dropped, 0xF900 passes. Return with 0x0D shows
	// that a dropped character does not suppress the key call.
	const Case cases[] = {
	    {KeyType::Down, Key::A, 0, {"onKeyDown(A)"}},
	    {KeyType::Up, Key::A, 0, {"onKeyUp(A)"}},
	    {KeyType::Down, Key::A, 0x61, {"onKeyDown(A)", "onChar(0x61)"}},
	    {KeyType::Down, Key::A, 0xE000, {"onKeyDown(A)"}},
	    {KeyType::Down, Key::None, 0x41, {"onChar(0x41)"}},
	    {KeyType::Up, Key::None, 0x41, {}},
	    {KeyType::Down, Key::None, 0x0D, {}},
	    {KeyType::Down, Key::None, 0x1F, {}},
	    {KeyType::Down, Key::None, 0x20, {"onChar(0x20)"}},
	    {KeyType::Down, Key::None, 0x7F, {}},
	    {KeyType::Down, Key::None, 0xDFFF, {"onChar(0xDFFF)"}},
	    {KeyType::Down, Key::None, 0xF8FF, {}},
	    {KeyType::Down, Key::None, 0xF900, {"onChar(0xF900)"}},
	    {KeyType::Down, Key::None, 0x1F600, {"onChar(0x1F600)"}},
	    {KeyType::Down, Key::Return, 0x0D, {"onKeyDown(Return)"}},
	};
	for (const Case& c : cases)
	{
		// Most cases use Key::None, so the key name alone would not tell which one failed; the
		// code in hexadecimal does.
		SCOPED_TRACE(c.key.getName() + dorvik::format(" 0x%X", c.charCode));
		this->delegates.calls.clear();
		this->window.queueKeyEvent(c.type, c.key, c.charCode);
		this->window.checkEvents();
		EXPECT_EQ(this->delegates.calls, c.expected);
	}
}

// The pause key is an option given to create(), so this test needs a window of its own. The local
// window hides the fixture's member of the same name, which takes no part here.
TEST_F(WindowInputTest, PauseKeyFlipsOnKeyDownsOnly)
{
	Window::Options options;
	options.pauseKey = Key::P;
	support::FakeWindow window;
	window.create(800, 600, false, "", options);
	window.setKeyboardDelegate(&this->delegates);
	struct Step
	{
		const KeyType& type;
		const Key& key;
		bool paused;
	};
	// The steps build on each other. P down pauses, P up and Q down change nothing, the next P
	// down resumes and the last one pauses again, which leaves the window paused for the check
	// after the loop.
	const Step steps[] = {
	    {KeyType::Down, Key::P, true},  {KeyType::Up, Key::P, true},   {KeyType::Down, Key::Q, true},
	    {KeyType::Down, Key::P, false}, {KeyType::Down, Key::P, true},
	};
	for (const Step& step : steps)
	{
		window.queueKeyEvent(step.type, step.key, 0);
		window.checkEvents();
		EXPECT_EQ(window.isPaused(), step.paused);
	}
	// The window is paused at this point, so a key press that still worked would resume it. That
	// it stays paused shows the press had no effect.
	window.setKeyboardDelegate(nullptr);
	window.queueKeyEvent(KeyType::Down, Key::P, 0);
	window.checkEvents();
	EXPECT_TRUE(window.isPaused()) << "without a keyboard delegate the pause key does nothing";
}

// A key is looked up in the button table first, then in the positive and then in the negative axis
// table. An entry whose target does not suit its table is passed over, and the search goes on in
// the next one.
TEST_F(WindowInputTest, KeysEmulateAControllerThroughTheFirstFittingTable)
{
	// B is mapped to an axis in the button table, which does not fit there, so its entry in the
	// positive table applies and gives AxisLX 1. G maps to Button::None and produces no controller
	// call.
	this->window.setControllerEmulationKeys({{Key::A, Button::A}, {Key::B, Button::AxisLX}, {Key::G, Button::None}});
	// This table accepts axes and triggers. D's target is neither, so only the key call remains. E
	// is also in the negative table, but the positive entry is found first and AxisRY is reported,
	// not AxisLY.
	this->window.setControllerEmulationPositiveAxisKeys(
	    {{Key::B, Button::AxisLX}, {Key::C, Button::TriggerL}, {Key::D, Button::X}, {Key::E, Button::AxisRY}});
	// Triggers do not fit the negative table, so F gives no controller call, while H gives AxisRX
	// -1 on the press.
	this->window.setControllerEmulationNegativeAxisKeys({{Key::E, Button::AxisLY}, {Key::F, Button::TriggerR}, {Key::H, Button::AxisRX}});
	struct Case
	{
		const KeyType& type;
		const Key& key;
		Calls expected;
	};
	// The key call comes before the emulated one, and the emulated controller has index 0.
	// Releasing an axis key reports 0, which brings the axis back to its centre.
	const Case cases[] = {
	    {KeyType::Down, Key::A, {"onKeyDown(A)", "onButtonDown(0,A)"}},
	    {KeyType::Up, Key::A, {"onKeyUp(A)", "onButtonUp(0,A)"}},
	    {KeyType::Down, Key::B, {"onKeyDown(B)", "onControllerAxisChange(0,AxisLX,1)"}},
	    {KeyType::Up, Key::B, {"onKeyUp(B)", "onControllerAxisChange(0,AxisLX,0)"}},
	    {KeyType::Down, Key::C, {"onKeyDown(C)", "onControllerAxisChange(0,TriggerL,1)"}},
	    {KeyType::Down, Key::D, {"onKeyDown(D)"}},
	    {KeyType::Down, Key::E, {"onKeyDown(E)", "onControllerAxisChange(0,AxisRY,1)"}},
	    {KeyType::Down, Key::F, {"onKeyDown(F)"}},
	    {KeyType::Down, Key::G, {"onKeyDown(G)"}},
	    {KeyType::Down, Key::H, {"onKeyDown(H)", "onControllerAxisChange(0,AxisRX,-1)"}},
	    {KeyType::Up, Key::H, {"onKeyUp(H)", "onControllerAxisChange(0,AxisRX,0)"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.key.getName());
		this->delegates.calls.clear();
		this->window.queueKeyEvent(c.type, c.key, 0);
		this->window.checkEvents();
		EXPECT_EQ(this->delegates.calls, c.expected);
	}
}

// An event either carries a button or reports a connection, not both. Without a button only
// Connected and Disconnected come through; a Connected event that does carry one is dropped.
TEST_F(WindowInputTest, ControllerEventsWithoutButtonOnlyReportConnections)
{
	struct Case
	{
		const Pad& type;
		int index;
		const Button& button;
		float value;
		Calls expected;
	};
	const Case cases[] = {
	    {Pad::Axis, 0, Button::None, 0.5f, {}},
	    {Pad::Down, 0, Button::None, 0.0f, {}},
	    {Pad::Connected, 1, Button::None, 0.0f, {"onControllerConnectionChanged(1,true)"}},
	    {Pad::Disconnected, 2, Button::None, 0.0f, {"onControllerConnectionChanged(2,false)"}},
	    {Pad::Connected, 0, Button::A, 0.0f, {}},
	    {Pad::Down, 3, Button::Start, 0.0f, {"onButtonDown(3,Start)"}},
	    {Pad::Up, 0, Button::DPadUp, 0.0f, {"onButtonUp(0,DPadUp)"}},
	    {Pad::Axis, 0, Button::TriggerR, 0.25f, {"onControllerAxisChange(0,TriggerR,0.25)"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.type.getName() + " " + c.button.getName());
		this->delegates.calls.clear();
		this->window.queueControllerEvent(c.type, c.index, c.button, c.value);
		this->window.checkEvents();
		EXPECT_EQ(this->delegates.calls, c.expected);
	}
}

TEST_F(WindowInputTest, QueuesAreDeliveredInOrderMouseKeysTouchController)
{
	// The events are queued in the reverse of the delivery order, so a window that simply kept the
	// order of arrival would fail.
	this->window.queueControllerEvent(Pad::Down, 0, Button::A, 0.0f);
	// The first finger also counts as the left button. Its press enters the mouse queue here,
	// ahead of the right button's, and is delivered first, while onTouch(1,1) comes from the touch
	// queue after the keys.
	this->window.queueTouchEvent(Mouse::Down, mvec2(1, 1), 0);
	this->window.queueKeyEvent(KeyType::Down, Key::K, 0);
	this->window.queueMouseEvent(Mouse::Down, mvec2(2, 2), Key::MouseR);
	this->window.checkEvents();
	Calls expected = {"onMouseDown(MouseL)@1,1", "onMouseDown(MouseR)@2,2", "onKeyDown(K)", "onTouch(1,1)", "onButtonDown(0,A)"};
	EXPECT_EQ(this->delegates.calls, expected);
}

// A delegate may queue new events while it is being called. checkEvents() goes on until the mouse
// queue is empty and then turns to the keys, so both additions arrive in the same call.
TEST_F(WindowInputTest, EventsQueuedByADelegateArriveInTheSameStep)
{
	// Only the press queues more events. Doing the same on the release would add a new event at
	// each delivery and the queue would never run empty.
	class Chaining : public support::RecordingDelegates
	{
	public:
		support::FakeWindow* window = nullptr;
		void onMouseDown(const Key& keyCode) override
		{
			support::RecordingDelegates::onMouseDown(keyCode);
			this->window->queueMouseEvent(Mouse::Up, mvec2(3, 3), keyCode);
			this->window->queueKeyEvent(KeyType::Down, Key::Escape, 0);
		}
	};
	Chaining chaining;
	chaining.window = &this->window;
	this->window.setMouseDelegate(&chaining);
	this->window.setKeyboardDelegate(&chaining);
	this->window.queueMouseEvent(Mouse::Down, mvec2(1, 1), Key::MouseL);
	this->window.checkEvents();
	EXPECT_EQ(chaining.calls, (Calls{"onMouseDown(MouseL)@1,1", "onMouseUp(MouseL)@3,3", "onKeyDown(Escape)"}));
}

// While a single finger is down, its touches are also queued as left-button mouse events. A second
// finger cancels the press at its own position and starts a gesture, which produces no more mouse
// events until all fingers are gone.
TEST_F(WindowInputTest, TouchPointsBecomeMouseEventsUntilASecondFingerArrives)
{
	struct TouchStep
	{
		const Mouse& type;
		int index;
		float x;
		float y;
	};
	struct Case
	{
		const char* name;
		std::vector<TouchStep> steps;
		Calls expected;
		bool multiTouchActive;
	};
	// Points are numbered by their place in the list, so removing one shifts the later ones down.
	// In the fourth case finger 0 goes up, the point at 5,5 becomes index 0, and the move of index
	// 0 takes it to 9,9. In the fifth, the second Down with index 0 is ignored because one point
	// exists and the next new index is 1.
	const Case cases[] = {
	    {"one finger is the left button",
	     {{Mouse::Down, 0, 1, 1}, {Mouse::Move, 0, 2, 2}, {Mouse::Up, 0, 3, 3}},
	     {"onMouseDown(MouseL)@1,1", "onMouseMove()@2,2", "onMouseUp(MouseL)@3,3", "onTouch()"},
	     false},
	    {"a second finger cancels the press; only the newest snapshot waits",
	     {{Mouse::Down, 0, 1, 1}, {Mouse::Down, 1, 5, 5}, {Mouse::Up, 1, 5, 5}, {Mouse::Up, 0, 1, 1}},
	     {"onMouseDown(MouseL)@1,1", "onMouseCancel(MouseL)@5,5", "onTouch()"},
	     false},
	    {"two fingers down stay a gesture",
	     {{Mouse::Down, 0, 1, 1}, {Mouse::Down, 1, 5, 5}, {Mouse::Move, 1, 6, 7}},
	     {"onMouseDown(MouseL)@1,1", "onMouseCancel(MouseL)@5,5", "onTouch(1,1 6,7)"},
	     true},
	    {"a gesture lasts until every finger is up",
	     {{Mouse::Down, 0, 1, 1}, {Mouse::Down, 1, 5, 5}, {Mouse::Up, 0, 1, 1}, {Mouse::Move, 0, 9, 9}},
	     {"onMouseDown(MouseL)@1,1", "onMouseCancel(MouseL)@5,5", "onTouch(9,9)"},
	     true},
	    {"out-of-range indices are ignored",
	     {{Mouse::Up, 0, 1, 1},
	      {Mouse::Move, 3, 1, 1},
	      {Mouse::Down, 0, 1, 1},
	      {Mouse::Down, 0, 4, 4},
	      {Mouse::Up, 2, 1, 1},
	      {Mouse::Cancel, -1, 1, 1}},
	     {"onMouseDown(MouseL)@1,1", "onTouch(1,1)"},
	     false},
	    {"a cancel withdraws a point without queuing anything",
	     {{Mouse::Down, 0, 1, 1}, {Mouse::Down, 1, 5, 5}, {Mouse::Cancel, 1, 5, 5}, {Mouse::Cancel, 0, 1, 1}},
	     {"onMouseDown(MouseL)@1,1", "onMouseCancel(MouseL)@5,5", "onTouch(1,1 5,5)"},
	     false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Touch points and the gesture flag outlast a case; some cases end with fingers still
		// down, hence a new window for each.
		support::FakeWindow window;
		window.create(800, 600, false, "", Window::Options());
		support::RecordingDelegates recorder;
		window.setMouseDelegate(&recorder);
		window.setTouchDelegate(&recorder);
		for (const TouchStep& step : c.steps)
		{
			window.queueTouchEvent(step.type, mvec2(step.x, step.y), step.index);
		}
		// A new snapshot of the points replaces the one still waiting. That is why the cases
		// expect a single onTouch(), with the last state queued. A cancelled point queues no
		// snapshot, so the sixth case still delivers 1,1 5,5.
		EXPECT_LE(window.touchEvents.size(), 1);
		// Checked before checkEvents(), because the flag is set while touches are being queued and
		// not when they are delivered.
		EXPECT_EQ(window.multiTouchActive, c.multiTouchActive);
		window.checkEvents();
		EXPECT_EQ(recorder.calls, c.expected);
	}
}

TEST_F(WindowInputTest, InputModeChangesNotifyOnce)
{
	// Controller mode parks the cursor far outside the 800 x 600 client area, so isCursorInside()
	// turns false without the mouse having moved.
	this->window.setInputMode(InputMode::Controller);
	EXPECT_EQ(this->window.getCursorPosition(), mvec2(-10000, -10000));
	EXPECT_FALSE(this->window.isCursorInside());
	// Setting the mode that is already active gives neither a call nor a log line: three calls of
	// setInputMode(), two notifications.
	this->window.setInputMode(InputMode::Controller);
	this->window.setInputMode(InputMode::Touch);
	EXPECT_EQ(this->delegates.calls, (Calls{"onInputModeChanged(Controller)", "onInputModeChanged(Touch)"}));
	EXPECT_EQ(this->logLines("[vessa] Changing"),
	          (Calls{"[vessa] Changing Input Mode to: Controller", "[vessa] Changing Input Mode to: Touch"}));
}

// The table acts in two places. Installing it forces the current mode at once if the table has an
// entry for it, and from then on each requested mode is translated before it is compared with the
// current one.
TEST_F(WindowInputTest, InputModeTranslations)
{
	struct Step
	{
		const char* action;
		const InputMode& mode;
	};
	struct Case
	{
		const char* name;
		const InputMode& start;
		dmap<InputMode, InputMode> table;
		std::vector<Step> steps;
		const InputMode& result;
		Calls logged;
	};
	// In the last case Mouse is forced to Touch on installation; the request for Mouse then
	// becomes Touch, and Touch has no entry and stays as it is. Both equal the current mode, so
	// only the forcing line is logged. In the second case the forcing happens although the mode
	// stays Mouse.
	const Case cases[] = {
	    {"the current mode is forced at once",
	     InputMode::Mouse,
	     {{InputMode::Mouse, InputMode::Touch}},
	     {},
	     InputMode::Touch,
	     {"[vessa] Forcing Input Mode to: Touch"}},
	    {"an entry mapping the mode onto itself still forces it",
	     InputMode::Mouse,
	     {{InputMode::Mouse, InputMode::Mouse}},
	     {},
	     InputMode::Mouse,
	     {"[vessa] Forcing Input Mode to: Mouse"}},
	    {"a table without the current mode changes nothing now",
	     InputMode::Controller,
	     {{InputMode::Mouse, InputMode::Touch}},
	     {},
	     InputMode::Controller,
	     {}},
	    {"later switches to mouse become touch",
	     InputMode::Controller,
	     {{InputMode::Mouse, InputMode::Touch}},
	     {{"set", InputMode::Mouse}, {"set", InputMode::Mouse}},
	     InputMode::Touch,
	     {"[vessa] Changing Input Mode to: Touch"}},
	    {"a translated switch to the current mode is silent",
	     InputMode::Mouse,
	     {{InputMode::Mouse, InputMode::Touch}},
	     {{"set", InputMode::Mouse}, {"set", InputMode::Touch}},
	     InputMode::Touch,
	     {"[vessa] Forcing Input Mode to: Touch"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		support::FakeWindow window;
		window.create(800, 600, false, "", Window::Options());
		window.setInputMode(c.start);
		// Taken after the start mode is set, so a line about switching to that mode is not
		// counted. The recorder is attached after this point for the same reason.
		size_t before = this->log.lines().size();
		support::RecordingDelegates recorder;
		window.setSystemDelegate(&recorder);
		window.setInputModeTranslations(c.table);
		for (const Step& step : c.steps)
		{
			window.setInputMode(step.mode);
		}
		EXPECT_EQ(window.getInputMode(), c.result);
		Calls logged;
		std::vector<std::string> lines = this->log.lines();
		for (size_t i = before; i < lines.size(); ++i)
		{
			const std::string& line = lines[i];
			if (line.find("Input Mode to: ") != std::string::npos)
			{
				logged.push_back(line);
			}
		}
		EXPECT_EQ(logged, c.logged);
		// Each logged switch, forced or changed, must come with exactly one call to the system
		// delegate.
		EXPECT_EQ(recorder.calls.size(), c.logged.size());
	}
}

// The delegate's answer decides, and without a delegate the window agrees to quit. The single
// recorded call shows that the second request did not reach the recorder.
TEST_F(WindowInputTest, QuitRequestAsksTheSystemDelegate)
{
	this->delegates.quitAnswer = false;
	EXPECT_FALSE(this->window.handleQuitRequest(true));
	this->window.setSystemDelegate(nullptr);
	EXPECT_TRUE(this->window.handleQuitRequest(false));
	EXPECT_EQ(this->delegates.calls, Calls{"onQuit(true)"});
}

TEST_F(WindowInputTest, FocusAndActivityEvents)
{
	this->window.handleFocusChangeEvent(false);
	EXPECT_FALSE(this->window.isFocused());
	this->window.handleFocusChangeEvent(true);
	// The fake window has no handling of its own for activity changes, so this only logs a
	// warning; no delegate call follows.
	this->window.handleActivityChangeEvent(false);
	EXPECT_EQ(this->delegates.calls, (Calls{"onWindowFocusChanged(false)", "onWindowFocusChanged(true)"}));
	EXPECT_EQ(this->logLines("[vessa] Window "), (Calls{"[vessa] Window lost focus.", "[vessa] Window gained focus."}));
	EXPECT_EQ(this->logLines("[vessa] WARNING"), Calls{"[vessa] WARNING: FakeWindow does not implement activity change events!"});
}

// show() returns the share of the height the keyboard covers, with 0 meaning it did not appear;
// hide() returns whether it went away. The window changes its visible state, and tells the system
// delegate, only according to these answers.
TEST_F(WindowInputTest, VirtualKeyboardProviderShowsAndHides)
{
	class Provider : public Window::VirtualKeyboard
	{
	public:
		float ratio = 0.4f;
		bool hides = true;
		std::vector<std::string> calls;
		float show(bool flag) override
		{
			(void)flag;
			this->calls.push_back("show");
			return this->ratio;
		}
		bool hide(bool forced) override
		{
			this->calls.push_back(forced ? "hide(forced)" : "hide");
			return this->hides;
		}
		void update() override { this->calls.push_back("update"); }
	};
	Provider provider;
	provider.ratio = 0.0f;
	this->window.showVirtualKeyboard();
	EXPECT_TRUE(provider.calls.empty()) << "no provider attached yet";
	this->window.setVirtualKeyboard(&provider);
	this->window.showVirtualKeyboard();
	EXPECT_FALSE(provider.visible) << "a ratio of 0 means it did not show";
	provider.ratio = 0.4f;
	this->window.showVirtualKeyboard();
	// The keyboard is already visible, so the provider is not asked again: four calls in this test
	// lead to two recorded "show" entries.
	this->window.showVirtualKeyboard();
	EXPECT_TRUE(this->window.isVirtualKeyboardVisible());
	EXPECT_FLOAT_EQ(this->window.getVirtualKeyboardHeightRatio(), 0.4f);
	this->window.setUpdateDelegate(&this->delegates);
	this->window.performUpdate(0.0f);
	// A provider may refuse an ordinary hide, and the keyboard then counts as visible still.
	// Destroying the window asks again with the forced flag.
	provider.hides = false;
	this->window.hideVirtualKeyboard();
	EXPECT_TRUE(provider.visible);
	provider.hides = true;
	this->window.destroy();
	EXPECT_FALSE(provider.visible);
	EXPECT_EQ(provider.calls, (Calls{"show", "show", "update", "hide", "hide(forced)"}));
	// The closing notification arrives from within destroy(), so the keyboard has to be hidden
	// before the window lets go of its system delegate.
	EXPECT_EQ(this->delegates.calls, (Calls{"onVirtualKeyboardChanged(true,0.4)", "onVirtualKeyboardChanged(false,0)"}));
}

TEST_F(WindowInputTest, DefaultDelegatesSayTheyWereNotImplemented)
{
	dlog::levelDebug = true;
	// A capture of its own, begun after SetUp(), so that the exact comparison at the end sees only
	// the lines of the calls below.
	support::LogCapture capture;
	vessa::InputDelegate input;
	vessa::SystemDelegate system;
	darray<mvec2> touches;
	input.onKeyDown(Key::A);
	input.onKeyUp(Key::A);
	input.onChar(0x41);
	input.onMouseDown(Key::MouseL);
	input.onMouseUp(Key::MouseL);
	input.onMouseCancel(Key::MouseL);
	input.onMouseMove();
	input.onMouseScroll(0, 1);
	input.onTouch(touches);
	input.onButtonDown(0, Button::A);
	input.onButtonUp(0, Button::A);
	input.onControllerAxisChange(0, Button::AxisLX, 1);
	input.onControllerConnectionChanged(0, true);
	EXPECT_TRUE(system.onQuit(true));
	system.onWindowSizeChanged(1, 1, false);
	system.onWindowFocusChanged(true);
	system.onInputModeChanged(InputMode::Touch);
	system.onVirtualKeyboardChanged(true, 0.5f);
	system.onLowMemoryWarning();
	// The flag is global; left on, it would add debug lines to tests that compare the whole log.
	dlog::levelDebug = false;
	Calls expected;
	// The names must stand in the order of the calls above, since the lines are compared as a
	// sequence. A new delegate method needs both a call and a name.
	for (const char* name :
	     {"onKeyDown", "onKeyUp", "onChar", "onMouseDown", "onMouseUp", "onMouseCancel", "onMouseMove", "onMouseScroll", "onTouch",
	      "onButtonDown", "onButtonUp", "onControllerAxisChange", "onControllerConnectionChanged", "onQuit", "onWindowSizeChanged",
	      "onWindowFocusChanged", "onInputModeChanged", "onVirtualKeyboardChanged", "onLowMemoryWarning"})
	{
		expected.push_back(std::string("[vessa] DEBUG: Event ") + name + "() was not implemented.");
	}
	EXPECT_EQ(capture.lines(), expected);
}
