/*
 * Shows the scroll position of a container's ScrollArea along one axis and moves that area when
 * the bar's buttons or the wheel are used. ScrollBar holds the settings, the fade timer and two
 * sets of button pointers, custom and skinned, while ScrollBarH and ScrollBarV fix the axis. An
 * axis-dependent call enters through a virtual without an axis argument, lands in the derived
 * class and from there returns to the protected ScrollBar overload with 0 for x or 1 for y. Shared
 * code can therefore call the virtual form without knowing which bar it runs in.
 */
#pragma once

#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "vessaui/Object.h"

namespace vessaui
{
	class Container;
	class ImageButton;
	class ScrollArea;
	class ScrollBarButtonBackground;
	class ScrollBarButtonBackward;
	class ScrollBarButtonForward;
	class ScrollBarButtonSlider;

	// Shows and moves a container's scroll area along one axis: plain (a fading filled slider), skinned
	// (four buttons made from an image folder) or with custom button children. ScrollBarH and
	// ScrollBarV supply the axis.
	class ScrollBar : public Object
	{
	public:
		static float defaultScrollDistance;
		static float defaultGridSize;

		explicit ScrollBar(const dstr& name);
		// The settings; no buttons: the copied child buttons register themselves when attached.
		ScrollBar(const ScrollBar& other);
		~ScrollBar() override;

