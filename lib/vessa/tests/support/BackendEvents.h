#pragma once

#include <cstdint>

#include "dorvik/Vector2.h"
#include "vessa/Key.h"
#include "vessa/Window.h"

// What a system window reports, handed to a window the way its back-end hands it: the tests' way to a
// real window's back-end side, which the public window does not offer (a fake window shows its own).
namespace support
{
	void queueMouseEvent(vessa::Window& window, const vessa::Window::MouseInputEvent::Type& type, const mvec2& position,
	                     const vessa::Key& keyCode);
	void queueKeyEvent(vessa::Window& window, const vessa::Window::KeyInputEvent::Type& type, const vessa::Key& keyCode, uint32_t charCode);
	void queueControllerEvent(vessa::Window& window, const vessa::Window::ControllerInputEvent::Type& type, int controllerIndex,
	                          const vessa::Button& buttonCode, float axisValue);
	// The system delegate's answer; true without one.
	bool handleQuitRequest(vessa::Window& window, bool canCancel);
	void handleFocusChangeEvent(vessa::Window& window, bool focused);
} // namespace support
