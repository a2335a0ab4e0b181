#include "vantor/IObservableAnimator.h"

#include <iterator>

#include "api/IObservableApi.h"
#include "bindra/Rows.h"

// The Lua class "vantor.IObservableAnimator": the timing of one property animation of an observable.
// The observable owns the animator; a script's reference to one it has deleted is a Lua error.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<IObservableAnimator>;
		using C = bindra::Call<M>;
		using Function = vessaui::Animator::AnimationFunction;

		const char* const className = observableAnimatorClass;

		const float minimumSpeed = 0.000001f;

		// The UI animator's side of the object, whose accessors these properties are.
		vessaui::Animator* animatorOf(C& c)
		{
			return c.receiver();
		}

		template <float (vessaui::Animator::*getter)() const> void readNumber(C& c)
		{
			c.pushNumber((animatorOf(c)->*getter)());
		}

		template <bool (vessaui::BaseObject::*getter)() const> void readFlag(C& c)
		{
			c.pushBool((animatorOf(c)->*getter)());
		}

		template <void (vessaui::BaseObject::*setter)(bool)> bool writeFlag(C& c)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			(animatorOf(c)->*setter)(c.flag(2));
			return true;
		}

		// The value after the rule of the property, as a float.
		template <void (vessaui::Animator::*setter)(float), float (*rule)(float) = nullptr> bool writeNumber(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			float value = (float)c.number(2);
			if constexpr (rule != nullptr)
			{
				value = rule(value);
			}
			(animatorOf(c)->*setter)(value);
			return true;
		}

		// A NaN fails both comparisons and takes the floor as well.
		float notNegative(float value)
		{
			return (value > 0.0f ? value : 0.0f);
		}

		float atLeastMinimumSpeed(float value)
		{
			return (value > minimumSpeed ? value : minimumSpeed);
		}

		constexpr bindra::PropertyRow<M> properties[] = {
		    {"enabled", &readFlag<&vessaui::BaseObject::isEnabled>, &writeFlag<&vessaui::BaseObject::setEnabled>},
		    {"awake", &readFlag<&vessaui::BaseObject::isAwake>, &writeFlag<&vessaui::BaseObject::setAwake>},
		    {"animation_function", [](C& c) { c.pushString(animatorOf(c)->getAnimationFunction().getName()); },
		     [](C& c)
		     {
			     if (!c.isStringAt(2))
			     {
				     return false;
			     }
			     // Names only, case-sensitive: a number is its text and names nothing.
			     const dstr text = c.string(2);
			     for (const auto& [value, name] : Function::getValues())
			     {
				     if (name == text)
				     {
					     animatorOf(c)->setAnimationFunction(Function(value));
					     return true;
				     }
			     }
			     c.propertyNotFound("animation_function = " + text);
		     }},
		    {"timer", &readNumber<&vessaui::Animator::getTimer>, &writeNumber<&vessaui::Animator::setTimer>},
		    {"delay", &readNumber<&vessaui::Animator::getDelay>, &writeNumber<&vessaui::Animator::setDelay, &notNegative>},
		    {"periods", &readNumber<&vessaui::Animator::getPeriods>, &writeNumber<&vessaui::Animator::setPeriods>},
		    {"amplitude", &readNumber<&vessaui::Animator::getAmplitude>, &writeNumber<&vessaui::Animator::setAmplitude>},
		    {"speed", &readNumber<&vessaui::Animator::getSpeed>, &writeNumber<&vessaui::Animator::setSpeed, &atLeastMinimumSpeed>},
		    {"offset", &readNumber<&vessaui::Animator::getOffset>, &writeNumber<&vessaui::Animator::setOffset>},
		    {"multiplier", &readNumber<&vessaui::Animator::getMultiplier>, &writeNumber<&vessaui::Animator::setMultiplier>},
		    {"acceleration", &readNumber<&vessaui::Animator::getAcceleration>, &writeNumber<&vessaui::Animator::setAcceleration>},
		    {"discrete_step", [](C& c) { c.pushNumber(animatorOf(c)->getDiscreteStep()); },
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     const int step = bindra::toInt(c.number(2));
			     animatorOf(c)->setDiscreteStep(step > 0 ? step : 0);
			     return true;
		     }},
		    {"reset_on_expire", [](C& c) { c.pushBool(animatorOf(c)->isResetOnExpire()); },
		     [](C& c)
		     {
			     if (!c.isBoolAt(2))
			     {
				     return false;
			     }
			     animatorOf(c)->setResetOnExpire(c.flag(2));
			     return true;
		     }},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		    // The property class ("X", "Alpha", ...) names what the animator drives.
		    {"__tostring", "", nullptr,
		     [](C& c) { c.pushString(dorvik::format("<%s '%s'>", className, animatorOf(c)->getClassName().c_str())); }},
		};
	} // namespace

	void registerIObservableAnimatorClass()
	{
		bindra::declareClass(observableAnimatorClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &className>();
		bindra::endTable();
	}
} // namespace vantor::api
