#pragma once

#include "vessa/Color.h"
#include "vessaui/ObjectContainer.h"

namespace vessaui
{
	// The common base of the list box, the grid view and the tree view: the selected index, the item
	// height, the item background colours and the internal scroll area made at registration.
	class SelectionContainer : public Container
	{
	public:
		explicit SelectionContainer(const dstr& name);
		// The settings; no selection, no scroll area, no items.
		SelectionContainer(const SelectionContainer& other);

		SelectionContainer* clone() const override = 0;
		dstr getClassName() const override { return "SelectionContainer"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;

		virtual int getItemCount() const = 0;
		virtual void _updateDisplay() = 0;
		// Indices outside the items are ignored.
		virtual void _updateItem(int index) = 0;
		virtual void _optimizeVisibility() {}

		int getSelectedIndex() const { return this->selectedIndex; }
		// An index at or past the end is stored as -1; a negative one means no selection.
		void setSelectedIndex(int value);
		float getItemHeight() const { return this->itemHeight; }
		void setItemHeight(float value);
		bool isAllowDrag() const { return this->allowDrag; }
		void setAllowDrag(bool value);
		vessa::Color getHoverColor() const { return this->hoverColor; }
		void setHoverColor(const vessa::Color& value);
		vessa::Color getPushedColor() const { return this->pushedColor; }
		void setPushedColor(const vessa::Color& value);
		vessa::Color getSelectedColor() const { return this->selectedColor; }
		void setSelectedColor(const vessa::Color& value);
		vessa::Color getSelectedHoverColor() const { return this->selectedHoverColor; }
		void setSelectedHoverColor(const vessa::Color& value);
		vessa::Color getSelectedPushedColor() const { return this->selectedPushedColor; }
		void setSelectedPushedColor(const vessa::Color& value);

	protected:
		int selectedIndex = -1;
		float itemHeight = 32.0f;
		vessa::Color hoverColor = vessa::Color(255, 255, 255, 192);
		vessa::Color pushedColor = vessa::Color(191, 191, 191, 192);
		vessa::Color selectedColor = vessa::Color(0, 127, 255, 192);
		vessa::Color selectedHoverColor = vessa::Color(127, 191, 255, 192);
		vessa::Color selectedPushedColor = vessa::Color(0, 63, 127, 192);
		bool allowDrag = false;

		void _setColor(vessa::Color& field, const vessa::Color& value);
		// Whether the rectangle in the scroll area's space meets the container's visible window.
		bool _isInView(const mrect& rect) const;
		// The scroll area takes the content's height, its y kept so that the content covers the window where it can;
		// it shows while there are items; then the visibility pass. Needs the scroll area.
		void _fitScrollArea(float contentHeight, bool hasItems);
		// The item at index has left the items: the selection follows its item, or goes with it.
		void _followRemovedItem(int index);
	};
} // namespace vessaui
