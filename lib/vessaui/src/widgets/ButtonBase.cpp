/*
 * Tracks whether a button-like object is hovered or pushed, and turns mouse keys and controller
 * buttons into events. _updateHover works out the hover state afresh before a press or release is
 * judged, so the handlers act on the current cursor or focus and not on the last frame. A press
 * sets pushed, and a release is a click if pushed and hovered both still hold. The _press
 * functions wrap these handlers and add the events and the item selection.
 */
#include "vessaui/ButtonBase.h"

#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	// The cached object pointer is not copied, because it points to the source itself. _getObject
	// finds the copy's own on first use.
	ButtonBase::ButtonBase(const ButtonBase& other)
	    : hoverColor(other.hoverColor), pushedColor(other.pushedColor), disabledColor(other.disabledColor), hovered(other.hovered),
	      pushed(other.pushed), hoverColorSet(other.hoverColorSet), pushedColorSet(other.pushedColorSet),
	      disabledColorSet(other.disabledColorSet), object(nullptr)
	{
	}

	// The cast waits for the first use because dynamic_cast gives null while the ButtonBase
	// constructor runs, when the derived object does not exist yet.
	Object* ButtonBase::_getObject()
	{
		if (this->object == nullptr)
		{
			this->object = dynamic_cast<Object*>(this);
		}
		return this->object;
	}

	dstr ButtonBase::getProperty(const dstr& name)
	{
		if (name == "hover_color")
		{
			return this->hoverColor.hex();
		}
		if (name == "pushed_color")
		{
			return this->pushedColor.hex();
		}
		if (name == "disabled_color")
		{
			return this->disabledColor.hex();
		}
		return "";
	}

	bool ButtonBase::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "hover_color")
		{
			this->hoverColor = vessa::Color(value);
			this->hoverColorSet = true;
		}
		else if (name == "pushed_color")
		{
			this->pushedColor = vessa::Color(value);
			this->pushedColorSet = true;
		}
		else if (name == "disabled_color")
		{
			this->disabledColor = vessa::Color(value);
			this->disabledColorSet = true;
		}
		else
		{
			return false;
		}
		return true;
	}

	void ButtonBase::update(float)
	{
		this->_updateHover();
	}

	void ButtonBase::_updateHover()
	{
		bool wasHovered = this->hovered;
		Object* self = this->_getObject();
		// Being disabled, directly or through a parent, also drops the pushed state, so a release
		// after the object was disabled in mid-press is no click.
		if (self == nullptr || !self->isEnabled() || (self->getParent() != nullptr && !self->getParent()->isDerivedEnabled()))
		{
			this->hovered = false;
			this->pushed = false;
		}
		else
		{
			this->hovered = (this->_findHoverObject() == self);
		}
		// Events are raised on a change only, so several calls in one frame do not repeat them.
		if (this->hovered != wasHovered)
		{
			this->triggerEvent(this->hovered ? "HoverStarted" : "HoverFinished", (void*)nullptr);
		}
	}

	Object* ButtonBase::_findHoverObject()
	{
		Object* self = this->_getObject();
		Dataset* dataset = this->getDataset();
		if (dataset != nullptr)
		{
			int focusIndex = this->getFocusIndex();
			// Focus goes before the cursor: if the focused object is usable and shares this focus
			// index, this object counts as hovered wherever the cursor is. A negative index skips
			// this.
			if (focusIndex >= 0)
			{
				Object* focused = dataset->getFocusedObject();
				if (focused != nullptr && focused->isEnabled() && focused->isVisible() && focused->getAlpha() > 0 &&
				    focused->getFocusIndex() == focusIndex)
				{
					return self;
				}
			}
			Object* root = dataset->getRoot();
			if (root != nullptr)
			{
				return root->getChildUnderCursor();
			}
		}
		Object* parent = this->getParent();
		if (parent != nullptr)
		{
			while (parent->getParent() != nullptr)
			{
				parent = parent->getParent();
			}
			return parent->getChildUnderCursor();
		}
		return (this->isCursorInside() ? self : nullptr);
	}

	bool ButtonBase::_mouseDown(const vessa::Key& keyCode)
	{
		if (getAllowedMouseKeys().has(keyCode))
		{
			this->_updateHover();
			if (this->hovered)
			{
				this->pushed = true;
				return true;
			}
		}
		return false;
	}

	bool ButtonBase::_mouseUp(const vessa::Key& keyCode)
	{
		if (!getAllowedMouseKeys().has(keyCode))
		{
			return false;
		}
		this->_updateHover();
		// The click has to be judged before pushed is cleared. Pressing inside and releasing
		// outside leaves pushed true but hovered false, so the result is false.
		bool result = (this->pushed && this->hovered);
		this->pushed = false;
		return result;
	}

	void ButtonBase::_mouseCancel(const vessa::Key&)
	{
		this->pushed = false;
		this->_updateHover();
	}

	bool ButtonBase::_mouseMove()
	{
		this->_updateHover();
		return false;
	}

	bool ButtonBase::_buttonDown(const vessa::Button& buttonCode)
	{
		if (getAllowedControllerButtons().has(buttonCode))
		{
			this->_updateHover();
			if (this->hovered)
			{
				this->pushed = true;
				return true;
			}
		}
		return false;
	}

	bool ButtonBase::_buttonUp(const vessa::Button& buttonCode)
	{
		if (!getAllowedControllerButtons().has(buttonCode))
		{
			return false;
		}
		this->_updateHover();
		bool result = (this->pushed && this->hovered);
		this->pushed = false;
		return result;
	}

	bool ButtonBase::_checkHover()
	{
		return (this->_findHoverObject() != nullptr);
	}

	bool ButtonBase::_pressMouseDown(const vessa::Key& keyCode)
	{
		if (ButtonBase::_mouseDown(keyCode))
		{
			this->triggerEvent("MouseDown", keyCode);
			return true;
		}
		return false;
	}

	bool ButtonBase::_pressMouseUp(const vessa::Key& keyCode)
	{
		// The click is settled before MouseUp is raised, so a handler of that event cannot change
		// it. A click returns true whatever the event handlers return.
		bool click = ButtonBase::_mouseUp(keyCode);
		bool handled = false;
		if (this->hovered)
		{
			handled = this->triggerEvent("MouseUp", keyCode);
		}
		if (click)
		{
			this->_selectItem();
			this->triggerEvent("Click", keyCode);
			return true;
		}
		return handled;
	}

	bool ButtonBase::_pressButtonDown(const vessa::Button& buttonCode)
	{
		if (ButtonBase::_buttonDown(buttonCode))
		{
			this->triggerEvent("ButtonDown", buttonCode, "");
			return true;
		}
		return false;
	}

	bool ButtonBase::_pressButtonUp(const vessa::Button& buttonCode)
	{
		bool click = ButtonBase::_buttonUp(buttonCode);
		bool handled = false;
		if (this->hovered)
		{
			handled = this->triggerEvent("ButtonUp", buttonCode, "");
		}
		if (click)
		{
			this->_selectItem();
			this->triggerEvent("ButtonTrigger", buttonCode, "");
			return true;
		}
		return handled;
	}
} // namespace vessaui
