/*
 * Animates one numeric property of a linked observable object. Each update lets the UI animator
 * advance its timing, then reads the property, calculates a new value and writes it back through
 * the _getObjectValue() and _setObjectValue() pair of the concrete class. Those classes differ
 * only in the accessors used and in how the float is converted for the setter. They are registered
 * by name at the end so that serialized animators can be created again.
 */
#include "vantor/IObservableAnimator.h"

#include "bindra/Marshal.h"
#include "dorvik/Exception.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "vantor/IObservable.h"
#include "vessaui/Event.h"

namespace vantor
{
	namespace
	{
		// The variable is given the member's address, not a copy, so loading through it changes
		// the animator directly. It must not be used after the animator is gone.
		template <class T> strova::Variable* bind(const char* name, T& member)
		{
			return (new strova::Variable(dstr(name)))->assign(new strova::VPtr<T>(&member));
		}

		// Cut toward zero; NaN and values beyond int give INT_MIN, as the script layer does.
		int truncated(float value)
		{
			return bindra::toInt((double)value);
		}

		float unchanged(float value)
		{
			return value;
		}

		unsigned char lowByte(float value)
		{
			// Keeps the low eight bits and does not clamp: 300.7 becomes 300 and then 44, and -1
			// becomes 255. INT_MIN, the result for NaN, becomes 0.
			return (unsigned char)(truncated(value) & 0xFF);
		}
	} // namespace

	IObservableAnimator::IObservableAnimator() : detail::SerializedClassName(), bindra::Class(), detail::AnimatorClassName("") {}

	// Always throws. A concrete animator has to override this to be copied.
	IObservableAnimator* IObservableAnimator::clone() const
	{
		DORVIK_THROW("Cannot clone 'IObservableAnimator' instances!");
	}

