/*
 * Turns window events into input that stays stable for one frame. The event handlers record a
 * State, pending counts and positions as events arrive, then pass the event on to the scene
 * manager. update turns each State into an Action and publishes the pending values, and the
 * triggered, pressed and released queries read those Actions. update therefore has to run once per
 * frame before the queries, and it covers just the keys and buttons listed in keys and buttons.
 * The move vector and a stack of named states are kept alongside.
 */
#include "vantor/Input.h"

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "vantor/Global.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/vessaui.h"

namespace vantor
{
	// Activated means pressed since the last update, Deactivated pressed and released since then.
	// Active is a press that update has already seen.
	const Input::State Input::State::Active("Active");
	const Input::State Input::State::Inactive("Inactive");
	const Input::State Input::State::Activated("Activated");
	const Input::State Input::State::Deactivated("Deactivated");

	// Trigger is the first frame of a press, Press the frames after it, Release the frame in which
	// it ends. FrameTrigger is a whole press between two updates.
	const Input::Action Input::Action::Idle("Idle");
	const Input::Action Input::Action::Trigger("Trigger");
	const Input::Action Input::Action::FrameTrigger("FrameTrigger");
	const Input::Action Input::Action::Press("Press");
	const Input::Action Input::Action::Release("Release");

	const dstr Input::DefaultState = "Vantor:Default";

	Input::Input()
	{
		// FrameTrigger is in all three lists, so a click shorter than a frame reads as triggered,
		// pressed and released at once.
		triggeredActions = darray<Action>{Action::Trigger, Action::FrameTrigger};
		pressedActions = darray<Action>{Action::Trigger, Action::FrameTrigger, Action::Press};
		releasedActions = darray<Action>{Action::Release, Action::FrameTrigger};
		confirmKeys.add(vessa::Key::Return);
		cancelKeys.add(vessa::Key::Escape);
		resetInput();
		resetState();
	}

	Input::~Input() = default;

	// An exception from a handler body ends here and is shown, so the code that delivered the
	// event carries on. Without a Global to show it, it goes on to the caller.
	template <class F> void Input::_guarded(F body)
	{
		try
		{
			body();
		}
		catch (dorvik::_Exception& e)
		{
			if (global == nullptr)
			{
				throw;
			}
			global->showError(e);
		}
	}

	// Converts the window position to UI coordinates and moves the UI cursor first, so that
	// whatever the scene manager does with the event sees the new position.
	mvec2 Input::_takePointer()
	{
		mvec2 point = vessaui::transformWindowPoint(position);
		vessaui::setCursorPosition(point);
		return point;
	}

	void Input::_recordDown(State& state)
	{
		state = State::Activated;
	}

	// Activated here means that update has not seen the press yet, and Deactivated keeps that
	// press from getting lost. The count therefore holds presses that began and ended between two
	// updates: two quick taps give 2, a single longer hold gives 0.
	void Input::_recordUp(State& state, int& pending, bool counted)
	{
		if (state == State::Activated)
		{
			state = State::Deactivated;
			if (counted)
			{
				++pending;
			}
		}
		else
		{
			state = State::Inactive;
		}
	}

	void Input::onMouseDown(const vessa::Key& keyCode)
	{
		_guarded(
		    [&]
		    {
			    mvec2 point = _takePointer();
			    pointerPosition = point;
			    mouseDownPositionsPending.add(point);
			    // A new press starts a new drag, so earlier movement must not leak into it.
			    pendingMove = mvec2();
			    mouseState = State::Activated;
			    if (_inTable(keyCode.value))
			    {
				    _recordDown(keyStates[keyCode.value]);
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onMouseDown(keyCode);
			    }
		    });
	}

	void Input::onMouseUp(const vessa::Key& keyCode)
	{
		_guarded(
		    [&]
		    {
			    mouseUpPositionsPending.add(_takePointer());
			    _recordUp(mouseState, mouseActivateCountPending, true);
			    if (_inTable(keyCode.value))
			    {
				    // update resets the pending counts of listed keys only, so other keys must not
				    // be counted.
				    _recordUp(keyStates[keyCode.value], keyActivateCountsPending[keyCode.value], keys.has(keyCode));
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onMouseUp(keyCode);
			    }
		    });
	}

