/*
 * Draws a progress value as a straight bar or as a sector of a circle, and lets the mouse set the
 * bar. Both widgets draw in one order: the box's own image, the remaining part, the progress, then
 * the mask. The remaining part runs in the opposite direction, found by arithmetic on the
 * direction's number, so that the two parts meet. Property names are tried in the widget, then in
 * ProgressBase, then in ImageBox. On an interactable bar, press, move and update all lead to
 * _updateProgressFromCursor, with pushed set from press to release.
 */
#include "vessaui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "vessaui/BaseImage.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	// Opposite directions add up to Max: 2 + 8 and 4 + 6 both give 10. _draw subtracts from Max to
	// find the opposite, so the numbers must keep that sum.
	const ProgressBar::Direction ProgressBar::Direction::Down("Down", 2);
	const ProgressBar::Direction ProgressBar::Direction::Left("Left", 4);
	const ProgressBar::Direction ProgressBar::Direction::Right("Right", 6);
	const ProgressBar::Direction ProgressBar::Direction::Up("Up", 8);
	const ProgressBar::Direction ProgressBar::Direction::Max("Max", 10);

	// Each counterclockwise number is ten times its clockwise partner, and the clockwise ones stay
	// below ClockwiseMax. _mirror depends on both facts.
	const ProgressCircle::Direction ProgressCircle::Direction::Clockwise("Clockwise", 6);
	const ProgressCircle::Direction ProgressCircle::Direction::Clockwise90("Clockwise90", 8);
	const ProgressCircle::Direction ProgressCircle::Direction::Clockwise180("Clockwise180", 4);
	const ProgressCircle::Direction ProgressCircle::Direction::Clockwise270("Clockwise270", 2);
	const ProgressCircle::Direction ProgressCircle::Direction::ClockwiseMax("ClockwiseMax", 10);
	const ProgressCircle::Direction ProgressCircle::Direction::Counterclockwise("Counterclockwise", 60);
	const ProgressCircle::Direction ProgressCircle::Direction::Counterclockwise90("Counterclockwise90", 80);
	const ProgressCircle::Direction ProgressCircle::Direction::Counterclockwise180("Counterclockwise180", 40);
	const ProgressCircle::Direction ProgressCircle::Direction::Counterclockwise270("Counterclockwise270", 20);
	const ProgressCircle::Direction ProgressCircle::Direction::CounterclockwiseMax("CounterclockwiseMax", 100);

	namespace
	{
		float clamped(float progress)
		{
			return std::clamp(progress, 0.0f, 1.0f);
		}

		// The pivot is the origin of this space, so the rectangle's own x and y play no part: with
		// pivot x 50 and width 200 it spans -50 to 150.
		mrect drawRect(const mvec2& pivot, const mrect& rect)
		{
			return mrect(-pivot.x, -pivot.y, rect.w, rect.h);
		}

		// The names a "direction" property accepts: the value's name in lower case, bounds excluded.
		template <class D> bool parseDirection(const dstr& value, const darray<const D*>& allowed, D& result)
		{
			for (const D* direction : allowed)
			{
				if (direction->getName().lowered() == value)
				{
					result = *direction;
					return true;
				}
			}
			// result keeps its former value here, so an unknown name leaves the widget's direction
			// unchanged.
			dlog::warn(logTag, "'direction=' does not support value '" + value + "'.");
			return false;
		}
	} // namespace

	ProgressBar::ProgressBar(const dstr& name) : ImageBox(name), ProgressBase() {}

	// pushed starts as false, so a copy made during a press doesn't follow the cursor.
	ProgressBar::ProgressBar(const ProgressBar& other)
	    : ImageBox(other), ProgressBase(other), stretching(other.stretching), direction(other.direction), interactable(other.interactable),
	      pushed(false)
	{
	}

	Object* ProgressBar::createInstance(const dstr& name)
	{
		return new ProgressBar(name);
	}

	darray<PropertyDescription> ProgressBar::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    ImageBox::getPropertyDescriptions() + ProgressBase::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("stretching", Type::Bool), PropertyDescription("direction", Type::Enum),
		                                PropertyDescription("interactable", Type::Bool)};
		return all;
	}

	dstr ProgressBar::getProperty(const dstr& name)
	{
		if (name == "stretching")
		{
			return detail::boolText(this->stretching);
		}
		if (name == "direction")
		{
			return this->direction.getName().lowered();
		}
		if (name == "interactable")
		{
			return detail::boolText(this->interactable);
		}
		// An empty text from ProgressBase means either an unknown name or an image slot without a
		// name; ImageBox is asked in both cases.
		dstr result = ProgressBase::getProperty(name);
		return (result != "" ? result : ImageBox::getProperty(name));
	}

	bool ProgressBar::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "stretching")
		{
			this->stretching = detail::textBool(value);
			return true;
		}
		if (name == "direction")
		{
			return parseDirection<Direction>(value, {&Direction::Right, &Direction::Left, &Direction::Down, &Direction::Up},
			                                 this->direction);
		}
		if (name == "interactable")
		{
			this->interactable = detail::textBool(value);
			return true;
		}
		return (ProgressBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	darray<BaseImage*> ProgressBar::_findUsedImages()
	{
		return ProgressBase::_findUsedImages() + ImageBox::_findUsedImages();
	}

	// Right and Down grow from the left and top edges; Left and Up keep to the far edge and move
	// the origin instead. For x = 0, width 200 and fraction 0.25, Left gives x = 150 and width 50.
	mrect ProgressBar::_makeFillRect(const mrect& rect, float fraction, const Direction& direction)
	{
		if (direction == Direction::Right)
		{
			return mrect(rect.x, rect.y, rect.w * fraction, rect.h);
		}
		if (direction == Direction::Left)
		{
			return mrect(rect.x + rect.w - rect.w * fraction, rect.y, rect.w * fraction, rect.h);
		}
		if (direction == Direction::Down)
		{
			return mrect(rect.x, rect.y, rect.w, rect.h * fraction);
		}
		if (direction == Direction::Up)
		{
			return mrect(rect.x, rect.y + rect.h - rect.h * fraction, rect.w, rect.h * fraction);
		}
		return rect;
	}

	void ProgressBar::_drawFill(BaseImage* image, const mrect& rect, float fraction, const Direction& direction)
	{
		vessa::Color color = this->getDerivedColor();
		if (this->stretching)
		{
			image->draw(_makeFillRect(rect, fraction, direction), color);
			return;
		}
		// Cut, not squeezed: the image shows the filled part of itself at its own scale.
		mrect savedClip = image->getClipRect();
		// The part is measured on the source image, not on the widget: a source 64 wide, filled to
		// 0.25 towards the right, is clipped to its first 16 columns.
		image->setClipRect(_makeFillRect(mrect(mvec2(), image->getSrcSize()), fraction, direction));
		image->draw(rect, color);
		// The clip is state of the image object, so without this later draws of the same image
		// would stay cut.
		image->setClipRect(savedClip);
	}

	void ProgressBar::_draw()
	{
		mrect area = drawRect(this->pivot, this->rect);
		float p = clamped(this->progress);
		if (this->image != nullptr)
		{
			this->image->draw(area, this->getDerivedColor());
		}
		if (this->antiProgressImage != nullptr && p < 1.0f)
		{
			// For Right (6) this is 10 - 6 = 4, Left. At progress 0.3 and width 200 the progress
			// covers the first 60 and this part the other 140, held at the right edge.
			this->_drawFill(this->antiProgressImage, area, 1.0f - p, Direction(Direction::Max.value - this->direction.value));
		}
		if (this->progressImage != nullptr && p > 0.0f)
		{
			this->_drawFill(this->progressImage, area, p, this->direction);
		}
		if (this->maskImage != nullptr)
		{
			this->maskImage->draw(area, this->getDerivedColor());
		}
	}

	void ProgressBar::update(float timeDelta)
	{
		ImageBox::update(timeDelta);
		if (this->interactable && this->pushed)
		{
			this->_updateProgressFromCursor();
		}
	}

	bool ProgressBar::_mouseDown(const vessa::Key& keyCode)
	{
		if (this->interactable && this->isCursorInside())
		{
			this->pushed = true;
			// Done before the event, so that a MouseDown handler reads the new progress;
			// SetProgressValue, if the value changes, is triggered first.
			this->_updateProgressFromCursor();
			this->triggerEvent("MouseDown", keyCode, getCursorPosition(), "");
			return true;
		}
		return false;
	}

	bool ProgressBar::_mouseUp(const vessa::Key& keyCode)
	{
		bool result = false;
		if (this->interactable && this->pushed)
		{
			this->triggerEvent("MouseUp", keyCode, getCursorPosition(), "");
			result = this->isCursorInside();
		}
		// Cleared even if interactable was switched off during the press, or the bar would follow
		// the cursor as soon as it is switched on again.
		this->pushed = false;
		return result;
	}

	void ProgressBar::_mouseCancel(const vessa::Key&)
	{
		this->pushed = false;
	}

	bool ProgressBar::_mouseMove()
	{
		if (this->pushed)
		{
			this->_updateProgressFromCursor();
		}
		return false;
	}

	// Turns the local distance from the left or top edge into a fraction, reversed for Left and
	// Up: at width 200, x = 50 gives 0.25 for Right and 0.75 for Left.
	void ProgressBar::_updateProgressFromCursor()
	{
		mvec2 point = this->transformToLocalSpace(getCursorPosition());
		float raw = 0.0f;
		// A bar without extent along its direction has no position to read: the value stays.
		if (this->direction == Direction::Right || this->direction == Direction::Left)
		{
			if (this->rect.w == 0.0f)
			{
				return;
			}
			raw = point.x / this->rect.w;
			if (this->direction == Direction::Left)
			{
				raw = 1.0f - raw;
			}
		}
		else if (this->direction == Direction::Down || this->direction == Direction::Up)
		{
			if (this->rect.h == 0.0f)
			{
				return;
			}
			raw = point.y / this->rect.h;
			if (this->direction == Direction::Up)
			{
				raw = 1.0f - raw;
			}
		}
		// A point without a local position (a zero scale) is no position either.
		if (std::isnan(raw))
		{
			return;
		}
		// The NaN test has to come before this: clamp passes NaN through, and since NaN differs
		// from every number it would be stored and reported on each call.
		raw = clamped(raw);
		// Several callers run this during one press; the test keeps them from reporting an
		// unchanged value again.
		if (raw != this->progress)
		{
			this->progress = raw;
			this->triggerEvent("SetProgressValue", (void*)nullptr);
		}
	}

	ProgressCircle::ProgressCircle(const dstr& name) : ImageBox(name), ProgressBase() {}

	Object* ProgressCircle::createInstance(const dstr& name)
	{
		return new ProgressCircle(name);
	}

	darray<PropertyDescription> ProgressCircle::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    ImageBox::getPropertyDescriptions() + ProgressBase::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("direction", PropertyDescription::Type::Enum)};
		return all;
	}

	dstr ProgressCircle::getProperty(const dstr& name)
	{
		if (name == "direction")
		{
			return this->direction.getName().lowered();
		}
		dstr result = ProgressBase::getProperty(name);
		return (result != "" ? result : ImageBox::getProperty(name));
	}

	bool ProgressCircle::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "direction")
		{
			return parseDirection<Direction>(value,
			                                 {&Direction::Clockwise, &Direction::Clockwise90, &Direction::Clockwise180,
			                                  &Direction::Clockwise270, &Direction::Counterclockwise, &Direction::Counterclockwise90,
			                                  &Direction::Counterclockwise180, &Direction::Counterclockwise270},
			                                 this->direction);
		}
		return (ProgressBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	darray<BaseImage*> ProgressCircle::_findUsedImages()
	{
		return ProgressBase::_findUsedImages() + ImageBox::_findUsedImages();
	}

	// Keeps the starting point and reverses the turn: Clockwise90 (8) becomes Counterclockwise90
	// (80), and 80 becomes 8 again.
	ProgressCircle::Direction ProgressCircle::_mirror(const Direction& direction)
	{
		int value = direction.value;
		return Direction(value < Direction::ClockwiseMax.value ? value * 10 : value / 10);
	}

	// Builds separate triangles that fan out from the centre to the edge of the rectangle, with
	// texture coordinates from the same unit square. At fraction 0.5 two corners are passed, which
	// gives 3 + 2 * 3 = 9 vertices, or three triangles.
	darray<vessa::TexturedVertex> ProgressCircle::_makeSectorVertices(const mrect& rect, const Direction& direction, float fraction)
	{
		struct Layout
		{
			const Direction* direction;
			mvec2 start;
			mvec2 corners[4];
		};
		// A row holds the middle of the edge where the sweep starts and the corners in the order
		// it meets them. With y pointing down, Clockwise goes from the middle of the right edge to
		// the bottom right corner first.
		static const Layout layouts[] = {
		    {&Direction::Clockwise, mvec2(1, 0.5f), {mvec2(1, 1), mvec2(0, 1), mvec2(0, 0), mvec2(1, 0)}},
		    {&Direction::Clockwise90, mvec2(0.5f, 0), {mvec2(1, 0), mvec2(1, 1), mvec2(0, 1), mvec2(0, 0)}},
		    {&Direction::Clockwise180, mvec2(0, 0.5f), {mvec2(0, 0), mvec2(1, 0), mvec2(1, 1), mvec2(0, 1)}},
		    {&Direction::Clockwise270, mvec2(0.5f, 1), {mvec2(0, 1), mvec2(0, 0), mvec2(1, 0), mvec2(1, 1)}},
		    {&Direction::Counterclockwise, mvec2(1, 0.5f), {mvec2(1, 0), mvec2(0, 0), mvec2(0, 1), mvec2(1, 1)}},
		    {&Direction::Counterclockwise90, mvec2(0.5f, 0), {mvec2(0, 0), mvec2(0, 1), mvec2(1, 1), mvec2(1, 0)}},
		    {&Direction::Counterclockwise180, mvec2(0, 0.5f), {mvec2(0, 1), mvec2(1, 1), mvec2(1, 0), mvec2(0, 0)}},
		    {&Direction::Counterclockwise270, mvec2(0.5f, 1), {mvec2(1, 1), mvec2(1, 0), mvec2(0, 0), mvec2(0, 1)}},
		};
		mvec2 start;
		mvec2 corners[4];
		for (const Layout& layout : layouts)
		{
			if (*layout.direction == direction)
			{
				start = layout.start;
				std::copy(std::begin(layout.corners), std::end(layout.corners), corners);
				break;
			}
		}
		darray<vessa::TexturedVertex> result;
		auto emit = [&](const mvec2& uv)
		{
			vessa::TexturedVertex vertex;
			vertex.x = rect.x + rect.w * uv.x;
			vertex.y = rect.y + rect.h * uv.y;
			vertex.u = uv.x;
			vertex.v = uv.y;
			result.add(vertex);
		};
		const mvec2 centre(0.5f, 0.5f);
		emit(centre);
		emit(start);
		int next = 0;
		// The start lies midway between the last corner and the first, so the first edge runs from
		// corners[3] to corners[0].
		mvec2 previous = corners[3];
		// In a unit square the corners lie 45, 135, 225 and 315 degrees after the start, which are
		// these fractions of a turn.
		for (float threshold : {0.125f, 0.375f, 0.625f, 0.875f})
		{
			if (fraction < threshold)
			{
				break;
			}
			// Closes the current triangle at the corner and opens the next with the centre and
			// that corner; the last emit completes it.
			emit(corners[next]);
			emit(centre);
			emit(corners[next]);
			previous = corners[next];
			next = (next + 1) % 4;
		}
		// The added 45 degrees make each edge span one full range of 90. At fraction 0.25 the
		// angle is 135, the remainder 45 and the tangent 0, so t is 0.5: the middle of the edge
		// after the first corner.
		double angle = 360.0 * fraction + 45.0;
		if (angle < 0.0)
		{
			angle = 90.0 - std::fmod(-angle, 90.0);
		}
		double t = 0.5 + 0.5 * std::tan((std::fmod(angle, 90.0) - 45.0) * 0.017453292519943295);
		emit(previous + (corners[next] - previous) * (float)t);
		return result;
	}

	void ProgressCircle::_draw()
	{
		mrect area = drawRect(this->pivot, this->rect);
		float p = clamped(this->progress);
		vessa::Color color = this->getDerivedColor();
		if (this->image != nullptr)
		{
			this->image->draw(area, color);
		}
		if (this->antiProgressImage != nullptr)
		{
			// clamped returns exactly 0 or 1 at the ends, so equality is enough to pick the plain
			// rectangle for a full circle.
			if (p == 0.0f)
			{
				this->antiProgressImage->draw(area, color);
			}
			else if (p < 1.0f)
			{
				// Both sectors start at the same point and meet at their other ends: a clockwise
				// quarter from the right edge leaves three quarters counterclockwise, both ending
				// at the bottom.
				this->antiProgressImage->draw(_makeSectorVertices(area, _mirror(this->direction), 1.0f - p), color);
			}
		}
		if (this->progressImage != nullptr)
		{
			if (p == 1.0f)
			{
				this->progressImage->draw(area, color);
			}
			else if (p > 0.0f)
			{
				this->progressImage->draw(_makeSectorVertices(area, this->direction, p), color);
			}
		}
		if (this->maskImage != nullptr)
		{
			this->maskImage->draw(area, color);
		}
	}
} // namespace vessaui
