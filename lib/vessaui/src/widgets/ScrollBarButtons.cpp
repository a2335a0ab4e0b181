/*
 * Connects the four scroll bar buttons to the ScrollBar that is their parent. Each button binds
 * its mouse events to a free function, which finds the bar through the event's receiver and asks
 * it to step, page or start and end a drag. When a button is attached or detached, it also tells
 * the bar whether it serves as the custom button of its role. The buttons keep no scroll state of
 * their own: offsets, speed and grid handling stay with the bar and its area.
 */
#include "vessaui/ScrollBarButtons.h"

#include <cmath>

#include "vessaui/Event.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		// Gives null unless the receiver is an Object whose direct parent is a ScrollBar. A
		// non-null bar therefore also means the receiver cast succeeds, which grab and page rely
		// on when they use it unchecked.
		ScrollBar* barOf(EventArgs* args)
		{
			Object* button = dynamic_cast<Object*>(args->receiver);
			return (button != nullptr ? dynamic_cast<ScrollBar*>(button->getParent()) : nullptr);
		}

		// Registers or unregisters the button as the bar's custom button of its role, and shows the
		// skinned button of that role only while there is no custom one.
		template <class T>
		void attach(T* button, const dstr& type, T* (ScrollBar::*getSkin)() const, T* (ScrollBar::*getCustom)() const,
		            void (ScrollBar::*setCustom)(T*))
		{
			T* selected = nullptr;
			if (type == Event::AttachedToObject)
			{
				selected = button;
			}
			else if (type != Event::DetachedFromObject)
			{
				return;
			}
			ScrollBar* bar = dynamic_cast<ScrollBar*>(button->getParent());
			if (bar == nullptr)
			{
				return;
			}
			// A skinned button must not register as custom. It is recognised by the pointer that
			// ScrollBar::_applySkin stores before it registers the child.
			if ((bar->*getSkin)() != button)
			{
				(bar->*setCustom)(selected);
			}
			// This runs after the custom pointer has changed, so the visibility follows the new
			// state.
			T* skinned = (bar->*getSkin)();
			if (skinned != nullptr)
			{
				skinned->setVisible((bar->*getCustom)() == nullptr);
			}
		}

		// Stores how far into the slider the cursor took hold, measured in the background's space
		// as ScrollBar::_mouseMove needs it. With the slider at 95, the background at 20 and the
		// cursor at 105, the point becomes 105 - 95 + 20 = 30, which is 10 into the background.
		void grab(EventArgs* args)
		{
			ScrollBar* bar = barOf(args);
			Object* slider = dynamic_cast<Object*>(args->receiver);
			if (bar == nullptr || bar->getBackground() == nullptr)
			{
				return;
			}
			Object* background = bar->getBackground();
			mvec2 point = slider->transformToLocalSpace(getCursorPosition());
			point = slider->getDerivedPoint(point, bar);
			point = point - slider->getPosition() + background->getPosition();
			bar->setGrabOffset(background->transformToLocalSpace(point, bar));
		}

		// The inertia start has to be refreshed first, because the drag has moved the area and
		// _adjustSpeedToGrid measures from that start.
		void release(EventArgs* args)
		{
			ScrollBar* bar = barOf(args);
			if (bar != nullptr)
			{
				bar->_resetInertiaStart();
				bar->_adjustSpeedToGrid();
			}
		}

		void step(EventArgs* args, float sign)
		{
			ScrollBar* bar = barOf(args);
			if (bar != nullptr && bar->_canScroll())
			{
				// The step is the larger of the grid size and the whole part of the scroll
				// distance: 0 and 32.7 give 32, 50 and 32.7 give 50. Both are taken as absolute
				// values, so sign alone sets the direction.
				bar->addScrollValue(sign * std::max(std::fabs(bar->getGridSize()), std::trunc(std::fabs(bar->getScrollDistance()))));
			}
		}

		void stepForward(EventArgs* args)
		{
			step(args, 1.0f);
		}

		void stepBackward(EventArgs* args)
		{
			step(args, -1.0f);
		}

		// Scrolls towards the click by up to one container length, as worked out by
		// _calcScrollJump, unless the bar refuses steps at the moment.
		void page(EventArgs* args)
		{
			ScrollBar* bar = barOf(args);
			Object* background = dynamic_cast<Object*>(args->receiver);
			if (bar == nullptr)
			{
				return;
			}
			mvec2 point = background->transformToLocalSpace(getCursorPosition());
			float amount = bar->_calcScrollJump(point.x, point.y, background->getSize());
			if (bar->_canScroll())
			{
				bar->addScrollValue(amount);
			}
		}
	} // namespace

	ScrollBarButtonBackground::ScrollBarButtonBackground(const dstr& name) : ImageButton(name)
	{
		this->registerEvent("Click", new CallbackEvent(&page));
	}

	// MouseDown only records the grip. The movement itself happens in ScrollBar::_mouseMove while
	// the slider is pushed, and Click ends the drag by settling on the grid.
	ScrollBarButtonSlider::ScrollBarButtonSlider(const dstr& name) : ImageButton(name)
	{
		this->registerEvent("MouseDown", new CallbackEvent(&grab));
		this->registerEvent("Click", new CallbackEvent(&release));
	}

	ScrollBarButtonForward::ScrollBarButtonForward(const dstr& name) : ImageButton(name)
	{
		this->registerEvent("Click", new CallbackEvent(&stepForward));
	}

	ScrollBarButtonBackward::ScrollBarButtonBackward(const dstr& name) : ImageButton(name)
	{
		this->registerEvent("Click", new CallbackEvent(&stepBackward));
	}

	Object* ScrollBarButtonBackground::createInstance(const dstr& name)
	{
		return new ScrollBarButtonBackground(name);
	}

	Object* ScrollBarButtonSlider::createInstance(const dstr& name)
	{
		return new ScrollBarButtonSlider(name);
	}

	Object* ScrollBarButtonForward::createInstance(const dstr& name)
	{
		return new ScrollBarButtonForward(name);
	}

	Object* ScrollBarButtonBackward::createInstance(const dstr& name)
	{
		return new ScrollBarButtonBackward(name);
	}

	// The three accessors passed to attach must belong to the same role, otherwise the button
	// would hide or replace one of another role. The other buttons follow the same pattern.
	void ScrollBarButtonBackground::notifyEvent(const dstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		attach(this, type, &ScrollBar::getSkinBackground, &ScrollBar::getCustomBackground, &ScrollBar::setCustomBackground);
	}

	void ScrollBarButtonSlider::notifyEvent(const dstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		attach(this, type, &ScrollBar::getSkinSlider, &ScrollBar::getCustomSlider, &ScrollBar::setCustomSlider);
	}

	void ScrollBarButtonForward::notifyEvent(const dstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		attach(this, type, &ScrollBar::getSkinForward, &ScrollBar::getCustomForward, &ScrollBar::setCustomForward);
	}

	void ScrollBarButtonBackward::notifyEvent(const dstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		attach(this, type, &ScrollBar::getSkinBackward, &ScrollBar::getCustomBackward, &ScrollBar::setCustomBackward);
	}
} // namespace vessaui
