/*
 * Sorts SDL events by type and turns them into queued mouse and key events or direct calls on an
 * SdlEventTarget. translateSdlEvent picks the helper; the helpers share one SdlInputState, which
 * must live across calls because a touch, a held Alt or a minimised window changes how later
 * events are read. Key codes come from sdlKeyToVirtualKey, while typed characters arrive
 * separately as text events. Mouse events that SDL synthesises from touch are dropped, since the
 * finger events already produce them.
 */
#include "SDL2_EventTranslation.h"

#include "SDL2_KeyTable.h"
#include "dorvik/String.h"

namespace vessa::detail
{
	namespace
	{
		using MouseType = Window::MouseInputEvent::Type;
		using KeyType = Window::KeyInputEvent::Type;

		// These match what sdlKeyToVirtualKey returns: 13 for the main and number pad Enter, 18
		// for either Alt.
		const int keyReturn = 13;
		const int keyMenu = 18;
		const int keyF4 = 115;
		// Moves dropped after touch input: the fifth one passes.
		const int touchMoveSuppression = 5;

		// Shared by SDL_QUIT, the window's close event and Alt+F4. The request is passed as
		// cancellable, so a false answer leaves the main loop running.
		void requestQuit(SdlEventTarget& target)
		{
			// The window stays; the shut-down destroys it once the main loop has ended.
			if (target.handleQuitRequest(true))
			{
				target.terminateMainLoop();
			}
		}

		// Updates the held-Alt state and catches Alt+F4 and Alt+Enter before anything is queued.
		// The character code is 0 throughout, because text input delivers the characters.
		void translateKey(const SDL_KeyboardEvent& event, SdlInputState& state, SdlEventTarget& target)
		{
			bool down = (event.type == SDL_KEYDOWN);
			const KeyType& type = (down ? KeyType::Down : KeyType::Up);
			if (isSdlAltGr(event.keysym))
			{
				// Reported as Control and Alt together, and never counts as a held Alt.
				target.queueKeyEvent(type, Key::Control, 0);
				target.queueKeyEvent(type, Key::Menu, 0);
				// Leaving here keeps altHeld untouched, so AltGr with Enter or F4 does not trigger
				// the shortcuts.
				return;
			}
			int code = sdlKeyToVirtualKey(event.keysym);
			if (down)
			{
				if (code == keyMenu)
				{
					state.altHeld = true;
				}
				else if (state.altHeld && code == keyF4)
				{
					requestQuit(target);
					return;
				}
				else if (state.altHeld && code == keyReturn)
				{
					// The Enter press is swallowed, but its release is still queued below and
					// clears altHeld.
					target.toggleFullscreen();
					return;
				}
			}
			else if (code == keyMenu || code == keyReturn || code == keyF4)
			{
				state.altHeld = false;
			}
			target.queueKeyEvent(type, Key::fromInt(code), 0);
		}

		// Finger events set the counter to 5, so the next four mouse moves are dropped and the
		// fifth brings it to 0 and passes. Later moves then pass freely until the counter is set
		// again.
		void translateMotion(const SDL_MouseMotionEvent& event, SdlInputState& state, SdlEventTarget& target)
		{
			if (event.which == SDL_TOUCH_MOUSEID)
			{
				return;
			}
			if (state.moveSuppression > 0)
			{
				--state.moveSuppression;
				if (state.moveSuppression != 0)
				{
					return;
				}
			}
			else if (state.moveSuppression < 0)
			{
				return;
			}
			target.setInputMode(InputMode::Mouse);
			// The mode is read back, so the cursor is updated only if the target really is in
			// mouse mode after the request.
			if (target.getInputMode() == InputMode::Mouse)
			{
				target.updateCursorPosition();
			}
			target.queueMouseEvent(MouseType::Move, mvec2((float)event.x, (float)event.y), Key::None);
		}

		void translateButton(const SDL_MouseButtonEvent& event, SdlInputState& state, SdlEventTarget& target)
		{
			if (event.which == SDL_TOUCH_MOUSEID)
			{
				return;
			}
			Key key;
			switch (event.button)
			{
			case SDL_BUTTON_LEFT:
				key = Key::MouseL;
				break;
			case SDL_BUTTON_RIGHT:
				key = Key::MouseR;
				break;
			case SDL_BUTTON_MIDDLE:
				key = Key::MouseM;
				break;
			default:
				// Other buttons leave before the suppression, capture or input mode is touched.
				return;
			}
			bool down = (event.type == SDL_MOUSEBUTTONDOWN);
			// A real button press or release ends the suppression at once, even a negative one
			// that would drop every move.
			state.moveSuppression = 0;
			if (!target.isFullscreen())
			{
				// Held buttons keep reporting while the pointer is outside the window.
				target.captureMouse(down);
			}
			target.setInputMode(InputMode::Mouse);
			if (target.getInputMode() == InputMode::Touch)
			{
				target.updateCursorPosition();
			}
			target.queueMouseEvent(down ? MouseType::Down : MouseType::Up, mvec2((float)event.x, (float)event.y), key);
		}

