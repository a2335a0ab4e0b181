#pragma once

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vessa/Color.h"
#include "vessa/Key.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseObject.h"

namespace mivra
{
	class Matrix4;
}

namespace vessaui
{
	class BaseImage;

	// The visual node of the UI tree: a rectangle in its parent's space with pivot, scale, angle,
	// colour, anchors, hit-test mode and clip; it routes input topmost first, updates and draws its
	// subtree. It owns its dynamic animators, never its children.
	class Object : public BaseObject
	{
	public:
		class HitTest : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(HitTest);

		public:
			// Hit itself, input routed into it and its children.
			static const HitTest Enabled;
			// Never hit itself, its children can be; a mouse-down does not clear the focus.
			static const HitTest Disabled;
			// Nothing below it is hit, and mouse presses are not routed into it.
			static const HitTest DisabledRecursive;
		};

		using HitTestFunction = bool (*)(Object* object, const mvec2& point);

		explicit Object(const dstr& name);
		// Every field copied, the dynamic animators cloned; no parent, children or remembered child.
		Object(const Object& other);
		// Deletes the dynamic animators and gives the focus up; neither detaches nor touches children.
		~Object() override;

		Object* clone() const override { return new Object(*this); }
		dstr getClassName() const override { return "Object"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		bool isAnimated() const override;
		bool isWaitingAnimation() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void update(float timeDelta) override;
		Object* _asObject() override { return this; }

		virtual int getFocusIndex() const { return this->focusIndex; }
		virtual void setFocused(bool value);
		virtual bool isCursorInside();
		virtual void clearChildUnderCursor();
		// The point is in the space of the topmost object's rectangle (the cursor's space).
		virtual bool isPointInside(const mvec2& point);
		virtual bool onMouseDown(const vessa::Key& keyCode);
		virtual bool onMouseUp(const vessa::Key& keyCode);
		// Reaches the whole subtree; always false.
		virtual bool onMouseCancel(const vessa::Key& keyCode);
		virtual bool onMouseMove();
		virtual bool onMouseScroll(float x, float y);
		virtual bool onKeyDown(const vessa::Key& keyCode);
		virtual bool onKeyUp(const vessa::Key& keyCode);
		virtual bool onChar(unsigned int charCode);
		virtual bool onTouch(const darray<mvec2>& touches);
		virtual bool onButtonDown(const vessa::Button& buttonCode);
		virtual bool onButtonUp(const vessa::Button& buttonCode);
		// The colour with inherited alpha, halved once while disabled.
		virtual vessa::Color getDerivedColor() const;

		// Geometry; the size setters lay the children out by their anchors, then notify "Resized".
		mrect getRect() const { return this->rect; }
		void setRect(const mrect& value);
		mvec2 getPosition() const { return this->rect.getPosition(); }
		void setPosition(const mvec2& value) { this->rect.setPosition(value); }
		void setPosition(float x, float y) { this->rect.setPosition(x, y); }
		mvec2 getSize() const { return this->rect.getSize(); }
		void setSize(const mvec2& value);
		void setSize(float w, float h);
		float getX() const { return this->rect.x; }
		void setX(float value) { this->rect.x = value; }
		float getY() const { return this->rect.y; }
		void setY(float value) { this->rect.y = value; }
		float getWidth() const { return this->rect.w; }
		void setWidth(float value);
		float getHeight() const { return this->rect.h; }
		void setHeight(float value);
		mvec2 getPivot() const { return this->pivot; }
		void setPivot(const mvec2& value) { this->pivot = value; }
		void setPivot(float x, float y) { this->pivot.set(x, y); }
		float getPivotX() const { return this->pivot.x; }
		void setPivotX(float value) { this->pivot.x = value; }
		float getPivotY() const { return this->pivot.y; }
		void setPivotY(float value) { this->pivot.y = value; }
		void resetPivot();
		vessa::Color getColor() const { return this->color; }
		void setColor(const vessa::Color& value) { this->color = value; }
		unsigned char getRed() const { return this->color.r; }
		void setRed(unsigned char value) { this->color.r = value; }
		unsigned char getGreen() const { return this->color.g; }
		void setGreen(unsigned char value) { this->color.g = value; }
		unsigned char getBlue() const { return this->color.b; }
		void setBlue(unsigned char value) { this->color.b = value; }
		unsigned char getAlpha() const { return this->color.a; }
		void setAlpha(unsigned char value) { this->color.a = value; }
		bool isVisible() const { return this->visible; }
		void setVisible(bool value) { this->visible = value; }
		mvec2 getScale() const { return this->scaleFactor; }
		void setScale(const mvec2& value) { this->scaleFactor = value; }
		void setScale(float x, float y) { this->scaleFactor.set(x, y); }
		float getScaleX() const { return this->scaleFactor.x; }
		void setScaleX(float value) { this->scaleFactor.x = value; }
		float getScaleY() const { return this->scaleFactor.y; }
		void setScaleY(float value) { this->scaleFactor.y = value; }
		float getAngle() const { return this->angle; }
		void setAngle(float value) { this->angle = value; }
		bool isAnchorLeft() const { return this->anchorLeft; }
		void setAnchorLeft(bool value) { this->anchorLeft = value; }
		bool isAnchorRight() const { return this->anchorRight; }
		void setAnchorRight(bool value) { this->anchorRight = value; }
		bool isAnchorTop() const { return this->anchorTop; }
		void setAnchorTop(bool value) { this->anchorTop = value; }
		bool isAnchorBottom() const { return this->anchorBottom; }
		void setAnchorBottom(bool value) { this->anchorBottom = value; }
		void setAnchors(bool left, bool right, bool top, bool bottom);
		bool isRetainAnchorAspect() const { return this->retainAnchorAspect; }
		void setRetainAnchorAspect(bool value) { this->retainAnchorAspect = value; }
		HitTest getHitTest() const { return this->hitTest; }
		void setHitTest(const HitTest& value) { this->hitTest = value; }
		bool isClip() const { return this->clip; }
		void setClip(bool value) { this->clip = value; }
		bool isInheritAlpha() const { return this->inheritAlpha; }
		void setInheritAlpha(bool value) { this->inheritAlpha = value; }
		bool isUseDisabledAlpha() const { return this->useDisabledAlpha; }
		void setUseDisabledAlpha(bool value) { this->useDisabledAlpha = value; }
		void setFocusIndex(int value) { this->focusIndex = value; }
		HitTestFunction getCustomHitTestFunction() const { return this->customHitTestFunction; }
		void setCustomHitTestFunction(HitTestFunction value) { this->customHitTestFunction = value; }
		vessa::Color getDebugColor() const { return this->debugColor; }
		void setDebugColor(const vessa::Color& value) { this->debugColor = value; }
		bool isFocused() const;

		// Derived values; a null root means the whole chain up to the top.
		unsigned char getDerivedAlpha(const Object* root = nullptr) const;
		float getDerivedAngle(const Object* root = nullptr) const;
		mvec2 getDerivedScale(const Object* root = nullptr) const;
		bool isDerivedVisible() const;
		mvec2 getDerivedPoint(const mvec2& point, const Object* root = nullptr) const;
		darray<mvec2> getDerivedPoints(const darray<mvec2>& points, const Object* root = nullptr) const;
		mvec2 getDerivedPosition(const Object* root = nullptr) const;
		mvec2 getDerivedPivot(const Object* root = nullptr) const;
		// (0, 0), (0, h), (w, 0), (w, h) in that order.
		darray<mvec2> getDerivedCorners(const Object* root = nullptr) const;
		mrect getBoundingRect(const Object* root = nullptr) const;
		mvec2 getDerivedSize(const Object* root = nullptr) const;
		// The inverse of getDerivedPoint; a point under a zero scale has no local position and comes
		// back as NaN, which no rectangle contains.
		mvec2 transformToLocalSpace(const mvec2& point, const Object* root = nullptr) const;
		darray<mvec2> transformToLocalSpace(const darray<mvec2>& points, const Object* root = nullptr) const;

		// Children: an object or an animator.
		void addChild(BaseObject* child);
		void removeChild(BaseObject* child);
		// removeChild, which with unlist false leaves the child's entry in the list: for a parent whose list is
		// dropped soon anyway (a dataset's unload), so that detaching N children does not edit the list N times.
		void _detachChild(BaseObject* child, bool unlist);
		// Registers the child's subtree in this object's dataset first, when it has one.
		void registerChild(BaseObject* child);
		void unregisterChild(BaseObject* child);
		// Only the links go: nothing is notified, unregistered or deleted.
		void removeChildren(bool recursive = false);
		// Through the dataset's destroyObjects; without a dataset the not-exists rule applies.
		void destroyChildren();
		// A copy of the subtree, attached to nothing and registered nowhere.
		Object* cloneTree() const;
		void _cloneChildren(const darray<Object*>& objects, const darray<Animator*>& animators);

		// Under the point: the topmost visible hit object of the subtree, possibly this one.
		Object* getChildUnderPoint(const mvec2& point);
		// The same under the cursor, remembered until cleared (at most once per frame).
		Object* getChildUnderCursor();
		// The images the object draws, each once.
		darray<BaseImage*> findUsedImages();
		// Draws the object and its subtree with its transform and clip.
		void draw();

		// Dynamic animations: animators made on the spot, owned by the object, updated after its
		// children and deleted once disabled or expired. Each general one makes one animator of its
		// kind and leaves the others alone; with a duration of 0 or more it expires 1/speed seconds
		// after its delay, running `duration` periods of the function from the phase `start`.
		Animator* animateX(float offset, float amplitude, float speed,
		                   const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                   float duration = 1.0f, float delay = 0.0f);
		Animator* animateY(float offset, float amplitude, float speed,
		                   const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                   float duration = 1.0f, float delay = 0.0f);
		Animator* animateScaleX(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		Animator* animateScaleY(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		// animateScaleX, then animateScaleY, with the same settings.
		darray<Animator*> animateScale(float offset, float amplitude, float speed,
		                               const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear,
		                               float start = 0.0f, float duration = 1.0f, float delay = 0.0f);
		Animator* animateWidth(float offset, float amplitude, float speed,
		                       const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                       float duration = 1.0f, float delay = 0.0f);
		Animator* animateHeight(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		Animator* animateAngle(float offset, float amplitude, float speed,
		                       const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                       float duration = 1.0f, float delay = 0.0f);
		Animator* animatePivotX(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		Animator* animatePivotY(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		Animator* animateRed(float offset, float amplitude, float speed,
		                     const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                     float duration = 1.0f, float delay = 0.0f);
		Animator* animateGreen(float offset, float amplitude, float speed,
		                       const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                       float duration = 1.0f, float delay = 0.0f);
		Animator* animateBlue(float offset, float amplitude, float speed,
		                      const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                      float duration = 1.0f, float delay = 0.0f);
		Animator* animateAlpha(float offset, float amplitude, float speed,
		                       const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                       float duration = 1.0f, float delay = 0.0f);
		Animator* animateZOrder(float offset, float amplitude, float speed,
		                        const Animator::AnimationFunction& function = Animator::AnimationFunction::Linear, float start = 0.0f,
		                        float duration = 1.0f, float delay = 0.0f);
		// Each deletes every dynamic animator of its kind at once.
		void animateStopX();
		void animateStopY();
		void animateStopScaleX();
		void animateStopScaleY();
		void animateStopWidth();
		void animateStopHeight();
		void animateStopAngle();
		void animateStopPivotX();
		void animateStopPivotY();
		void animateStopRed();
		void animateStopGreen();
		void animateStopBlue();
		void animateStopAlpha();
		void animateStopZOrder();
		// Both movers; both scalers; everything.
		void moveStop();
		void scaleStop();
		void animateStopAll();
		bool hasDynamicAnimation() const { return (this->dynamicAnimators.size() > 0); }
		// The target family: from the current value to the target in 1/speed seconds, replacing the
		// earlier animations of the same kind.
		void moveY(float y, float speed);
		void move(const mvec2& position, float speed);
		void scale(const mvec2& scale, float speed);
		void fadeAlpha(unsigned char alpha, float speed);
		// A fade to 0 after the delay, from whatever alpha the object has then; earlier fades stay.
		void fadeAlphaQueue(float speed, float delay);

		const darray<Animator*>& getDynamicAnimators() const { return this->dynamicAnimators; }
		void _addDynamicAnimator(Animator* animator);
		// The "anchors" list: each side set by whether it is named (or "all"); false for unknown words.
		bool _setAnchors(const dstr& value);
		// Whether _draw paints every pixel of the object's rectangle opaquely while its derived alpha is full.
		virtual bool _isOpaque() const { return false; }

	protected:
		mrect rect;
		mvec2 pivot;
		vessa::Color color;
		bool visible = true;
		// Named apart from the scale() animation.
		mvec2 scaleFactor = mvec2(1.0f, 1.0f);
		float angle = 0.0f;
		bool anchorLeft = true;
		bool anchorRight = false;
		bool anchorTop = true;
		bool anchorBottom = false;
		bool retainAnchorAspect = false;
		HitTest hitTest = HitTest::Enabled;
		bool clip = false;
		bool inheritAlpha = true;
		bool useDisabledAlpha = true;
		int focusIndex = -1;
		HitTestFunction customHitTestFunction = nullptr;
		darray<Animator*> dynamicAnimators;
		vessa::Color debugColor = vessa::Color(0, 0, 0, 32);
		Object* childUnderCursor = nullptr;
		bool childUnderCursorValid = false;

		virtual darray<BaseImage*> _findUsedImages();
		virtual void _draw() {}
		virtual void _drawDebug();
		virtual bool _mouseDown(const vessa::Key& keyCode);
		virtual bool _mouseUp(const vessa::Key& keyCode);
		virtual void _mouseCancel(const vessa::Key& keyCode);
		virtual bool _mouseMove();
		virtual bool _mouseScroll(float x, float y);
		virtual bool _keyDown(const vessa::Key& keyCode);
		virtual bool _keyUp(const vessa::Key& keyCode);
		virtual bool _char(unsigned int charCode);
		virtual bool _touch(const darray<mvec2>& touches);
		virtual bool _buttonDown(const vessa::Button& buttonCode);
		virtual bool _buttonUp(const vessa::Button& buttonCode);

		void _updateChildrenHorizontal(float dw);
		void _updateChildrenVertical(float dh);
		// Refuses input while invisible, transparent or (derived) disabled.
		bool _acceptsInput() const;
		void _clearChildUnderCursorBelow();
		// Deletes the dynamic animators the test picks, keeping the order of the others.
		void _removeDynamicAnimators(bool (*matches)(const Animator* animator));
		void _drawSubtree();
		// The first child whose drawing is seen: the later children may hide the whole viewport.
		size_t _firstSeenChild(const mivra::Matrix4& modelview) const;
	};

	// Whether the opaque ones among the pictures, drawn under the current projection and model-view, write
	// every pixel of the viewport between them. A clipped, turned, translucent or hidden picture adds nothing:
	// the answer only has to be right when it is yes.
	bool coversViewport(const darray<Object*>& pictures);
} // namespace vessaui
