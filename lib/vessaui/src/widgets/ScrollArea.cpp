/*
 * Moves an area of children inside its parent by dragging, by wheel or from code, and lets a drag
 * coast to a stop. The scroll offset is the area's negated position, and _setOffsetAxis keeps it
 * within the parent's bounds. A press only marks the area as pushed; update begins the drag,
 * follows the cursor and measures the speed, and after the release works out the coasting from a
 * start offset, a time and that speed. Changes of the offset also refresh which direct children
 * are visible or awake, if those options are on.
 */
#include "vessaui/ScrollArea.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Util.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Event.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	float ScrollArea::defaultDragMaxSpeed = 0.0f;

	ScrollArea::ScrollArea(const dstr& name) : Object(name), ButtonBase()
	{
		this->clip = true;
		this->debugColor = vessa::Color(255, 255, 0, 32);
		this->dragMaxSpeed = defaultDragMaxSpeed;
	}

	// Takes over the settings alone; dragging, speed and the inertia values are not copied from
	// other.
	ScrollArea::ScrollArea(const ScrollArea& other)
	    : Object(other), ButtonBase(other), allowDrag(other.allowDrag), inertia(other.inertia), dragThreshold(other.dragThreshold),
	      dragMaxSpeed(other.dragMaxSpeed), swapScrollWheels(other.swapScrollWheels),
	      optimizeOobChildrenVisible(other.optimizeOobChildrenVisible), optimizeOobChildrenAwake(other.optimizeOobChildrenAwake)
	{
	}

	Object* ScrollArea::createInstance(const dstr& name)
	{
		return new ScrollArea(name);
	}

	namespace
	{
		using Row = detail::PropertyRow<ScrollArea>;

		// Text that doesn't start with a number gives 0, and anything after the number is ignored:
		// "12px" gives 12.
		float parseFloat(const dstr& value)
		{
			float result = 0.0f;
			return (sscanf(value.c_str(), "%f", &result) == 1 ? result : 0.0f);
		}

		const detail::PropertyTable<ScrollArea>& propertyTable()
		{
			using detail::boolText;
			using detail::textBool;
			static const detail::PropertyTable<ScrollArea> table = {
			    Row{"allow_drag", [](ScrollArea* s) { return boolText(s->isAllowDrag()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setAllowDrag(textBool(v));
				        return true;
			        }},
			    Row{"inertia", [](ScrollArea* s) { return dorvik::format("%f", s->getInertia()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setInertia(parseFloat(v));
				        return true;
			        }},
			    Row{"drag_threshold", [](ScrollArea* s) { return dorvik::format("%f", s->getDragThreshold()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setDragThreshold(parseFloat(v));
				        return true;
			        }},
			    Row{"drag_max_speed", [](ScrollArea* s) { return dorvik::format("%f", s->getDragMaxSpeed()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setDragMaxSpeed((float)v);
				        return true;
			        }},
			    Row{"swap_scroll_wheels", [](ScrollArea* s) { return boolText(s->isSwapScrollWheels()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setSwapScrollWheels(textBool(v));
				        return true;
			        }},
			    Row{"optimize_oob_children_visible", [](ScrollArea* s) { return boolText(s->isOptimizeOobChildrenVisible()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setOptimizeOobChildrenVisible(textBool(v));
				        return true;
			        }},
			    Row{"optimize_oob_children_awake", [](ScrollArea* s) { return boolText(s->isOptimizeOobChildrenAwake()); },
			        [](ScrollArea* s, const dstr& v)
			        {
				        s->setOptimizeOobChildrenAwake(textBool(v));
				        return true;
			        }},
			};
			return table;
		}
	} // namespace

	darray<PropertyDescription> ScrollArea::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    Object::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("allow_drag", Type::Bool),
		                                PropertyDescription("inertia", Type::Float),
		                                PropertyDescription("drag_threshold", Type::Float),
		                                PropertyDescription("drag_max_speed", Type::Float),
		                                PropertyDescription("swap_scroll_wheels", Type::Bool),
		                                PropertyDescription("optimize_oob_children_visible", Type::Bool),
		                                PropertyDescription("optimize_oob_children_awake", Type::Bool)};
		return all;
	}

	dstr ScrollArea::getProperty(const dstr& name)
	{
		const Row* row = propertyTable().find(name);
		if (row != nullptr)
		{
			return row->get(this);
		}
		dstr result = ButtonBase::getProperty(name);
		return (result != "" ? result : Object::getProperty(name));
	}

	bool ScrollArea::setProperty(const dstr& name, const dstr& value)
	{
		const Row* row = propertyTable().find(name);
		if (row != nullptr)
		{
			return row->set(this, value);
		}
		return (ButtonBase::setProperty(name, value) || Object::setProperty(name, value));
	}

	// Parent width 200 and area width 500 give a room of -300, so offsets from 0 to 300 are
	// possible. An area smaller than its parent is held at 0 by the min, which also keeps clamp's
	// lower bound from exceeding the upper one. Without a parent the value is taken as it is.
	void ScrollArea::_setOffsetAxis(bool horizontal, float value)
	{
		float position = -value;
		if (this->parent != nullptr)
		{
			float room = (horizontal ? this->parent->getWidth() - this->rect.w : this->parent->getHeight() - this->rect.h);
			position = std::clamp(position, std::min(room, 0.0f), 0.0f);
		}
		(horizontal ? this->rect.x : this->rect.y) = position;
	}

	void ScrollArea::setScrollOffset(const mvec2& value)
	{
		this->setScrollOffset(value.x, value.y);
	}

	// Each axis is followed by its own pass over the children, so they are first judged at the new
	// x with the old y.
	void ScrollArea::setScrollOffset(float x, float y)
	{
		this->_setOffsetAxis(true, x);
		this->_updateOobChildren();
		this->_setOffsetAxis(false, y);
		this->_updateOobChildren();
	}

	void ScrollArea::setScrollOffsetX(float value)
	{
		this->_setOffsetAxis(true, value);
		this->_updateOobChildren();
	}

	void ScrollArea::setScrollOffsetY(float value)
	{
		this->_setOffsetAxis(false, value);
		this->_updateOobChildren();
	}

	void ScrollArea::_snapScrollOffset()
	{
		mvec2 offset = this->getScrollOffset();
		this->setScrollOffset((float)dorvik::roundInt(offset.x), (float)dorvik::roundInt(offset.y));
	}

	bool ScrollArea::isScrollable() const
	{
		Container* container = dynamic_cast<Container*>(this->parent);
		return (container != nullptr && (this->rect.w > container->getWidth() || this->rect.h > container->getHeight()));
	}

	bool ScrollArea::isScrolling() const
	{
		return (!this->pushed && (this->speed.x != 0.0f || this->speed.y != 0.0f));
	}

	bool ScrollArea::_isScrollableArea(Object* object)
	{
		ScrollArea* area = dynamic_cast<ScrollArea*>(object);
		return (area != nullptr && area->isScrollable());
	}

	// Makes the present offset the new start of coasting, with no time elapsed. The scroll bars
	// come after that, so whatever they set is not overwritten here.
	void ScrollArea::_adjustDragSpeed()
	{
		this->inertiaStartOffset = this->getScrollOffset();
		this->inertiaTime = mvec2();
		Container* container = dynamic_cast<Container*>(this->parent);
		if (container != nullptr)
		{
			if (container->_getScrollBarH() != nullptr)
			{
				container->_getScrollBarH()->_adjustSpeedToGrid();
			}
			if (container->_getScrollBarV() != nullptr)
			{
				container->_getScrollBarV()->_adjustSpeedToGrid();
			}
		}
	}

	// Axis 0 means x, any other value y. The speed is left alone, so coasting under way goes on
	// from the new start.
	void ScrollArea::_setInertiaStart(int axis, float offset, float time)
	{
		(axis == 0 ? this->inertiaStartOffset.x : this->inertiaStartOffset.y) = offset;
		(axis == 0 ? this->inertiaTime.x : this->inertiaTime.y) = time;
	}

	// Writes the flags of the direct children on each pass, so with an option on, a value set
	// elsewhere doesn't last. Touching an edge counts as outside: in a parent 200 wide, a child
	// starting at 200 is out and one at 199 is in.
	void ScrollArea::_updateOobChildren()
	{
		if (this->parent == nullptr || (!this->optimizeOobChildrenVisible && !this->optimizeOobChildrenAwake))
		{
			return;
		}
		float pw = this->parent->getWidth();
		float ph = this->parent->getHeight();
		// A copy: waking a child may run code that changes the list.
		darray<Object*> children = this->childObjects;
		for (Object* child : children)
		{
			// With this area as the root the rectangle ends in the parent's space.
			mrect r = child->getBoundingRect(this);
			bool inside = (r.x < pw && r.x + r.w > 0.0f && r.y < ph && r.y + r.h > 0.0f);
			if (this->optimizeOobChildrenVisible)
			{
				child->setVisible(inside);
			}
			if (this->optimizeOobChildrenAwake)
			{
				// setAwake notifies "AwakeChanged" exactly when the flag changes.
				child->setAwake(inside);
			}
		}
	}

	void ScrollArea::notifyEvent(const dstr& type, EventArgs* args)
	{
		Object::notifyEvent(type, args);
		if (type == Event::AttachedToObject)
		{
			Container* container = dynamic_cast<Container*>(this->parent);
			if (container != nullptr)
			{
				container->setScrollArea(this);
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			// This relies on parent still being set when the event arrives. The comparison with
			// this leaves the container alone if another area has taken the place meanwhile.
			Container* container = dynamic_cast<Container*>(this->parent);
			if (container != nullptr && container->getScrollArea() == this)
			{
				container->setScrollArea(nullptr);
			}
		}
		else if (type == Event::Resized)
		{
			// A new size changes the allowed range; setting the offset again pulls it back inside.
			this->_snapScrollOffset();
			this->_updateOobChildren();
		}
	}

	bool ScrollArea::_acceptsRoutedInput() const
	{
		return (this->hitTest != HitTest::DisabledRecursive && this->_acceptsInput());
	}

	// During a drag the answer is the area or nothing, so children get no hover. Otherwise a child
	// that was hit stands for the area only while hoverIncludesChildren is set, and not if it is a
	// scrollable area or the hit of one nested in between.
	Object* ScrollArea::_findHoverObject()
	{
		if (this->dragging)
		{
			return (this->isCursorInside() ? this : nullptr);
		}
		Object* result = ButtonBase::_findHoverObject();
		if (!this->hoverIncludesChildren || result == nullptr || result == this || !this->isDescendant(result) || _isScrollableArea(result))
		{
			return result;
		}
		for (Object* object = result->getParent(); object != nullptr; object = object->getParent())
		{
			if (object == this)
			{
				return (this->isCursorInside() ? this : nullptr);
			}
			// A nested scrollable area owns what lies under the cursor inside it.
			if (_isScrollableArea(object) && object->getChildUnderCursor() == result)
			{
				return result;
			}
		}
		return result;
	}

	bool ScrollArea::onMouseDown(const vessa::Key& keyCode)
	{
		if (this->allowDrag && this->_acceptsRoutedInput())
		{
			// Lets a press on a child press the area too. The flag has to go back at once, as
			// later hover updates would otherwise report the area in place of the child.
			this->hoverIncludesChildren = true;
			bool pressed = ButtonBase::_mouseDown(keyCode);
			this->hoverIncludesChildren = false;
			if (pressed)
			{
				this->dragStartCursor = getCursorPosition();
			}
		}
		// Object gets the press as well, so a child under the cursor can react to it until a drag
		// begins and update cancels it.
		return Object::onMouseDown(keyCode);
	}

	bool ScrollArea::onMouseUp(const vessa::Key& keyCode)
	{
		if (this->allowDrag && this->_acceptsRoutedInput())
		{
			// Comes before _mouseUp so that _findHoverObject searches the children again instead
			// of answering for the drag.
			this->dragging = false;
			if (this->inertia <= 0.0f)
			{
				// Nothing coasts: a speed left over would count as scrolling and turn the next press into a drag.
				this->speed = mvec2();
			}
			this->_adjustDragSpeed();
			if (ButtonBase::_mouseUp(keyCode))
			{
				return true;
			}
		}
		return Object::onMouseUp(keyCode);
	}

	void ScrollArea::_mouseCancel(const vessa::Key&)
	{
		this->pushed = false;
		this->_updateHover();
	}

	// Refreshes the hover state alone; the drag itself advances in update, which reads the cursor
	// on its own.
	bool ScrollArea::_mouseMove()
	{
		if (this->allowDrag)
		{
			this->_updateHover();
		}
		return false;
	}

	bool ScrollArea::_buttonDown(const vessa::Button& buttonCode)
	{
		return ButtonBase::_buttonDown(buttonCode);
	}

	bool ScrollArea::_buttonUp(const vessa::Button& buttonCode)
	{
		return ButtonBase::_buttonUp(buttonCode);
	}

	bool ScrollArea::onMouseScroll(float x, float y)
	{
		if (this->_acceptsRoutedInput() && dynamic_cast<Container*>(this->parent) != nullptr)
		{
			this->hoverIncludesChildren = true;
			Object* hover = this->_findHoverObject();
			this->hoverIncludesChildren = false;
			// A nested scrollable area under the cursor is returned as itself, so the wheel goes
			// on through Object, with x and y not swapped by this area.
			if (hover == this)
			{
				float h = (this->swapScrollWheels ? y : x);
				float v = (this->swapScrollWheels ? x : y);
				Container* container = (Container*)this->parent;
				ScrollBar* bars[] = {container->_getScrollBarV(), container->_getScrollBarH()};
				bool scrolled = false;
				for (ScrollBar* bar : bars)
				{
					if (bar != nullptr)
					{
						bar->addScrollValue(bar->_calcScrollMove(h, v));
						scrolled = true;
					}
				}
				// Without scroll bars the children get the wheel, turned as the area turns it.
				return (scrolled || Object::onMouseScroll(h, v));
			}
		}
		return Object::onMouseScroll(x, y);
	}

	void ScrollArea::update(float timeDelta)
	{
		// Ahead of Object::update, so that it runs with flags that fit the present offset.
		this->_updateOobChildren();
		Object::update(timeDelta);
		if (this->allowDrag && this->parent != nullptr)
		{
			this->_updateHover();
			if (timeDelta > 0.0f)
			{
				mvec2 cursor = getCursorPosition();
				bool started = false;
				if (this->pushed && !this->dragging)
				{
					// A press while the area still coasts drags at once, without the threshold.
					// From rest one axis is enough: with a threshold of 16, a move of (10, -20)
					// starts the drag.
					bool resting = (this->speed.x == 0.0f && this->speed.y == 0.0f);
					bool near = (std::fabs(cursor.x - this->dragStartCursor.x) < this->dragThreshold &&
					             std::fabs(cursor.y - this->dragStartCursor.y) < this->dragThreshold);
					if (!(resting && near) && this->isScrollable())
					{
						this->dragging = true;
						started = true;
						// dragStartCursor stays at the press point, so the first step makes up for
						// the distance covered within the threshold.
						this->dragStartOffset = this->getScrollOffset();
						this->lastCursor = cursor;
						darray<Object*> children = this->childObjects;
						for (Object* child : children)
						{
							// Withdraws the press that onMouseDown passed on, so that no child
							// goes on handling it while the content moves.
							child->onMouseCancel(vessa::Key::None);
						}
					}
				}
				if (this->pushed && !started)
				{
					// Holding the area stops its coasting. The frame that begins a drag is left
					// out, as snapping could move the offset away from the dragStartOffset just
					// taken; during a drag the speed is measured anew below.
					this->speed = mvec2();
					this->_snapScrollOffset();
				}
				if (this->dragging)
				{
					if (vessa::window != nullptr && vessa::window->getInputMode() == vessa::InputMode::Touch && cursor != this->lastCursor)
					{
						// Fingers jitter: the content follows half of each move.
						cursor = this->lastCursor + (cursor - this->lastCursor) * 0.5f;
					}
					mvec2 scale = this->getDerivedScale();
					mvec2 moved = this->dragStartCursor - cursor;
					// Counted from the start of the drag, not from the last frame, so rounding
					// doesn't add up. With a start offset of 100 and scale 2, a cursor 30 left of
					// the press point gives 100 + 30 / 2 = 115.
					this->setScrollOffset(this->dragStartOffset.x + moved.x / scale.x, this->dragStartOffset.y + moved.y / scale.y);
					// Points with the cursor and so against the offset, which is why coasting
					// subtracts its distance.
					this->speed = (cursor - this->lastCursor) / timeDelta;
					float length = this->speed.length();
					if (this->dragMaxSpeed > 0.0f && length > 0.0f && length > this->dragMaxSpeed)
					{
						// One factor for both axes keeps the direction: (300, 400) with a limit of
						// 250 becomes (150, 200). A limit of 0 means none.
						this->speed *= this->dragMaxSpeed / length;
					}
					// On touch this is the halved move, so a finger that jumps 16 and then rests
					// is followed by steps of 8, 4, 2 and so on.
					this->lastCursor = cursor;
					this->_adjustDragSpeed();
				}
			}
		}
		if (this->dragging)
		{
			this->inertiaTime = mvec2();
			return;
		}
		if (this->inertia > 0.0f && !this->pushed && (this->speed.x != 0.0f || this->speed.y != 0.0f))
		{
			this->inertiaTime += mvec2(timeDelta, timeDelta);
			// inertia is a deceleration. Speed 400 and inertia 800 stop after 0.5; at time 0.25
			// the distance is 400 * 0.25 - 800 * 0.0625 / 2 = 75, and at the stop 100. It is
			// worked out from the start each time, so snapping doesn't build up. At the stop the
			// full distance moves into the start offset and the speed becomes 0.
			float a = this->inertia;
			float distance[2] = {0.0f, 0.0f};
			float* speeds[2] = {&this->speed.x, &this->speed.y};
			float* times[2] = {&this->inertiaTime.x, &this->inertiaTime.y};
			float* starts[2] = {&this->inertiaStartOffset.x, &this->inertiaStartOffset.y};
			for (int i = 0; i < 2; ++i)
			{
				float s = *speeds[i];
				float t = *times[i];
				if (s == 0.0f)
				{
					continue;
				}
				float stop = std::fabs(s) / a;
				if (stop > t)
				{
					distance[i] = s * t - _sgn(s) * a * t * t * 0.5f;
				}
				else
				{
					*starts[i] -= _sgn(s) * a * stop * stop * 0.5f;
					*speeds[i] = 0.0f;
					*times[i] = 0.0f;
				}
			}
			mvec2 old = this->getScrollOffset();
			this->setScrollOffset(this->inertiaStartOffset.x - distance[0], this->inertiaStartOffset.y - distance[1]);
			this->_snapScrollOffset();
			mvec2 now = this->getScrollOffset();
			// An axis whose snapped offset didn't change has reached a limit or is too slow to
			// move a whole unit in this frame, so its coasting ends here.
			if (now.x == old.x)
			{
				this->inertiaStartOffset.x = old.x;
				this->speed.x = 0.0f;
				this->inertiaTime.x = 0.0f;
			}
			if (now.y == old.y)
			{
				this->inertiaStartOffset.y = old.y;
				this->speed.y = 0.0f;
				this->inertiaTime.y = 0.0f;
			}
			return;
		}
		this->inertiaTime = mvec2();
	}
} // namespace vessaui
