#pragma once

#include "vessaui/ButtonBase.h"
#include "vessaui/Label.h"
#include "vessaui/SelectionContainer.h"

namespace vessaui
{
	class ListBoxItem;

	// A vertical list of equally high text items in alternating colours; one can be selected.
	class ListBox : public SelectionContainer
	{
	public:
		explicit ListBox(const dstr& name);
		ListBox(const ListBox& other);
		~ListBox() override;

		ListBox* clone() const override { return new ListBox(*this); }
		dstr getClassName() const override { return "ListBox"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		int getItemCount() const override { return this->items.size(); }
		void _updateDisplay() override;
		void _updateItem(int index) override;
		void _optimizeVisibility() override;
		// At the index clamped into the list (the end for one past it); null without a scroll area.
		virtual ListBoxItem* createItem(int index, const dstr& name = "");

		const darray<ListBoxItem*>& getItems() const { return this->items; }
		vessa::Color getEvenColor() const { return this->evenColor; }
		void setEvenColor(const vessa::Color& value);
		vessa::Color getOddColor() const { return this->oddColor; }
		void setOddColor(const vessa::Color& value);

		void _updateScrollArea();
		// An item leaves the list when it is detached or destroyed.
		void _removeItem(ListBoxItem* item);
		void _appendItem(ListBoxItem* item) { this->items.add(item); }

		static Object* createInstance(const dstr& name);

	protected:
		vessa::Color evenColor = vessa::Color(0, 0, 0, 128);
		vessa::Color oddColor = vessa::Color(63, 63, 63, 128);
		darray<ListBoxItem*> items;
	};

	// A label that reacts like a button: an entry of a list box that selects itself when clicked.
	class ListBoxItem : public Label, public ButtonBase
	{
	public:
		explicit ListBoxItem(const dstr& name);
		// The label, the button settings and the background colour; no list box.
		ListBoxItem(const ListBoxItem& other);
		~ListBoxItem() override;

		ListBoxItem* clone() const override { return new ListBoxItem(*this); }
		dstr getClassName() const override { return "ListBoxItem"; }
		dstr getProperty(const dstr& name) override { return Label::getProperty(name); }
		bool setProperty(const dstr& name, const dstr& value) override { return Label::setProperty(name, value); }
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		ListBox* getListBox() const { return this->listBox; }
		void _setListBox(ListBox* value) { this->listBox = value; }
		vessa::Color getItemBackgroundColor() const { return this->itemBackgroundColor; }
		void _setItemBackgroundColor(const vessa::Color& value) { this->itemBackgroundColor = value; }
		bool _isSelected() const;
		vessa::Color _getBackgroundColor() const;

		static Object* createInstance(const dstr& name);

	protected:
		ListBox* listBox = nullptr;
		vessa::Color itemBackgroundColor = vessa::Color(0, 0, 0, 0);

		void _draw() override;
		void _selectItem() override;
		VESSAUI_BUTTON_INPUT
		void _select();
	};
} // namespace vessaui
