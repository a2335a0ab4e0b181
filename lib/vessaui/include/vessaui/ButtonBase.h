#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Color.h"
#include "vessa/Key.h"
#include "vessaui/EventReceiver.h"

namespace vessaui
{
	class Dataset;
	class Object;

	// The state of a button: hovered (by the cursor or the keyboard focus), pushed, and three state
	// colours. A mixin: the including object class supplies its name, geometry, dataset and events,
	// and runs the press and release protocol from its own input handlers.
	class ButtonBase
	{
	public:
		ButtonBase() = default;
		// Every field but the remembered object; hovered and pushed are kept.
		ButtonBase(const ButtonBase& other);
		ButtonBase& operator=(const ButtonBase& other) = delete;
		virtual ~ButtonBase() = default;

		virtual ButtonBase* clone() const = 0;
		virtual dstr getName() const = 0;
		virtual bool isCursorInside() = 0;
		virtual int getFocusIndex() const = 0;
		virtual Object* getParent() const = 0;
		virtual Dataset* getDataset() const = 0;
		// The three state colours; empty for other names.
		virtual dstr getProperty(const dstr& name);
		// The three state colours; false for other names.
		virtual bool setProperty(const dstr& name, const dstr& value);
		virtual bool triggerEvent(const dstr& type, void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const dstr& string, void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Button& buttonCode, const dstr& string = "", void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const mvec2& position, const dstr& string = "",
		                          void* userData = nullptr) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode, const dstr& string) = 0;
		virtual bool triggerEvent(const dstr& type, const vessa::Key& keyCode) = 0;
		virtual void update(float timeDelta);

		bool isHovered() const { return this->hovered; }
		bool isPushed() const { return this->pushed; }
		vessa::Color getHoverColor() const { return this->hoverColor; }
		vessa::Color getPushedColor() const { return this->pushedColor; }
		vessa::Color getDisabledColor() const { return this->disabledColor; }

		// Hovered again from the hover object; a disabled object (or one under a disabled ancestor)
		// is neither hovered nor pushed. Triggers "HoverStarted" or "HoverFinished" on a change.
		void _updateHover();

	protected:
		vessa::Color hoverColor = vessa::Color::White;
		vessa::Color pushedColor = vessa::Color::White;
		vessa::Color disabledColor = vessa::Color::White;
		bool hovered = false;
		bool pushed = false;
		bool hoverColorSet = false;
		bool pushedColorSet = false;
		bool disabledColorSet = false;
		Object* object = nullptr;

		// The including object, found once.
		Object* _getObject();
		// The focused object when it shares this focus index, else the topmost object under the cursor.
		virtual Object* _findHoverObject();
		virtual bool _mouseDown(const vessa::Key& keyCode);
		virtual bool _mouseUp(const vessa::Key& keyCode);
		virtual void _mouseCancel(const vessa::Key& keyCode);
		virtual bool _mouseMove();
		virtual bool _buttonDown(const vessa::Button& buttonCode);
		virtual bool _buttonUp(const vessa::Button& buttonCode);
		// Presses as a pressable widget handles them: the button's own handling, then the object's events. An item
		// that a selection container lists (list item, grid cell, tree node) selects itself before its click or
		// trigger event; other buttons have nothing to select.
		virtual void _selectItem() {}
		bool _pressMouseDown(const vessa::Key& keyCode);
		bool _pressMouseUp(const vessa::Key& keyCode);
		bool _pressButtonDown(const vessa::Button& buttonCode);
		bool _pressButtonUp(const vessa::Button& buttonCode);
		virtual bool _checkHover();
	};
} // namespace vessaui

// An object class that mixes in ButtonBase answers the button base's questions with its own name, geometry,
// dataset and events: one line in the class body instead of eleven forwarders.
#define VESSAUI_BUTTON_BASE_FROM_OBJECT                                                                                                    \
	dstr getName() const override                                                                                                          \
	{                                                                                                                                      \
		return this->name;                                                                                                                 \
	}                                                                                                                                      \
	bool isCursorInside() override                                                                                                         \
	{                                                                                                                                      \
		return Object::isCursorInside();                                                                                                   \
	}                                                                                                                                      \
	int getFocusIndex() const override                                                                                                     \
	{                                                                                                                                      \
		return this->focusIndex;                                                                                                           \
	}                                                                                                                                      \
	Object* getParent() const override                                                                                                     \
	{                                                                                                                                      \
		return this->parent;                                                                                                               \
	}                                                                                                                                      \
	Dataset* getDataset() const override                                                                                                   \
	{                                                                                                                                      \
		return this->dataset;                                                                                                              \
	}                                                                                                                                      \
	VESSAUI_TRIGGER_EVENTS_FROM_RECEIVER

// The input handlers of a widget that is pressed like a button (image buttons, list items, grid cells, tree
// nodes), in its protected part: the object's and the button base's handlers meet here, and presses run the
// button base's press protocol (an item selects itself on a click or trigger).
#define VESSAUI_BUTTON_INPUT                                                                                                               \
	bool _mouseDown(const vessa::Key& keyCode) override                                                                                    \
	{                                                                                                                                      \
		return this->_pressMouseDown(keyCode);                                                                                             \
	}                                                                                                                                      \
	bool _mouseUp(const vessa::Key& keyCode) override                                                                                      \
	{                                                                                                                                      \
		return this->_pressMouseUp(keyCode);                                                                                               \
	}                                                                                                                                      \
	VESSAUI_BUTTON_INPUT_BUT_MOUSE_PRESSES

// The same but for a press and a release of the mouse, which the widget handles itself (an edit box places
// its caret).
#define VESSAUI_BUTTON_INPUT_BUT_MOUSE_PRESSES                                                                                             \
	void _mouseCancel(const vessa::Key& keyCode) override                                                                                  \
	{                                                                                                                                      \
		ButtonBase::_mouseCancel(keyCode);                                                                                                 \
	}                                                                                                                                      \
	bool _mouseMove() override                                                                                                             \
	{                                                                                                                                      \
		return ButtonBase::_mouseMove();                                                                                                   \
	}                                                                                                                                      \
	bool _buttonDown(const vessa::Button& buttonCode) override                                                                             \
	{                                                                                                                                      \
		return this->_pressButtonDown(buttonCode);                                                                                         \
	}                                                                                                                                      \
	bool _buttonUp(const vessa::Button& buttonCode) override                                                                               \
	{                                                                                                                                      \
		return this->_pressButtonUp(buttonCode);                                                                                           \
	}