		// The scroll amount travels in the position argument. With deltaY 1 the event carries (0,
		// -1), or (-1, 0) while Shift is held; a report with both axes set queues two events.
		void translateWheel(const SDL_MouseWheelEvent& event, SdlEventTarget& target)
		{
			if (event.which == SDL_TOUCH_MOUSEID)
			{
				return;
			}
			float deltaX = event.preciseX;
			float deltaY = event.preciseY;
			// SDL reports flipped scrolling with the signs reversed, so this restores the ordinary
			// direction first.
			if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
			{
				deltaX = -deltaX;
				deltaY = -deltaY;
			}
			// Up is negative y; Shift turns the vertical wheel sideways and the other way round.
			bool shift = target.isShiftHeld();
			if (deltaY != 0.0f)
			{
				target.queueMouseEvent(MouseType::Scroll, shift ? mvec2(-deltaY, 0.0f) : mvec2(0.0f, -deltaY), Key::None);
			}
			if (deltaX != 0.0f)
			{
				target.queueMouseEvent(MouseType::Scroll, shift ? mvec2(0.0f, -deltaX) : mvec2(-deltaX, 0.0f), Key::None);
			}
		}

		// Plays the tracked finger as the left mouse button: down, moves, then up.
		void translateFinger(const SDL_TouchFingerEvent& event, SdlInputState& state, SdlEventTarget& target)
		{
			if (!target.isDirectTouch(event.touchId))
			{
				return;
			}
			// The finger that lands while none is tracked becomes the tracked one; a second finger
			// landing, moving or lifting falls into the branch below and is ignored.
			if (event.type == SDL_FINGERDOWN && !state.fingerTracked)
			{
				state.fingerTracked = true;
				state.finger = event.fingerId;
			}
			else if (!state.fingerTracked || event.fingerId != state.finger || event.type == SDL_FINGERDOWN)
			{
				return;
			}
			target.setInputMode(InputMode::Touch);
			state.moveSuppression = touchMoveSuppression;
			// SDL gives finger positions as fractions of the window, so (0.5, 0.25) in an 800 x
			// 600 client area becomes (400, 150).
			mvec2 position(event.x * (float)target.getClientWidth(), event.y * (float)target.getClientHeight());
			target.setCursorPosition(position);
			if (event.type == SDL_FINGERDOWN)
			{
				if (!target.isFullscreen())
				{
					target.captureMouse(true);
				}
				target.queueMouseEvent(MouseType::Down, position, Key::MouseL);
			}
			else if (event.type == SDL_FINGERUP)
			{
				// Frees the slot so that the next finger to land can be tracked; without it all
				// later touches would be ignored.
				state.fingerTracked = false;
				if (!target.isFullscreen())
				{
					target.captureMouse(false);
				}
				target.queueMouseEvent(MouseType::Up, position, Key::MouseL);
			}
			else
			{
				target.queueMouseEvent(MouseType::Move, position, Key::None);
			}
		}

		void translateWindowEvent(const SDL_WindowEvent& event, SdlInputState& state, SdlEventTarget& target)
		{
			switch (event.event)
			{
			case SDL_WINDOWEVENT_CLOSE:
				requestQuit(target);
				break;
			case SDL_WINDOWEVENT_FOCUS_LOST:
				// The release of Alt may go to another window, and a stale flag would turn a later
				// plain Enter into a fullscreen toggle.
				state.altHeld = false;
				state.focusPending = false;
				target.handleFocusChangeEvent(false);
				break;
			case SDL_WINDOWEVENT_FOCUS_GAINED:
				if (state.minimized)
				{
					state.focusPending = true;
				}
				else
				{
					target.handleFocusChangeEvent(true);
				}
				break;
			case SDL_WINDOWEVENT_MINIMIZED:
				state.minimized = true;
				break;
			case SDL_WINDOWEVENT_RESTORED:
			case SDL_WINDOWEVENT_MAXIMIZED:
				state.minimized = false;
				// SDL may report the focus before the restore; it counts once the window is back.
				if (state.focusPending)
				{
					state.focusPending = false;
					target.handleFocusChangeEvent(true);
				}
				break;
			case SDL_WINDOWEVENT_SIZE_CHANGED:
				// The flag is cleared below even when the window is fullscreen or minimised, so
				// the first size event uses it up in any state.
				if (!target.isFullscreen() && !state.minimized && !state.firstSize)
				{
					target.handleClientResize();
				}
				state.firstSize = false;
				break;
			case SDL_WINDOWEVENT_ENTER:
				target.refreshCursor();
				break;
			case SDL_WINDOWEVENT_EXPOSED:
				target.handleExpose();
				break;
			default:
				break;
			}
		}
	} // namespace

	SdlEventTarget::~SdlEventTarget() {}

	// Each code point becomes a key-down with no key and no matching key-up. The two UTF-8 bytes
	// C3 A9, for example, give one event with code 0xE9.
	void translateSdlText(const char* text, SdlEventTarget& target)
	{
		if (text == nullptr)
		{
			return;
		}
		for (char32_t codePoint : dstr(text).toUtf32())
		{
			target.queueKeyEvent(KeyType::Down, Key::None, (uint32_t)codePoint);
		}
	}

	void translateSdlEvent(const SDL_Event& event, SdlInputState& state, SdlEventTarget& target)
	{
		switch (event.type)
		{
		case SDL_QUIT:
			requestQuit(target);
			break;
		case SDL_WINDOWEVENT:
			translateWindowEvent(event.window, state, target);
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			translateKey(event.key, state, target);
			break;
		case SDL_TEXTINPUT:
			translateSdlText(event.text.text, target);
			break;
		case SDL_MOUSEMOTION:
			translateMotion(event.motion, state, target);
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			translateButton(event.button, state, target);
			break;
		case SDL_MOUSEWHEEL:
			translateWheel(event.wheel, target);
			break;
		case SDL_FINGERDOWN:
		case SDL_FINGERUP:
		case SDL_FINGERMOTION:
			translateFinger(event.tfinger, state, target);
			break;
		default:
			break;
		}
	}
} // namespace vessa::detail
