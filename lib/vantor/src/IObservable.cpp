/*
 * Combines an observable's single values into vectors, rectangles and colours, and runs the
 * animators attached to it. The animate methods go through _animate, updateAnimators advances the
 * animators and frees the expired ones, and the animateStop methods go through _animateStop,
 * picking by type. The list from getAnimators is shared state and owns its animators, so taking
 * one out for good also means deleting it.
 */
#include "vantor/IObservable.h"

#include "vantor/IObservableAnimator.h"

namespace vantor
{
	mvec2 IObservable::getPosition() const
	{
		return mvec2(this->getX(), this->getY());
	}

	mvec2 IObservable::getScale() const
	{
		return mvec2(this->getScaleX(), this->getScaleY());
	}

	mvec2 IObservable::getPivot() const
	{
		return mvec2(this->getPivotX(), this->getPivotY());
	}

	mvec2 IObservable::getSize() const
	{
		return mvec2(this->getWidth(), this->getHeight());
	}

	mrect IObservable::getRect() const
	{
		return mrect(this->getX(), this->getY(), this->getWidth(), this->getHeight());
	}

	vessa::Color IObservable::getColor() const
	{
		return vessa::Color(this->getRed(), this->getGreen(), this->getBlue(), this->getAlpha());
	}

	void IObservable::setColor(const vessa::Color& value)
	{
		this->setRed(value.r);
		this->setGreen(value.g);
		this->setBlue(value.b);
		this->setAlpha(value.a);
	}

	// The first pass runs the animators and the second sorts out the expired ones, so an expired
	// animator is not freed here while others still have to update.
	void IObservable::updateAnimators(float timeDelta)
	{
		// Copies: an animator's update may start or stop animations of this object.
		darray<IObservableAnimator*> animators = this->getAnimators();
		for (IObservableAnimator* animator : animators)
		{
			// Set even for a sleeping animator and before isAwake, so the animator refers to the
			// object whose list it is in.
			animator->setObservable(this);
			if (animator->isAwake())
			{
				animator->update(timeDelta);
			}
		}
		// Fetched anew after the updates to pick up animators they added. The copy must come
		// before clear, as list refers to the object's own list. Survivors keep their order: a, b,
		// c with b expired becomes a, c.
		darray<IObservableAnimator*>& list = this->getAnimators();
		animators = list;
		list.clear();
		for (IObservableAnimator* animator : animators)
		{
			if (animator->isExpired())
			{
				delete animator;
			}
			else
			{
				list.add(animator);
			}
		}
	}

	// The index moves on only when an entry stays, since a removal pulls the next one into its
	// place. If the first two of three match, index 0 is removed twice and the third is then kept.
	void IObservable::_deleteAnimators(bool (*matches)(const IObservableAnimator* animator))
	{
		darray<IObservableAnimator*>& animators = this->getAnimators();
		int i = 0;
		while (i < animators.size())
		{
			if (matches(animators[i]))
			{
				delete animators.removeAt(i);
			}
			else
			{
				++i;
			}
		}
	}

	bool IObservable::isAnimated()
	{
		for (IObservableAnimator* animator : this->getAnimators())
		{
			if (animator->isAnimated())
			{
				return true;
			}
		}
		return false;
	}

	bool IObservable::isWaitingAnimation()
	{
		for (IObservableAnimator* animator : this->getAnimators())
		{
			if (animator->isWaitingAnimation())
			{
				return true;
			}
		}
		return false;
	}

// Defines the start and stop methods for one animator type: ScaleX gives animateScaleX and
// animateStopScaleX, both working on animator::ScaleX.
#define VANTOR_OBSERVABLE_ANIMATION(kind)                                                                                                  \
	animator::kind* IObservable::animate##kind(float offset, float amplitude, float speed, const AnimationFunction& function,              \
	                                           float periodStart, float periodLength, float delay)                                         \
	{                                                                                                                                      \
		return this->_animate<animator::kind>(offset, amplitude, speed, function, periodStart, periodLength, delay);                        \
	}                                                                                                                                      \
	void IObservable::animateStop##kind()                                                                                                  \
	{                                                                                                                                      \
		this->_animateStop<animator::kind>();                                                                                              \
	}

	VANTOR_OBSERVABLE_ANIMATION(X)
	VANTOR_OBSERVABLE_ANIMATION(Y)
	VANTOR_OBSERVABLE_ANIMATION(Width)
	VANTOR_OBSERVABLE_ANIMATION(Height)
	VANTOR_OBSERVABLE_ANIMATION(ScaleX)
	VANTOR_OBSERVABLE_ANIMATION(ScaleY)
	VANTOR_OBSERVABLE_ANIMATION(PivotX)
	VANTOR_OBSERVABLE_ANIMATION(PivotY)
	VANTOR_OBSERVABLE_ANIMATION(Angle)
	VANTOR_OBSERVABLE_ANIMATION(ZOrder)
	VANTOR_OBSERVABLE_ANIMATION(Red)
	VANTOR_OBSERVABLE_ANIMATION(Green)
	VANTOR_OBSERVABLE_ANIMATION(Blue)
	VANTOR_OBSERVABLE_ANIMATION(Alpha)

#undef VANTOR_OBSERVABLE_ANIMATION
} // namespace vantor
