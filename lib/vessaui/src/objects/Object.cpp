/*
 * Keeps a rectangle with pivot, scale, angle and colour in a tree of objects. When a size is set,
 * the children are first moved or resized by their anchors, and those that are resized pass the
 * change on to their own children. The derived values are computed on request by following the
 * parent links, so there is nothing to refresh when a parent changes. Child links are made and cut
 * in addChild() and its counterparts, while focus and the destruction of children go through the
 * dataset. Text properties are looked up in a table and fall back to BaseObject.
 */
#include "vessaui/Object.h"

#include <algorithm>
#include <cmath>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vessa/Color.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	using detail::boolText;
	using detail::textBool;
	using detail::textVector;
	using Type = PropertyDescription::Type;

	const Object::HitTest Object::HitTest::Enabled("Enabled");
	const Object::HitTest Object::HitTest::Disabled("Disabled");
	const Object::HitTest Object::HitTest::DisabledRecursive("DisabledRecursive");

	namespace
	{
		// Size changes smaller than this are not passed on to the children.
		const float layoutTolerance = 0.0001f;

		dstr floatText(float value)
		{
			return dstr(value);
		}

		dstr vectorText(const mvec2& value)
		{
			return mivra::vector2ToString(value);
		}

		// Keeps the lowest eight bits, so values outside 0 to 255 wrap instead of being limited:
		// 256 becomes 0, 300 becomes 44 and -1 becomes 255.
		unsigned char textChannel(const dstr& value)
		{
			return (unsigned char)((int)value & 0xFF);
		}

		// Used for reading and for matching written values, so both directions share the same
		// words. A mode that is neither of the two disabled ones reads as "enabled".
		const char* hitTestWord(const Object::HitTest& mode)
		{
			if (mode == Object::HitTest::Disabled)
			{
				return "disabled";
			}
			return (mode == Object::HitTest::DisabledRecursive ? "disabled_recursive" : "enabled");
		}

		// Gives setters without a result the bool that a table row has to return.
		template <class F> bool store(Object* self, F setter)
		{
			setter(self);
			return true;
		}

		const detail::PropertyTable<Object>& properties()
		{
			// Each row reads and writes one field; "anchors" only writes.
			static const detail::PropertyTable<Object> table = {
			    {"rect", [](Object* self) { return mivra::rectangleToString(self->getRect()); },
			     [](Object* self, const dstr& value)
			     { return store(self, [&](Object* o) { o->setRect(vessa::stringToRectangle(value)); }); }},
			    {"position", [](Object* self) { return vectorText(self->getPosition()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setPosition(textVector(value)); }); }},
			    {"size", [](Object* self) { return vectorText(self->getSize()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setSize(textVector(value)); }); }},
			    {"x", [](Object* self) { return floatText(self->getX()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setX((float)value); }); }},
			    {"y", [](Object* self) { return floatText(self->getY()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setY((float)value); }); }},
			    {"w", [](Object* self) { return floatText(self->getWidth()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setWidth((float)value); }); }},
			    {"h", [](Object* self) { return floatText(self->getHeight()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setHeight((float)value); }); }},
			    {"visible", [](Object* self) { return boolText(self->isVisible()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setVisible(textBool(value)); }); }},
			    {"hit_test", [](Object* self) { return dstr(hitTestWord(self->getHitTest())); },
			     [](Object* self, const dstr& value)
			     {
				     // An unknown word leaves the mode as it was and returns false; since the row
				     // was found, BaseObject is not asked either.
				     for (const Object::HitTest* mode :
				          {&Object::HitTest::Enabled, &Object::HitTest::Disabled, &Object::HitTest::DisabledRecursive})
				     {
					     if (value == hitTestWord(*mode))
					     {
						     self->setHitTest(*mode);
						     return true;
					     }
				     }
				     dlog::warn(logTag, "'hit_test=' does not support value '" + value + "'.");
				     return false;
			     }},
			    {"click_through",
			     [](Object* self)
			     {
				     dlog::warn(logTag, "'click_through' is deprecated. Use 'hit_test' instead.");
				     // This old property knows two states, so Disabled reads the same as Enabled.
				     return boolText(self->getHitTest() == Object::HitTest::DisabledRecursive);
			     },
			     [](Object* self, const dstr& value)
			     {
				     if (textBool(value))
				     {
					     dlog::warn(logTag, "'click_through=\"1\"' is deprecated. Use 'hit_test=\"disabled_recursive\"' instead.");
					     self->setHitTest(Object::HitTest::DisabledRecursive);
				     }
				     else
				     {
					     dlog::warn(logTag, "'click_through=\"0\"' is deprecated. Use 'hit_test=\"enabled\"' instead.");
					     // Writing a false value replaces whatever mode was set, including
					     // Disabled.
					     self->setHitTest(Object::HitTest::Enabled);
				     }
				     return true;
			     }},
			    {"inherit_alpha", [](Object* self) { return boolText(self->isInheritAlpha()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setInheritAlpha(textBool(value)); }); }},
			    {"red", [](Object* self) { return dstr((int)self->getRed()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setRed(textChannel(value)); }); }},
			    {"green", [](Object* self) { return dstr((int)self->getGreen()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setGreen(textChannel(value)); }); }},
			    {"blue", [](Object* self) { return dstr((int)self->getBlue()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setBlue(textChannel(value)); }); }},
			    {"alpha", [](Object* self) { return dstr((int)self->getAlpha()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAlpha(textChannel(value)); }); }},
			    {"color", [](Object* self) { return self->getColor().hex(); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setColor(vessa::Color(value)); }); }},
			    {"angle", [](Object* self) { return floatText(self->getAngle()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAngle((float)value); }); }},
			    {"scale", [](Object* self) { return vectorText(self->getScale()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setScale(textVector(value)); }); }},
			    {"scale_x", [](Object* self) { return floatText(self->getScaleX()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setScaleX((float)value); }); }},
			    {"scale_y", [](Object* self) { return floatText(self->getScaleY()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setScaleY((float)value); }); }},
			    {"pivot", [](Object* self) { return vectorText(self->getPivot()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setPivot(textVector(value)); }); }},
			    {"pivot_x", [](Object* self) { return floatText(self->getPivotX()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setPivotX((float)value); }); }},
			    {"pivot_y", [](Object* self) { return floatText(self->getPivotY()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setPivotY((float)value); }); }},
			    {"center",
			     [](Object* self)
			     {
				     dlog::warn(logTag, "'center' is deprecated. Use 'pivot' instead.");
				     return vectorText(self->getPivot());
			     },
			     [](Object* self, const dstr& value)
			     {
				     dlog::warn(logTag, "'center=' is deprecated. Use 'pivot=' instead.");
				     // The old name works on the pivot itself, so both names give the same value.
				     self->setPivot(textVector(value));
				     return true;
			     }},
			    {"center_x",
			     [](Object* self)
			     {
				     dlog::warn(logTag, "'center_x' is deprecated. Use 'pivot_x' instead.");
				     return floatText(self->getPivotX());
			     },
			     [](Object* self, const dstr& value)
			     {
				     dlog::warn(logTag, "'center_x=' is deprecated. Use 'pivot_x=' instead.");
				     self->setPivotX((float)value);
				     return true;
			     }},
			    {"center_y",
			     [](Object* self)
			     {
				     dlog::warn(logTag, "'center_y' is deprecated. Use 'pivot_y' instead.");
				     return floatText(self->getPivotY());
			     },
			     [](Object* self, const dstr& value)
			     {
				     dlog::warn(logTag, "'center_y=' is deprecated. Use 'pivot_y=' instead.");
				     self->setPivotY((float)value);
				     return true;
			     }},
			    {"anchor_left", [](Object* self) { return boolText(self->isAnchorLeft()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAnchorLeft(textBool(value)); }); }},
			    {"anchor_right", [](Object* self) { return boolText(self->isAnchorRight()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAnchorRight(textBool(value)); }); }},
			    {"anchor_top", [](Object* self) { return boolText(self->isAnchorTop()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAnchorTop(textBool(value)); }); }},
			    {"anchor_bottom", [](Object* self) { return boolText(self->isAnchorBottom()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setAnchorBottom(textBool(value)); }); }},
			    {"retain_anchor_aspect", [](Object* self) { return boolText(self->isRetainAnchorAspect()); },
			     [](Object* self, const dstr& value)
			     { return store(self, [&](Object* o) { o->setRetainAnchorAspect(textBool(value)); }); }},
			    {"anchors", nullptr, [](Object* self, const dstr& value) { return self->_setAnchors(value); }},
			    {"clip", [](Object* self) { return boolText(self->isClip()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setClip(textBool(value)); }); }},
			    {"use_disabled_alpha", [](Object* self) { return boolText(self->isUseDisabledAlpha()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setUseDisabledAlpha(textBool(value)); }); }},
			    {"focus_index", [](Object* self) { return dstr(self->getFocusIndex()); },
			     [](Object* self, const dstr& value) { return store(self, [&](Object* o) { o->setFocusIndex((int)value); }); }},
			};
			return table;
		}

		// Maps a point of the object's local space into its parent's space.
		mvec2 toParentSpace(const Object* object, const mvec2& point)
		{
			// The order is: offset from the pivot, scale, rotate, then the object's position. With
			// x 100, pivot 50 and scale 2, the local point 0 lands at (0 - 50) * 2 + 150 = 50,
			// while the pivot stays at 150 for any scale or angle.
			mvec2 pivot = object->getPivot();
			mvec2 scale = object->getScale();
			float dx = (point.x - pivot.x) * scale.x;
			float dy = (point.y - pivot.y) * scale.y;
			float angle = object->getAngle();
			if (angle != 0.0f)
			{
				// Degrees to radians, negated. With y growing downwards a positive angle turns
				// counter-clockwise on the screen: at 90 degrees the offset (1, 0) becomes (0,
				// -1).
				double theta = -(double)angle * 0.017453292519943295;
				double c = std::cos(theta);
				double s = std::sin(theta);
				// Both results need the old dx and dy, so neither may be overwritten before the
				// other is computed.
				float rx = (float)(dx * c - dy * s);
				float ry = (float)(dx * s + dy * c);
				dx = rx;
				dy = ry;
			}
			return mvec2(dx + object->getX() + pivot.x, dy + object->getY() + pivot.y);
		}

		// The inverse; a zero scale component has no inverse, which gives NaN (never inside anything).
		mvec2 fromParentSpace(const Object* object, const mvec2& point)
		{
			mvec2 pivot = object->getPivot();
			mvec2 scale = object->getScale();
			// Undoes the steps of toParentSpace() in reverse order: position, rotation with the
			// opposite sign, then scale. In the example there, 50 gives -100, then -100 / 2 + 50 =
			// 0.
			float qx = point.x - (object->getX() + pivot.x);
			float qy = point.y - (object->getY() + pivot.y);
			float angle = object->getAngle();
			if (angle != 0.0f)
			{
				double theta = (double)angle * 0.017453292519943295;
				double c = std::cos(theta);
				double s = std::sin(theta);
				float rx = (float)(qx * c - qy * s);
				float ry = (float)(qx * s + qy * c);
				qx = rx;
				qy = ry;
			}
			if (scale.x == 0.0f || scale.y == 0.0f)
			{
				return mvec2(NAN, NAN);
			}
			return mvec2(qx / scale.x + pivot.x, qy / scale.y + pivot.y);
		}
	} // namespace

	Object::Object(const dstr& name) : BaseObject(name) {}

	// Copies the settings and the dynamic animators, but no children; cloneTree() adds those.
	Object::Object(const Object& other)
	    : BaseObject(other), rect(other.rect), pivot(other.pivot), color(other.color), visible(other.visible),
	      scaleFactor(other.scaleFactor), angle(other.angle), anchorLeft(other.anchorLeft), anchorRight(other.anchorRight),
	      anchorTop(other.anchorTop), anchorBottom(other.anchorBottom), retainAnchorAspect(other.retainAnchorAspect),
	      hitTest(other.hitTest), clip(other.clip), inheritAlpha(other.inheritAlpha), useDisabledAlpha(other.useDisabledAlpha),
	      focusIndex(other.focusIndex), customHitTestFunction(other.customHitTestFunction), debugColor(other.debugColor)
	{
		// Each object deletes its own dynamic animators, so the copy needs clones: shared pointers
		// would be deleted twice.
		for (Animator* animator : other.dynamicAnimators)
		{
			Animator* copy = animator->clone();
			copy->parent = this;
			this->dynamicAnimators.add(copy);
		}
	}

	// Of the attached items only the dynamic animators are deleted here. Child objects and child
	// animators are left alone; destroyChildren() is the way to have them destroyed.
	Object::~Object()
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			delete animator;
		}
		this->dynamicAnimators.clear();
		// Otherwise the dataset would go on holding a pointer to a destroyed object as its focus.
		if (this->dataset != nullptr && this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	// The names have to match the rows of properties(). "anchors" is missing from this list
	// although the table accepts it: it is a write-only short form of the four anchor flags.
	darray<PropertyDescription> Object::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    BaseObject::getPropertyDescriptions() + darray<PropertyDescription>{
		                                                PropertyDescription("rect", Type::Mrect),
		                                                PropertyDescription("position", Type::Mvec2),
		                                                PropertyDescription("size", Type::Mvec2),
		                                                PropertyDescription("x", Type::Float),
		                                                PropertyDescription("y", Type::Float),
		                                                PropertyDescription("w", Type::Float),
		                                                PropertyDescription("h", Type::Float),
		                                                PropertyDescription("visible", Type::Bool),
		                                                PropertyDescription("hit_test", Type::Enum),
		                                                PropertyDescription("click_through", Type::Bool),
		                                                PropertyDescription("inherit_alpha", Type::Bool),
		                                                PropertyDescription("red", Type::UChar),
		                                                PropertyDescription("green", Type::UChar),
		                                                PropertyDescription("blue", Type::UChar),
		                                                PropertyDescription("alpha", Type::UChar),
		                                                PropertyDescription("color", Type::Color),
		                                                PropertyDescription("angle", Type::Float),
		                                                PropertyDescription("scale", Type::Mvec2),
		                                                PropertyDescription("scale_x", Type::Float),
		                                                PropertyDescription("scale_y", Type::Float),
		                                                PropertyDescription("pivot", Type::Mvec2),
		                                                PropertyDescription("pivot_x", Type::Float),
		                                                PropertyDescription("pivot_y", Type::Float),
		                                                PropertyDescription("center", Type::Mvec2),
		                                                PropertyDescription("center_x", Type::Float),
		                                                PropertyDescription("center_y", Type::Float),
		                                                PropertyDescription("anchor_left", Type::Bool),
		                                                PropertyDescription("anchor_right", Type::Bool),
		                                                PropertyDescription("anchor_top", Type::Bool),
		                                                PropertyDescription("anchor_bottom", Type::Bool),
		                                                PropertyDescription("retain_anchor_aspect", Type::Bool),
		                                                PropertyDescription("clip", Type::Bool),
		                                                PropertyDescription("use_disabled_alpha", Type::Bool),
		                                                PropertyDescription("focus_index", Type::Int),
		                                            };
		return all;
	}

	dstr Object::getProperty(const dstr& name)
	{
		const detail::PropertyRow<Object>* row = properties().find(name);
		// "anchors" has a row without a getter, so reading it falls through to BaseObject as if
		// the name were unknown here.
		if (row != nullptr && row->get != nullptr)
		{
			return row->get(this);
		}
		return BaseObject::getProperty(name);
	}

	bool Object::setProperty(const dstr& name, const dstr& value)
	{
		const detail::PropertyRow<Object>* row = properties().find(name);
		if (row != nullptr && row->set != nullptr)
		{
			// The row's own result is returned, so a refused value is not offered to BaseObject.
			return row->set(this, value);
		}
		return BaseObject::setProperty(name, value);
	}

	bool Object::_setAnchors(const dstr& value)
	{
		// A word at a time, without spaces and in lower case; empty words count for nothing. Every object
		// of a screen is given its anchors, so no list of the words is made unless one is wrong.
		bool all = false;
		bool left = false;
		bool right = false;
		bool top = false;
		bool bottom = false;
		darray<dstr> unknown;
		std::string word;
		const std::string_view text(value.c_str());
		// The end itself is included so that the last word is handled without a comma after it. An
		// empty text gives one empty word, and "left," gives "left" and then an empty one.
		for (size_t start = 0; start <= text.size();)
		{
			size_t comma = text.find(',', start);
			if (comma == std::string_view::npos)
			{
				comma = text.size();
			}
			word.clear();
			for (char c : text.substr(start, comma - start))
			{
				// Spaces are dropped wherever they stand, also within a word. Other white space
				// stays and makes the word unknown.
				if (c != ' ')
				{
					// tolower() is undefined for negative values, which a plain char can hold,
					// hence the cast to unsigned char first.
					word += static_cast<char>(tolower(static_cast<unsigned char>(c)));
				}
			}
			start = comma + 1;
			if (word == "all")
			{
				all = true;
			}
			else if (word == "left")
			{
				left = true;
			}
			else if (word == "right")
			{
				right = true;
			}
			else if (word == "top")
			{
				top = true;
			}
			else if (word == "bottom")
			{
				bottom = true;
			}
			else if (word != "" && word != "none")
			{
				unknown.add(dstr(word));
			}
		}
		// All four flags are replaced, so words that are missing switch their anchor off: "Left,
		// top" clears right and bottom. "none" adds nothing and does not cancel other words, so
		// "none,left" is the same as "left".
		this->anchorLeft = (all || left);
		this->anchorRight = (all || right);
		this->anchorTop = (all || top);
		this->anchorBottom = (all || bottom);
		if (unknown.size() > 0)
		{
			// The known words have been applied by now: "left,foo" sets the left anchor and still
			// returns false.
			dlog::warn(logTag, "'anchors=' does not support values '" + dorvik::joined(unknown, ",") + "'.");
			return false;
		}
		return true;
	}

	// Changes only the flags. The object stays where it is until its parent is next resized.
	void Object::setAnchors(bool left, bool right, bool top, bool bottom)
	{
		this->anchorLeft = left;
		this->anchorRight = right;
		this->anchorTop = top;
		this->anchorBottom = bottom;
	}

	void Object::setRect(const mrect& value)
	{
		// The children are updated before the new rectangle is stored, because the update looks at
		// the old size of this object. They need nothing for a move, since their positions are
		// relative to it.
		this->_updateChildrenHorizontal(value.w - this->rect.w);
		this->_updateChildrenVertical(value.h - this->rect.h);
		this->rect = value;
		// Sent even if only the position changed or nothing did, so a handler cannot conclude from
		// the event that the size is different.
		this->notifyEvent(Event::Resized, nullptr);
	}

	void Object::setSize(const mvec2& value)
	{
		this->setSize(value.x, value.y);
	}

	// Both differences are taken from the old size, and the event is sent once, after both
	// dimensions are stored.
	void Object::setSize(float w, float h)
	{
		this->_updateChildrenHorizontal(w - this->rect.w);
		this->_updateChildrenVertical(h - this->rect.h);
		this->rect.w = w;
		this->rect.h = h;
		this->notifyEvent(Event::Resized, nullptr);
	}

	// Also called for children anchored on both sides, which is how a width change travels down
	// the tree.
	void Object::setWidth(float value)
	{
		this->_updateChildrenHorizontal(value - this->rect.w);
		this->rect.w = value;
		this->notifyEvent(Event::Resized, nullptr);
	}

	void Object::setHeight(float value)
	{
		this->_updateChildrenVertical(value - this->rect.h);
		this->rect.h = value;
		this->notifyEvent(Event::Resized, nullptr);
	}

	void Object::resetPivot()
	{
		this->pivot.set(this->rect.w * 0.5f, this->rect.h * 0.5f);
	}

	// Expects the old width still in rect.w, with dw as the coming change. A child anchored only
	// on the left matches none of the branches and keeps its place.
	void Object::_updateChildrenHorizontal(float dw)
	{
		if (std::fabs(dw) < layoutTolerance)
		{
			return;
		}
		// An object that had no width yet gets its pivot in the middle of the new one: from 0 to
		// 80 it becomes 40, and a pivot set before that is overwritten.
		if (this->rect.w <= 0.0f)
		{
			this->pivot.x = dw * 0.5f;
		}
		for (Object* child : this->childObjects)
		{
			// Kept because setWidth() and setHeight() below change the child, while the ratios
			// need the sizes from before.
			float cw = child->rect.w;
			float ch = child->rect.h;
			if (!child->anchorLeft && child->anchorRight)
			{
				// Moving by the full change keeps the distance to the right edge; the next branch
				// moves by half and so keeps the distance to the middle.
				child->rect.x += dw;
			}
			else if (!child->anchorLeft && !child->anchorRight)
			{
				child->rect.x += dw * 0.5f;
			}
			else if (child->anchorLeft && child->anchorRight)
			{
				child->setWidth(cw + dw);
				if (cw != 0.0f)
				{
					// The pivot keeps its relative place: a width from 50 to 70 moves it from 25
					// to 35. From a zero width there is no ratio; the child's own update inside
					// setWidth() has then already put the pivot in the middle.
					child->pivot.x = (cw + dw) * child->pivot.x / cw;
				}
				// A zero width has no aspect ratio to keep.
				if (child->retainAnchorAspect && cw != 0.0f)
				{
					// The height grows by the same ratio. A child of 100 by 50 that gets 20 wider
					// becomes 10 higher.
					float dh = ch * dw / cw;
					child->setHeight(ch + dh);
					// Equal flags mean both or neither, so the extra height is shared: y moves up
					// by 5 in the example. Anchored only at the bottom it moves up by 10 and the
					// lower edge stays; anchored only at the top, y is unchanged.
					if (child->anchorTop == child->anchorBottom)
					{
						child->rect.y -= dh * 0.5f;
					}
					else if (child->anchorBottom)
					{
						child->rect.y -= dh;
					}
					if (ch != 0.0f)
					{
						child->pivot.y = (ch + dh) * child->pivot.y / ch;
					}
				}
			}
		}
	}

	// The same rules with the axes exchanged. In setRect() and setSize() this runs second, so it
	// starts from child sizes that the horizontal update may have changed already.
	void Object::_updateChildrenVertical(float dh)
	{
		if (std::fabs(dh) < layoutTolerance)
		{
			return;
		}
		// As with the width, the pivot of an object that had no height is centred anew.
		if (this->rect.h <= 0.0f)
		{
			this->pivot.y = dh * 0.5f;
		}
		for (Object* child : this->childObjects)
		{
			float cw = child->rect.w;
			float ch = child->rect.h;
			if (!child->anchorTop && child->anchorBottom)
			{
				child->rect.y += dh;
			}
			else if (!child->anchorTop && !child->anchorBottom)
			{
				child->rect.y += dh * 0.5f;
			}
			else if (child->anchorTop && child->anchorBottom)
			{
				// Passes the change to the child's own children and sends its resize event before
				// the pivot is adjusted.
				child->setHeight(ch + dh);
				if (ch != 0.0f)
				{
					child->pivot.y = (ch + dh) * child->pivot.y / ch;
				}
				// A zero height gives no ratio. Otherwise the width follows: 100 by 50 with 10
				// more height becomes 20 wider.
				if (child->retainAnchorAspect && ch != 0.0f)
				{
					float dw = cw * dh / ch;
					child->setWidth(cw + dw);
					// Shared to both sides, or taken wholly to the left when only the right anchor
					// holds, so that the right edge stays in place.
					if (child->anchorLeft == child->anchorRight)
					{
						child->rect.x -= dw * 0.5f;
					}
					else if (child->anchorRight)
					{
						child->rect.x -= dw;
					}
					if (cw != 0.0f)
					{
						child->pivot.x = (cw + dw) * child->pivot.x / cw;
					}
				}
			}
		}
	}

	// Multiplies the alphas up the parent chain and cuts each step to a whole number: 128 under a
	// parent of 128 gives 64. The chain ends below root, whose own alpha counts only when the call
	// is made on root itself, and at an object that does not inherit alpha.
	unsigned char Object::getDerivedAlpha(const Object* root) const
	{
		if (this == root)
		{
			return this->color.a;
		}
		float factor = 1.0f;
		if (this->inheritAlpha && this->parent != nullptr && this->parent != root)
		{
			factor = this->parent->getDerivedAlpha(root) / 255.0f;
		}
		return (unsigned char)(this->color.a * factor);
	}

	// Adds the angles from this object up to, but not including, root; with a null root the whole
	// chain counts.
	float Object::getDerivedAngle(const Object* root) const
	{
		if (this != root && this->parent != nullptr && this->parent != root)
		{
			return this->angle + this->parent->getDerivedAngle(root);
		}
		return this->angle;
	}

	// Multiplies the scales per axis and takes no account of rotations between the levels, so for
	// turned objects it does not describe the size on the screen. Root is left out as for the
	// angle.
	mvec2 Object::getDerivedScale(const Object* root) const
	{
		if (this != root && this->parent != nullptr && this->parent != root)
		{
			mvec2 parentScale = this->parent->getDerivedScale(root);
			return mvec2(this->scaleFactor.x * parentScale.x, this->scaleFactor.y * parentScale.y);
		}
		return this->scaleFactor;
	}

	bool Object::isDerivedVisible() const
	{
		// An alpha of 0 hides an object and everything below it, even children that do not inherit
		// alpha.
		return (this->visible && this->color.a > 0 && (this->parent == nullptr || this->parent->isDerivedVisible()));
	}

	vessa::Color Object::getDerivedColor() const
	{
		vessa::Color result = this->color;
		float alpha = this->color.a;
		if (this->inheritAlpha)
		{
			// The parent's derived alpha does not contain the reduction for disabled objects, so
			// below several disabled parents the halving further down is still applied just once.
			float factor = (this->parent != nullptr ? this->parent->getDerivedAlpha(nullptr) / 255.0f : 1.0f);
			alpha = (float)(int)(alpha * factor);
		}
		if (this->useDisabledAlpha && (!this->enabled || (this->parent != nullptr && !this->parent->isDerivedEnabled())))
		{
			// An object counts as disabled by itself or through its parent. The result is cut to a
			// whole number, so 255 becomes 127.
			alpha = (float)(int)(alpha * 0.5f);
		}
		result.a = (unsigned char)alpha;
		return result;
	}

	mvec2 Object::getDerivedPoint(const mvec2& point, const Object* root) const
	{
		mvec2 result = point;
		for (const Object* object = this; object != nullptr; object = object->parent)
		{
			result = toParentSpace(object, result);
			// Tested after the transform, so root's own position, scale and angle are included,
			// unlike in getDerivedAngle() and getDerivedScale(). If root is not in the chain, the
			// loop runs to the top as for a null root.
			if (object == root)
			{
				break;
			}
		}
		return result;
	}

	darray<mvec2> Object::getDerivedPoints(const darray<mvec2>& points, const Object* root) const
	{
		darray<mvec2> result;
		for (const mvec2& point : points)
		{
			result.add(this->getDerivedPoint(point, root));
		}
		return result;
	}

	// Where the local origin ends up, which differs from x and y once the object is scaled or
	// turned about its pivot.
	mvec2 Object::getDerivedPosition(const Object* root) const
	{
		return this->getDerivedPoint(mvec2(0.0f, 0.0f), root);
	}

	mvec2 Object::getDerivedPivot(const Object* root) const
	{
		// The object's own scale and angle do not move this point; those of its parents do.
		return this->getDerivedPoint(this->pivot, root);
	}

	darray<mvec2> Object::getDerivedCorners(const Object* root) const
	{
		// The order is top left, bottom left, top right, bottom right as seen in local space.
		darray<mvec2> corners = {mvec2(0.0f, 0.0f), mvec2(0.0f, this->rect.h), mvec2(this->rect.w, 0.0f),
		                         mvec2(this->rect.w, this->rect.h)};
		return this->getDerivedPoints(corners, root);
	}

	// Gives the upright box around the four transformed corners, so a turned object gets a larger
	// box than its own size: 100 by 100 at 45 degrees gives about 141 by 141.
	mrect Object::getBoundingRect(const Object* root) const
	{
		// The corners of getDerivedCorners, without its lists: hit tests ask this of every clipping parent.
		const mvec2 corners[] = {this->getDerivedPoint(mvec2(0.0f, 0.0f), root), this->getDerivedPoint(mvec2(0.0f, this->rect.h), root),
		                         this->getDerivedPoint(mvec2(this->rect.w, 0.0f), root),
		                         this->getDerivedPoint(mvec2(this->rect.w, this->rect.h), root)};
		float minX = corners[0].x;
		float minY = corners[0].y;
		float maxX = minX;
		float maxY = minY;
		for (const mvec2& corner : corners)
		{
			minX = std::min(minX, corner.x);
			minY = std::min(minY, corner.y);
			maxX = std::max(maxX, corner.x);
			maxY = std::max(maxY, corner.y);
		}
		return mrect(minX, minY, maxX - minX, maxY - minY);
	}

	// The size of that upright box, not the object's own width and height times its scale.
	mvec2 Object::getDerivedSize(const Object* root) const
	{
		return this->getBoundingRect(root).getSize();
	}

	// The inverse of getDerivedPoint() for the same root, again with root's own transform
	// included. A zero scale anywhere on the way makes the result NaN, because NaN carries through
	// the remaining steps.
	mvec2 Object::transformToLocalSpace(const mvec2& point, const Object* root) const
	{
		// From the top of the chain (the root, or the object without a parent) down to this one. The chain is
		// walked by recursion instead of listed: every hit test runs this for each object it passes.
		auto toLocal = [root, &point](const auto& self, const Object* object) -> mvec2
		{
			const bool top = (object == root || object->parent == nullptr);
			// The top object receives the given point and each lower one receives its parent's
			// result. The lambda gets itself as a parameter because it cannot refer to itself by
			// name.
			return fromParentSpace(object, top ? point : self(self, object->parent));
		};
		return toLocal(toLocal, this);
	}

	darray<mvec2> Object::transformToLocalSpace(const darray<mvec2>& points, const Object* root) const
	{
		darray<mvec2> result;
		for (const mvec2& point : points)
		{
			result.add(this->transformToLocalSpace(point, root));
		}
		return result;
	}

	// The child must not be null and must not have a parent. Moving it between objects takes a
	// removeChild() on the old parent first.
	void Object::addChild(BaseObject* child)
	{
		if (child->parent != nullptr)
		{
			VESSAUI_RAISE(getDebugExceptions().childLinks, _ObjectHasParentException(child->getName(), this->name, __FILE__, __LINE__));
			// Leaves both objects as they were when raising does not throw.
			return;
		}
		if (Object* object = child->_asObject())
		{
			this->_insertChildObject(object);
		}
		else if (Animator* animator = dynamic_cast<Animator*>(child))
		{
			// Objects and animators have their own lists. A child of another kind would be in
			// neither, but still gets its parent link below.
			this->childAnimators.add(animator);
		}
		// Set before the event, so that a handler already finds the new parent.
		child->parent = this;
		child->notifyEvent(Event::AttachedToObject, nullptr);
	}

	void Object::removeChild(BaseObject* child)
	{
		this->_detachChild(child, true);
	}

	// With unlist false the entry stays in the child list, for a caller that deals with the list
	// itself, for instance while walking through it.
	void Object::_detachChild(BaseObject* child, bool unlist)
	{
		if (child->parent != this)
		{
			VESSAUI_RAISE(getDebugExceptions().childLinks, _ObjectNotChildException(child->getName(), this->name, __FILE__, __LINE__));
			return;
		}
		// Any object up the chain may remember something below it as the child under the cursor,
		// so the memory is cleared on each of them and, for an object, within the removed part as
		// well.
		for (Object* object = this; object != nullptr; object = object->parent)
		{
			object->clearChildUnderCursor();
		}
		// Sent while the child is still linked and listed, so a handler can still see what it is
		// leaving. The parent link is cut last.
		child->notifyEvent(Event::DetachedFromObject, nullptr);
		if (Object* object = child->_asObject())
		{
			object->_clearChildUnderCursorBelow();
			if (unlist)
			{
				this->childObjects.remove(object);
			}
		}
		else if (Animator* animator = dynamic_cast<Animator*>(child))
		{
			if (unlist)
			{
				this->childAnimators.remove(animator);
			}
		}
		child->parent = nullptr;
	}

	void Object::registerChild(BaseObject* child)
	{
		if (this->dataset != nullptr)
		{
			// Registration comes before the link, and unregisterChild() undoes the two in the
			// opposite order. Without a dataset, both methods only change the link.
			this->dataset->registerObjects(child, false);
		}
		this->addChild(child);
	}

	void Object::unregisterChild(BaseObject* child)
	{
		this->removeChild(child);
		if (this->dataset != nullptr)
		{
			this->dataset->unregisterObjects(child);
		}
	}

	// Cuts links and deletes nothing. The children get no detach event and the memory of the child
	// under the cursor is not cleared, unlike in removeChild().
	void Object::removeChildren(bool recursive)
	{
		if (recursive)
		{
			// Goes down first: once the lists are cleared, the deeper levels can no longer be
			// reached from here.
			for (Object* object : this->childObjects)
			{
				object->removeChildren(true);
			}
		}
		// The parent pointers have to be reset while the lists still lead to the children.
		for (Object* object : this->childObjects)
		{
			object->parent = nullptr;
		}
		for (Animator* animator : this->childAnimators)
		{
			animator->parent = nullptr;
		}
		this->childObjects.clear();
		this->childAnimators.clear();
	}

	// Destroys the children through the dataset, animators first. Without a dataset nothing is
	// destroyed, and an error is raised if there are children.
	void Object::destroyChildren()
	{
		if (this->dataset == nullptr)
		{
			if (this->childObjects.size() > 0 || this->childAnimators.size() > 0)
			{
				// The error can name one child: the first animator if there is one, else the first
				// object. The outer check ensures that one of the lists has an entry.
				BaseObject* first = (this->childAnimators.size() > 0 ? (BaseObject*)this->childAnimators[0] : this->childObjects[0]);
				VESSAUI_RAISE(getDebugExceptions().nameExistence,
				              _ObjectNotExistsException("Object", first->getName(), "", __FILE__, __LINE__));
			}
			return;
		}
		while (this->childAnimators.size() > 0)
		{
			int count = this->childAnimators.size();
			// Expected to take the child out of childAnimators as well, which is why the loop asks
			// for entry 0 each time instead of counting up.
			this->dataset->destroyObjects(this->childAnimators[0]);
			// A child the dataset does not hold stays: stop instead of looping on it.
			if (this->childAnimators.size() >= count)
			{
				return;
			}
		}
		// Reached only when no animator is left; the same guard applies, so children may remain
		// after the call.
		while (this->childObjects.size() > 0)
		{
			int count = this->childObjects.size();
			this->dataset->destroyObjects(this->childObjects[0]);
			if (this->childObjects.size() >= count)
			{
				return;
			}
		}
	}

	// Copies the object and everything below it. No dataset is involved here, so registering the
	// copies is left to the caller.
	Object* Object::cloneTree() const
	{
		Object* copy = this->clone();
		copy->_cloneChildren(this->childObjects, this->childAnimators);
		return copy;
	}

	// Runs on the copy and is given the lists of the source. A cloned object is linked to its new
	// parent before its own children are cloned.
	void Object::_cloneChildren(const darray<Object*>& objects, const darray<Animator*>& animators)
	{
		for (Object* object : objects)
		{
			Object* copy = object->clone();
			this->addChild(copy);
			copy->_cloneChildren(object->childObjects, object->childAnimators);
		}
		for (Animator* animator : animators)
		{
			this->addChild(animator->clone());
		}
	}

	// Asks the object's own animators, both dynamic and child ones. Animations of child objects do
	// not count.
	bool Object::isAnimated() const
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			if (animator->isAnimated())
			{
				return true;
			}
		}
		for (Animator* animator : this->childAnimators)
		{
			if (animator->isAnimated())
			{
				return true;
			}
		}
		return false;
	}

	// Looks at the same two lists as isAnimated(), and likewise leaves out child objects.
	bool Object::isWaitingAnimation() const
	{
		for (Animator* animator : this->dynamicAnimators)
		{
			if (animator->isWaitingAnimation())
			{
				return true;
			}
		}
		for (Animator* animator : this->childAnimators)
		{
			if (animator->isWaitingAnimation())
			{
				return true;
			}
		}
		return false;
	}

	bool Object::isFocused() const
	{
		return (this->dataset != nullptr && this->dataset->getFocusedObject() == this);
	}

	void Object::setFocused(bool value)
	{
		if (this->dataset == nullptr)
		{
			// Focus is kept by the dataset, so without one the call has no effect.
			return;
		}
		if (value)
		{
			this->dataset->focus(this);
		}
		else if (this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	darray<BaseImage*> Object::findUsedImages()
	{
		// Overrides of _findUsedImages() may return null entries and repeat an image; both are
		// removed here, so they need not check for them.
		darray<BaseImage*> result = this->_findUsedImages();
		result.removeAll((BaseImage*)nullptr);
		result.removeDuplicates();
		return result;
	}

	// A plain object uses no images; this is the method for derived classes to override.
	darray<BaseImage*> Object::_findUsedImages()
	{
		return darray<BaseImage*>();
	}

	// Hands the animator over to this object, whose destructor deletes it. It does not go into
	// childAnimators, gets no attach event and, unlike in addChild(), is not checked for an
	// earlier parent.
	void Object::_addDynamicAnimator(Animator* animator)
	{
		animator->parent = this;
		this->dynamicAnimators.add(animator);
	}
} // namespace vessaui
