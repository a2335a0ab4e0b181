/*
 * Gives an Object its built-in animations by attaching animators to it at run time. Starting one
 * creates an animator of the matching kind, adds it to the object and then configures it; stopping
 * goes through _removeDynamicAnimators, which picks entries of dynamicAnimators by type and
 * deletes them. The animate calls add to what is already running, while the move, scale and
 * fadeAlpha calls first stop animators of the kinds they are about to create. Returned Animator
 * pointers stay owned by the object and dangle once a stop call removes them.
 */
#include <algorithm>

#include "vessa/vessa.h"
#include "vessaui/Animators.h"
#include "vessaui/Object.h"

namespace vessaui
{
	using Function = Animator::AnimationFunction;

	namespace
	{
		// The cast also accepts classes derived from K, and a null pointer gives false.
		template <class K> bool isKind(const Animator* animator)
		{
			return (dynamic_cast<const K*>(animator) != nullptr);
		}

		template <class K> K* makeDynamic(Object* object)
		{
			// The generated name lets several animators of one kind sit on the same object.
			K* animator = new K(vessa::generateName("dynamic_animator_"));
			object->_addDynamicAnimator(animator);
			return animator;
		}

		template <class K>
		Animator* animateGeneral(Object* object, float offset, float amplitude, float speed, const Function& function, float start,
		                         float duration, float delay)
		{
			K* animator = makeDynamic<K>(object);
			animator->_setUpAnimation(offset, amplitude, speed, function, start, duration, delay);
			return animator;
		}

		// From the current value to the target in 1/speed seconds.
		template <class K> void animateTarget(Object* object, float current, float target, float speed)
		{
			// Going from 10 to 30 at speed 2 sets offset 10 and amplitude 20, and the single
			// period takes half a second.
			K* animator = makeDynamic<K>(object);
			animator->setSpeed(Animator::_positiveSpeed(speed));
			animator->setPeriods(1.0f);
			animator->setOffset(current);
			animator->setAmplitude(target - current);
		}
	} // namespace

// Start and stop are generated from the same kind, so a stop always looks for the type its start
// creates. It removes all animators of that kind on the object, not just the latest.
#define VESSAUI_DYNAMIC_ANIMATION(name, stopName, kind)                                                                                    \
	Animator* Object::name(float offset, float amplitude, float speed, const Function& function, float start, float duration, float delay) \
	{                                                                                                                                      \
		return animateGeneral<Animators::kind>(this, offset, amplitude, speed, function, start, duration, delay);                          \
	}                                                                                                                                      \
	void Object::stopName()                                                                                                                \
	{                                                                                                                                      \
		this->_removeDynamicAnimators(&isKind<Animators::kind>);                                                                           \
	}

	VESSAUI_DYNAMIC_ANIMATION(animateX, animateStopX, MoverX)
	VESSAUI_DYNAMIC_ANIMATION(animateY, animateStopY, MoverY)
	VESSAUI_DYNAMIC_ANIMATION(animateScaleX, animateStopScaleX, ScalerX)
	VESSAUI_DYNAMIC_ANIMATION(animateScaleY, animateStopScaleY, ScalerY)
	VESSAUI_DYNAMIC_ANIMATION(animateWidth, animateStopWidth, ResizerX)
	VESSAUI_DYNAMIC_ANIMATION(animateHeight, animateStopHeight, ResizerY)
	VESSAUI_DYNAMIC_ANIMATION(animateAngle, animateStopAngle, Rotator)
	VESSAUI_DYNAMIC_ANIMATION(animatePivotX, animateStopPivotX, PivotMoverX)
	VESSAUI_DYNAMIC_ANIMATION(animatePivotY, animateStopPivotY, PivotMoverY)
	VESSAUI_DYNAMIC_ANIMATION(animateRed, animateStopRed, RedChanger)
	VESSAUI_DYNAMIC_ANIMATION(animateGreen, animateStopGreen, GreenChanger)
	VESSAUI_DYNAMIC_ANIMATION(animateBlue, animateStopBlue, BlueChanger)
	VESSAUI_DYNAMIC_ANIMATION(animateAlpha, animateStopAlpha, AlphaChanger)
	VESSAUI_DYNAMIC_ANIMATION(animateZOrder, animateStopZOrder, ZOrderChanger)

#undef VESSAUI_DYNAMIC_ANIMATION