		// Style entries are keyed by this exact text and base classes are not consulted. Both
		// derived bars override it, so an entry for ScrollBar does not reach a ScrollBarH or
		// ScrollBarV.
		dstr getClassName() const override { return "ScrollBar"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;

		dstr getSkinName() const { return this->skin; }
		// Creates, re-images and lays out the skinned buttons, or removes them for an empty name.
		void setSkinName(const dstr& value);
		float getGridSize() const { return this->gridSize; }
		// Only stores the number; an area already at rest between two grid lines is not moved by
		// this call.
		void setGridSize(float value) { this->gridSize = value; }
		float getScrollDistance() const { return this->scrollDistance; }
		void setScrollDistance(float value) { this->scrollDistance = value; }
		int getMaxGridScroll() const { return this->maxGridScroll; }
		void setMaxGridScroll(int value) { this->maxGridScroll = value; }
		bool isUseFading() const { return this->useFading; }
		void setUseFading(bool value) { this->useFading = value; }
		bool isHeightHide() const { return this->heightHide; }
		void setHeightHide(bool value) { this->heightHide = value; }
		bool isUseStretchedSlider() const { return this->useStretchedSlider; }
		void setUseStretchedSlider(bool value) { this->useStretchedSlider = value; }
		bool isDisabledWhileScrolling() const { return this->disabledWhileScrolling; }
		void setDisabledWhileScrolling(bool value) { this->disabledWhileScrolling = value; }
		float getFadeTimer() const { return this->fadeTimer; }
		mvec2 getGrabOffset() const { return this->grabOffset; }
		void setGrabOffset(const mvec2& value) { this->grabOffset = value; }

		ScrollBarButtonBackground* getCustomBackground() const { return this->customBackground; }
		ScrollBarButtonSlider* getCustomSlider() const { return this->customSlider; }
		ScrollBarButtonForward* getCustomForward() const { return this->customForward; }
		ScrollBarButtonBackward* getCustomBackward() const { return this->customBackward; }
		// These four setters just replace the pointer: the previous button is neither deleted nor
		// detached here. Passing null empties the role, after which getBackground() and its
		// siblings fall back to the skinned button.
		void setCustomBackground(ScrollBarButtonBackground* value) { this->customBackground = value; }
		void setCustomSlider(ScrollBarButtonSlider* value) { this->customSlider = value; }
		void setCustomForward(ScrollBarButtonForward* value) { this->customForward = value; }
		void setCustomBackward(ScrollBarButtonBackward* value) { this->customBackward = value; }
		ScrollBarButtonBackground* getSkinBackground() const { return this->skinBackground; }
		ScrollBarButtonSlider* getSkinSlider() const { return this->skinSlider; }
		ScrollBarButtonForward* getSkinForward() const { return this->skinForward; }
		ScrollBarButtonBackward* getSkinBackward() const { return this->skinBackward; }
		// The custom button of a role when there is one, else the skinned one.
		ImageButton* getBackground() const;
		// Can be null, as both pointers of a role start out null; a caller must check before using
		// the result.
		ImageButton* getSlider() const;
		ImageButton* getForward() const;
		ImageButton* getBackward() const;
		// The parent container's scroll area, or null.
		ScrollArea* getScrollArea() const;

		// The offset to add, smoothly when the area has inertia.
		virtual void addScrollValue(float value) = 0;
		// A skin uses ten image names per axis: one for the background, and a normal, hover and
		// pushed one for each of the slider, forward and backward buttons (1 + 3 * 3).
		virtual dstr _getSkinNameBackground() const = 0;
		virtual dstr _getSkinNameSliderNormal() const = 0;
		virtual dstr _getSkinNameSliderHover() const = 0;
		virtual dstr _getSkinNameSliderPushed() const = 0;
		virtual dstr _getSkinNameForwardNormal() const = 0;
		virtual dstr _getSkinNameForwardHover() const = 0;
		virtual dstr _getSkinNameForwardPushed() const = 0;
		virtual dstr _getSkinNameBackwardNormal() const = 0;
		virtual dstr _getSkinNameBackwardHover() const = 0;
		virtual dstr _getSkinNameBackwardPushed() const = 0;
		virtual mrect _getBarDrawRect() = 0;
		// One page towards a background click at (x, y), limited to the content's ends.
		virtual float _calcScrollJump(float x, float y, const mvec2& size) = 0;
		// The wheel's turn as an amount.
		virtual float _calcScrollMove(float x, float y) = 0;
		virtual void _updateChildren() = 0;
		virtual void _moveScrollBar(float x, float y) = 0;
		virtual void _updateBar() = 0;
		// Makes the area's coasting end on a grid line.
		virtual void _adjustSpeedToGrid() = 0;
		// The content is larger than the container on this axis.
		virtual bool _checkAreaSize() = 0;

		void _resetInertiaStart();
		bool _canScroll();

	protected:
		dstr skin;
		float gridSize = 0.0f;
		float scrollDistance = 32.0f;
		int maxGridScroll = 0;
		bool useFading = true;
		bool heightHide = true;
		bool useStretchedSlider = true;
		bool disabledWhileScrolling = false;
		// The custom and skinned sets are kept apart so that a custom button can cover one role
		// while the skin supplies the others. With customSlider set and a skin applied,
		// getSlider() gives the custom button and getForward() still gives skinForward.
		ScrollBarButtonBackground* customBackground = nullptr;
		ScrollBarButtonSlider* customSlider = nullptr;
		ScrollBarButtonForward* customForward = nullptr;
		ScrollBarButtonBackward* customBackward = nullptr;
		ScrollBarButtonBackground* skinBackground = nullptr;
		ScrollBarButtonSlider* skinSlider = nullptr;
		ScrollBarButtonForward* skinForward = nullptr;
		ScrollBarButtonBackward* skinBackward = nullptr;
		mvec2 grabOffset;
		float fadeTimer = 0.0f;

		// The axis-dependent steps, for the axis given (0: x, 1: y).
		void _addScrollValue(int axis, float value);
		// From here to _checkAreaSize() the names repeat those of the public virtuals, with an
		// axis in front of the parameters. The overrides in a derived class hide these overloads,
		// which is why it must write ScrollBar::_updateBar(0): a bare _updateBar(0) would find
		// just the version without parameters and not compile.
		mrect _getBarDrawRect(int axis);
		float _calcScrollJump(int axis, float x, float y, const mvec2& size);
		void _updateChildren(int axis);
		void _moveScrollBar(int axis, float x, float y);
		void _updateBar(int axis);
		void _adjustSpeedToGrid(int axis);
		bool _checkAreaSize(int axis);
		void _applySkin();
		void _removeSkin();
		bool _isPlain() const;

		// Overridden once here for both axes; neither derived class replaces _draw() or
		// _mouseMove(), so axis differences have to come in through the virtuals above.
		void _draw() override;
		bool _mouseMove() override;
	};

	// The bar along x.
	class ScrollBarH : public ScrollBar
	{
	public:
		explicit ScrollBarH(const dstr& name) : ScrollBar(name) {}
		// Defaulted, yet not a plain copy of the fields: it runs ScrollBar's own copy constructor,
		// so a clone starts with the settings and without button pointers.
		ScrollBarH(const ScrollBarH& other) = default;

