/*
 * Collects input records in per-device queues and hands them to the window's delegates. The queue
 * methods only store; checkEvents empties the queues in the order mouse, key, touch, controller
 * and passes each record to the matching handle method, which calls the delegate if one is set.
 * Order is thus kept within a queue but not between queues. Touches also feed the mouse queue
 * while a single finger is down, and keys can stand in for controller input. Quit, focus, keyboard
 * and input mode changes bypass the queues and reach the system delegate directly.
 */
#include <cstdint>
#include <cstring>

#include "dorvik/Log.h"
#include "platform/linux/EndSignals.h"
#include "vessa/ControllerDelegate.h"
#include "vessa/KeyboardDelegate.h"
#include "vessa/MouseDelegate.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/SystemDelegate.h"
#include "vessa/TouchDelegate.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	const Window::MouseInputEvent::Type Window::MouseInputEvent::Type::Down("Down", 0);
	const Window::MouseInputEvent::Type Window::MouseInputEvent::Type::Up("Up", 1);
	const Window::MouseInputEvent::Type Window::MouseInputEvent::Type::Cancel("Cancel", 2);
	const Window::MouseInputEvent::Type Window::MouseInputEvent::Type::Move("Move", 3);
	const Window::MouseInputEvent::Type Window::MouseInputEvent::Type::Scroll("Scroll", 4);

	const Window::KeyInputEvent::Type Window::KeyInputEvent::Type::Down("Down", 0);
	const Window::KeyInputEvent::Type Window::KeyInputEvent::Type::Up("Up", 1);

	// Connected and Disconnected must come with Button::None, the other three with a real button;
	// handleControllerEvent drops other pairings.
	const Window::ControllerInputEvent::Type Window::ControllerInputEvent::Type::Down("Down", 0);
	const Window::ControllerInputEvent::Type Window::ControllerInputEvent::Type::Up("Up", 1);
	const Window::ControllerInputEvent::Type Window::ControllerInputEvent::Type::Axis("Axis", 2);
	const Window::ControllerInputEvent::Type Window::ControllerInputEvent::Type::Connected("Connected", 3);
	const Window::ControllerInputEvent::Type Window::ControllerInputEvent::Type::Disconnected("Disconnected", 4);

	Window::MouseInputEvent::MouseInputEvent(const Type& type, const mvec2& position, const Key& keyCode)
	    : type(type), position(position), keyCode(keyCode)
	{
	}

	Window::KeyInputEvent::KeyInputEvent(const Type& type, const Key& keyCode, uint32_t charCode)
	    : type(type), keyCode(keyCode), charCode(charCode)
	{
	}

	Window::ControllerInputEvent::ControllerInputEvent(const Type& type, int controllerIndex, const Button& buttonCode, float axisValue)
	    : type(type), controllerIndex(controllerIndex), buttonCode(buttonCode), axisValue(axisValue)
	{
	}

	namespace
	{
		using MouseType = Window::MouseInputEvent::Type;
		using KeyType = Window::KeyInputEvent::Type;
		using ControllerType = Window::ControllerInputEvent::Type;

		// Far outside any window, so that no pointer position counts as inside in controller mode.
		const mvec2 controllerCursorPosition(-10000.0f, -10000.0f);
	} // namespace

	// A record that a delegate adds to a queue already emptied in this call, such as a mouse event
	// queued from a key callback, waits for the next call.
	void Window::checkEvents()
	{
		// The session ends the program (a logout, a shutdown, Ctrl+C): nobody is there to answer a question.
		if (int signal = detail::takeEndSignal(); signal != 0)
		{
			// sigabbrev_np gives null for a number it does not know, hence the "?" below.
			const char* name = sigabbrev_np(signal);
			dlog::writef(logTag, "Signal SIG%s: the program ends.", name != nullptr ? name : "?");
			// False tells the delegate that the quit cannot be cancelled, yet its answer still
			// decides whether the main loop is ended here.
			if (this->handleQuitRequest(false))
			{
				this->terminateMainLoop();
			}
		}
		// Each queue is re-read after every delivery: events queued by a delegate arrive in the same step.
		mvec2 scroll;
		while (this->mouseEvents.size() > 0)
		{
			MouseInputEvent event = this->mouseEvents.removeFirst();
			// A scroll record holds amounts instead of a place, and a cancel must not move the
			// cursor. For the other types the cursor is updated before delivery, so a delegate
			// that asks for it sees the new place.
			if (event.type != MouseType::Cancel && event.type != MouseType::Scroll)
			{
				this->cursorPosition = event.position;
			}
			if (event.type == MouseType::Scroll)
			{
				// A run of scroll records becomes one call with their sum.
				scroll += event.position;
				// Looks at the next record to find the end of the run: scrolls of (0, 1) and (0,
				// 2) followed by a Down give one call with (0, 3), then the Down. The sum is
				// cleared so that a later run starts from zero.
				if (this->mouseEvents.size() == 0 || this->mouseEvents.at(0).type != MouseType::Scroll)
				{
					this->handleMouseEvent(MouseType::Scroll, scroll, event.keyCode);
					scroll.set(0.0f, 0.0f);
				}
			}
			else if (event.type == MouseType::Move)
			{
				// Only the last move of a run is delivered; every one has moved the cursor.
				if (this->mouseEvents.size() == 0 || this->mouseEvents.at(0).type != MouseType::Move)
				{
					this->handleMouseEvent(event.type, event.position, event.keyCode);
				}
			}
			else
			{
				this->handleMouseEvent(event.type, event.position, event.keyCode);
			}
		}
		while (this->keyEvents.size() > 0)
		{
			KeyInputEvent event = this->keyEvents.removeFirst();
			this->handleKeyEvent(event.type, event.keyCode, event.charCode);
		}
		while (this->touchEvents.size() > 0)
		{
			darray<mvec2> touchPoints = this->touchEvents.removeFirst();
			this->handleTouchEvent(touchPoints);
		}
		while (this->controllerEvents.size() > 0)
		{
			ControllerInputEvent event = this->controllerEvents.removeFirst();
			this->handleControllerEvent(event.type, event.controllerIndex, event.buttonCode, event.axisValue);
		}
	}

	// Scroll returns early because its position is an amount and must not overwrite the delegate's
	// position. For the other types that field is set first, since the callbacks receive at most
	// the key and onMouseMove receives nothing.
	void Window::handleMouseEvent(const MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode)
	{
		if (this->mouseDelegate == nullptr)
		{
			return;
		}
		if (type == MouseType::Scroll)
		{
			this->mouseDelegate->onMouseScroll(position.x, position.y);
			return;
		}
		this->mouseDelegate->position = position;
		if (type == MouseType::Down)
		{
			this->mouseDelegate->onMouseDown(keyCode);
		}
		else if (type == MouseType::Up)
		{
			this->mouseDelegate->onMouseUp(keyCode);
		}
		else if (type == MouseType::Cancel)
		{
			this->mouseDelegate->onMouseCancel(keyCode);
		}
		else if (type == MouseType::Move)
		{
			this->mouseDelegate->onMouseMove();
		}
	}

	// One call can produce up to three results: the key callback, an emulated controller event and
	// a character. Character input is tested apart from the key, so a Down with Key::None and a
	// printable charCode still reaches onChar.
	void Window::handleKeyEvent(const KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode)
	{
		if (this->keyboardDelegate != nullptr && keyCode != Key::None)
		{
			bool down = (type == KeyType::Down);
			if (down)
			{
				// The pause state flips before onKeyDown runs, so the delegate already sees the
				// new value for this press.
				if (keyCode == this->options.pauseKey)
				{
					this->paused = !this->paused;
				}
				this->keyboardDelegate->onKeyDown(keyCode);
			}
			else if (type == KeyType::Up)
			{
				this->keyboardDelegate->onKeyUp(keyCode);
			}
			// First table that has the key with a fitting button wins.
			auto button = this->controllerEmulationKeys.find(keyCode);
			auto positive = this->controllerEmulationPositiveAxisKeys.find(keyCode);
			auto negative = this->controllerEmulationNegativeAxisKeys.find(keyCode);
			// Emulated input goes out as controller 0 and straight to the handler, not through the
			// queue. A key bound to a button gives Down and Up; a key bound to an axis gives full
			// deflection while held and 0 on release. Only stick axes can be driven to -1; a
			// negative binding to another axis does nothing.
			if (button != this->controllerEmulationKeys.end() && !button->second.isAxis())
			{
				this->handleControllerEvent(down ? ControllerType::Down : ControllerType::Up, 0, button->second, 0.0f);
			}
			else if (positive != this->controllerEmulationPositiveAxisKeys.end() && positive->second.isAxis())
			{
				this->handleControllerEvent(ControllerType::Axis, 0, positive->second, down ? 1.0f : 0.0f);
			}
			else if (negative != this->controllerEmulationNegativeAxisKeys.end() && negative->second.isStickAxis())
			{
				this->handleControllerEvent(ControllerType::Axis, 0, negative->second, down ? -1.0f : 0.0f);
			}
		}
		// Control characters, DEL and the private-use area never reach onChar.
		if (type == KeyType::Down && charCode != 0 && (charCode < 0xE000 || charCode > 0xF8FF) && this->keyboardDelegate != nullptr &&
		    charCode >= 0x20 && charCode != 0x7F)
		{
			this->keyboardDelegate->onChar(charCode);
		}
	}

	void Window::handleTouchEvent(const darray<mvec2>& touches)
	{
		if (this->touchDelegate != nullptr)
		{
			this->touchDelegate->onTouch(touches);
		}
	}

	void Window::handleControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
	                                   float axisValue)
	{
		if (this->controllerDelegate == nullptr)
		{
			return;
		}
		// Button, release and axis events without a real button are dropped here, as they match
		// neither of the connection types below.
		if (buttonCode != Button::None)
		{
			if (type == ControllerType::Down)
			{
				this->controllerDelegate->onButtonDown(controllerIndex, buttonCode);
			}
			else if (type == ControllerType::Up)
			{
				this->controllerDelegate->onButtonUp(controllerIndex, buttonCode);
			}
			else if (type == ControllerType::Axis)
			{
				this->controllerDelegate->onControllerAxisChange(controllerIndex, buttonCode, axisValue);
			}
		}
		else if (type == ControllerType::Connected)
		{
			this->controllerDelegate->onControllerConnectionChanged(controllerIndex, true);
		}
		else if (type == ControllerType::Disconnected)
		{
			this->controllerDelegate->onControllerConnectionChanged(controllerIndex, false);
		}
	}

	bool Window::handleQuitRequest(bool canCancel)
	{
		return (this->systemDelegate == nullptr || this->systemDelegate->onQuit(canCancel));
	}

	void Window::handleFocusChangeEvent(bool focused)
	{
		// The state is stored before the delegate is told, so a query from inside the callback
		// gives the new value.
		this->focused = focused;
		dlog::write(logTag, dstr("Window ") + (focused ? "gained focus." : "lost focus."));
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onWindowFocusChanged(focused);
		}
	}

	void Window::handleVirtualKeyboardChangeEvent(bool visible, float heightRatio)
	{
		// These are the window's own copies; showVirtualKeyboard and hideVirtualKeyboard update
		// the fields of the keyboard object separately, before they call this.
		this->virtualKeyboardVisible = visible;
		this->virtualKeyboardHeightRatio = heightRatio;
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onVirtualKeyboardChanged(visible, heightRatio);
		}
	}

	// Measures memory before and after the delegate's callback, so the two log lines show what the
	// callback released. VRAM counts as 0 while there is no render system.
	void Window::handleLowMemoryWarningEvent()
	{
		long long vram = (renderSystem != nullptr ? (long long)renderSystem->getVRamSize() : 0LL);
		dlog::writef(logTag, "Processing low memory warning. Current RAM: %lld B; Current VRAM: %lld B", (long long)getRamConsumption(),
		             vram);
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onLowMemoryWarning();
			// Read again, render system check included, because the callback may have changed
			// both.
			vram = (renderSystem != nullptr ? (long long)renderSystem->getVRamSize() : 0LL);
			dlog::writef(logTag, "Low memory warning processed. Current RAM: %lld B; Current VRAM: %lld B", (long long)getRamConsumption(),
			             vram);
		}
	}

	// Only logs a warning; no state changes and no delegate is called.
	void Window::handleActivityChangeEvent(bool active)
	{
		(void)active;
		dlog::warn(logTag, this->name + " does not implement activity change events!");
	}

	// Does nothing without a keyboard object or when it is already visible, so repeated calls
	// report one change.
	void Window::showVirtualKeyboard()
	{
		if (this->virtualKeyboard == nullptr || this->virtualKeyboard->visible)
		{
			return;
		}
		float ratio = this->virtualKeyboard->show(false);
		this->virtualKeyboard->heightRatio = ratio;
		// A ratio above 0 counts as shown. With 0 or less the keyboard stays marked as hidden and
		// no change is reported.
		if (ratio > 0.0f)
		{
			this->virtualKeyboard->visible = true;
			this->handleVirtualKeyboardChangeEvent(true, ratio);
		}
	}

	void Window::hideVirtualKeyboard()
	{
		if (this->virtualKeyboard == nullptr || !this->virtualKeyboard->visible)
		{
			return;
		}
		// A hide that returns false leaves the visible mark set, so a later call tries again.
		if (this->virtualKeyboard->hide(false))
		{
			this->virtualKeyboard->visible = false;
			this->handleVirtualKeyboardChangeEvent(false, 0.0f);
		}
	}

	void Window::queueMouseEvent(const MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode)
	{
		this->mouseEvents.add(MouseInputEvent(type, position, keyCode));
	}

	void Window::queueKeyEvent(const KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode)
	{
		this->keyEvents.add(KeyInputEvent(type, keyCode, charCode));
	}

	void Window::queueControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
	                                  float axisValue)
	{
		this->controllerEvents.add(ControllerInputEvent(type, controllerIndex, buttonCode, axisValue));
	}

	// Keeps the list of current touches and derives two streams from it: mouse events for a lone
	// finger and snapshots of all touches. Example: the first Down queues a left mouse Down; a
	// second queues a mouse Cancel and turns multi-touch on; lifting either finger, and then the
	// last one, queues no mouse event. The next first touch acts as a mouse again.
	void Window::queueTouchEvent(const MouseInputEvent::Type& type, const mvec2& position, int index)
	{
		int oldCount = this->touches.size();
		if (type == MouseType::Down)
		{
			// An index already in the list is a repeated Down and is ignored. A new touch goes to
			// the end of the list, whatever higher index was given.
			if (index < oldCount)
			{
				return;
			}
			this->touches.add(position);
		}
		else if (type == MouseType::Up || type == MouseType::Move || type == MouseType::Cancel)
		{
			// An unknown index would reach outside the list.
			if (index < 0 || index >= oldCount)
			{
				return;
			}
			if (type == MouseType::Move)
			{
				this->touches[index] = position;
			}
			else
			{
				// Later touches move down by one, so the caller's indices must follow.
				this->touches.removeAt(index);
			}
			if (type == MouseType::Cancel)
			{
				// A cancel only withdraws the point; nothing is queued for it.
				if (this->touches.size() == 0)
				{
					this->multiTouchActive = false;
				}
				return;
			}
		}
		if (!this->multiTouchActive)
		{
			if (this->touches.size() <= 1)
			{
				this->queueMouseEvent(type, position, Key::MouseL);
			}
			else
			{
				if (oldCount == 1)
				{
					// The second finger withdraws the press of the first.
					this->queueMouseEvent(MouseType::Cancel, position, Key::MouseL);
				}
				this->multiTouchActive = true;
			}
		}
		else
		{
			// Stays on until every finger is lifted, so the finger that remains of two does not
			// turn into a mouse halfway through.
			this->multiTouchActive = (this->touches.size() > 0);
		}
		// At most one snapshot, the newest, waits at a time.
		this->touchEvents.clear();
		// Lifting the last finger stores an empty list, which tells the delegate that no touch is
		// left.
		this->touchEvents.add(this->touches);
	}

	void Window::setInputMode(const InputMode& value)
	{
		// A mode without a translation stands for itself. The comparison uses the translated mode:
		// with A mapped to B, asking for A while in B changes nothing.
		InputMode mode = this->inputModeTranslations.tryGet(value, value);
		if (mode == this->inputMode)
		{
			return;
		}
		this->_applyInputMode(mode, "Changing Input Mode to: ");
	}

	void Window::setInputModeTranslations(const dmap<InputMode, InputMode>& value)
	{
		this->inputModeTranslations = value;
		// Looks up the current mode in the new table, one step only: with A to B and B to C, a
		// window in A goes to B.
		auto entry = this->inputModeTranslations.find(this->inputMode);
		if (entry != this->inputModeTranslations.end())
		{
			// Applied even when it maps the mode onto itself.
			this->_applyInputMode(entry->second, "Forcing Input Mode to: ");
		}
	}

	// Mode and cursor are both set before the delegate is told. Leaving controller mode does not
	// restore the cursor; the next Down, Up or Move record in checkEvents does.
	void Window::_applyInputMode(const InputMode& mode, const dstr& logPrefix)
	{
		this->inputMode = mode;
		dlog::write(logTag, logPrefix + mode.getName());
		if (mode == InputMode::Controller)
		{
			this->cursorPosition = controllerCursorPosition;
		}
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onInputModeChanged(mode);
		}
	}
} // namespace vessa
