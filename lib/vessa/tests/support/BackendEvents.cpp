/*
 * Passes each call straight to the static function of the same name in WindowBackend, with the
 * arguments unchanged and in the same order. WindowBackend.h is included here and not in
 * BackendEvents.h, so a test that uses these functions needs just the public window headers.
 * Nothing is stored in between, and the quit request alone has an answer to hand back.
 */
#include "support/BackendEvents.h"

#include "WindowBackend.h"

namespace support
{
	using vessa::detail::WindowBackend;

	void queueMouseEvent(vessa::Window& window, const vessa::Window::MouseInputEvent::Type& type, const mvec2& position,
	                     const vessa::Key& keyCode)
	{
		WindowBackend::queueMouseEvent(window, type, position, keyCode);
	}

	void queueKeyEvent(vessa::Window& window, const vessa::Window::KeyInputEvent::Type& type, const vessa::Key& keyCode, uint32_t charCode)
	{
		WindowBackend::queueKeyEvent(window, type, keyCode, charCode);
	}

	void queueControllerEvent(vessa::Window& window, const vessa::Window::ControllerInputEvent::Type& type, int controllerIndex,
	                          const vessa::Button& buttonCode, float axisValue)
	{
		WindowBackend::queueControllerEvent(window, type, controllerIndex, buttonCode, axisValue);
	}

	bool handleQuitRequest(vessa::Window& window, bool canCancel)
	{
		return WindowBackend::handleQuitRequest(window, canCancel);
	}

	void handleFocusChangeEvent(vessa::Window& window, bool focused)
	{
		WindowBackend::handleFocusChangeEvent(window, focused);
	}
} // namespace support
