/*
 * Implements a scroll bar that mirrors the ScrollArea of its parent Container and moves that area
 * in return. A bar either draws itself as one filled rectangle or works through child buttons,
 * where a custom button takes precedence over the skinned one of the same role. Scroll steps go
 * through _addScrollValue, which turns a distance into a starting speed when the area has inertia,
 * while slider drags go through _moveScrollBar, which sets the offset directly. _updateBar then
 * carries the area's offset back to the slider. Offsets grow as the area's own position goes
 * negative, hence the minus signs in the speed code.
 */
#include "vessaui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Event.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/ScrollBarButtons.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	// The name constructor copies both defaults, so changing them affects bars created afterwards
	// and leaves existing ones alone. A grid size of zero turns snapping off.
	float ScrollBar::defaultScrollDistance = 32.0f;
	float ScrollBar::defaultGridSize = 0.0f;

	namespace
	{
		// Axis 0 means x and any other value means y. The returned reference lets callers change
		// one component of a local vector, as the speed code does before handing the whole vector
		// back to the area.
		float& axisOf(mvec2& value, int axis)
		{
			return (axis == 0 ? value.x : value.y);
		}

		// Const vectors and temporaries bind here, since a temporary cannot bind to the non-const
		// reference above.
		float axisOf(const mvec2& value, int axis)
		{
			return (axis == 0 ? value.x : value.y);
		}

		// Text that does not start with a number gives 0, and trailing characters are ignored, so
		// "12px" reads as 12. The float setters below therefore cannot tell bad input from a zero
		// and return true either way.
		float parseFloat(const dstr& value)
		{
			float result = 0.0f;
			return (sscanf(value.c_str(), "%f", &result) == 1 ? result : 0.0f);
		}

		using Row = detail::PropertyRow<ScrollBar>;

		// The table is built on the first call and shared by all bars, so rows keep no per-bar
		// state and get the bar as an argument. Values pass through the public setters, so setting
		// "skin" as text also rebuilds the buttons. A new row needs a matching entry in
		// getPropertyDescriptions.
		const detail::PropertyTable<ScrollBar>& propertyTable()
		{
			using detail::boolText;
			using detail::textBool;
			static const detail::PropertyTable<ScrollBar> table = {
			    Row{"skin", [](ScrollBar* s) { return s->getSkinName(); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setSkinName(v);
				        return true;
			        }},
			    Row{"grid_size", [](ScrollBar* s) { return dorvik::format("%f", s->getGridSize()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setGridSize(parseFloat(v));
				        return true;
			        }},
			    Row{"scroll_distance", [](ScrollBar* s) { return dorvik::format("%f", s->getScrollDistance()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setScrollDistance(parseFloat(v));
				        return true;
			        }},
			    Row{"use_fading", [](ScrollBar* s) { return boolText(s->isUseFading()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setUseFading(textBool(v));
				        return true;
			        }},
			    Row{"height_hide", [](ScrollBar* s) { return boolText(s->isHeightHide()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setHeightHide(textBool(v));
				        return true;
			        }},
			    Row{"use_stretched_slider", [](ScrollBar* s) { return boolText(s->isUseStretchedSlider()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setUseStretchedSlider(textBool(v));
				        return true;
			        }},
			    Row{"disabled_while_scrolling", [](ScrollBar* s) { return boolText(s->isDisabledWhileScrolling()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setDisabledWhileScrolling(textBool(v));
				        return true;
			        }},
			    Row{"max_grid_scroll", [](ScrollBar* s) { return dstr(s->getMaxGridScroll()); },
			        [](ScrollBar* s, const dstr& v)
			        {
				        s->setMaxGridScroll((int)v);
				        return true;
			        }},
			};
			return table;
		}
	} // namespace

	ScrollBar::ScrollBar(const dstr& name) : Object(name)
	{
		this->gridSize = defaultGridSize;
		this->scrollDistance = defaultScrollDistance;
	}

	ScrollBar::ScrollBar(const ScrollBar& other)
	    : Object(other), skin(other.skin), gridSize(other.gridSize), scrollDistance(other.scrollDistance),
	      maxGridScroll(other.maxGridScroll), useFading(other.useFading), heightHide(other.heightHide),
	      useStretchedSlider(other.useStretchedSlider), disabledWhileScrolling(other.disabledWhileScrolling)
	{
		// No button pointers: copies of them would belong to nobody. The copied subtree's buttons
		// register themselves as this bar's custom buttons when attached.
	}

	ScrollBar::~ScrollBar()
	{
		// Outside a dataset nobody else owns the skinned buttons.
		if (this->dataset == nullptr)
		{
			this->_removeSkin();
		}
	}

	Object* ScrollBarH::createInstance(const dstr& name)
	{
		return new ScrollBarH(name);
	}

	Object* ScrollBarV::createInstance(const dstr& name)
	{
		return new ScrollBarV(name);
	}

	// The list is built once, with the base class entries first. Its names and types have to stay
	// in step with the rows of propertyTable.
	darray<PropertyDescription> ScrollBar::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    Object::getPropertyDescriptions() + darray<PropertyDescription>{PropertyDescription("skin", Type::String),
		                                                                    PropertyDescription("grid_size", Type::Float),
		                                                                    PropertyDescription("scroll_distance", Type::Float),
		                                                                    PropertyDescription("use_fading", Type::Bool),
		                                                                    PropertyDescription("height_hide", Type::Bool),
		                                                                    PropertyDescription("use_stretched_slider", Type::Bool),
		                                                                    PropertyDescription("disabled_while_scrolling", Type::Bool),
		                                                                    PropertyDescription("max_grid_scroll", Type::Int)};
		return all;
	}

	dstr ScrollBar::getProperty(const dstr& name)
	{
		const Row* row = propertyTable().find(name);
		return (row != nullptr ? row->get(this) : Object::getProperty(name));
	}

	// Every row of this table has a setter, so row->set is called without a null check. A
	// read-only row with a null setter would need that check added first. Names not in the table
	// go to the base class.
	bool ScrollBar::setProperty(const dstr& name, const dstr& value)
	{
		const Row* row = propertyTable().find(name);
		return (row != nullptr ? row->set(this, value) : Object::setProperty(name, value));
	}

	// There is no test for an unchanged value, so assigning the same name again applies the skin
	// again. The name must be stored before the event is sent, because notifyEvent reads it to
	// choose between applying and removing.
	void ScrollBar::setSkinName(const dstr& value)
	{
		this->skin = value;
		this->notifyEvent("ScrollSkinChanged", nullptr);
	}

	// Returns null when the bar has neither a custom nor a skinned button for the role, so callers
	// must check. The same holds for the three getters that follow.
	ImageButton* ScrollBar::getBackground() const
	{
		return (this->customBackground != nullptr ? (ImageButton*)this->customBackground : (ImageButton*)this->skinBackground);
	}

	ImageButton* ScrollBar::getSlider() const
	{
		return (this->customSlider != nullptr ? (ImageButton*)this->customSlider : (ImageButton*)this->skinSlider);
	}

	ImageButton* ScrollBar::getForward() const
	{
		return (this->customForward != nullptr ? (ImageButton*)this->customForward : (ImageButton*)this->skinForward);
	}

	ImageButton* ScrollBar::getBackward() const
	{
		return (this->customBackward != nullptr ? (ImageButton*)this->customBackward : (ImageButton*)this->skinBackward);
	}

	// A non-null result also proves that the parent is a Container. That is why the scroll methods
	// use this->parent after checking only the area.
	ScrollArea* ScrollBar::getScrollArea() const
	{
		Container* container = dynamic_cast<Container*>(this->parent);
		return (container != nullptr ? container->getScrollArea() : nullptr);
	}

	// A wrong parent is only logged. The bar stays attached, getScrollArea returns null and the
	// scroll methods leave early.
	void ScrollBar::notifyEvent(const dstr& type, EventArgs* args)
	{
		Object::notifyEvent(type, args);
		if (type == Event::AttachedToObject && dynamic_cast<Container*>(this->parent) == nullptr)
		{
			dlog::warnf(logTag, "ScrollBar '%s' not attached to object of class Container!", this->name.c_str());
		}
		else if (type == "ScrollSkinChanged")
		{
			this->skin != "" ? this->_applySkin() : this->_removeSkin();
		}
	}

	// On detach the container's slot is cleared only if it still holds this bar, so removing a bar
	// that was replaced does not unhook its successor. Both branches need the parent pointer to be
	// set while the event is handled.
	void ScrollBarH::notifyEvent(const dstr& type, EventArgs* args)
	{
		ScrollBar::notifyEvent(type, args);
		Container* container = dynamic_cast<Container*>(this->parent);
		if (container == nullptr)
		{
			return;
		}
		if (type == Event::AttachedToObject)
		{
			container->_setScrollBarH(this);
		}
		else if (type == Event::DetachedFromObject && container->_getScrollBarH() == this)
		{
			container->_setScrollBarH(nullptr);
		}
	}

	// Follows the same slot rules as the horizontal bar, applied to the container's vertical slot.
	void ScrollBarV::notifyEvent(const dstr& type, EventArgs* args)
	{
		ScrollBar::notifyEvent(type, args);
		Container* container = dynamic_cast<Container*>(this->parent);
		if (container == nullptr)
		{
			return;
		}
		if (type == Event::AttachedToObject)
		{
			container->_setScrollBarV(this);
		}
		else if (type == Event::DetachedFromObject && container->_getScrollBarV() == this)
		{
			container->_setScrollBarV(nullptr);
		}
	}

	// Scales the scroll distance by the horizontal input and rounds to a whole number: a distance
	// of 32 and x of 1.5 give 48. The vertical input is ignored.
	float ScrollBarH::_calcScrollMove(float x, float)
	{
		return (float)dorvik::roundInt(this->scrollDistance * x);
	}

	float ScrollBarV::_calcScrollMove(float, float y)
	{
		return (float)dorvik::roundInt(this->scrollDistance * y);
	}

	// Creates only the buttons that are missing, so changing from one skin to another keeps the
	// existing ones and swaps their images. Each pointer is stored before registerChild because
	// the button's attach handling compares itself with that pointer. Registered first, the button
	// would be taken for a custom one.
	void ScrollBar::_applySkin()
	{
		if (this->skinBackground == nullptr)
		{
			this->skinBackground = new ScrollBarButtonBackground(vessa::generateName("vessaui::ScrollButtonBackground"));
			this->registerChild(this->skinBackground);
		}
		if (this->skinSlider == nullptr)
		{
			this->skinSlider = new ScrollBarButtonSlider(vessa::generateName("vessaui::ScrollButtonSlider"));
			this->registerChild(this->skinSlider);
		}
		if (this->skinForward == nullptr)
		{
			this->skinForward = new ScrollBarButtonForward(vessa::generateName("vessaui::ScrollButtonForward"));
			this->registerChild(this->skinForward);
		}
		if (this->skinBackward == nullptr)
		{
			this->skinBackward = new ScrollBarButtonBackward(vessa::generateName("vessaui::ScrollButtonBackward"));
			this->registerChild(this->skinBackward);
		}
		const dstr prefix = this->skin + "/";
		// Resizing comes after the images are set, since _updateChildren lays the bar out from the
		// resulting button sizes. A skinned button whose role has a custom button is still kept up
		// to date, but hidden.
		auto images = [&prefix](ImageButton* button, const dstr& normal, const dstr& hover, const dstr& pushed, bool visible)
		{
			button->trySetImageByName(prefix + normal);
			button->trySetHoverImageByName(prefix + hover);
			button->trySetPushedImageByName(prefix + pushed);
			button->resizeToFitImage();
			button->setVisible(visible);
		};
		images(this->skinBackground, this->_getSkinNameBackground(), this->_getSkinNameBackground(), this->_getSkinNameBackground(),
		       this->customBackground == nullptr);
		images(this->skinSlider, this->_getSkinNameSliderNormal(), this->_getSkinNameSliderHover(), this->_getSkinNameSliderPushed(),
		       this->customSlider == nullptr);
		images(this->skinForward, this->_getSkinNameForwardNormal(), this->_getSkinNameForwardHover(), this->_getSkinNameForwardPushed(),
		       this->customForward == nullptr);
		images(this->skinBackward, this->_getSkinNameBackwardNormal(), this->_getSkinNameBackwardHover(),
		       this->_getSkinNameBackwardPushed(), this->customBackward == nullptr);
		// The layout has to come first: _updateBar places the slider from the background position
		// and size that _updateChildren has just set.
		this->_updateChildren();
		this->_updateBar();
	}

	void ScrollBar::_removeSkin()
	{
		// The local array keeps the buttons reachable after the fields are cleared. Null entries
		// are skipped, so calling this on a bar without skinned buttons does nothing.
		Object* buttons[] = {this->skinBackground, this->skinSlider, this->skinForward, this->skinBackward};
		this->skinBackground = nullptr;
		this->skinSlider = nullptr;
		this->skinForward = nullptr;
		this->skinBackward = nullptr;
		for (Object* button : buttons)
		{
			if (button != nullptr)
			{
				this->unregisterChild(button);
				delete button;
			}
		}
	}

	// Decides who shows the bar: a plain bar paints its own rectangle in _draw, otherwise the
	// child buttons do the work.
	bool ScrollBar::_isPlain() const
	{
		return (this->skin == "" && this->customSlider == nullptr);
	}

	// Gives each axis at rest its current offset as the new inertia start. _adjustSpeedToGrid
	// measures from that start, so an outdated one would snap to the wrong grid line. A moving
	// axis keeps its start, because its glide is still measured from there.
	void ScrollBar::_resetInertiaStart()
	{
		ScrollArea* area = this->getScrollArea();
		if (area == nullptr)
		{
			return;
		}
		mvec2 speed = area->getSpeed();
		mvec2 offset = area->getScrollOffset();
		for (int axis = 0; axis < 2; ++axis)
		{
			if (axisOf(speed, axis) == 0.0f)
			{
				area->_setInertiaStart(axis, axisOf(offset, axis), 0.0f);
			}
		}
	}

	// With disabledWhileScrolling set, new steps are refused while the area glides on its own. An
	// area that is pushed or has no speed on either axis still accepts them.
	bool ScrollBar::_canScroll()
	{
		if (!this->disabledWhileScrolling)
		{
			return true;
		}
		ScrollArea* area = this->getScrollArea();
		if (dynamic_cast<Container*>(this->parent) == nullptr)
		{
			return false;
		}
		return (area == nullptr || area->isPushed() || area->getSpeed() == mvec2());
	}

	// Scrolls by value along one axis, positive meaning forward. Without inertia the area jumps
	// there at once; with inertia it gets the speed that makes it come to rest after that
	// distance.
	void ScrollBar::_addScrollValue(int axis, float value)
	{
		ScrollArea* area = this->getScrollArea();
		if (area == nullptr)
		{
			return;
		}
		float range = axisOf(area->getSize(), axis) - axisOf(this->parent->getSize(), axis);
		float offset = axisOf(area->getScrollOffset(), axis);
		float a = area->getInertia();
		if (a <= 0.0f)
		{
			// The area's position is the negated offset. With an offset of 280, a range of 300 and
			// a value of 32, the sum 312 is clamped to 300 and the position becomes -300. The
			// inner max keeps the bounds in order when the content is smaller than the container.
			float position = -std::clamp(offset + value, 0.0f, std::max(range, 0.0f));
			axis == 0 ? area->setX(position) : area->setY(position);
			area->_updateOobChildren();
			this->_updateBar();
			return;
		}
		this->_resetInertiaStart();
		mvec2 speed = area->getSpeed();
		float s = axisOf(speed, axis);
		float c = value;
		if (s == 0.0f)
		{
			// From rest, a step shorter than one grid cell is widened to a full cell, since
			// rounding to the grid could otherwise cancel it.
			if (this->gridSize > 0.0f && this->gridSize > std::fabs(value))
			{
				c = _sgn(value) * this->gridSize;
			}
		}
		else
		{
			// A step during a glide must not lose the distance still to come. With inertia 100,
			// speed -80 and time 0.4, the whole glide is -32 and -24 is done, so remaining is -8.
			// It carries the sign of the speed, opposite to the offset, so a value of 32 gives c =
			// 32 + 8 = 40.
			float t = axisOf(area->getInertiaTime(), axis);
			float stop = std::fabs(s / a);
			float remaining = (float)dorvik::roundInt(_sgn(s) * a * stop * stop * 0.5f - (s * t - _sgn(s) * a * t * t * 0.5f));
			area->_setInertiaStart(axis, offset, 0.0f);
			c = value - remaining;
		}
		// Braking from speed v at rate a covers v * v / (2 * a), so the speed is the root of 2 * a
		// * distance. For a = 100 and c = 32 that is 80, negated because scrolling forward moves
		// the area towards negative positions.
		axisOf(speed, axis) = -_sgn(c) * std::sqrt(2.0f * a * std::fabs(c));
		area->setSpeed(speed);
		this->_adjustSpeedToGrid();
		this->_updateBar();
	}

	// Computes the rectangle of a plain bar in local space, where the origin is the pivot. It
	// covers the whole bar when there is no area or nothing is hidden.
	mrect ScrollBar::_getBarDrawRect(int axis)
	{
		mrect result(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		ScrollArea* area = this->getScrollArea();
		if (this->skin != "" || area == nullptr)
		{
			return result;
		}
		float areaSize = axisOf(area->getSize(), axis);
		if (areaSize <= 0.0f)
		{
			return result;
		}
		// For an area of 400, a container of 100 and an offset of 100, hidden is 0.75. A bar 100
		// long then gets a rectangle that starts 25 in and is 25 long.
		float range = areaSize - axisOf(this->parent->getSize(), axis);
		float hidden = range / areaSize;
		if (hidden <= 0.0f)
		{
			return result;
		}
		float offset = axisOf(area->getScrollOffset(), axis);
		float& position = (axis == 0 ? result.x : result.y);
		float& length = (axis == 0 ? result.w : result.h);
		float full = length;
		position += std::trunc(offset / areaSize * full);
		length = (1.0f - hidden) * full;
		// Very long content would shrink the rectangle to almost nothing, so it keeps at least 8
		// units, or the full length of a shorter bar.
		if (length < 8.0f)
		{
			length = std::min(8.0f, full);
		}
		return result;
	}

	// Returns the signed distance for a click on the track: at most one container length, cut
	// short at either end of the content. Without a slider, an area or a track length it returns
	// 0, which also avoids dividing by zero.
	float ScrollBar::_calcScrollJump(int axis, float x, float y, const mvec2& size)
	{
		ScrollArea* area = this->getScrollArea();
		float click = (axis == 0 ? x : y);
		float sizeOnAxis = axisOf(size, axis);
		if (this->getSlider() == nullptr || area == nullptr || sizeOnAxis == 0.0f)
		{
			return 0.0f;
		}
		float areaSize = axisOf(area->getSize(), axis);
		float containerSize = axisOf(this->parent->getSize(), axis);
		float offset = axisOf(area->getScrollOffset(), axis);
		// Maps the click to a place in the content. With an area of 400, a container of 100, an
		// offset of 150 and a track of 200, a click at 40 maps to 80, before the offset, and gives
		// -100. A click at 160 maps to 320 and gives 100.
		float point = click / sizeOnAxis * areaSize;
		if (offset > point)
		{
			return std::max(-containerSize, -offset);
		}
		return std::min(containerSize, areaSize - containerSize - offset);
	}

	// Lays out the skinned buttons only, and only once all four exist; custom buttons keep the
	// place they were given.
	void ScrollBar::_updateChildren(int axis)
	{
		ImageButton* background = this->skinBackground;
		ImageButton* slider = this->skinSlider;
		ImageButton* forward = this->skinForward;
		ImageButton* backward = this->skinBackward;
		if (background == nullptr || slider == nullptr || forward == nullptr || backward == nullptr)
		{
			return;
		}
		auto anchors = [](Object* object, bool left, bool right, bool top, bool bottom)
		{
			object->setAnchorLeft(left);
			object->setAnchorRight(right);
			object->setAnchorTop(top);
			object->setAnchorBottom(bottom);
		};
		if (axis == 0)
		{
			// The background fills the gap between the end buttons: a bar 200 wide with two
			// buttons of 20 puts it at 20 with width 160, and the forward button at 180. The
			// anchors keep that arrangement when the bar is resized later. The slider is tied to
			// the start, as _updateBar positions it.
			background->setX(backward->getWidth());
			background->setSize(this->rect.w - backward->getWidth() - forward->getWidth(), this->rect.h);
			anchors(background, true, true, false, false);
			anchors(slider, true, false, false, false);
			forward->setX(this->rect.w - forward->getWidth());
			anchors(forward, false, true, false, false);
			anchors(backward, true, false, false, false);
		}
		else
		{
			background->setY(backward->getHeight());
			background->setSize(this->rect.w, this->rect.h - backward->getHeight() - forward->getHeight());
			anchors(background, false, false, true, true);
			anchors(slider, false, false, true, false);
			forward->setY(this->rect.h - forward->getHeight());
			anchors(forward, false, false, false, true);
			anchors(backward, false, false, true, false);
		}
	}

	// Turns a slider position, measured from the start of the background, into a scroll offset; it
	// is the inverse of _updateBar. With a background of 200, a slider of 50 and a range of 300,
	// position 75 on the track of 150 gives offset 150.
	void ScrollBar::_moveScrollBar(int axis, float x, float y)
	{
		ScrollArea* area = this->getScrollArea();
		ImageButton* slider = this->getSlider();
		ImageButton* background = this->getBackground();
		if (area == nullptr || slider == nullptr || background == nullptr)
		{
			return;
		}
		float track = axisOf(background->getSize(), axis) - axisOf(slider->getSize(), axis);
		float range = axisOf(area->getSize(), axis) - axisOf(this->parent->getSize(), axis);
		// A slider as long as its track leaves nowhere to move: the start, never a NaN.
		float offset = (track != 0.0f ? (float)dorvik::roundInt(range * (axis == 0 ? x : y) / track) : 0.0f);
		axis == 0 ? area->setScrollOffsetX(offset) : area->setScrollOffsetY(offset);
		this->_updateBar();
	}

	// Places the slider to match the area's offset. A progress of 0.5 on a background that starts
	// at 20 and is 200 long puts a slider of 50 at 20 + 150 * 0.5 = 95.
	void ScrollBar::_updateBar(int axis)
	{
		ScrollArea* area = this->getScrollArea();
		ImageButton* background = this->getBackground();
		if (area == nullptr || background == nullptr || (this->customSlider == nullptr && this->skinSlider == nullptr))
		{
			return;
		}
		float areaSize = axisOf(area->getSize(), axis);
		float range = areaSize - axisOf(this->parent->getSize(), axis);
		// Both divisions are guarded: an empty area, or one exactly as large as its container,
		// gives 0 instead of an infinity or NaN.
		float hidden = (areaSize != 0.0f ? range / areaSize : 0.0f);
		float progress = (range != 0.0f ? axisOf(area->getScrollOffset(), axis) / range : 0.0f);
		float start = axisOf(background->getPosition(), axis);
		float length = axisOf(background->getSize(), axis);
		auto place = [axis](Object* slider, float value) { axis == 0 ? slider->setX(value) : slider->setY(value); };
		auto sliderLength = [axis](Object* slider) { return axisOf(slider->getSize(), axis); };
		if (this->customSlider != nullptr)
		{
			// A custom slider keeps its own size and is only moved. When nothing is hidden it sits
			// in the middle of the track, unlike the skinned one, which goes to the start.
			Object* slider = (Object*)this->customSlider;
			float share = (hidden > 0.0f ? progress : 0.5f);
			place(slider, (float)dorvik::roundInt(start + (length - sliderLength(slider)) * share));
		}
		if (this->skinSlider != nullptr)
		{
			ImageButton* slider = (ImageButton*)this->skinSlider;
			if (hidden > 0.0f)
			{
				float visible = (1.0f - hidden) * length;
				if (visible < 8.0f)
				{
					visible = std::min(8.0f, length);
				}
				if (this->useStretchedSlider)
				{
					axis == 0 ? slider->setWidth(visible) : slider->setHeight(visible);
				}
				else
				{
					slider->resizeToFitImage();
				}
				// The length is read again here, after the resize above, because the free track
				// depends on the slider's new size.
				place(slider, (float)dorvik::roundInt(start + (length - sliderLength(slider)) * progress));
			}
			else
			{
				if (this->useStretchedSlider)
				{
					axis == 0 ? slider->setWidth(length) : slider->setHeight(length);
				}
				else
				{
					slider->resizeToFitImage();
				}
				place(slider, start);
			}
		}
	}

	// Changes the speed so that the glide ends on a grid line. It works out where the current
	// speed would stop, picks a line near there and converts that distance back to a speed.
	// Without a grid, an area or inertia the speed stays as it is.
	void ScrollBar::_adjustSpeedToGrid(int axis)
	{
		ScrollArea* area = this->getScrollArea();
		float grid = this->gridSize;
		if (grid <= 0.0f || area == nullptr || area->getInertia() <= 0.0f)
		{
			return;
		}
		float a = area->getInertia();
		mvec2 speed = area->getSpeed();
		float s = axisOf(speed, axis);
		float start = axisOf(area->getInertiaStartOffset(), axis);
		float distance = (s == 0.0f ? 0.0f : -_sgn(s) * s * s / (2.0f * a));
		if (this->maxGridScroll > 0)
		{
			// The cap applies before rounding to the grid: a maximum of 2 with a grid of 50 limits
			// the distance to 100. Zero or less means no cap.
			distance = _sgn(distance) * std::min(std::fabs(distance), this->maxGridScroll * grid);
		}
		// Signed distance of the start from its nearest grid line. With a grid of 50 and a start
		// of 60 it is 10; a distance of 80 rounds to 100, less 10 makes 90, and the glide ends at
		// 150.
		float past = start - dorvik::roundInt(start / grid) * grid;
		float target = 0.0f;
		if (axisOf(this->parent->getSize(), axis) > grid)
		{
			target = (float)dorvik::roundInt(dorvik::roundInt(distance / grid) * grid - past);
		}
		else if (past == 0.0f)
		{
			// Here a cell is at least as large as the container, so the glide moves by no more
			// than one cell. From a grid line it goes to the next one.
			target = _sgn(distance) * grid;
		}
		else if (std::fabs(past) > std::fabs(distance) || _sgn(distance) != _sgn(past))
		{
			// A glide too short to matter, or one heading back towards the nearest line, ends on
			// that line.
			target = -past;
		}
		else
		{
			// Otherwise it carries on to the following line. With a grid of 200 and a start of
			// 230, past is 30, and a forward distance of 50 becomes 170, ending at 400.
			target = _sgn(distance) * std::fmod(grid - std::fmod(std::fabs(past), grid), grid);
		}
		axisOf(speed, axis) = -_sgn(target) * std::sqrt(2.0f * a * std::fabs(target));
		area->setSpeed(speed);
	}

	// Tells whether the content is longer than the container; an equal size counts as fitting.
	// _draw uses this for heightHide.
	bool ScrollBar::_checkAreaSize(int axis)
	{
		ScrollArea* area = this->getScrollArea();
		if (area == nullptr)
		{
			return true;
		}
		return (axisOf(area->getSize(), axis) > axisOf(this->parent->getSize(), axis));
	}

	// The slider is placed again on each update, so it follows the area whatever moved it. The
	// fade timer runs only for a plain bar, since only that one is drawn with it.
	void ScrollBar::update(float timeDelta)
	{
		Object::update(timeDelta);
		this->_updateBar();
		if (this->_isPlain() && this->getScrollArea() != nullptr && this->fadeTimer > 0.0f)
		{
			this->fadeTimer -= timeDelta;
		}
	}

	void ScrollBar::_draw()
	{
		ScrollArea* area = this->getScrollArea();
		if (!this->_isPlain() || area == nullptr)
		{
			return;
		}
		if (area->isDragging() || area->isScrolling())
		{
			// Any movement restarts the timer, so the countdown in update begins to show once the
			// area is still.
			this->fadeTimer = 1.0f;
		}
		if ((this->useFading && this->fadeTimer <= 0.0f) || (this->heightHide && !this->_checkAreaSize()))
		{
			return;
		}
		vessa::Color color = this->getDerivedColor();
		if (this->useFading && this->fadeTimer < 0.25f)
		{
			// The last quarter of the timer fades the bar out: at 0.125 the factor is 0.5, so an
			// alpha of 200 becomes 100. Clamping comes before the cast, as converting an
			// out-of-range float to unsigned char is undefined.
			color.a = (unsigned char)std::clamp(color.a * this->fadeTimer * 4.0f, 0.0f, 255.0f);
		}
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		vessa::renderSystem->drawFilledRect(this->_getBarDrawRect(), color);
	}

	bool ScrollBar::_mouseMove()
	{
		ImageButton* slider = this->getSlider();
		ImageButton* background = this->getBackground();
		if (slider != nullptr && slider->isPushed() && background != nullptr)
		{
			// Subtracting the grab offset gives where the slider should start on the background,
			// so it keeps its place under the cursor instead of jumping to it. The result is false
			// even when the slider was moved.
			mvec2 point = background->transformToLocalSpace(getCursorPosition()) - this->grabOffset;
			this->_moveScrollBar(point.x, point.y);
		}
		return false;
	}
} // namespace vessaui
