/*
 * Routes input through a tree of objects and finds the object under a point. An event enters at a
 * root, goes to the children from last to first, and reaches an object's own handler only when no
 * child took it; a handler that returns true ends the walk, except for a cancel, which nothing can
 * take. The walks run over a copy of the child list, so a handler may add or remove entries
 * without upsetting the loop. The object found under the cursor is cached per object until a
 * pointer event or the next update drops it.
 */
#include <cmath>

#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		// Below this size on either axis a scale counts as zero.
		const float scaleTolerance = 0.0001f;

		// A pointer event hit-tests where it happens: what a motion found under the cursor is stale once the
		// pointer moved and pressed at once (a press with no motion before it, or both in one frame). Forgotten
		// only where the event enters the tree, so the subtree shares one fresh look.
		bool pointerEntersAt(const Object* object)
		{
			// A dataset's root counts as an entry even when it hangs under a parent of its own.
			const Dataset* dataset = object->getDataset();
			return (object->getParent() == nullptr || (dataset != nullptr && dataset->getRoot() == object));
		}

		// Left and top edges inside, right and bottom outside.
		bool contains(const mrect& rect, const mvec2& point)
		{
			return (rect.x <= point.x && point.x < rect.x + rect.w && rect.y <= point.y && point.y < rect.y + rect.h);
		}
	} // namespace

	bool Object::isCursorInside()
	{
		return this->isPointInside(getCursorPosition());
	}

	void Object::clearChildUnderCursor()
	{
		this->childUnderCursor = nullptr;
		this->childUnderCursorValid = false;
	}

	void Object::_clearChildUnderCursorBelow()
	{
		this->clearChildUnderCursor();
		for (Object* child : this->childObjects)
		{
			child->_clearChildUnderCursorBelow();
		}
	}

	bool Object::isPointInside(const mvec2& point)
	{
		// A collapsed object covers no area, so nothing can hit it. The absolute value lets
		// mirrored objects with a negative scale through.
		if (std::fabs(this->scaleFactor.x) < scaleTolerance || std::fabs(this->scaleFactor.y) < scaleTolerance)
		{
			return false;
		}
		// Each clipping object on the way up, this one included, confines the point to its
		// parent's bounds. The loop ends at the topmost object, which has no parent to be clipped
		// by.
		for (const Object* object = this; object->parent != nullptr; object = object->parent)
		{
			if (object->clip && !contains(object->parent->getBoundingRect(nullptr), point))
			{
				return false;
			}
		}
		// A custom test replaces only the rectangle check: scale and clipping have been applied
		// already, and it receives the point before any conversion to local space.
		if (this->customHitTestFunction != nullptr)
		{
			return this->customHitTestFunction(this, point);
		}
		mvec2 local = this->transformToLocalSpace(point, nullptr);
		return (0.0f <= local.x && local.x < this->rect.w && 0.0f <= local.y && local.y < this->rect.h);
	}

	Object* Object::getChildUnderPoint(const mvec2& point)
	{
		// Any of these hides the whole subtree from hit tests. The enabled flag is not consulted,
		// so a disabled object can still be found.
		if (!this->visible || this->color.a == 0 || this->hitTest == HitTest::DisabledRecursive)
		{
			return nullptr;
		}
		// The last child is asked first, as in the event walks. This object's own bounds are not
		// tested beforehand, so a child reaching outside them is still found.
		for (int i = this->childObjects.size() - 1; i >= 0; --i)
		{
			Object* result = this->childObjects[i]->getChildUnderPoint(point);
			if (result != nullptr)
			{
				return result;
			}
		}
		if (this->hitTest == HitTest::Enabled && this->isPointInside(point))
		{
			return this;
		}
		return nullptr;
	}

	Object* Object::getChildUnderCursor()
	{
		// The flag is separate from the pointer because null is a valid answer: "nothing under the
		// cursor" is cached too.
		if (!this->childUnderCursorValid)
		{
			this->childUnderCursor = this->getChildUnderPoint(getCursorPosition());
			this->childUnderCursorValid = true;
		}
		return this->childUnderCursor;
	}

	bool Object::_acceptsInput() const
	{
		// Visibility and alpha are checked on this object alone; in a routed walk, an ancestor
		// failing them has already stopped the event.
		return (this->visible && this->color.a > 0 && this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
	}

	// Every routed input but the presses and the cancel: topmost child first, then the object's own handler.
#define VESSAUI_ROUTE(call, ownCall)                                                                                                       \
	if (!this->_acceptsInput())                                                                                                            \
	{                                                                                                                                      \
		return false;                                                                                                                      \
	}                                                                                                                                      \
	darray<Object*> children = this->childObjects;                                                                                         \
	for (int i = children.size() - 1; i >= 0; --i)                                                                                         \
	{                                                                                                                                      \
		if (children[i]->call)                                                                                                             \
		{                                                                                                                                  \
			return true;                                                                                                                   \
		}                                                                                                                                  \
	}                                                                                                                                      \
	return this->ownCall

	bool Object::onMouseDown(const vessa::Key& keyCode)
	{
		if (pointerEntersAt(this))
		{
			this->_clearChildUnderCursorBelow();
		}
		if (!this->_acceptsInput() || this->hitTest == HitTest::DisabledRecursive)
		{
			return false;
		}
		// Focus is dropped before the children see the press, so a child that takes focus in its
		// handler keeps it. An object with hit testing merely disabled leaves focus alone but
		// still passes the press on.
		if (this->hitTest == HitTest::Enabled && this->dataset != nullptr)
		{
			this->dataset->removeFocus();
		}
		darray<Object*> children = this->childObjects;
		for (int i = children.size() - 1; i >= 0; --i)
		{
			if (children[i]->onMouseDown(keyCode))
			{
				return true;
			}
		}
		return this->_mouseDown(keyCode);
	}

	bool Object::onMouseUp(const vessa::Key& keyCode)
	{
		if (pointerEntersAt(this))
		{
			this->_clearChildUnderCursorBelow();
		}
		if (!this->_acceptsInput() || this->hitTest == HitTest::DisabledRecursive)
		{
			return false;
		}
		darray<Object*> children = this->childObjects;
		// Children that turned the release down are remembered. With children A, B, C, if C
		// refuses and B takes it, this object and then C are cancelled, so neither goes on waiting
		// for a release that went elsewhere.
		darray<Object*> refused;
		for (int i = children.size() - 1; i >= 0; --i)
		{
			if (children[i]->onMouseUp(keyCode))
			{
				this->_mouseCancel(keyCode);
				for (Object* child : refused)
				{
					child->onMouseCancel(keyCode);
				}
				return true;
			}
			refused.add(children[i]);
		}
		return this->_mouseUp(keyCode);
	}

	bool Object::onMouseCancel(const vessa::Key& keyCode)
	{
		if (pointerEntersAt(this))
		{
			this->_clearChildUnderCursorBelow();
		}
		// No acceptance check comes first: an object hidden or disabled since the press must still
		// be able to drop its pressed state.
		this->_mouseCancel(keyCode);
		darray<Object*> children = this->childObjects;
		for (int i = children.size() - 1; i >= 0; --i)
		{
			children[i]->onMouseCancel(keyCode);
		}
		return false;
	}

	bool Object::onMouseMove()
	{
		if (pointerEntersAt(this))
		{
			this->_clearChildUnderCursorBelow();
		}
		// The macro declares locals and ends in a return, so it has to be the last statement of
		// the method.
		VESSAUI_ROUTE(onMouseMove(), _mouseMove());
	}

	bool Object::onMouseScroll(float x, float y)
	{
		VESSAUI_ROUTE(onMouseScroll(x, y), _mouseScroll(x, y));
	}

	bool Object::onKeyDown(const vessa::Key& keyCode)
	{
		VESSAUI_ROUTE(onKeyDown(keyCode), _keyDown(keyCode));
	}

	bool Object::onKeyUp(const vessa::Key& keyCode)
	{
		VESSAUI_ROUTE(onKeyUp(keyCode), _keyUp(keyCode));
	}

	bool Object::onChar(unsigned int charCode)
	{
		VESSAUI_ROUTE(onChar(charCode), _char(charCode));
	}

	bool Object::onTouch(const darray<mvec2>& touches)
	{
		VESSAUI_ROUTE(onTouch(touches), _touch(touches));
	}

	bool Object::onButtonDown(const vessa::Button& buttonCode)
	{
		VESSAUI_ROUTE(onButtonDown(buttonCode), _buttonDown(buttonCode));
	}

	bool Object::onButtonUp(const vessa::Button& buttonCode)
	{
		VESSAUI_ROUTE(onButtonUp(buttonCode), _buttonUp(buttonCode));
	}

#undef VESSAUI_ROUTE

	// The default handlers refuse, which sends the event back to the parent's loop and on to the
	// next sibling below.
	bool Object::_mouseDown(const vessa::Key&)
	{
		return false;
	}

	bool Object::_mouseUp(const vessa::Key&)
	{
		return false;
	}

	void Object::_mouseCancel(const vessa::Key&) {}

	bool Object::_mouseMove()
	{
		return false;
	}

	bool Object::_mouseScroll(float, float)
	{
		return false;
	}

	bool Object::_keyDown(const vessa::Key&)
	{
		return false;
	}

	bool Object::_keyUp(const vessa::Key&)
	{
		return false;
	}

	bool Object::_char(unsigned int)
	{
		return false;
	}

	bool Object::_touch(const darray<mvec2>&)
	{
		return false;
	}

	bool Object::_buttonDown(const vessa::Button&)
	{
		return false;
	}

	bool Object::_buttonUp(const vessa::Button&)
	{
		return false;
	}

	void Object::update(float timeDelta)
	{
		if (this->childUnderCursorValid)
		{
			this->clearChildUnderCursor();
		}
		BaseObject::update(timeDelta);
		// An animator's step may add to the live list, so the loop runs over a copy; newcomers get
		// their first step in a later update.
		darray<Animator*> animators = this->dynamicAnimators;
		for (Animator* animator : animators)
		{
			_updateIfAwake(animator, timeDelta);
		}
		// Read again: animators added during the step are kept or dropped like the others.
		darray<Animator*> current = this->dynamicAnimators;
		// The list is rebuilt in its old order. Disabled and expired animators are deleted here,
		// so a pointer to a dynamic animator must not be kept beyond its run.
		this->dynamicAnimators.clear();
		for (Animator* animator : current)
		{
			if (animator->isEnabled() && !animator->isExpired())
			{
				this->dynamicAnimators.add(animator);
			}
			else
			{
				delete animator;
			}
		}
	}
} // namespace vessaui