	// Extends the inherited list with this class's settings. The strings are the names used in
	// serialized data and need not equal the member names: "animationFunction" is bound to
	// function. The link to the observable and the current value are not added here.
	darray<strova::Variable*> IObservableAnimator::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(bind("enabled", this->enabled));
		variables.add(bind("awake", this->awake));
		variables.add(bind("animationFunction", this->function));
		variables.add(bind("timer", this->timer));
		variables.add(bind("delay", this->delay));
		variables.add(bind("periods", this->periods));
		variables.add(bind("amplitude", this->amplitude));
		variables.add(bind("speed", this->speed));
		variables.add(bind("offset", this->offset));
		variables.add(bind("multiplier", this->multiplier));
		variables.add(bind("acceleration", this->acceleration));
		variables.add(bind("discreteStep", this->discreteStep));
		variables.add(bind("resetOnExpire", this->resetOnExpire));
		variables.add(bind("inheritValue", this->inheritValue));
		variables.add(bind("target", this->target));
		variables.add(bind("useTarget", this->useTarget));
		return variables;
	}

	dstr IObservableAnimator::getLuaClassName() const
	{
		return "vantor.IObservableAnimator";
	}

	dstr IObservableAnimator::getLuaMetatableName() const
	{
		return "vantor.IObservableAnimator.__class_metatable";
	}

	void IObservableAnimator::notifyEvent(const dstr& type, vessaui::EventArgs* args)
	{
		// The UI animator inherits from its parent object, which this one never has.
		vessaui::Animator::notifyEvent(type, args);
		// The starting value is taken when the delay expires rather than when the animator is set
		// up, so changes made to the property during the delay are included. Without a linked
		// object the configured offset and amplitude stay as they are.
		if (type == vessaui::Event::AnimationDelayExpired && this->inheritValue && this->observable != nullptr)
		{
			this->offset = this->_getObjectValue();
			this->value = this->offset;
			if (this->useTarget)
			{
				// The amplitude becomes the distance still to go: with the property at 20 and a
				// target of 100 it is 80, and from 150 it is -50. The offset must be set first.
				this->amplitude = this->target - this->offset;
			}
		}
	}

	void IObservableAnimator::update(float timeDelta)
	{
		// Both states are taken before the base update, which can change them. Comparing before
		// and after shows whether the animation ended or the delay ran out within this step.
		float delayBefore = this->delay;
		bool animatedBefore = this->isAnimated();
		vessaui::Animator::update(timeDelta);
		// Skips the write only if the animator was idle before and after and no delay ran out in
		// between. A step that ends the animation therefore still writes its last value, while an
		// idle animator leaves the property free for others to set.
		if (!animatedBefore && !this->isAnimated() && !(delayBefore > 0.0f && this->delay <= 0.0f))
		{
			return;
		}
		// A custom value function may read the property's value before this step.
		this->value = this->_getObjectValue();
		this->value = this->_calculateValue();
		// The setter may receive a converted value while this->value keeps the fraction: for Red,
		// 10.6 is passed on as 10. The next active update loads the property again before
		// calculating.
		this->_setObjectValue(this->value);
	}

	namespace animator
	{
		// An animator that is not linked yet reads 0 and writes nothing.
#define VANTOR_PROPERTY(kind, getter, setter, convert)                                                                                     \
	float kind::_getObjectValue()                                                                                                          \
	{                                                                                                                                      \
		return (this->observable != nullptr ? (float)this->observable->getter() : 0.0f);                                                   \
	}                                                                                                                                      \
	void kind::_setObjectValue(float value)                                                                                                \
	{                                                                                                                                      \
		if (this->observable != nullptr)                                                                                                   \
		{                                                                                                                                  \
			this->observable->setter(convert(value));                                                                                      \
		}                                                                                                                                  \
	}

		// Each line defines both accessors of one class, and the last argument selects the
		// conversion. Positions, sizes, scales, pivots and the angle pass through unchanged.
		// ZOrder is cut to an int, so 2.9 gives 2 and -2.9 gives -2, and the colour channels go
		// through lowByte().
		VANTOR_PROPERTY(X, getX, setX, unchanged)
		VANTOR_PROPERTY(Y, getY, setY, unchanged)
		VANTOR_PROPERTY(Width, getWidth, setWidth, unchanged)
		VANTOR_PROPERTY(Height, getHeight, setHeight, unchanged)
		VANTOR_PROPERTY(ScaleX, getScaleX, setScaleX, unchanged)
		VANTOR_PROPERTY(ScaleY, getScaleY, setScaleY, unchanged)
		VANTOR_PROPERTY(PivotX, getPivotX, setPivotX, unchanged)
		VANTOR_PROPERTY(PivotY, getPivotY, setPivotY, unchanged)
		VANTOR_PROPERTY(Angle, getAngle, setAngle, unchanged)
		VANTOR_PROPERTY(ZOrder, getZOrder, setZOrder, truncated)
		VANTOR_PROPERTY(Red, getRed, setRed, lowByte)
		VANTOR_PROPERTY(Green, getGreen, setGreen, lowByte)
		VANTOR_PROPERTY(Blue, getBlue, setBlue, lowByte)
		VANTOR_PROPERTY(Alpha, getAlpha, setAlpha, lowByte)

#undef VANTOR_PROPERTY

		namespace
		{
			// Each property class is read back under its own name; the name is the one it saves itself under.
			const strova::Registration<X> registerX("vantor::animator::X");
			// These constants do their work in their constructors, during static initialization,
			// and are not referred to afterwards. A new property class needs an entry here as well
			// as a VANTOR_PROPERTY line, and changing a string cuts the link to data saved under
			// the old name.
			const strova::Registration<Y> registerY("vantor::animator::Y");
			const strova::Registration<Width> registerWidth("vantor::animator::Width");
			const strova::Registration<Height> registerHeight("vantor::animator::Height");
			const strova::Registration<ScaleX> registerScaleX("vantor::animator::ScaleX");
			const strova::Registration<ScaleY> registerScaleY("vantor::animator::ScaleY");
			const strova::Registration<PivotX> registerPivotX("vantor::animator::PivotX");
			const strova::Registration<PivotY> registerPivotY("vantor::animator::PivotY");
			const strova::Registration<Angle> registerAngle("vantor::animator::Angle");
			const strova::Registration<ZOrder> registerZOrder("vantor::animator::ZOrder");
			const strova::Registration<Red> registerRed("vantor::animator::Red");
			const strova::Registration<Green> registerGreen("vantor::animator::Green");
			const strova::Registration<Blue> registerBlue("vantor::animator::Blue");
			const strova::Registration<Alpha> registerAlpha("vantor::animator::Alpha");
		} // namespace
	}     // namespace animator
} // namespace vantor
