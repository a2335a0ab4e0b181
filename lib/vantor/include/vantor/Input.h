#pragma once

#include <array>
#include <cstdint>

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/InputDelegate.h"
#include "vessa/Key.h"

namespace vantor
{
	// The input recorder: the window's keyboard, mouse and touch delegate. Each event is recorded and
	// passed on to the scene manager's dispatchers; once per frame update turns the records into
	// actions that contexts, transitions and scripts query. Main thread only.
	class Input : public vessa::InputDelegate, public bindra::Class
	{
	public:
		// What happened to a key, a button or the pointer since the last update.
		class State : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(State);

		public:
			static const State Active;
			static const State Inactive;
			static const State Activated;
			static const State Deactivated;
		};

		// What a key, a button or the pointer does in the current frame.
		class Action : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(Action);

		public:
			static const Action Idle;
			static const Action Trigger;
			static const Action FrameTrigger;
			static const Action Press;
			static const Action Release;
		};

		// Codes 0 to 255 have table entries; events and queries with other codes are ignored and
		// answer Idle and 0 (the platform defines a few keys above 255).
		static constexpr int TableSize = 256;
		// The state name getCurrentState answers for an empty stack.
		static const dstr DefaultState;

		Input();
		~Input() override;
		Input(const Input&) = delete;
		Input& operator=(const Input&) = delete;

		dstr getLuaClassName() const override { return "vantor.Input"; }
		dstr getLuaMetatableName() const override { return "vantor.Input.__class_metatable"; }

		// Shrink of the move vector per second while the pointer is idle.
		float dampeningFactor = 30.0f;
		// Longest move vector kept once the pointer is idle.
		float maxMoveVector = 50.0f;
		// Stick axis magnitudes below these read as 0.
		float leftStickDeadZone = 10000.0f;
		float rightStickDeadZone = 10000.0f;

		void onMouseDown(const vessa::Key& keyCode) override;
		void onMouseUp(const vessa::Key& keyCode) override;
		void onMouseCancel(const vessa::Key& keyCode) override;
		void onMouseMove() override;
		void onMouseScroll(float x, float y) override;
		void onKeyDown(const vessa::Key& keyCode) override;
		void onKeyUp(const vessa::Key& keyCode) override;
		void onChar(uint32_t charCode) override;
		void onTouch(const darray<mvec2>& touches) override;
		// Controller operations: only controller 0 is recorded and passed on.
		void onButtonDown(int controllerIndex, const vessa::Button& buttonCode) override;
		void onButtonUp(int controllerIndex, const vessa::Button& buttonCode) override;
		// Stick axes become presses of their button codes outside the dead zone.
		void onControllerAxisChange(int controllerIndex, const vessa::Button& buttonCode, float axisValue) override;

		bool isKeyTriggered(const vessa::Key& key) const;
		bool isKeyPressed(const vessa::Key& key) const;
		bool isKeyReleased(const vessa::Key& key) const;
		// Press-and-release pairs completed before the last update.
		int getKeyActivateCount(const vessa::Key& key) const;
		bool isMouseTriggered() const;
		bool isMousePressed() const;
		bool isMouseReleased() const;
		// The pointer's action, which must also be the registered mouse key's.
		bool isMouseTriggered(const vessa::Key& key) const;
		bool isMousePressed(const vessa::Key& key) const;
		bool isMouseReleased(const vessa::Key& key) const;
		int getMouseActivateCount() const { return mouseActivateCount; }
		// The smaller of the pointer's and the key's count.
		int getMouseActivateCount(const vessa::Key& key) const;
		bool isButtonTriggered(const vessa::Button& button) const;
		bool isButtonPressed(const vessa::Button& button) const;
		bool isButtonReleased(const vessa::Button& button) const;

		State getKeyState(const vessa::Key& key) const;
		Action getKeyAction(const vessa::Key& key) const;
		State getMouseState() const { return mouseState; }
		Action getMouseAction() const { return mouseAction; }
		State getButtonState(const vessa::Button& button) const;
		Action getButtonAction(const vessa::Button& button) const;

		const darray<vessa::Key>& getKeys() const { return keys; }
		const darray<vessa::Button>& getButtons() const { return buttons; }
		darray<vessa::Key> getConfirmKeys() const { return confirmKeys; }
		darray<vessa::Key> getCancelKeys() const { return cancelKeys; }
		mvec2 getMoveVector() const { return moveVector; }
		void setMoveVector(const mvec2& value) { moveVector = value; }
		mvec2 getPointerPosition() const { return pointerPosition; }
		darray<mvec2> getMouseDownPositions() const { return mouseDownPositions; }
		darray<mvec2> getMouseUpPositions() const { return mouseUpPositions; }
		// The top of the state stack, else DefaultState.
		dstr getCurrentState() const;
		const darray<dstr>& getStates() const { return states; }

		// A key registered twice keeps its first place.
		void registerKey(const vessa::Key& key);
		// Only the scene manager's frame calls it, once per frame, after the time step is known.
		void update();
		// Forgets keys, buttons, pointer and positions; leaves the move vector, the lists and the states.
		void resetInput();
		void resetMoveVector();
		void addState(const dstr& name);
		// The popped name, or DefaultState (popping nothing) for an empty stack.
		dstr removeState();
		void resetState();

	protected:
		template <class T> using Table = std::array<T, TableSize>;

		darray<vessa::Key> keys;
		darray<vessa::Button> buttons;
		darray<vessa::Key> confirmKeys;
		darray<vessa::Key> cancelKeys;
		darray<dstr> states;
		State mouseState = State::Inactive;
		Action mouseAction = Action::Idle;
		int mouseActivateCount = 0;
		int mouseActivateCountPending = 0;
		darray<mvec2> mouseDownPositions;
		darray<mvec2> mouseDownPositionsPending;
		darray<mvec2> mouseUpPositions;
		darray<mvec2> mouseUpPositionsPending;
		Table<State> keyStates;
		Table<Action> keyActions;
		Table<int> keyActivateCounts;
		Table<int> keyActivateCountsPending;
		Table<State> buttonStates;
		Table<Action> buttonActions;
		Table<int> buttonActivateCounts;
		Table<int> buttonActivateCountsPending;
		mvec2 moveVector;
		mvec2 pendingMove;
		float axisLX = 0.0f;
		float axisLY = 0.0f;
		float axisRX = 0.0f;
		float axisRY = 0.0f;
		darray<Action> triggeredActions;
		darray<Action> pressedActions;
		darray<Action> releasedActions;
		// Drag anchor: the pointer at the last mouse-down or the last move while pressed.
		mvec2 pointerPosition;

		static bool _inTable(int code) { return (code >= 0 && code < TableSize); }
		// The action step of one entry.
		static void _advance(State& state, Action& action);
		// Down and up of a table entry; up counts a completed press when counted is set.
		static void _recordDown(State& state);
		static void _recordUp(State& state, int& pending, bool counted);
		void _updateMoveVector();
		// The transformed event position, also written into the UI cursor position.
		mvec2 _takePointer();
		// Runs one event operation; a framework exception ends in the fatal-error display.
		template <class F> void _guarded(F body);
	};
} // namespace vantor