	darray<Animator*> Object::animateScale(float offset, float amplitude, float speed, const Function& function, float start,
	                                       float duration, float delay)
	{
		// The X animator comes first, then Y. The array only lists them; deleting it leaves both
		// running.
		darray<Animator*> result;
		result.add(this->animateScaleX(offset, amplitude, speed, function, start, duration, delay));
		result.add(this->animateScaleY(offset, amplitude, speed, function, start, duration, delay));
		return result;
	}

	void Object::moveStop()
	{
		this->_removeDynamicAnimators([](const Animator* a) { return isKind<Animators::MoverX>(a) || isKind<Animators::MoverY>(a); });
	}

	void Object::scaleStop()
	{
		this->_removeDynamicAnimators([](const Animator* a) { return isKind<Animators::ScalerX>(a) || isKind<Animators::ScalerY>(a); });
	}

	void Object::animateStopAll()
	{
		// The predicate is a plain function pointer, so lambdas passed here cannot capture
		// anything.
		this->_removeDynamicAnimators([](const Animator*) { return true; });
	}

	void Object::_removeDynamicAnimators(bool (*matches)(const Animator* animator))
	{
		// Both lists keep the original order, so the surviving animators stay in the sequence they
		// had.
		darray<Animator*> kept;
		darray<Animator*> removed;
		for (Animator* animator : this->dynamicAnimators)
		{
			(matches(animator) ? removed : kept).add(animator);
		}
		// The member list is replaced before anything is deleted, so it never holds a pointer to a
		// freed animator.
		this->dynamicAnimators = kept;
		for (Animator* animator : removed)
		{
			delete animator;
		}
	}

	void Object::moveY(float y, float speed)
	{
		// Only vertical movers are dropped; a horizontal movement in progress carries on.
		this->animateStopY();
		animateTarget<Animators::MoverY>(this, this->rect.y, y, speed);
	}

	void Object::move(const mvec2& position, float speed)
	{
		// Without this, earlier movers would stay attached beside the new ones and compete for the
		// same position.
		this->moveStop();
		animateTarget<Animators::MoverX>(this, this->rect.x, position.x, speed);
		animateTarget<Animators::MoverY>(this, this->rect.y, position.y, speed);
	}

	void Object::scale(const mvec2& scale, float speed)
	{
		this->scaleStop();
		animateTarget<Animators::ScalerX>(this, this->scaleFactor.x, scale.x, speed);
		animateTarget<Animators::ScalerY>(this, this->scaleFactor.y, scale.y, speed);
	}

	void Object::fadeAlpha(unsigned char alpha, float speed)
	{
		this->animateStopAlpha();
		animateTarget<Animators::AlphaChanger>(this, (float)this->color.a, (float)alpha, speed);
	}

	void Object::fadeAlphaQueue(float speed, float delay)
	{
		// Unlike fadeAlpha, this leaves alpha animators that are already attached in place.
		Animators::AlphaChanger* animator = makeDynamic<Animators::AlphaChanger>(this);
		animator->setSpeed(Animator::_positiveSpeed(speed));
		animator->setPeriods(1.0f);
		// Clamped first: a negative delay is no delay, so the fade starts from the current alpha
		// instead of waiting for a delay end that never comes.
		delay = std::max(delay, 0.0f);
		if (delay != 0.0f)
		{
			// Only the end value is given here; the current alpha is not read when the fade has to
			// wait.
			animator->setTarget(0.0f);
			animator->setDelay(delay);
		}
		else
		{
			// An alpha of 200 gives offset 200 and amplitude -200, which ends at 0.
			animator->setOffset((float)this->color.a);
			animator->setAmplitude(-(float)this->color.a);
		}
	}
} // namespace vessaui
