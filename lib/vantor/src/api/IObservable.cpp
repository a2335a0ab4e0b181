/*
 * Exposes the observable interface to Lua as one class made of property rows and method rows. A
 * field access arrives in __index or __newindex, which look the key up in the properties table and
 * run that row's reader or writer on the receiver. A writer returns false when the assigned value
 * has the wrong type, and the property write turns that into its error. Named calls use the
 * methods table, whose animate and stop rows are instances of two small templates over member
 * pointers. The registration at the end ties both tables to the class name and has to run before a
 * script can use them.
 */
#include "vantor/IObservable.h"

#include <iterator>

#include "api/IObservableApi.h"
#include "bindra/Rows.h"
#include "bindra_vessa/api.h"
#include "dorvik/Log.h"
#include "vantor/IObservableAnimator.h"
#include "vantor/vantor.h"
#include "vessaui/AnimateCall.h"

// The Lua class "vantor.IObservable": every object of the games that implements the interface answers
// to it, whatever its own class.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<IObservable>;
		using C = bindra::Call<M>;
		using Function = IObservable::AnimationFunction;

		// The row registration takes the address of this pointer as a template argument, so it
		// must be a named object with static storage and not a literal.
		const char* const className = observableClass;

		// Only value objects of the class (or a subclass) and their full size; else null, which the
		// property write turns into its error.
		template <class V> const V* valueArgument(C& c, const char* valueClass)
		{
			// Slot 2 holds the assigned value and slot 1 the property key. The result points into
			// the script's own value object, so a caller that needs it across several calls copies
			// it first.
			return static_cast<const V*>(
			    bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, valueClass, sizeof(V)));
		}

		// The low eight bits of the number cut toward zero: 300 gives 44, -1 gives 255.
		unsigned char channel(double value)
		{
			// Values wrap instead of clamping: 256 gives 0, so full intensity has to be written as
			// 255.
			return (unsigned char)(bindra::toInt(value) & 0xFF);
		}

		// The getter is a template argument, so each instance is a plain function whose address
		// fits a property row. The auto lets getters with different numeric return types share
		// this one body.
		template <auto getter> void readNumber(C& c)
		{
			c.pushNumber((c.receiver()->*getter)());
		}

		template <auto getter> void readFlag(C& c)
		{
			c.pushBool((c.receiver()->*getter)());
		}

		// The type check comes before the receiver is touched, so a refused write leaves the
		// object as it was. The writers below follow the same pattern.
		template <void (IObservable::*setter)(bool)> bool writeFlag(C& c)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			(c.receiver()->*setter)(c.flag(2));
			return true;
		}

		// The spelled-out setter type makes the compiler pick the overload that takes a float,
		// should a name have several. The number is narrowed to float on the way in.
		template <void (IObservable::*setter)(float)> bool writeFloat(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			(c.receiver()->*setter)((float)c.number(2));
			return true;
		}

		// An out-of-range number is no error here, because channel keeps only its low byte: alpha
		// = 256 sets 0 and alpha = 127.9 sets 127.
		template <void (IObservable::*setter)(unsigned char)> bool writeChannel(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			(c.receiver()->*setter)(channel(c.number(2)));
			return true;
		}

		// A pair of float setters fed from an mvec2, x first.
		template <void (IObservable::*setX)(float), void (IObservable::*setY)(float)> bool writeVector(C& c)
		{
			const mvec2* vector = valueArgument<mvec2>(c, "mvec2");
			if (vector == nullptr)
			{
				return false;
			}
			// Copied before the first setter runs, so nothing that setter triggers can alter the y
			// that is still to be read.
			const mvec2 copy = *vector;
			(c.receiver()->*setX)(copy.x);
			(c.receiver()->*setY)(copy.y);
			return true;
		}

		// Each row is a key, a reader and a writer; a null writer makes the property read-only.
		// The pair properties use the same setters as their single-axis ones, so writing (3, 4) to
		// position has the effect of x = 3 followed by y = 4.
		constexpr bindra::PropertyRow<M> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"id", [](C& c) { c.pushString(c.receiver()->getId()); }, nullptr},
		    {"object_center", [](C& c) { c.pushVector(mvec2(c.receiver()->getCenterX(), c.receiver()->getCenterY())); }, nullptr},
		    {"visible", &readFlag<&IObservable::isVisible>, &writeFlag<&IObservable::setVisible>},
		    {"enabled", &readFlag<&IObservable::isEnabled>, &writeFlag<&IObservable::setEnabled>},
		    {"rect",
		     [](C& c)
		     {
			     // Kept in a local because pushWrap takes an address and a size, and a temporary
			     // has no address to give.
			     const mrect rect = c.receiver()->getRect();
			     c.pushWrap(&rect, sizeof(mrect), "mrect");
		     },
		     [](C& c)
		     {
			     const mrect* rect = valueArgument<mrect>(c, "mrect");
			     if (rect == nullptr)
			     {
				     return false;
			     }
			     // As in writeVector, the copy keeps all four values fixed while the setters run
			     // one after another.
			     const mrect copy = *rect;
			     IObservable* observable = c.receiver();
			     // There is no single rect setter in use here: a rect of (10, 20, 300, 40) becomes
			     // setX(10), setY(20), setWidth(300) and setHeight(40), so the object passes
			     // through mixed states between the calls.
			     observable->setX(copy.x);
			     observable->setY(copy.y);
			     observable->setWidth(copy.w);
			     observable->setHeight(copy.h);
			     return true;
		     }},
		    {"position", [](C& c) { c.pushVector(c.receiver()->getPosition()); }, &writeVector<&IObservable::setX, &IObservable::setY>},
		    {"x", &readNumber<&IObservable::getX>, &writeFloat<&IObservable::setX>},
		    {"y", &readNumber<&IObservable::getY>, &writeFloat<&IObservable::setY>},
		    {"size", [](C& c) { c.pushVector(c.receiver()->getSize()); }, &writeVector<&IObservable::setWidth, &IObservable::setHeight>},
		    {"w", &readNumber<&IObservable::getWidth>, &writeFloat<&IObservable::setWidth>},
		    {"h", &readNumber<&IObservable::getHeight>, &writeFloat<&IObservable::setHeight>},
		    {"scale", [](C& c) { c.pushVector(c.receiver()->getScale()); }, &writeVector<&IObservable::setScaleX, &IObservable::setScaleY>},
		    {"scale_x", &readNumber<&IObservable::getScaleX>, &writeFloat<&IObservable::setScaleX>},
		    {"scale_y", &readNumber<&IObservable::getScaleY>, &writeFloat<&IObservable::setScaleY>},
		    {"pivot", [](C& c) { c.pushVector(c.receiver()->getPivot()); }, &writeVector<&IObservable::setPivotX, &IObservable::setPivotY>},
		    {"pivot_x", &readNumber<&IObservable::getPivotX>, &writeFloat<&IObservable::setPivotX>},
		    {"pivot_y", &readNumber<&IObservable::getPivotY>, &writeFloat<&IObservable::setPivotY>},
		    {"z_order", &readNumber<&IObservable::getZOrder>,
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     // The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
			     c.receiver()->setZOrder(bindra::toInt(c.number(2)));
			     return true;
		     }},
		    {"angle", &readNumber<&IObservable::getAngle>, &writeFloat<&IObservable::setAngle>},
		    {"color",
		     [](C& c)
		     {
			     const vessa::Color color = c.receiver()->getColor();
			     c.pushWrap(&color, sizeof(vessa::Color), vessa::api::colorClass);
		     },
		     [](C& c)
		     {
			     const vessa::Color* color = valueArgument<vessa::Color>(c, vessa::api::colorClass);
			     if (color == nullptr)
			     {
				     return false;
			     }
			     // One setter call takes the whole color, so unlike the rect and vector writers no
			     // copy has to outlive a first call.
			     c.receiver()->setColor(*color);
			     return true;
		     }},
		    {"red", &readNumber<&IObservable::getRed>, &writeChannel<&IObservable::setRed>},
		    {"green", &readNumber<&IObservable::getGreen>, &writeChannel<&IObservable::setGreen>},
		    {"blue", &readNumber<&IObservable::getBlue>, &writeChannel<&IObservable::setBlue>},
		    {"alpha", &readNumber<&IObservable::getAlpha>, &writeChannel<&IObservable::setAlpha>},
		};

		// Starts an animation of one property. The animate member is fixed at compile time, while
		// animateFromCall works from the script's arguments; the animator it returns goes back to
		// the script so its timing can be adjusted. When it returns null, nothing is pushed here.
		template <auto animate> void animateProperty(C& c)
		{
			if (IObservableAnimator* animator = vessaui::animateFromCall(c, c.receiver(), animate, logTag))
			{
				// The upcast is needed because an object with several bases can have a different
				// address for each, and native objects are handled through their bindra::Class
				// base.
				c.pushNative(static_cast<bindra::Class*>(animator));
			}
		}

		template <void (IObservable::*stop)()> void stopProperty(C& c)
		{
			(c.receiver()->*stop)();
		}

		// The signature "s?" takes a string key and a value of any type, since checking the value
		// is left to the writer of each property.
		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    // The object's own class, so a game's subclass shows its name.
		    {"__tostring", "", nullptr,
		     [](C& c)
		     { c.pushString(dorvik::format("<%s '%s'>", c.receiver()->getLuaClassName().c_str(), c.receiver()->getId().c_str())); }},
		};

		// The second column has one letter per argument and the third lists the accepted argument
		// counts, so "34567" lets an animate call pass three to seven numbers.
		constexpr bindra::Row<M> methods[] = {
		    {"isAnimated", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isAnimated()); }},
		    {"isWaitingAnimation", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isWaitingAnimation()); }},
		    {"resetPivot", "", nullptr,
		     [](C& c)
		     {
			     IObservable* observable = c.receiver();
			     // Puts the pivot in the middle, in the units of the size and not as a fraction: a
			     // 200 by 80 object gets (100, 40). The size is read at the moment of the call.
			     observable->setPivotX(observable->getWidth() * 0.5f);
			     observable->setPivotY(observable->getHeight() * 0.5f);
		     }},
		    {"animateX", "nnnnnnn", "34567", &animateProperty<&IObservable::animateX>},
		    {"animateY", "nnnnnnn", "34567", &animateProperty<&IObservable::animateY>},
		    {"animateWidth", "nnnnnnn", "34567", &animateProperty<&IObservable::animateWidth>},
		    {"animateHeight", "nnnnnnn", "34567", &animateProperty<&IObservable::animateHeight>},
		    {"animateScaleX", "nnnnnnn", "34567", &animateProperty<&IObservable::animateScaleX>},
		    {"animateScaleY", "nnnnnnn", "34567", &animateProperty<&IObservable::animateScaleY>},
		    {"animatePivotX", "nnnnnnn", "34567", &animateProperty<&IObservable::animatePivotX>},
		    {"animatePivotY", "nnnnnnn", "34567", &animateProperty<&IObservable::animatePivotY>},
		    {"animateAngle", "nnnnnnn", "34567", &animateProperty<&IObservable::animateAngle>},
		    {"animateZOrder", "nnnnnnn", "34567", &animateProperty<&IObservable::animateZOrder>},
		    {"animateRed", "nnnnnnn", "34567", &animateProperty<&IObservable::animateRed>},
		    {"animateGreen", "nnnnnnn", "34567", &animateProperty<&IObservable::animateGreen>},
		    {"animateBlue", "nnnnnnn", "34567", &animateProperty<&IObservable::animateBlue>},
		    {"animateAlpha", "nnnnnnn", "34567", &animateProperty<&IObservable::animateAlpha>},
		    {"animateStopX", "", nullptr, &stopProperty<&IObservable::animateStopX>},
		    {"animateStopY", "", nullptr, &stopProperty<&IObservable::animateStopY>},
		    {"animateStopWidth", "", nullptr, &stopProperty<&IObservable::animateStopWidth>},
		    {"animateStopHeight", "", nullptr, &stopProperty<&IObservable::animateStopHeight>},
		    {"animateStopScaleX", "", nullptr, &stopProperty<&IObservable::animateStopScaleX>},
		    {"animateStopScaleY", "", nullptr, &stopProperty<&IObservable::animateStopScaleY>},
		    {"animateStopPivotX", "", nullptr, &stopProperty<&IObservable::animateStopPivotX>},
		    {"animateStopPivotY", "", nullptr, &stopProperty<&IObservable::animateStopPivotY>},
		    {"animateStopAngle", "", nullptr, &stopProperty<&IObservable::animateStopAngle>},
		    {"animateStopZOrder", "", nullptr, &stopProperty<&IObservable::animateStopZOrder>},
		    {"animateStopRed", "", nullptr, &stopProperty<&IObservable::animateStopRed>},
		    {"animateStopGreen", "", nullptr, &stopProperty<&IObservable::animateStopGreen>},
		    {"animateStopBlue", "", nullptr, &stopProperty<&IObservable::animateStopBlue>},
		    {"animateStopAlpha", "", nullptr, &stopProperty<&IObservable::animateStopAlpha>},
		};
		// Stops the build when a row is lost or added without changing the count: 2 queries,
		// resetPivot, 14 animate rows and 14 stop rows make 31.
		static_assert(std::size(methods) == 31);
	} // namespace

	void registerIObservableClass()
	{
		// The order matters: declareClass opens the class, the row registrations fill it and
		// endTable closes it. The row tables are template arguments too, which is why they are
		// constexpr at namespace scope.
		bindra::declareClass(observableClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<M, methods, std::size(methods), &className>();
		bindra::endTable();
	}
} // namespace vantor::api
