/*
 * Implements the common part of a container that shows selectable items inside a ScrollArea. It
 * holds the selected index, the item height and the state colours, and asks for a refresh when one
 * of them really changes. The scroll area is created on registration in a dataset if there is none
 * yet, and _fitScrollArea later sizes it to the content. The private helpers _isInView and
 * _fitScrollArea use that area without a null check, so they may run only once it exists.
 */
#include "vessaui/SelectionContainer.h"

#include <algorithm>

#include "PropertyTable.h"
#include "vessa/vessa.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollArea.h"

namespace vessaui
{
	namespace
	{
		using Row = detail::PropertyRow<SelectionContainer>;

		// Built on the first call and shared by all instances. The item_count row has a null
		// setter, which makes it read-only and which setProperty has to check for.
		const detail::PropertyTable<SelectionContainer>& propertyTable()
		{
			static const detail::PropertyTable<SelectionContainer> table = {
			    Row{"selected_index", [](SelectionContainer* s) { return dstr(s->getSelectedIndex()); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        // sscanf leaves the variable untouched when the text holds no leading
				        // number, so such text selects index 0 rather than clearing the selection.
				        int value = 0;
				        sscanf(v.c_str(), "%d", &value);
				        s->setSelectedIndex(value);
				        return true;
			        }},
			    Row{"item_height", [](SelectionContainer* s) { return dorvik::format("%f", s->getItemHeight()); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        float value = 0.0f;
				        sscanf(v.c_str(), "%f", &value);
				        s->setItemHeight(value);
				        return true;
			        }},
			    Row{"hover_color", [](SelectionContainer* s) { return s->getHoverColor().hex(); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setHoverColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"pushed_color", [](SelectionContainer* s) { return s->getPushedColor().hex(); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setPushedColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"selected_color", [](SelectionContainer* s) { return s->getSelectedColor().hex(); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setSelectedColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"selected_hover_color", [](SelectionContainer* s) { return s->getSelectedHoverColor().hex(); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setSelectedHoverColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"selected_pushed_color", [](SelectionContainer* s) { return s->getSelectedPushedColor().hex(); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setSelectedPushedColor(vessa::Color(v));
				        return true;
			        }},
			    Row{"allow_drag", [](SelectionContainer* s) { return detail::boolText(s->isAllowDrag()); },
			        [](SelectionContainer* s, const dstr& v)
			        {
				        s->setAllowDrag(detail::textBool(v));
				        return true;
			        }},
			    Row{"item_count", [](SelectionContainer* s) { return dstr(s->getItemCount()); }, nullptr},
			};
			return table;
		}
	} // namespace

	SelectionContainer::SelectionContainer(const dstr& name) : Container(name) {}

	// Copies the look and the drag setting. The selected index is not in the list, so a copy does
	// not take over the selection.
	SelectionContainer::SelectionContainer(const SelectionContainer& other)
	    : Container(other), itemHeight(other.itemHeight), hoverColor(other.hoverColor), pushedColor(other.pushedColor),
	      selectedColor(other.selectedColor), selectedHoverColor(other.selectedHoverColor), selectedPushedColor(other.selectedPushedColor),
	      allowDrag(other.allowDrag)
	{
	}

	// Built once and then reused. The names must match the rows of propertyTable, including the
	// read-only item_count.
	darray<PropertyDescription> SelectionContainer::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    Object::getPropertyDescriptions() + darray<PropertyDescription>{PropertyDescription("selected_index", Type::Int),
		                                                                    PropertyDescription("item_height", Type::Float),
		                                                                    PropertyDescription("hover_color", Type::Color),
		                                                                    PropertyDescription("pushed_color", Type::Color),
		                                                                    PropertyDescription("selected_color", Type::Color),
		                                                                    PropertyDescription("selected_hover_color", Type::Color),
		                                                                    PropertyDescription("selected_pushed_color", Type::Color),
		                                                                    PropertyDescription("allow_drag", Type::Bool),
		                                                                    PropertyDescription("item_count", Type::Int)};
		return all;
	}

	dstr SelectionContainer::getProperty(const dstr& name)
	{
		const Row* row = propertyTable().find(name);
		return (row != nullptr ? row->get(this) : Object::getProperty(name));
	}

	bool SelectionContainer::setProperty(const dstr& name, const dstr& value)
	{
		const Row* row = propertyTable().find(name);
		// Writing to a read-only row goes on to the base class as if the name were unknown here,
		// instead of calling a null function.
		if (row != nullptr && row->set != nullptr)
		{
			return row->set(this, value);
		}
		return Object::setProperty(name, value);
	}

	void SelectionContainer::notifyEvent(const dstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		// An area that is already there is kept, so registering again does not add a second one.
		if (type != Event::RegisteredInDataset || this->scrollArea != nullptr)
		{
			return;
		}
		ScrollArea* area = new ScrollArea(vessa::generateName("vessaui::ScrollArea"));
		this->registerChild(area);
		// Laid out by its anchors for the container's size, then placed over it.
		area->setRect(this->rect);
		// Left, right and top anchors let the width follow the container. The bottom stays free
		// because the height belongs to the content and is set by _fitScrollArea.
		area->setAnchorLeft(true);
		area->setAnchorRight(true);
		area->setAnchorTop(true);
		area->setAnchorBottom(false);
		area->setVisible(this->getItemCount() > 0);
	}

	// The visibility pass runs after the base update on each call, so it works with the positions
	// that update leaves behind.
	void SelectionContainer::update(float timeDelta)
	{
		Container::update(timeDelta);
		this->_optimizeVisibility();
	}

	// An index at or past the item count becomes -1, meaning no selection. SelectedChanged is sent
	// only if the stored index really changes.
	void SelectionContainer::setSelectedIndex(int value)
	{
		if (value == this->selectedIndex)
		{
			return;
		}
		if (value >= this->getItemCount())
		{
			value = -1;
		}
		int previous = this->selectedIndex;
		this->selectedIndex = value;
		// The second comparison is needed because value may just have become -1. With 5 items and
		// nothing selected, asking for index 9 ends here without an event.
		if (value == previous)
		{
			return;
		}
		// The new index is already stored, so both items refresh against the new selection. Either
		// argument can be -1, which _updateItem has to accept. The event comes last, so its
		// handlers find the selection up to date.
		this->_updateItem(previous);
		this->_updateItem(value);
		this->triggerEvent("SelectedChanged", dstr(value), nullptr);
	}

	void SelectionContainer::setItemHeight(float value)
	{
		if (this->itemHeight != value)
		{
			this->itemHeight = value;
			this->_updateDisplay();
		}
	}

	// Passes the setting on only when a scroll area exists; otherwise just the field changes.
	void SelectionContainer::setAllowDrag(bool value)
	{
		if (this->allowDrag != value)
		{
			this->allowDrag = value;
			if (this->scrollArea != nullptr)
			{
				this->scrollArea->setAllowDrag(value);
			}
		}
	}

	// Shared by the colour setters. The field is a reference to one of this object's members, and
	// an equal colour skips the display refresh.
	void SelectionContainer::_setColor(vessa::Color& field, const vessa::Color& value)
	{
		if (field != value)
		{
			field = value;
			this->_updateDisplay();
		}
	}

	void SelectionContainer::setHoverColor(const vessa::Color& value)
	{
		this->_setColor(this->hoverColor, value);
	}

	void SelectionContainer::setPushedColor(const vessa::Color& value)
	{
		this->_setColor(this->pushedColor, value);
	}

	void SelectionContainer::setSelectedColor(const vessa::Color& value)
	{
		this->_setColor(this->selectedColor, value);
	}

	void SelectionContainer::setSelectedHoverColor(const vessa::Color& value)
	{
		this->_setColor(this->selectedHoverColor, value);
	}

	void SelectionContainer::setSelectedPushedColor(const vessa::Color& value)
	{
		this->_setColor(this->selectedPushedColor, value);
	}

	// Tests a rectangle given in the scroll area's space against the part its parent shows. With
	// the area at y = -100 and a parent 60 high, that part runs from 100 to 160. An item from 150
	// to 180 is in view, while one from 60 to 100 only touches the edge and is not.
	bool SelectionContainer::_isInView(const mrect& rect) const
	{
		Object* view = this->scrollArea->getParent();
		float left = -this->scrollArea->getX();
		float top = -this->scrollArea->getY();
		float width = (view != nullptr ? view->getWidth() : 0.0f);
		float height = (view != nullptr ? view->getHeight() : 0.0f);
		return (left + width > rect.x && rect.x + rect.w > left && top + height > rect.y && rect.y + rect.h > top);
	}

	// Sets the area to the height of its content while keeping the scroll position as far as the
	// new height allows. Position and height must be final before the last call, since visibility
	// depends on both.
	void SelectionContainer::_fitScrollArea(float contentHeight, bool hasItems)
	{
		float y = this->scrollArea->getY();
		this->scrollArea->setHeight(contentHeight);
		Object* parent = this->scrollArea->getParent();
		if (parent != nullptr)
		{
			// With a parent of 100 and content of 250, y may run from -150 to 0, so -200 becomes
			// -150. Content of 60 would give a lower bound of 40; the min turns it into 0, which
			// pins the area to the top and keeps the bounds in the order std::clamp requires.
			y = std::clamp(y, std::min(parent->getHeight() - contentHeight, 0.0f), 0.0f);
		}
		this->scrollArea->setY(y);
		this->scrollArea->_updateOobChildren();
		this->scrollArea->setVisible(hasItems);
		this->_optimizeVisibility();
	}

	// Keeps the selection on the same item after a removal: with index 4 selected, removing item 2
	// makes it 3. Removing the selected item clears the selection. It sends no SelectedChanged and
	// refreshes no item, so that is left to the caller.
	void SelectionContainer::_followRemovedItem(int index)
	{
		if (this->selectedIndex == index)
		{
			this->selectedIndex = -1;
		}
		else if (this->selectedIndex > index)
		{
			--this->selectedIndex;
		}
	}
} // namespace vessaui
