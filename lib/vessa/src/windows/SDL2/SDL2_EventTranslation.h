#pragma once

#include <SDL.h>

#include <cstdint>

#include "dorvik/Vector2.h"
#include "vessa/InputMode.h"
#include "vessa/Key.h"
#include "vessa/Window.h"

// SDL events turned into the window's queued input events and system calls. Nothing here talks
// to SDL itself: what the translation needs of the system comes through the target, so the
// rules run without a display.
namespace vessa::detail
{
	// What the window keeps between events.
	struct SdlInputState
	{
		// After touch or controller input the next moves are dropped: above 0 counts down and lets
		// the move through only on reaching 0; below 0 drops every move.
		int moveSuppression = 0;
		// Alt went down and neither Alt, Enter nor F4 came up since (nor was focus lost).
		bool altHeld = false;
		// No size change has been seen yet; the first one only clears this.
		bool firstSize = true;
		bool minimized = false;
		// Focus that came while minimised, handed on when the window is restored.
		bool focusPending = false;
		// Only the first finger is followed, until it lifts.
		bool fingerTracked = false;
		SDL_FingerID finger = 0;
	};

	// The window and system calls the translation makes.
	class SdlEventTarget
	{
	public:
		virtual ~SdlEventTarget();

		virtual void queueMouseEvent(const Window::MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode) = 0;
		virtual void queueKeyEvent(const Window::KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode) = 0;
		virtual InputMode getInputMode() const = 0;
		virtual void setInputMode(const InputMode& mode) = 0;
		virtual void setCursorPosition(const mvec2& position) = 0;
		// Reads the system pointer into the cursor position, in client pixels.
		virtual void updateCursorPosition() = 0;
		virtual bool isFullscreen() const = 0;
		virtual int getClientWidth() const = 0;
		virtual int getClientHeight() const = 0;
		virtual void captureMouse(bool capture) = 0;
		virtual bool isShiftHeld() const = 0;
		// Touch screens only; touch pads move the pointer instead.
		virtual bool isDirectTouch(SDL_TouchID touchId) const = 0;
		virtual void toggleFullscreen() = 0;
		virtual bool handleQuitRequest(bool canCancel) = 0;
		virtual void terminateMainLoop() = 0;
		virtual void handleFocusChangeEvent(bool focused) = 0;
		// The client area has a new size while windowed: resize the render system and show a frame.
		virtual void handleClientResize() = 0;
		// The pointer came into the window: show the right cursor shape.
		virtual void refreshCursor() = 0;
		// The system lost the window's picture: the next frame must reach the screen.
		virtual void handleExpose() = 0;
	};

	void translateSdlEvent(const SDL_Event& event, SdlInputState& state, SdlEventTarget& target);
	// The code points of UTF-8 text from a text input event, each queued as a typed character.
	void translateSdlText(const char* text, SdlEventTarget& target);
} // namespace vessa::detail
