/*
 * Feeds hand-built SDL events to vessa::detail::translateSdlEvent and compares the calls it makes
 * on its target with a list of strings. RecordingTarget takes the window's place: it writes
 * commands down as text and answers questions from its fields. The builder functions each make one
 * zeroed event, and run() sends a sequence through one target and one SdlInputState, so a held
 * Alt, a tracked finger or a move count carries over from event to event. The lists are compared
 * whole, so the order of the calls counts as much as their content.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dorvik/String.h"
#include "windows/SDL2/SDL2_EventTranslation.h"

using vessa::InputMode;
using vessa::Key;
using vessa::detail::SdlInputState;
using Strings = std::vector<std::string>;

namespace
{
	// Records every call of the translation as text; the system answers come from its fields.
	class RecordingTarget : public vessa::detail::SdlEventTarget
	{
	public:
		Strings calls;
		// Written by setInputMode and read back by getInputMode, so the translation sees the
		// effect of its own request while it is still handling the same event.
		InputMode mode = InputMode::Mouse;
		// The mode stays Touch whatever is set, as the window's mode table may have it.
		bool keepTouch = false;
		// Decides whether presses capture the mouse and whether size changes are passed on; both
		// happen only while this is false.
		bool fullscreen = false;
		bool shift = false;
		// False answers as a touchpad would, and finger events are then dropped.
		bool directTouch = true;
		// With true, terminate follows the quit request; with false the request is the last call.
		bool quitAnswer = true;

		void queueMouseEvent(const vessa::Window::MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode) override
		{
			// %g prints whole numbers without decimals, so 400.0 reads as 400 in the expected
			// lists while 0.5 stays 0.5.
			this->add(dorvik::format("mouse(%s,%g,%g,%s)", type.getName().c_str(), position.x, position.y, keyCode.getName().c_str()));
		}
		void queueKeyEvent(const vessa::Window::KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode) override
		{
			// The character code is upper-case hexadecimal. Key events show 0x0 here, and text
			// events show None as the key and the code point as the number.
			this->add(dorvik::format("key(%s,%s,0x%X)", type.getName().c_str(), keyCode.getName().c_str(), charCode));
		}
		InputMode getInputMode() const override { return this->mode; }
		void setInputMode(const InputMode& value) override
		{
			// Records the mode asked for, not the one that results: with keepTouch the list still
			// says mode(Mouse) while getInputMode goes on answering Touch.
			this->add("mode(" + value.getName() + ")");
			this->mode = (this->keepTouch ? InputMode::Touch : value);
		}
		void setCursorPosition(const mvec2& position) override { this->add(dorvik::format("cursor(%g,%g)", position.x, position.y)); }
		void updateCursorPosition() override { this->add("readCursor"); }
		bool isFullscreen() const override { return this->fullscreen; }
		// Finger positions are scaled by this client size: 0.5 of 800 gives 400, and 0.25 of 600
		// gives 150.
		int getClientWidth() const override { return 800; }
		int getClientHeight() const override { return 600; }
		void captureMouse(bool capture) override { this->add(capture ? "capture" : "release"); }
		bool isShiftHeld() const override { return this->shift; }
		bool isDirectTouch(SDL_TouchID touchId) const override
		{
			(void)touchId;
			return this->directTouch;
		}
		void toggleFullscreen() override { this->add("toggleFullscreen"); }
		bool handleQuitRequest(bool canCancel) override
		{
			this->add(canCancel ? "quitRequest(true)" : "quitRequest(false)");
			return this->quitAnswer;
		}
		void terminateMainLoop() override { this->add("terminate"); }
		void handleFocusChangeEvent(bool focused) override { this->add(focused ? "focus(true)" : "focus(false)"); }
		void handleClientResize() override { this->add("resize"); }
		void refreshCursor() override { this->add("refreshCursor"); }
		void handleExpose() override { this->add("expose"); }

	private:
		void add(const dstr& text) { this->calls.push_back(std::string(text)); }
	};

	// The Alt combinations below leave mod at KMOD_NONE and still work, because the held Alt is
	// remembered in SdlInputState from earlier key events and not read from the modifiers.
	SDL_Event key(bool down, SDL_Keycode keycode, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE)
	{
		SDL_Event event = {};
		event.type = (down ? SDL_KEYDOWN : SDL_KEYUP);
		event.key.keysym.sym = keycode;
		event.key.keysym.scancode = scancode;
		event.key.keysym.mod = mod;
		return event;
	}

	SDL_Event text(const char* utf8)
	{
		SDL_Event event = {};
		event.type = SDL_TEXTINPUT;
		// Copies at most one byte less than the array holds. The event was zeroed, so even a
		// string that is cut short still ends in a null byte.
		std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
		return event;
	}

	// SDL_TOUCH_MOUSEID as the last argument marks a mouse event that SDL made up from a touch; 0
	// stands for an ordinary mouse.
	SDL_Event motion(int x, int y, Uint32 which = 0)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.x = x;
		event.motion.y = y;
		event.motion.which = which;
		return event;
	}

	// Mind the names: the parameter which is the button number, while the event's own which field
	// is the mouse and comes from the last parameter.
	SDL_Event button(bool down, Uint8 which, int x, int y, Uint32 mouse = 0)
	{
		SDL_Event event = {};
		event.type = (down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
		event.button.button = which;
		event.button.x = x;
		event.button.y = y;
		event.button.which = mouse;
		return event;
	}

	// Fills only the precise fields and leaves the whole-number x and y at 0, so the expected
	// scrolls appear only if the translation reads preciseX and preciseY. Half a notch could not
	// be expressed otherwise.
	SDL_Event wheel(float x, float y, bool flipped = false, Uint32 which = 0)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEWHEEL;
		event.wheel.preciseX = x;
		event.wheel.preciseY = y;
		event.wheel.direction = (flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL);
		event.wheel.which = which;
		return event;
	}

	// Here x and y are fractions of the window from 0 to 1, not pixels.
	SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
	{
		SDL_Event event = {};
		event.type = type;
		event.tfinger.fingerId = id;
		event.tfinger.x = x;
		event.tfinger.y = y;
		return event;
	}

	SDL_Event window(Uint8 windowEvent)
	{
		SDL_Event event = {};
		event.type = SDL_WINDOWEVENT;
		event.window.event = windowEvent;
		return event;
	}

	// Clears the old calls first, so a second run on the same target returns only its own. The
	// target's mode and the input state are kept, which lets a test work in several steps.
	Strings run(const std::vector<SDL_Event>& events, RecordingTarget& target, SdlInputState& state)
	{
		target.calls.clear();
		for (const SDL_Event& event : events)
		{
			vessa::detail::translateSdlEvent(event, state, target);
		}
		return target.calls;
	}

	// For cases that start from default answers and a fresh state and need neither afterwards.
	Strings run(const std::vector<SDL_Event>& events)
	{
		RecordingTarget target;
		SdlInputState state;
		return run(events, target, state);
	}
} // namespace

TEST(SDL2_EventTranslation, KeysAndAltCombinations)
{
	struct Case
	{
		const char* what;
		std::vector<SDL_Event> events;
		Strings expected;
	};
	// Menu is the library's key for Alt. A held Alt ends with its own release, but also with the
	// release of Enter or a loss of focus: after Alt, Enter down and Enter up, the next Enter
	// arrives as a plain Return. AltGr turns one SDL key into two events, Control then Menu, in
	// that order for both press and release, and Enter pressed with it does not toggle.
	const Case cases[] = {
	    {"a key and its repeat and release",
	     {key(true, SDLK_a), key(true, SDLK_a), key(false, SDLK_a)},
	     {"key(Down,A,0x0)", "key(Down,A,0x0)", "key(Up,A,0x0)"}},
	    {"an unknown key still arrives, as None", {key(true, SDLK_UNKNOWN)}, {"key(Down,None,0x0)"}},
	    {"Alt alone", {key(true, SDLK_LALT), key(false, SDLK_LALT)}, {"key(Down,Menu,0x0)", "key(Up,Menu,0x0)"}},
	    {"Alt+Enter toggles and queues no Enter down",
	     {key(true, SDLK_LALT), key(true, SDLK_RETURN), key(false, SDLK_RETURN), key(false, SDLK_LALT)},
	     {"key(Down,Menu,0x0)", "toggleFullscreen", "key(Up,Return,0x0)", "key(Up,Menu,0x0)"}},
	    {"Alt+keypad Enter toggles too",
	     {key(true, SDLK_RALT), key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)},
	     {"key(Down,Menu,0x0)", "toggleFullscreen"}},
	    {"Alt+F4 asks to quit", {key(true, SDLK_LALT), key(true, SDLK_F4)}, {"key(Down,Menu,0x0)", "quitRequest(true)", "terminate"}},
	    {"Enter's release ends the held Alt",
	     {key(true, SDLK_LALT), key(true, SDLK_RETURN), key(false, SDLK_RETURN), key(true, SDLK_RETURN)},
	     {"key(Down,Menu,0x0)", "toggleFullscreen", "key(Up,Return,0x0)", "key(Down,Return,0x0)"}},
	    {"focus loss ends the held Alt",
	     {key(true, SDLK_LALT), window(SDL_WINDOWEVENT_FOCUS_LOST), key(true, SDLK_F4)},
	     {"key(Down,Menu,0x0)", "focus(false)", "key(Down,F4,0x0)"}},
	    {"Enter and F4 without Alt", {key(true, SDLK_RETURN), key(true, SDLK_F4)}, {"key(Down,Return,0x0)", "key(Down,F4,0x0)"}},
	    {"AltGr is Control and Alt, never a held Alt",
	     {key(true, SDLK_MODE), key(true, SDLK_RETURN), key(false, SDLK_MODE)},
	     {"key(Down,Control,0x0)", "key(Down,Menu,0x0)", "key(Down,Return,0x0)", "key(Up,Control,0x0)", "key(Up,Menu,0x0)"}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, run(c.events)) << c.what;
	}
}

TEST(SDL2_EventTranslation, AltF4RefusedKeepsRunning)
{
	RecordingTarget target;
	// The refused request must end the list; a terminate after it would close a program whose user
	// chose to stay.
	target.quitAnswer = false;
	SdlInputState state;
	EXPECT_EQ((Strings{"key(Down,Menu,0x0)", "quitRequest(true)"}), run({key(true, SDLK_LALT), key(true, SDLK_F4)}, target, state));
}

TEST(SDL2_EventTranslation, TextArrivesOneCodePointAtATime)
{
	// The ten bytes hold four characters of one, two, three and four bytes. For C3 A9 the payload
	// bits are 3 and 0x29, so 3 * 64 + 0x29 = 0xE9. Each character makes one Down event and no Up.
	EXPECT_EQ((Strings{"key(Down,None,0x61)", "key(Down,None,0xE9)", "key(Down,None,0x20AC)", "key(Down,None,0x1F600)"}),
	          run({text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}));
	// Empty text makes no event at all, not one with code 0.
	EXPECT_EQ(Strings{}, run({text("")}));
}

TEST(SDL2_EventTranslation, MouseButtonsAndMoves)
{
	struct Case
	{
		const char* what;
		bool fullscreen;
		std::vector<SDL_Event> events;
		Strings expected;
	};
	// Capture or release comes before the mode change, and the mouse event comes last. The release
	// at x = 900 lies outside the 800 wide client area and is passed on unclamped, as a drag that
	// leaves the window needs. In Mouse mode a move reads the cursor and a button does not.
	const Case cases[] = {
	    {"move", false, {motion(10, -5)}, {"mode(Mouse)", "readCursor", "mouse(Move,10,-5,None)"}},
	    {"buttons capture while windowed",
	     false,
	     {button(true, SDL_BUTTON_LEFT, 1, 2), button(false, SDL_BUTTON_LEFT, 900, 3)},
	     {"capture", "mode(Mouse)", "mouse(Down,1,2,MouseL)", "release", "mode(Mouse)", "mouse(Up,900,3,MouseL)"}},
	    {"no capture in full screen",
	     true,
	     {button(true, SDL_BUTTON_RIGHT, 1, 2), button(true, SDL_BUTTON_MIDDLE, 3, 4)},
	     {"mode(Mouse)", "mouse(Down,1,2,MouseR)", "mode(Mouse)", "mouse(Down,3,4,MouseM)"}},
	    {"side buttons are ignored", false, {button(true, SDL_BUTTON_X1, 1, 2), button(false, SDL_BUTTON_X2, 1, 2)}, {}},
	    {"mouse events made by touch are ignored",
	     false,
	     {motion(1, 1, SDL_TOUCH_MOUSEID), button(true, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), wheel(0, 1, false, SDL_TOUCH_MOUSEID)},
	     {}},
	};
	for (const Case& c : cases)
	{
		RecordingTarget target;
		target.fullscreen = c.fullscreen;
		SdlInputState state;
		EXPECT_EQ(c.expected, run(c.events, target, state)) << c.what;
	}
}

TEST(SDL2_EventTranslation, ButtonsReadTheCursorWhenTheModeStaysTouch)
{
	// The window's mode table may keep Touch when Mouse is asked for.
	RecordingTarget target;
	target.mode = InputMode::Touch;
	// The Mouse request is recorded but has no effect, and that is what makes the button read the
	// cursor before its event is queued.
	target.keepTouch = true;
	SdlInputState state;
	EXPECT_EQ((Strings{"release", "mode(Mouse)", "readCursor", "mouse(Up,5,6,MouseL)"}),
	          run({button(false, SDL_BUTTON_LEFT, 5, 6)}, target, state));
	// A move outside Mouse mode does not read it.
	EXPECT_EQ((Strings{"mode(Mouse)", "mouse(Move,1,1,None)"}), run({motion(1, 1)}, target, state));
}

TEST(SDL2_EventTranslation, MovesAfterTouchAreSuppressedUntilTheFifth)
{
	RecordingTarget target;
	SdlInputState state;
	run({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}, target, state);
	// One finger going down and up leaves the count at 5, ready for the moves that follow.
	EXPECT_EQ(5, state.moveSuppression);
	// The first four moves take the count from 5 to 1 and make no call, not even a mode change.
	// The fifth brings it to 0 and passes, and so does the sixth.
	Strings calls = run({motion(1, 1), motion(2, 2), motion(3, 3), motion(4, 4), motion(5, 5), motion(6, 6)}, target, state);
	EXPECT_EQ((Strings{"mode(Mouse)", "readCursor", "mouse(Move,5,5,None)", "mode(Mouse)", "readCursor", "mouse(Move,6,6,None)"}), calls);

	// A button clears the count, so the next move passes.
	state.moveSuppression = 5;
	calls = run({button(true, SDL_BUTTON_LEFT, 0, 0), motion(7, 7)}, target, state);
	// Were the count still 5, this move would be dropped and the last call would be the button's
	// Down.
	EXPECT_EQ("mouse(Move,7,7,None)", calls.back());

	// Below zero every move is dropped.
	state.moveSuppression = -1;
	// A negative count is not used up by moves, so it holds until something else sets it.
	EXPECT_EQ(Strings{}, run({motion(1, 1), motion(2, 2)}, target, state));
}

TEST(SDL2_EventTranslation, WheelSignsAndShift)
{
	struct Case
	{
		const char* what;
		SDL_Event event;
		bool shift;
		Strings expected;
	};
	// SDL counts up and right as positive and the library counts them as negative, so both axes
	// change sign; a flipped wheel changes it once more. Shift swaps the axes after that: wheel(0,
	// 1) gives 0,-1 without it and -1,0 with it. Movement on both axes makes two events.
	const Case cases[] = {
	    {"up one notch", wheel(0, 1), false, {"mouse(Scroll,0,-1,None)"}},
	    {"down half a notch", wheel(0, -0.5f), false, {"mouse(Scroll,0,0.5,None)"}},
	    {"right", wheel(2, 0), false, {"mouse(Scroll,-2,0,None)"}},
	    {"flipped", wheel(0, 1, true), false, {"mouse(Scroll,0,1,None)"}},
	    {"shift turns vertical sideways", wheel(0, 1), true, {"mouse(Scroll,-1,0,None)"}},
	    {"shift turns horizontal upright", wheel(1, 0), true, {"mouse(Scroll,0,-1,None)"}},
	    {"both axes: vertical first", wheel(1, 1), false, {"mouse(Scroll,0,-1,None)", "mouse(Scroll,-1,0,None)"}},
	};
	for (const Case& c : cases)
	{
		RecordingTarget target;
		target.shift = c.shift;
		SdlInputState state;
		// A count that is not zero shows that scrolling passes while moves are held back, and
		// neither uses up the count nor clears it as a button does.
		state.moveSuppression = 3;
		EXPECT_EQ(c.expected, run({c.event}, target, state)) << c.what;
		EXPECT_EQ(3, state.moveSuppression) << c.what;
	}
}

TEST(SDL2_EventTranslation, TouchFollowsTheFirstFingerOnly)
{
	RecordingTarget target;
	SdlInputState state;
	// Finger 7 is down first and is followed; finger 8 is ignored while 7 is down, even when it
	// lifts. Once 7 is up, a new press of 8 is followed. The cursor is set before the button event
	// is queued, and the corner 1.0, 1.0 becomes 800,600 without clamping.
	Strings calls = run({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
	                     finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
	                     finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 1.0f, 1.0f), finger(SDL_FINGERDOWN, 8, 0.0f, 0.0f)},
	                    target, state);
	EXPECT_EQ((Strings{"mode(Touch)", "cursor(400,150)", "capture", "mouse(Down,400,150,MouseL)", "mode(Touch)", "cursor(200,300)",
	                   "mouse(Move,200,300,None)", "mode(Touch)", "cursor(800,600)", "release", "mouse(Up,800,600,MouseL)", "mode(Touch)",
	                   "cursor(0,0)", "capture", "mouse(Down,0,0,MouseL)"}),
	          calls);

	RecordingTarget fullscreen;
	// The same press and release as when windowed, but without capture and release.
	fullscreen.fullscreen = true;
	SdlInputState fresh;
	EXPECT_EQ((Strings{"mode(Touch)", "cursor(0,0)", "mouse(Down,0,0,MouseL)", "mode(Touch)", "cursor(0,0)", "mouse(Up,0,0,MouseL)"}),
	          run({finger(SDL_FINGERDOWN, 1, 0, 0), finger(SDL_FINGERUP, 1, 0, 0)}, fullscreen, fresh));

	RecordingTarget touchpad;
	touchpad.directTouch = false;
	SdlInputState other;
	EXPECT_EQ(Strings{}, run({finger(SDL_FINGERDOWN, 1, 0, 0)}, touchpad, other));
	// The dropped finger must not be marked as followed, or it would shut out a later real touch.
	EXPECT_FALSE(other.fingerTracked);
}

TEST(SDL2_EventTranslation, WindowEvents)
{
	struct Case
	{
		const char* what;
		bool fullscreen;
		std::vector<SDL_Event> events;
		Strings expected;
	};
	// SDL_QUIT is an event type of its own and not a window event, so window() cannot build it.
	SDL_Event quit = {};
	quit.type = SDL_QUIT;
	// Focus gained while minimised is held back and reported by the restore. A fresh state
	// swallows the first size change. In the minimised case the first change is used up that way,
	// the second is dropped because the window is minimised, and only the third, after the
	// restore, gives a resize.
	const Case cases[] = {
	    {"close", false, {window(SDL_WINDOWEVENT_CLOSE)}, {"quitRequest(true)", "terminate"}},
	    {"quit", false, {quit}, {"quitRequest(true)", "terminate"}},
	    {"focus", false, {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {"focus(false)", "focus(true)"}},
	    {"focus while minimised waits for the restore",
	     false,
	     {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_RESTORED)},
	     {"focus(true)"}},
	    {"the first size change only clears the flag",
	     false,
	     {window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_SIZE_CHANGED)},
	     {"resize"}},
	    {"no resize in full screen", true, {window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_SIZE_CHANGED)}, {}},
	    {"no resize while minimised",
	     false,
	     {window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_SIZE_CHANGED),
	      window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_SIZE_CHANGED)},
	     {"resize"}},
	    {"the pointer coming in refreshes the cursor", false, {window(SDL_WINDOWEVENT_ENTER)}, {"refreshCursor"}},
	    {"an uncovered window is drawn again", false, {window(SDL_WINDOWEVENT_EXPOSED)}, {"expose"}},
	};
	for (const Case& c : cases)
	{
		RecordingTarget target;
		target.fullscreen = c.fullscreen;
		// A new state for each case, so a flag cleared or a minimise seen in one row cannot change
		// the next.
		SdlInputState state;
		EXPECT_EQ(c.expected, run(c.events, target, state)) << c.what;
	}
}
