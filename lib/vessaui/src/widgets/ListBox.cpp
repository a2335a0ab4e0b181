/*
 * Implements a scrolling list and its rows, two classes that keep each other's state in step. A
 * new row is attached to the list, and its own event handling then moves it into the inner scroll
 * area and appends it to items. The index in items decides a row's position and its even or odd
 * colour, so changes to the order must be followed by a display update. List and row hold plain
 * pointers to each other, and both destructors undo that link.
 */
#include "vessaui/ListBox.h"

#include <algorithm>

#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	ListBox::ListBox(const dstr& name) : SelectionContainer(name) {}

	ListBox::ListBox(const ListBox& other) : SelectionContainer(other), evenColor(other.evenColor), oddColor(other.oddColor) {}

	ListBox::~ListBox()
	{
		// The items may outlive the list in a dataset's teardown: they must not reach back.
		for (ListBoxItem* item : this->items)
		{
			item->_setListBox(nullptr);
		}
	}

	Object* ListBox::createInstance(const dstr& name)
	{
		return new ListBox(name);
	}

	darray<PropertyDescription> ListBox::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    SelectionContainer::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("even_color", Type::Color), PropertyDescription("odd_color", Type::Color)};
		return all;
	}

	dstr ListBox::getProperty(const dstr& name)
	{
		if (name == "even_color")
		{
			return this->evenColor.hex();
		}
		if (name == "odd_color")
		{
			return this->oddColor.hex();
		}
		return SelectionContainer::getProperty(name);
	}

	bool ListBox::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "even_color")
		{
			this->setEvenColor(vessa::Color(value));
			return true;
		}
		if (name == "odd_color")
		{
			this->setOddColor(vessa::Color(value));
			return true;
		}
		return SelectionContainer::setProperty(name, value);
	}

	void ListBox::setEvenColor(const vessa::Color& value)
	{
		this->_setColor(this->evenColor, value);
	}

	void ListBox::setOddColor(const vessa::Color& value)
	{
		this->_setColor(this->oddColor, value);
	}

	ListBoxItem* ListBox::createItem(int index, const dstr& name)
	{
		if (this->scrollArea == nullptr)
		{
			dlog::errorf(logTag, "Cannot create item at index '%d' in ListBox '%s', no internal ScrollArea is present!", index,
			             this->name.c_str());
			return nullptr;
		}
		int count = this->items.size();
		// Remembers the selected row by pointer, because its index may shift with the insertion.
		ListBoxItem* selected = (this->selectedIndex >= 0 && this->selectedIndex < count ? this->items[this->selectedIndex] : nullptr);
		this->setSelectedIndex(-1);
		// Out-of-range positions are pulled in: with 3 items, -4 becomes 0 and 10 becomes 3, which
		// appends.
		int position = (index < 0 ? 0 : std::min(index, count));
		ListBoxItem* item = new ListBoxItem(name != "" ? name : vessa::generateName("vessaui::ListBoxItem"));
		// Attaching runs ListBoxItem::notifyEvent, which appends the row at the end. That is why
		// it is taken out and inserted again at the wanted position.
		this->registerChild(item);
		this->items.remove(item);
		this->items.insertAt(position, item);
		if (selected != nullptr)
		{
			// With the second row selected, inserting at 0 moves the selection from index 1 to 2,
			// so the same row stays selected.
			this->setSelectedIndex(this->items.indexOf(selected));
		}
		this->_updateDisplay();
		return item;
	}

	void ListBox::_removeItem(ListBoxItem* item)
	{
		int index = this->items.indexOf(item);
		// A row can be reported twice, on detaching and again on destruction; the second call
		// finds nothing and stops here.
		if (index < 0)
		{
			return;
		}
		this->items.removeAt(index);
		// Runs after the removal, so items already has its new length when the selection is
		// adjusted.
		this->_followRemovedItem(index);
	}

	void ListBox::_updateItem(int index)
	{
		if (index < 0 || index >= this->items.size())
		{
			return;
		}
		ListBoxItem* item = this->items[index];
		// Position follows from the index alone: with a height of 20, row 3 starts at 60.
		item->setY(index * this->itemHeight);
		item->setHeight(this->itemHeight);
		if (index == this->selectedIndex)
		{
			item->_setItemBackgroundColor(this->selectedColor);
		}
		else
		{
			item->_setItemBackgroundColor(index % 2 == 0 ? this->evenColor : this->oddColor);
		}
	}

	void ListBox::_updateDisplay()
	{
		for (int i = 0; i < this->items.size(); ++i)
		{
			// Shows rows that the visibility pass had hidden; that pass hides those out of view
			// again.
			this->items[i]->setVisible(true);
			this->_updateItem(i);
		}
		this->_updateScrollArea();
	}

	void ListBox::_updateScrollArea()
	{
		if (this->scrollArea == nullptr)
		{
			return;
		}
		// The content height is the row count times the row height, so 5 rows of 20 need 100.
		this->_fitScrollArea(this->items.size() * this->itemHeight, this->items.size() > 0);
	}

	void ListBox::_optimizeVisibility()
	{
		if (this->scrollArea == nullptr)
		{
			return;
		}
		for (ListBoxItem* item : this->items)
		{
			// Rows outside the view are hidden and put to sleep, so that a long list does not
			// spend work on them.
			bool inside = this->_isInView(item->getRect());
			item->setVisible(inside);
			// setAwake notifies "AwakeChanged" exactly when the flag changes.
			item->setAwake(inside);
		}
	}

	ListBoxItem::ListBoxItem(const dstr& name) : Label(name), ButtonBase() {}

	ListBoxItem::ListBoxItem(const ListBoxItem& other) : Label(other), ButtonBase(other), itemBackgroundColor(other.itemBackgroundColor) {}

	ListBoxItem::~ListBoxItem()
	{
		if (this->listBox != nullptr)
		{
			// Takes the row out of items, which would otherwise keep a pointer to a destroyed
			// object.
			this->listBox->_removeItem(this);
		}
	}

	Object* ListBoxItem::createInstance(const dstr& name)
	{
		return new ListBoxItem(name);
	}

	void ListBoxItem::notifyEvent(const dstr& type, EventArgs* args)
	{
		Label::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			// A detached item leaves its list, which the per-frame visibility pass reads.
			if (this->listBox != nullptr && (this->parent == this->listBox->getScrollArea() || this->parent == this->listBox))
			{
				this->listBox->_removeItem(this);
			}
			return;
		}
		if (type != Event::AttachedToObject)
		{
			return;
		}
		ListBox* box = dynamic_cast<ListBox*>(this->parent);
		if (box != nullptr)
		{
			// Stored before the move, because the detach and attach events it sets off come back
			// into this method.
			this->listBox = box;
			ScrollArea* area = box->getScrollArea();
			if (area == nullptr)
			{
				dlog::errorf(logTag, "ListBoxItem '%s' cannot be reattached to ScrollArea of ListBox '%s', ScrollArea does not exist!",
				             this->name.c_str(), box->getName().c_str());
				return;
			}
			// Read before the row is appended, so it is the index the row will get.
			int count = box->getItemCount();
			// The row joins items only after this move. Appended earlier, it could be dropped
			// again by the detach handling above.
			box->removeChild(this);
			area->addChild(this);
			box->_appendItem(this);
			this->setRect(mrect(0.0f, count * box->getItemHeight(), box->getWidth(), box->getItemHeight()));
			// Left and right anchors let the row follow the list's width, while the missing bottom
			// anchor keeps its height fixed.
			this->setAnchorLeft(true);
			this->setAnchorRight(true);
			this->setAnchorTop(true);
			this->setAnchorBottom(false);
			this->backgroundBorder = false;
			box->_updateItem(count);
			box->_updateScrollArea();
			return;
		}
		// This is the inner attach event caused by addChild above; the outer call finishes the
		// setup.
		if (dynamic_cast<ScrollArea*>(this->parent) != nullptr)
		{
			return;
		}
		this->listBox = nullptr;
		dlog::errorf(logTag, "ListBoxItem '%s' not attached to object of class ListBox!", this->name.c_str());
	}

	bool ListBoxItem::_isSelected() const
	{
		if (this->listBox == nullptr)
		{
			return false;
		}
		// The index is checked against the list because it can be -1 or point past the end while
		// rows change.
		int index = this->listBox->getSelectedIndex();
		const darray<ListBoxItem*>& items = this->listBox->getItems();
		return (index >= 0 && index < items.size() && items[index] == this);
	}

	vessa::Color ListBoxItem::_getBackgroundColor() const
	{
		if (this->listBox == nullptr)
		{
			return this->itemBackgroundColor;
		}
		bool selected = this->_isSelected();
		// Pushed wins over hovered, and hovered over the resting colour. In all three cases a
		// selected row has its own colour.
		if (this->pushed)
		{
			return (selected ? this->listBox->getSelectedPushedColor() : this->listBox->getPushedColor());
		}
		if (this->hovered)
		{
			return (selected ? this->listBox->getSelectedHoverColor() : this->listBox->getHoverColor());
		}
		return (selected ? this->listBox->getSelectedColor() : this->itemBackgroundColor);
	}

	void ListBoxItem::update(float timeDelta)
	{
		// Brings hovered up to date, which the background choice in _draw depends on.
		this->_updateHover();
		Label::update(timeDelta);
	}

	void ListBoxItem::_draw()
	{
		if (this->listBox != nullptr)
		{
			// Multiplying by the derived colour makes the row's background fade with the row.
			vessa::Color background = this->_getBackgroundColor() * this->getDerivedColor();
			if (background.a > 0)
			{
				vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
				vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
				vessa::renderSystem->drawFilledRect(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h), background);
			}
		}
		// Comes last so that the text lies on top of the row's background.
		Label::_draw();
	}

	void ListBoxItem::_select()
	{
		if (this->listBox != nullptr)
		{
			// The index is looked up at the moment of selection, since insertions and removals
			// shift it.
			this->listBox->setSelectedIndex(this->listBox->getItems().indexOf(this));
		}
	}

	void ListBoxItem::_selectItem()
	{
		this->_select();
	}
} // namespace vessaui
