#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"
#include "vessaui/Animator.h"

namespace strova
{
	class Variable;
}

namespace vantor
{
	class IObservable;

	namespace detail
	{
		// The serialiser and the UI library both ask a class for its name through getClassName() const,
		// and one override would answer both. These two give each base a name of its own; a subclass
		// names itself through _getSerializedClassName and _getAnimatorClassName.
		class SerializedClassName : public strova::Serializable
		{
		public:
			dstr getClassName() const final { return this->_getSerializedClassName(); }

		protected:
			virtual dstr _getSerializedClassName() const = 0;
		};

		class AnimatorClassName : public vessaui::Animator
		{
		public:
			using vessaui::Animator::Animator;

			dstr getClassName() const final { return this->_getAnimatorClassName(); }

		protected:
			virtual dstr _getAnimatorClassName() const = 0;
		};
	} // namespace detail

	// A UI animator that drives one property of an observable instead of a UI object. The observable
	// owns it and links it to itself before every update; saved games hold it, each property class
	// under its own registered name.
	class IObservableAnimator : public detail::SerializedClassName, public bindra::Class, public detail::AnimatorClassName
	{
	public:
		IObservableAnimator();
		IObservableAnimator(const IObservableAnimator&) = delete;
		IObservableAnimator& operator=(const IObservableAnimator&) = delete;

		// Both are answered: the serialiser's copy (write, then read back) and the UI library's, which
		// is refused.
		using strova::Serializable::clone;
		// Throws: the animator belongs to exactly one observable's list.
		IObservableAnimator* clone() const override;
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;
		// With inherit value the offset (and with a target the amplitude) comes from the observable
		// when the delay ends.
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override;
		// The UI animator's step; the property is written while the animator runs, in the step it
		// expires and in the step its delay ends, never while it waits or after it has expired.
		void update(float timeDelta) override;

		IObservable* getObservable() const { return this->observable; }
		void setObservable(IObservable* value) { this->observable = value; }

	protected:
		// Not owned, not saved: the owner sets it before every update.
		IObservable* observable = nullptr;

		dstr _getAnimatorClassName() const override { return "IObservableAnimator"; }
	};

	// One class per animatable property of an observable.
	namespace animator
	{
#define VANTOR_OBSERVABLE_ANIMATOR(kind)                                                                                                   \
	class kind : public IObservableAnimator                                                                                                \
	{                                                                                                                                      \
	protected:                                                                                                                             \
		dstr _getSerializedClassName() const override { return "vantor::animator::" #kind; }                                               \
		dstr _getAnimatorClassName() const override { return #kind; }                                                                      \
		float _getObjectValue() override;                                                                                                  \
		void _setObjectValue(float value) override;                                                                                        \
	}

		VANTOR_OBSERVABLE_ANIMATOR(X);
		VANTOR_OBSERVABLE_ANIMATOR(Y);
		VANTOR_OBSERVABLE_ANIMATOR(Width);
		VANTOR_OBSERVABLE_ANIMATOR(Height);
		VANTOR_OBSERVABLE_ANIMATOR(ScaleX);
		VANTOR_OBSERVABLE_ANIMATOR(ScaleY);
		VANTOR_OBSERVABLE_ANIMATOR(PivotX);
		VANTOR_OBSERVABLE_ANIMATOR(PivotY);
		VANTOR_OBSERVABLE_ANIMATOR(Angle);
		// The value cut to a whole number toward zero.
		VANTOR_OBSERVABLE_ANIMATOR(ZOrder);
		// The colour channels keep the low 8 bits of the value cut toward zero, unclamped: 256 is 0, -1 is 255.
		VANTOR_OBSERVABLE_ANIMATOR(Red);
		VANTOR_OBSERVABLE_ANIMATOR(Green);
		VANTOR_OBSERVABLE_ANIMATOR(Blue);
		VANTOR_OBSERVABLE_ANIMATOR(Alpha);

#undef VANTOR_OBSERVABLE_ANIMATOR
	} // namespace animator
} // namespace vantor
