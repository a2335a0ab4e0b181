#pragma once

#include "dorvik/Vector2.h"
#include "vessaui/ButtonBase.h"
#include "vessaui/Object.h"

namespace vessaui
{
	// The scrollable content of a container: larger than its parent and moved inside it by drags
	// (with a threshold, a speed limit and coasting), by the wheel and by code. It can hide or put to
	// sleep the children outside the visible window. Its offset is its negated position.
	class ScrollArea : public Object, public ButtonBase
	{
	public:
		// The limit of the drag speed a new area starts with; 0 or less: none.
		static float defaultDragMaxSpeed;

		explicit ScrollArea(const dstr& name);
		// The properties and the button state; no drag, no speed.
		ScrollArea(const ScrollArea& other);
		~ScrollArea() override = default;

		ScrollArea* clone() const override { return new ScrollArea(*this); }
		dstr getClassName() const override { return "ScrollArea"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;
		bool onMouseDown(const vessa::Key& keyCode) override;
		bool onMouseUp(const vessa::Key& keyCode) override;
		bool onMouseScroll(float x, float y) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		bool isAllowDrag() const { return this->allowDrag; }
		void setAllowDrag(bool value) { this->allowDrag = value; }
		float getInertia() const { return this->inertia; }
		void setInertia(float value) { this->inertia = value; }
		float getDragThreshold() const { return this->dragThreshold; }
		void setDragThreshold(float value) { this->dragThreshold = value; }
		float getDragMaxSpeed() const { return this->dragMaxSpeed; }
		void setDragMaxSpeed(float value) { this->dragMaxSpeed = value; }
		bool isSwapScrollWheels() const { return this->swapScrollWheels; }
		void setSwapScrollWheels(bool value) { this->swapScrollWheels = value; }
		bool isOptimizeOobChildrenVisible() const { return this->optimizeOobChildrenVisible; }
		void setOptimizeOobChildrenVisible(bool value) { this->optimizeOobChildrenVisible = value; }
		bool isOptimizeOobChildrenAwake() const { return this->optimizeOobChildrenAwake; }
		void setOptimizeOobChildrenAwake(bool value) { this->optimizeOobChildrenAwake = value; }
		bool isDragging() const { return this->dragging; }
		mvec2 getSpeed() const { return this->speed; }
		mvec2 getInertiaTime() const { return this->inertiaTime; }
		mvec2 getInertiaStartOffset() const { return this->inertiaStartOffset; }
		// Where the coasting on one axis (0: x, 1: y) is measured from, and how long it has run.
		void _setInertiaStart(int axis, float offset, float time);
		void setSpeed(const mvec2& value) { this->speed = value; }

		mvec2 getScrollOffset() const { return mvec2(-this->rect.x, -this->rect.y); }
		float getScrollOffsetX() const { return -this->rect.x; }
		float getScrollOffsetY() const { return -this->rect.y; }
		// Clamped into the parent on each axis when there is one.
		void setScrollOffset(const mvec2& value);
		void setScrollOffset(float x, float y);
		void setScrollOffsetX(float value);
		void setScrollOffsetY(float value);
		// Larger than its container on an axis.
		bool isScrollable() const;
		// Coasting: not pushed and still moving.
		bool isScrolling() const;

		static bool _isScrollableArea(Object* object);
		void _snapScrollOffset();
		void _adjustDragSpeed();
		// Hides or puts to sleep the direct children outside the parent's rectangle.
		void _updateOobChildren();

		static Object* createInstance(const dstr& name);

	protected:
		bool allowDrag = false;
		float inertia = 2000.0f;
		float dragThreshold = 16.0f;
		float dragMaxSpeed = 0.0f;
		bool swapScrollWheels = false;
		bool optimizeOobChildrenVisible = false;
		bool optimizeOobChildrenAwake = false;
		bool dragging = false;
		mvec2 dragStartCursor;
		mvec2 lastCursor;
		mvec2 dragStartOffset;
		mvec2 inertiaStartOffset;
		mvec2 speed;
		mvec2 inertiaTime;
		bool hoverIncludesChildren = false;

		bool _acceptsRoutedInput() const;
		void _setOffsetAxis(bool horizontal, float value);
		Object* _findHoverObject() override;
		void _mouseCancel(const vessa::Key& keyCode) override;
		bool _mouseMove() override;
		bool _buttonDown(const vessa::Button& buttonCode) override;
		bool _buttonUp(const vessa::Button& buttonCode) override;
	};
} // namespace vessaui
