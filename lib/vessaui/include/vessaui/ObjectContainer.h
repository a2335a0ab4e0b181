#pragma once

#include "vessaui/Object.h"

namespace vessaui
{
	class ScrollArea;
	class ScrollBarH;
	class ScrollBarV;

	// A grouping object that can hold a scroll area and its scroll bars; the children set the
	// pointers themselves when attached.
	class Container : public Object
	{
	public:
		explicit Container(const dstr& name);
		// Without scroll area or bars: the cloned children set them again when attached.
		Container(const Container& other);

		Container* clone() const override { return new Container(*this); }
		dstr getClassName() const override { return "Container"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		ScrollArea* getScrollArea() const { return this->scrollArea; }
		void setScrollArea(ScrollArea* value) { this->scrollArea = value; }
		ScrollBarH* _getScrollBarH() const { return this->scrollBarH; }
		void _setScrollBarH(ScrollBarH* value) { this->scrollBarH = value; }
		ScrollBarV* _getScrollBarV() const { return this->scrollBarV; }
		void _setScrollBarV(ScrollBarV* value) { this->scrollBarV = value; }

		static Object* createInstance(const dstr& name);

	protected:
		ScrollArea* scrollArea = nullptr;
		ScrollBarH* scrollBarH = nullptr;
		ScrollBarV* scrollBarV = nullptr;
	};
} // namespace vessaui