	void Input::onMouseCancel(const vessa::Key& keyCode)
	{
		_guarded(
		    [&]
		    {
			    _takePointer();
			    // A cancelled press that update has not seen yet leaves no Trigger. One it has
			    // seen still ends with Release.
			    mouseState = State::Inactive;
			    if (_inTable(keyCode.value))
			    {
				    keyStates[keyCode.value] = State::Inactive;
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onMouseCancel(keyCode);
			    }
		    });
	}

	void Input::onMouseMove()
	{
		_guarded(
		    [&]
		    {
			    mvec2 point = _takePointer();
			    // Until update has seen the press, pointerPosition stays at the point of the
			    // press, so no distance is lost: down at x 100, move to 104, update, then move to
			    // 110 adds 10.
			    if (pressedActions.has(mouseAction))
			    {
				    pendingMove += point - pointerPosition;
				    pointerPosition = point;
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onMouseMove();
			    }
		    });
	}

	void Input::onMouseScroll(float x, float y)
	{
		_guarded(
		    [&]
		    {
			    // A scroll carries no position: the one of the previous mouse event stands.
			    _takePointer();
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onMouseScroll(x, y);
			    }
		    });
	}

	void Input::onKeyDown(const vessa::Key& keyCode)
	{
		_guarded(
		    [&]
		    {
			    if (_inTable(keyCode.value))
			    {
				    _recordDown(keyStates[keyCode.value]);
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onKeyDown(keyCode);
			    }
		    });
	}

	void Input::onKeyUp(const vessa::Key& keyCode)
	{
		_guarded(
		    [&]
		    {
			    if (_inTable(keyCode.value))
			    {
				    _recordUp(keyStates[keyCode.value], keyActivateCountsPending[keyCode.value], keys.has(keyCode));
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onKeyUp(keyCode);
			    }
		    });
	}

	void Input::onChar(uint32_t charCode)
	{
		_guarded(
		    [&]
		    {
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onChar(charCode);
			    }
		    });
	}

	void Input::onTouch(const darray<mvec2>& touches)
	{
		_guarded(
		    [&]
		    {
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onTouch(touches);
			    }
		    });
	}

	void Input::onButtonDown(int controllerIndex, const vessa::Button& buttonCode)
	{
		if (controllerIndex != 0)
		{
			return;
		}
		_guarded(
		    [&]
		    {
			    if (_inTable(buttonCode.value))
			    {
				    _recordDown(buttonStates[buttonCode.value]);
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onButtonDown(buttonCode);
			    }
		    });
	}

	void Input::onButtonUp(int controllerIndex, const vessa::Button& buttonCode)
	{
		if (controllerIndex != 0)
		{
			return;
		}
		_guarded(
		    [&]
		    {
			    if (_inTable(buttonCode.value))
			    {
				    _recordUp(buttonStates[buttonCode.value], buttonActivateCountsPending[buttonCode.value], buttons.has(buttonCode));
			    }
			    if (sceneManager != nullptr)
			    {
				    sceneManager->onButtonUp(buttonCode);
			    }
		    });
	}

	void Input::onControllerAxisChange(int controllerIndex, const vessa::Button& buttonCode, float axisValue)
	{
		if (controllerIndex != 0)
		{
			return;
		}
		float* stored = nullptr;
		float deadZone = 0.0f;
		if (buttonCode == vessa::Button::AxisLX || buttonCode == vessa::Button::AxisLY)
		{
			stored = (buttonCode == vessa::Button::AxisLX ? &axisLX : &axisLY);
			deadZone = leftStickDeadZone;
		}
		else if (buttonCode == vessa::Button::AxisRX || buttonCode == vessa::Button::AxisRY)
		{
			stored = (buttonCode == vessa::Button::AxisRX ? &axisRX : &axisRY);
			deadZone = rightStickDeadZone;
		}
		if (stored == nullptr)
		{
			if (axisValue != 0.0f)
			{
				onButtonDown(0, buttonCode);
			}
			return;
		}
		// Values below the dead zone become 0 and the rest are kept unscaled. With a dead zone of
		// 0.25, 0.1 gives 0 and -0.6 stays -0.6.
		float value = ((axisValue < 0.0f ? -axisValue : axisValue) < deadZone ? 0.0f : axisValue);
		float previous = *stored;
		*stored = value;
		// A stick axis acts as a button that is down while its value is not 0. A swing from -0.8
		// straight to 0.8 sends neither down nor up.
		if (previous == 0.0f && value != 0.0f)
		{
			onButtonDown(0, buttonCode);
		}
		else if (previous != 0.0f && value == 0.0f)
		{
			onButtonUp(0, buttonCode);
		}
	}

	bool Input::isKeyTriggered(const vessa::Key& key) const
	{
		return triggeredActions.has(getKeyAction(key));
	}

	bool Input::isKeyPressed(const vessa::Key& key) const
	{
		return pressedActions.has(getKeyAction(key));
	}

	bool Input::isKeyReleased(const vessa::Key& key) const
	{
		return releasedActions.has(getKeyAction(key));
	}

	int Input::getKeyActivateCount(const vessa::Key& key) const
	{
		return (_inTable(key.value) ? keyActivateCounts[key.value] : 0);
	}

	bool Input::isMouseTriggered() const
	{
		return triggeredActions.has(mouseAction);
	}

	bool Input::isMousePressed() const
	{
		return pressedActions.has(mouseAction);
	}

	bool Input::isMouseReleased() const
	{
		return releasedActions.has(mouseAction);
	}

	// mouseAction is shared by all mouse buttons, so the comparison ties it to the action of this
	// one.
	bool Input::isMouseTriggered(const vessa::Key& key) const
	{
		return (mouseAction == getKeyAction(key) && triggeredActions.has(mouseAction));
	}

	bool Input::isMousePressed(const vessa::Key& key) const
	{
		return (mouseAction == getKeyAction(key) && pressedActions.has(mouseAction));
	}

	bool Input::isMouseReleased(const vessa::Key& key) const
	{
		return (mouseAction == getKeyAction(key) && releasedActions.has(mouseAction));
	}

	// The mouse count covers all buttons together. With 3 clicks in a frame, 2 of them from this
	// key, the result is 2.
	int Input::getMouseActivateCount(const vessa::Key& key) const
	{
		int count = getKeyActivateCount(key);
		return (mouseActivateCount < count ? mouseActivateCount : count);
	}

	bool Input::isButtonTriggered(const vessa::Button& button) const
	{
		return triggeredActions.has(getButtonAction(button));
	}

	bool Input::isButtonPressed(const vessa::Button& button) const
	{
		return pressedActions.has(getButtonAction(button));
	}

	bool Input::isButtonReleased(const vessa::Button& button) const
	{
		return releasedActions.has(getButtonAction(button));
	}

	Input::State Input::getKeyState(const vessa::Key& key) const
	{
		return (_inTable(key.value) ? keyStates[key.value] : State::Inactive);
	}

	Input::Action Input::getKeyAction(const vessa::Key& key) const
	{
		return (_inTable(key.value) ? keyActions[key.value] : Action::Idle);
	}

	Input::State Input::getButtonState(const vessa::Button& button) const
	{
		return (_inTable(button.value) ? buttonStates[button.value] : State::Inactive);
	}

	Input::Action Input::getButtonAction(const vessa::Button& button) const
	{
		return (_inTable(button.value) ? buttonActions[button.value] : Action::Idle);
	}

	dstr Input::getCurrentState() const
	{
		return (states.size() > 0 ? states[states.size() - 1] : DefaultState);
	}

	// update advances listed keys only, so a key has to be registered before its action can leave
	// Idle. Registering it twice changes nothing.
	void Input::registerKey(const vessa::Key& key)
	{
		keys.add(key);
		keys.removeDuplicates();
	}

	// For a key held over three updates the actions run Trigger, Press, Press, then Release and
	// Idle. held comes from the previous action, which is what tells the first frame of a press
	// from later ones.
	void Input::_advance(State& state, Action& action)
	{
		if (state == State::Activated)
		{
			state = State::Active;
		}
		bool held = (action == Action::Trigger || action == Action::Press);
		if (state == State::Active)
		{
			action = (held ? Action::Press : Action::Trigger);
		}
		else if (state == State::Deactivated)
		{
			action = Action::FrameTrigger;
			// Back to Inactive at once, so a FrameTrigger lasts one update and is followed by Idle
			// unless a new press arrives.
			state = State::Inactive;
		}
		else
		{
			action = (held ? Action::Release : Action::Idle);
		}
	}

	void Input::update()
	{
		_advance(mouseState, mouseAction);
		mouseActivateCount = mouseActivateCountPending;
		mouseActivateCountPending = 0;
		mouseDownPositions = mouseDownPositionsPending;
		mouseDownPositionsPending.clear();
		mouseUpPositions = mouseUpPositionsPending;
		mouseUpPositionsPending.clear();
		for (const vessa::Key& key : keys)
		{
			if (_inTable(key.value))
			{
				_advance(keyStates[key.value], keyActions[key.value]);
				keyActivateCounts[key.value] = keyActivateCountsPending[key.value];
				keyActivateCountsPending[key.value] = 0;
			}
		}
		for (const vessa::Button& button : buttons)
		{
			if (_inTable(button.value))
			{
				_advance(buttonStates[button.value], buttonActions[button.value]);
				buttonActivateCounts[button.value] = buttonActivateCountsPending[button.value];
				buttonActivateCountsPending[button.value] = 0;
			}
		}
		_updateMoveVector();
	}

	// The vector follows the pointer while the mouse is in use and fades once it is Idle. With
	// maxMoveVector 100, (300, 400) of length 500 is cut to (60, 80), and a shrink of 20 then
	// gives (48, 64).
	void Input::_updateMoveVector()
	{
		if (pendingMove != mvec2())
		{
			moveVector = pendingMove;
			pendingMove = mvec2();
		}
		// The zero check also keeps the divisions by length below from dividing by 0.
		if (mouseAction != Action::Idle || moveVector == mvec2())
		{
			return;
		}
		float length = moveVector.length();
		if (length > maxMoveVector)
		{
			moveVector *= maxMoveVector / length;
			length = maxMoveVector;
		}
		float shrink = (sceneManager != nullptr ? sceneManager->timeDelta : 0.0f) * dampeningFactor;
		if (length > shrink)
		{
			moveVector *= (length - shrink) / length;
		}
		else
		{
			moveVector = mvec2();
		}
	}

	// Clears recorded and published values alike, so a key still held reads as Idle until its next
	// down event. The move vector is left alone.
	void Input::resetInput()
	{
		mouseState = State::Inactive;
		mouseAction = Action::Idle;
		mouseActivateCount = 0;
		mouseActivateCountPending = 0;
		mouseDownPositions.clear();
		mouseDownPositionsPending.clear();
		mouseUpPositions.clear();
		mouseUpPositionsPending.clear();
		keyStates.fill(State::Inactive);
		keyActions.fill(Action::Idle);
		keyActivateCounts.fill(0);
		keyActivateCountsPending.fill(0);
		buttonStates.fill(State::Inactive);
		buttonActions.fill(Action::Idle);
		buttonActivateCounts.fill(0);
		buttonActivateCountsPending.fill(0);
	}

	void Input::resetMoveVector()
	{
		moveVector = mvec2();
		pendingMove = mvec2();
	}

	void Input::addState(const dstr& name)
	{
		states.add(name);
		dlog::debug(logTag, "New input context: " + name);
	}

	// On an empty stack this returns DefaultState, the same name getCurrentState reports then.
	dstr Input::removeState()
	{
		dstr removed = DefaultState;
		if (states.size() > 0)
		{
			removed = states.removeLast();
		}
		dlog::debug(logTag, "New input context: " + getCurrentState() + " (removing " + removed + ")");
		return removed;
	}

	void Input::resetState()
	{
		states.clear();
		dlog::debug(logTag, "Resetting input context.");
	}
} // namespace vantor
