/*
 * Forwards a back-end's calls to the Window members that take input, system events and the present
 * step. The class holds no state: its methods are static and pass their arguments on unchanged to
 * the given window. Input can go two ways: a queue call stores a record that Window::checkEvents
 * delivers later, while a handle call acts at once, before it returns.
 */
#pragma once

#include <cstdint>

#include "dorvik/Array.h"
#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessa/Window.h"

namespace vessa::detail
{
	// The window's back-end side, kept out of its public header: the render system ends a frame's
	// present through it, and a back-end's event pump reports what the system tells (input, focus,
	// quit requests) through it. The game never reaches these.
	class WindowBackend
	{
	public:
		using MouseType = Window::MouseInputEvent::Type;
		using KeyType = Window::KeyInputEvent::Type;
		using ControllerType = Window::ControllerInputEvent::Type;

		static void presentFrame(Window& window) { window._presentFrame(); }

		// For Scroll the position carries scroll amounts, which checkEvents adds up over a run,
		// not a place in the window.
		static void queueMouseEvent(Window& window, const MouseType& type, const mvec2& position, const Key& keyCode)
		{
			window.queueMouseEvent(type, position, keyCode);
		}
		static void queueKeyEvent(Window& window, const KeyType& type, const Key& keyCode, uint32_t charCode)
		{
			window.queueKeyEvent(type, keyCode, charCode);
		}
		// The index is a place in the window's list of current touches, not a lasting finger id:
		// when touch 0 of two is lifted, the other one becomes touch 0.
		static void queueTouchEvent(Window& window, const MouseType& type, const mvec2& position, int index)
		{
			window.queueTouchEvent(type, position, index);
		}
		static void queueControllerEvent(Window& window, const ControllerType& type, int controllerIndex, const Button& buttonCode,
		                                 float axisValue)
		{
			window.queueControllerEvent(type, controllerIndex, buttonCode, axisValue);
		}

		// Skips the queue and with it the cursor update: cursorPosition is set by checkEvents, not
		// by the handler.
		static void handleMouseEvent(Window& window, const MouseType& type, const mvec2& position, const Key& keyCode)
		{
			window.handleMouseEvent(type, position, keyCode);
		}
		static void handleKeyEvent(Window& window, const KeyType& type, const Key& keyCode, uint32_t charCode)
		{
			window.handleKeyEvent(type, keyCode, charCode);
		}
		static void handleTouchEvent(Window& window, const darray<mvec2>& touches) { window.handleTouchEvent(touches); }
		static void handleControllerEvent(Window& window, const ControllerType& type, int controllerIndex, const Button& buttonCode,
		                                  float axisValue)
		{
			window.handleControllerEvent(type, controllerIndex, buttonCode, axisValue);
		}
		// True means that the quit may go ahead, which is also the answer when no system delegate
		// is set.
		static bool handleQuitRequest(Window& window, bool canCancel) { return window.handleQuitRequest(canCancel); }
		static void handleFocusChangeEvent(Window& window, bool focused) { window.handleFocusChangeEvent(focused); }
		static void handleVirtualKeyboardChangeEvent(Window& window, bool visible, float heightRatio)
		{
			window.handleVirtualKeyboardChangeEvent(visible, heightRatio);
		}
		static void handleActivityChangeEvent(Window& window, bool active) { window.handleActivityChangeEvent(active); }
	};
} // namespace vessa::detail
