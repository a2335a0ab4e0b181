#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Color.h"
#include "vessaui/Animator.h"

namespace vantor
{
	class IObservableAnimator;

	namespace animator
	{
		class X;
		class Y;
		class Width;
		class Height;
		class ScaleX;
		class ScaleY;
		class PivotX;
		class PivotY;
		class Angle;
		class ZOrder;
		class Red;
		class Green;
		class Blue;
		class Alpha;
	} // namespace animator

	// What the framework sees of a model object of the games above: identity, visibility, geometry,
	// colour and the property animators it owns. Observers mirror it into a UI object every frame.
	// Main thread only.
	class IObservable : public bindra::Class
	{
	public:
		using AnimationFunction = vessaui::Animator::AnimationFunction;

		~IObservable() override = default;

		virtual float getCenterX() const = 0;
		virtual float getCenterY() const = 0;
		virtual dstr getName() const = 0;
		// The id shown in messages.
		virtual dstr getId() const = 0;
		virtual void setId(const dstr& value) = 0;
		virtual bool isVisible() const = 0;
		virtual void setVisible(bool value) = 0;
		virtual bool isEnabled() const = 0;
		virtual void setEnabled(bool value) = 0;
		virtual float getX() const = 0;
		virtual void setX(float value) = 0;
		virtual float getY() const = 0;
		virtual void setY(float value) = 0;
		virtual float getWidth() const = 0;
		virtual void setWidth(float value) = 0;
		virtual float getHeight() const = 0;
		virtual void setHeight(float value) = 0;
		virtual float getScaleX() const = 0;
		virtual void setScaleX(float value) = 0;
		virtual float getScaleY() const = 0;
		virtual void setScaleY(float value) = 0;
		virtual float getPivotX() const = 0;
		virtual void setPivotX(float value) = 0;
		virtual float getPivotY() const = 0;
		virtual void setPivotY(float value) = 0;
		virtual int getZOrder() const = 0;
		virtual void setZOrder(int value) = 0;
		virtual float getAngle() const = 0;
		virtual void setAngle(float value) = 0;
		virtual unsigned char getRed() const = 0;
		virtual void setRed(unsigned char value) = 0;
		virtual unsigned char getGreen() const = 0;
		virtual void setGreen(unsigned char value) = 0;
		virtual unsigned char getBlue() const = 0;
		virtual void setBlue(unsigned char value) = 0;
		virtual unsigned char getAlpha() const = 0;
		virtual void setAlpha(unsigned char value) = 0;
		// The implementer's own list; it owns the animators in it and deletes them with itself.
		virtual darray<IObservableAnimator*>& getAnimators() = 0;
		virtual darray<IObservableAnimator*> getAnimatorsCopy() const = 0;
		// The image the object shows now.
		virtual dstr getImageName() const = 0;

		mvec2 getPosition() const;
		mvec2 getScale() const;
		mvec2 getPivot() const;
		mvec2 getSize() const;
		mrect getRect() const;
		vessa::Color getColor() const;
		// Red, green, blue, then alpha.
		void setColor(const vessa::Color& value);

		// Advances the awake animators, then deletes the disabled and expired ones. The implementer
		// calls it once per frame; nothing else advances its animators.
		void updateAnimators(float timeDelta);
		// At least one animator runs now (enabled, no delay left, not expired).
		bool isAnimated();
		// At least one animator runs or waits for its delay.
		bool isWaitingAnimation();

		// Each appends a new animator of its property and returns it (owned by this object). With
		// periodLength 0 or more it plays periodLength periods from the phase periodStart in 1/speed
		// seconds; with a negative periodLength it runs until stopped. It first runs (and is linked
		// to this object) at the next updateAnimators.
		animator::X* animateX(float offset, float amplitude, float speed, const AnimationFunction& function = AnimationFunction::Linear,
		                      float periodStart = 0.0f, float periodLength = 1.0f, float delay = 0.0f);
		animator::Y* animateY(float offset, float amplitude, float speed, const AnimationFunction& function = AnimationFunction::Linear,
		                      float periodStart = 0.0f, float periodLength = 1.0f, float delay = 0.0f);
		animator::Width* animateWidth(float offset, float amplitude, float speed,
		                              const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                              float periodLength = 1.0f, float delay = 0.0f);
		animator::Height* animateHeight(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::ScaleX* animateScaleX(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::ScaleY* animateScaleY(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::PivotX* animatePivotX(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::PivotY* animatePivotY(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::Angle* animateAngle(float offset, float amplitude, float speed,
		                              const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                              float periodLength = 1.0f, float delay = 0.0f);
		animator::ZOrder* animateZOrder(float offset, float amplitude, float speed,
		                                const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                                float periodLength = 1.0f, float delay = 0.0f);
		animator::Red* animateRed(float offset, float amplitude, float speed, const AnimationFunction& function = AnimationFunction::Linear,
		                          float periodStart = 0.0f, float periodLength = 1.0f, float delay = 0.0f);
		animator::Green* animateGreen(float offset, float amplitude, float speed,
		                              const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                              float periodLength = 1.0f, float delay = 0.0f);
		animator::Blue* animateBlue(float offset, float amplitude, float speed,
		                            const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                            float periodLength = 1.0f, float delay = 0.0f);
		animator::Alpha* animateAlpha(float offset, float amplitude, float speed,
		                              const AnimationFunction& function = AnimationFunction::Linear, float periodStart = 0.0f,
		                              float periodLength = 1.0f, float delay = 0.0f);

		// Each deletes every animator of its property class (subclasses included), keeping the
		// others in order.
		void animateStopX();
		void animateStopY();
		void animateStopWidth();
		void animateStopHeight();
		void animateStopScaleX();
		void animateStopScaleY();
		void animateStopPivotX();
		void animateStopPivotY();
		void animateStopAngle();
		void animateStopZOrder();
		void animateStopRed();
		void animateStopGreen();
		void animateStopBlue();
		void animateStopAlpha();

	protected:
		// The builder of the animate… operations, for this class and the subclasses' own property classes K.
		template <class K>
		K* _animate(float offset, float amplitude, float speed, const AnimationFunction& function, float periodStart, float periodLength,
		            float delay)
		{
			K* animator = new K();
			this->getAnimators().add(animator);
			animator->_setUpAnimation(offset, amplitude, speed, function, periodStart, periodLength, delay);
			return animator;
		}
		template <class K> void _animateStop()
		{
			this->_deleteAnimators([](const IObservableAnimator* animator) { return dynamic_cast<const K*>(animator) != nullptr; });
		}
		// Deletes the animators that match, keeping the others in order.
		void _deleteAnimators(bool (*matches)(const IObservableAnimator* animator));
	};
} // namespace vantor
