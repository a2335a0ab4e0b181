#pragma once

#include "vessaui/ImageButton.h"

namespace vessaui
{
	// The track of a scroll bar: a click pages towards the clicked point.
	class ScrollBarButtonBackground : public ImageButton
	{
	public:
		explicit ScrollBarButtonBackground(const dstr& name);
		ScrollBarButtonBackground(const ScrollBarButtonBackground& other) = default;

		ScrollBarButtonBackground* clone() const override { return new ScrollBarButtonBackground(*this); }
		dstr getClassName() const override { return "ScrollBarButtonBackground"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		static Object* createInstance(const dstr& name);
	};

	// The thumb of a scroll bar: dragging it scrolls the area.
	class ScrollBarButtonSlider : public ImageButton
	{
	public:
		explicit ScrollBarButtonSlider(const dstr& name);
		ScrollBarButtonSlider(const ScrollBarButtonSlider& other) = default;

		ScrollBarButtonSlider* clone() const override { return new ScrollBarButtonSlider(*this); }
		dstr getClassName() const override { return "ScrollBarButtonSlider"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		static Object* createInstance(const dstr& name);
	};

	// The right or down arrow: a click scrolls one step forward.
	class ScrollBarButtonForward : public ImageButton
	{
	public:
		explicit ScrollBarButtonForward(const dstr& name);
		ScrollBarButtonForward(const ScrollBarButtonForward& other) = default;

		ScrollBarButtonForward* clone() const override { return new ScrollBarButtonForward(*this); }
		dstr getClassName() const override { return "ScrollBarButtonForward"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		static Object* createInstance(const dstr& name);
	};

	// The left or up arrow: a click scrolls one step backward.
	class ScrollBarButtonBackward : public ImageButton
	{
	public:
		explicit ScrollBarButtonBackward(const dstr& name);
		ScrollBarButtonBackward(const ScrollBarButtonBackward& other) = default;

		ScrollBarButtonBackward* clone() const override { return new ScrollBarButtonBackward(*this); }
		dstr getClassName() const override { return "ScrollBarButtonBackward"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		static Object* createInstance(const dstr& name);
	};
} // namespace vessaui
