/*
 * Exposes a UI object to Lua through one table of rows, in which a Lua name is paired with a
 * function that reads its arguments, calls the object and pushes the answer. The argument helpers
 * at the top turn a wrong class or a bad array element into a Lua type error before the object is
 * touched. Property access answers a few keys here and hands the others to the shared node
 * functions. registerObjectClass ties the table to the class and has to run after the base object
 * class is registered.
 */
#include "vessaui/Object.h"

#include "NodeKeys.h"
#include "bindra_vessa/api.h"
#include "vessa/Color.h"
#include "vessaui/AnimateCall.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/vessaui.h"

// The Lua class "vessaui.Object": colour, images, tree editing, focus, hit testing and derived geometry.
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using C = bindra::Call<WeakMethod<Object>>;

		// A named pointer, because registerRows takes its address as a template argument and that
		// needs an object with static storage.
		const char* const className = objectClass;

		// Takes objects and animators alike, since a node keeps both as children. The four child
		// calls (addChild, removeChild, registerChild, unregisterChild) use it directly, while
		// root arguments go through objectArgument.
		BaseObject* nodeArgument(C& c, int index)
		{
			return c.weak<BaseObject>(index, baseObjectClass);
		}

		// A UI object, whatever class it was pushed under; an animator is refused.
		Object* objectArgument(C& c, int index)
		{
			// The cast looks at the real type, so an object that reached Lua as a plain base
			// object, as the children key pushes them, is still accepted. A null node stays null
			// through the cast and ends in the same type error.
			Object* object = dynamic_cast<Object*>(nodeArgument(c, index));
			if (object == nullptr)
			{
				c.typeError(index, "w");
			}
			return object;
		}

		// The optional root of the derived geometry calls. Presence goes by the argument count:
		// getDerivedPoint(p) has a count of 1, so rootArgument(c, 2) answers null, and with two
		// arguments the second must be a UI object.
		const Object* rootArgument(C& c, int index)
		{
			return c.count() >= index ? objectArgument(c, index) : nullptr;
		}

		// Returns the vector by value, so the result does not depend on the Lua value staying
		// alive.
		mvec2 pointArgument(C& c, int index)
		{
			return *c.wrap<mvec2>(index, "mvec2");
		}

		// Every element must be an mvec2; a hole or another value is the argument's error.
		darray<mvec2> pointsArgument(C& c, int index)
		{
			const darray<mvec2*> pointers = bindra::getVector2Array(c.lua(), index);
			// This check has to come before mapped, because _vector2FromPointer dereferences each
			// pointer without a test.
			if (pointers.has(nullptr))
			{
				c.typeError(index, "t");
			}
			return pointers.mapped(&_vector2FromPointer);
		}

		void pushPoint(C& c, const mvec2& point)
		{
			c.pushVector(point);
		}

		// A push made straight through the Lua state is followed by c.pushed(), here and in the
		// rows below; the call's own push functions need no such step.
		void pushPoints(C& c, const darray<mvec2>& points)
		{
			bindra::pushVector2Array(c.lua(), points);
			c.pushed();
		}

		// The two keys here win over the node's keys: a described property named color is not
		// consulted on a read, so Lua gets a colour value and not one built from property text.
		void index(C& c)
		{
			Object* object = c.receiver();
			const dstr key = c.string(1);
			if (key == "used_images")
			{
				bindra::pushWeakObjectArray(c.lua(), object->findUsedImages(), baseImageClass);
				c.pushed();
			}
			else if (key == "color")
			{
				const vessa::Color color = object->getColor();
				c.pushWrap(&color, sizeof(vessa::Color), vessa::api::colorClass);
			}
			else
			{
				node::index(c);
			}
		}

		// The direct path needs both the color key and a real colour value. Any other value for
		// color, a string for instance, goes on to the node's property write, which converts it by
		// the described type or fails.
		void newIndex(C& c)
		{
			if (c.string(1) == "color" && bindra::isWrapObjectOfClass(c.lua(), 2, vessa::api::colorClass))
			{
				c.receiver()->setColor(*c.wrap<vessa::Color>(2, vessa::api::colorClass));
				// Without this return the same write would go through the property text path as
				// well.
				return;
			}
			node::newIndex(c);
		}

		// Accepts two numbers or one vector, told apart by count: (10, 20) builds mvec2(10, 20),
		// while a single argument has to be an mvec2.
		void getChildUnderPoint(C& c)
		{
			mvec2 point;
			if (c.count() >= 2)
			{
				point = mvec2((float)c.number(1), (float)c.number(2));
			}
			else
			{
				point = pointArgument(c, 1);
			}
			c.pushWeak(c.receiver()->getChildUnderPoint(point), objectClass);
		}

		// The answer has the shape of the argument: one vector gives one vector, a table of
		// vectors gives a table. The root is read first, so a bad second argument is reported
		// before the first is looked at.
		void transformToLocalSpace(C& c)
		{
			const Object* root = rootArgument(c, 2);
			// getVector2 answers null for a value that is not a vector, which leaves room to try
			// the table form next; pointArgument is called only once the type is known.
			if (bindra::getVector2(c.lua(), 1) != nullptr)
			{
				pushPoint(c, c.receiver()->transformToLocalSpace(pointArgument(c, 1), root));
			}
			else if (c.isTableAt(1))
			{
				pushPoints(c, c.receiver()->transformToLocalSpace(pointsArgument(c, 1), root));
			}
			else
			{
				c.typeError(1, "l");
			}
		}

		// Through the node's dataset, from the front, until both lists are empty.
		void destroyChildren(C& c)
		{
			Object* object = c.receiver();
			Dataset* dataset = object->getDataset();
			// Children are destroyed through the dataset, so a node without one keeps its
			// children.
			if (dataset == nullptr)
			{
				return;
			}
			// The list is fetched again on each pass because destroying a child changes it. With
			// three animators, index 0 is destroyed three times. The loop relies on destroyObjects
			// taking the child out of the list; otherwise it would not end.
			while (object->getChildAnimators().size() > 0)
			{
				dataset->destroyObjects(object->getChildAnimators()[0]);
			}
			while (object->getChildObjects().size() > 0)
			{
				dataset->destroyObjects(object->getChildObjects()[0]);
			}
		}

		using Start = Animator* (Object::*)(float, float, float, const Animator::AnimationFunction&, float, float, float);
		using Stop = void (Object::*)();

		// The member to start is a template argument, so every instance is a plain function that
		// can sit in a row. When animateFromCall answers null, nothing is pushed.
		template <Start start> void animate(C& c)
		{
			if (Animator* animator = vessaui::animateFromCall(c, c.receiver(), start, vessaui::logTag))
			{
				c.pushWeak(animator, animatorClass);
			}
		}

		// The same scheme for the stop members, which take no arguments and give Lua no result.
		template <Stop stop> void animateStop(C& c)
		{
			(c.receiver()->*stop)();
		}

		// The second field has one letter per argument. The third lists the accepted argument
		// counts as digits where they vary: "01" for none or one, "12" for one or two, and "34567"
		// for the animate calls, whose last four arguments may be left out. It is null where the
		// count is fixed.
		constexpr bindra::Row<WeakMethod<Object>> rows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &newIndex, bindra::RowLookup},
		    {"cloneTree", "", nullptr, [](C& c) { c.pushWeak(c.receiver()->cloneTree(), objectClass); }},
		    {"isFocused", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isFocused()); }},
		    {"setFocused", "b", nullptr, [](C& c) { c.receiver()->setFocused(c.flag(1)); }},
		    {"isCursorInside", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isCursorInside()); }},
		    {"getChildUnderCursor", "", nullptr, [](C& c) { c.pushWeak(c.receiver()->getChildUnderCursor(), objectClass); }},
		    {"getDerivedAlpha", "w", "01", [](C& c) { c.pushNumber(c.receiver()->getDerivedAlpha(rootArgument(c, 1))); }},
		    {"addChild", "w", nullptr, [](C& c) { c.receiver()->addChild(nodeArgument(c, 1)); }},
		    {"removeChild", "w", nullptr, [](C& c) { c.receiver()->removeChild(nodeArgument(c, 1)); }},
		    {"registerChild", "w", nullptr, [](C& c) { c.receiver()->registerChild(nodeArgument(c, 1)); }},
		    {"unregisterChild", "w", nullptr, [](C& c) { c.receiver()->unregisterChild(nodeArgument(c, 1)); }},
		    {"removeChildren", "b", "01", [](C& c) { c.receiver()->removeChildren(c.flag(1, false)); }},
		    {"destroyChildren", "", nullptr, &destroyChildren},
		    {"getChildUnderPoint", "?n", "12", &getChildUnderPoint},
		    {"isPointInside", "l", nullptr, [](C& c) { c.pushBool(c.receiver()->isPointInside(pointArgument(c, 1))); }},
		    {"transformToLocalSpace", "?w", "12", &transformToLocalSpace},
		    {"getDerivedPoints", "tw", "12",
		     [](C& c) { pushPoints(c, c.receiver()->getDerivedPoints(pointsArgument(c, 1), rootArgument(c, 2))); }},
		    {"getDerivedPoint", "lw", "12",
		     [](C& c) { pushPoint(c, c.receiver()->getDerivedPoint(pointArgument(c, 1), rootArgument(c, 2))); }},
		    {"getBoundingRect", "w", "01",
		     [](C& c)
		     {
			     bindra::pushRectangle(c.lua(), c.receiver()->getBoundingRect(rootArgument(c, 1)));
			     c.pushed();
		     }},
		    {"getDerivedCorners", "w", "01", [](C& c) { pushPoints(c, c.receiver()->getDerivedCorners(rootArgument(c, 1))); }},
		    {"getDerivedPosition", "w", "01", [](C& c) { pushPoint(c, c.receiver()->getDerivedPosition(rootArgument(c, 1))); }},
		    {"getDerivedSize", "w", "01", [](C& c) { pushPoint(c, c.receiver()->getDerivedSize(rootArgument(c, 1))); }},
		    {"getDerivedPivot", "w", "01", [](C& c) { pushPoint(c, c.receiver()->getDerivedPivot(rootArgument(c, 1))); }},
		    {"getDerivedScale", "w", "01", [](C& c) { pushPoint(c, c.receiver()->getDerivedScale(rootArgument(c, 1))); }},
		    {"getDerivedAngle", "w", "01", [](C& c) { c.pushNumber(c.receiver()->getDerivedAngle(rootArgument(c, 1))); }},
		    {"isDerivedVisible", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isDerivedVisible()); }},
		    {"hasDynamicAnimation", "", nullptr, [](C& c) { c.pushBool(c.receiver()->hasDynamicAnimation()); }},
		    {"resetPivot", "", nullptr, [](C& c) { c.receiver()->resetPivot(); }},
		    {"animateX", "nnnnnnn", "34567", &animate<&Object::animateX>},
		    {"animateY", "nnnnnnn", "34567", &animate<&Object::animateY>},
		    {"animateScaleX", "nnnnnnn", "34567", &animate<&Object::animateScaleX>},
		    {"animateScaleY", "nnnnnnn", "34567", &animate<&Object::animateScaleY>},
		    {"animateWidth", "nnnnnnn", "34567", &animate<&Object::animateWidth>},
		    {"animateHeight", "nnnnnnn", "34567", &animate<&Object::animateHeight>},
		    {"animateAngle", "nnnnnnn", "34567", &animate<&Object::animateAngle>},
		    {"animatePivotX", "nnnnnnn", "34567", &animate<&Object::animatePivotX>},
		    {"animatePivotY", "nnnnnnn", "34567", &animate<&Object::animatePivotY>},
		    {"animateRed", "nnnnnnn", "34567", &animate<&Object::animateRed>},
		    {"animateGreen", "nnnnnnn", "34567", &animate<&Object::animateGreen>},
		    {"animateBlue", "nnnnnnn", "34567", &animate<&Object::animateBlue>},
		    {"animateAlpha", "nnnnnnn", "34567", &animate<&Object::animateAlpha>},
		    {"animateZOrder", "nnnnnnn", "34567", &animate<&Object::animateZOrder>},
		    {"animateStopX", "", nullptr, &animateStop<&Object::animateStopX>},
		    {"animateStopY", "", nullptr, &animateStop<&Object::animateStopY>},
		    {"animateStopScaleX", "", nullptr, &animateStop<&Object::animateStopScaleX>},
		    {"animateStopScaleY", "", nullptr, &animateStop<&Object::animateStopScaleY>},
		    {"animateStopWidth", "", nullptr, &animateStop<&Object::animateStopWidth>},
		    {"animateStopHeight", "", nullptr, &animateStop<&Object::animateStopHeight>},
		    {"animateStopAngle", "", nullptr, &animateStop<&Object::animateStopAngle>},
		    {"animateStopPivotX", "", nullptr, &animateStop<&Object::animateStopPivotX>},
		    {"animateStopPivotY", "", nullptr, &animateStop<&Object::animateStopPivotY>},
		    {"animateStopRed", "", nullptr, &animateStop<&Object::animateStopRed>},
		    {"animateStopGreen", "", nullptr, &animateStop<&Object::animateStopGreen>},
		    {"animateStopBlue", "", nullptr, &animateStop<&Object::animateStopBlue>},
		    {"animateStopAlpha", "", nullptr, &animateStop<&Object::animateStopAlpha>},
		    {"animateStopZOrder", "", nullptr, &animateStop<&Object::animateStopZOrder>},
		    {"animateStopAll", "", nullptr, &animateStop<&Object::animateStopAll>},
		};
	} // namespace

	void registerObjectClass()
	{
		bindra::declareWeakClass(objectClass, baseObjectClass);
		// The rows go into the class opened by declareWeakClass, and endTable closes it, so the
		// three calls must keep this order.
		bindra::registerRows<WeakMethod<Object>, rows, std::size(rows), &className>();
		bindra::endTable();
	}
} // namespace vessaui::api