		ScrollBarH* clone() const override { return new ScrollBarH(*this); }
		dstr getClassName() const override { return "ScrollBarH"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		void addScrollValue(float value) override { this->_addScrollValue(0, value); }
		dstr _getSkinNameBackground() const override { return "h_background"; }
		dstr _getSkinNameSliderNormal() const override { return "h_slider_normal"; }
		dstr _getSkinNameSliderHover() const override { return "h_slider_hover"; }
		dstr _getSkinNameSliderPushed() const override { return "h_slider_pushed"; }
		// On this axis forward is right and backward is left. The arrow names carry no h_ prefix,
		// but they still differ from the vertical bar's down_ and up_ names, so one image folder
		// can serve both bars.
		dstr _getSkinNameForwardNormal() const override { return "right_normal"; }
		dstr _getSkinNameForwardHover() const override { return "right_hover"; }
		dstr _getSkinNameForwardPushed() const override { return "right_pushed"; }
		dstr _getSkinNameBackwardNormal() const override { return "left_normal"; }
		dstr _getSkinNameBackwardHover() const override { return "left_hover"; }
		dstr _getSkinNameBackwardPushed() const override { return "left_pushed"; }
		mrect _getBarDrawRect() override { return ScrollBar::_getBarDrawRect(0); }
		float _calcScrollJump(float x, float y, const mvec2& size) override { return ScrollBar::_calcScrollJump(0, x, y, size); }
		// ScrollBar has no axis overload for this one, so each derived class converts the wheel's
		// x and y itself.
		float _calcScrollMove(float x, float y) override;
		void _updateChildren() override { ScrollBar::_updateChildren(0); }
		void _moveScrollBar(float x, float y) override { ScrollBar::_moveScrollBar(0, x, y); }
		void _updateBar() override { ScrollBar::_updateBar(0); }
		void _adjustSpeedToGrid() override { ScrollBar::_adjustSpeedToGrid(0); }
		bool _checkAreaSize() override { return ScrollBar::_checkAreaSize(0); }

		static Object* createInstance(const dstr& name);
	};

	// The bar along y.
	class ScrollBarV : public ScrollBar
	{
	public:
		explicit ScrollBarV(const dstr& name) : ScrollBar(name) {}
		ScrollBarV(const ScrollBarV& other) = default;

		// Has to create the derived type, so that cloning through a base pointer yields a bar that
		// still works along y. The caller receives a new heap object.
		ScrollBarV* clone() const override { return new ScrollBarV(*this); }
		dstr getClassName() const override { return "ScrollBarV"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		// The 1 picks y and must match the 1 in the other overrides below, or the bar would scroll
		// one axis while being drawn for the other.
		void addScrollValue(float value) override { this->_addScrollValue(1, value); }
		dstr _getSkinNameBackground() const override { return "v_background"; }
		dstr _getSkinNameSliderNormal() const override { return "v_slider_normal"; }
		dstr _getSkinNameSliderHover() const override { return "v_slider_hover"; }
		dstr _getSkinNameSliderPushed() const override { return "v_slider_pushed"; }
		// Forward is down: ScrollArea's offset is its negated position, so content moved up to y =
		// -40 has an offset of 40.
		dstr _getSkinNameForwardNormal() const override { return "down_normal"; }
		dstr _getSkinNameForwardHover() const override { return "down_hover"; }
		dstr _getSkinNameForwardPushed() const override { return "down_pushed"; }
		dstr _getSkinNameBackwardNormal() const override { return "up_normal"; }
		dstr _getSkinNameBackwardHover() const override { return "up_hover"; }
		dstr _getSkinNameBackwardPushed() const override { return "up_pushed"; }
		mrect _getBarDrawRect() override { return ScrollBar::_getBarDrawRect(1); }
		float _calcScrollJump(float x, float y, const mvec2& size) override { return ScrollBar::_calcScrollJump(1, x, y, size); }
		float _calcScrollMove(float x, float y) override;
		void _updateChildren() override { ScrollBar::_updateChildren(1); }
		void _moveScrollBar(float x, float y) override { ScrollBar::_moveScrollBar(1, x, y); }
		void _updateBar() override { ScrollBar::_updateBar(1); }
		void _adjustSpeedToGrid() override { ScrollBar::_adjustSpeedToGrid(1); }
		bool _checkAreaSize() override { return ScrollBar::_checkAreaSize(1); }

		static Object* createInstance(const dstr& name);
	};
} // namespace vessaui
