/*
 * Lays out rows of selectable cells in a scroll area and builds new rows by cloning a template
 * row. The grid holds its rows in display order and their cells in one flat list, row after row;
 * the selection is an index into that flat list. Objects register themselves when they receive the
 * attach event: a row moves itself from the grid into the scroll area, and a cell joins its row
 * and then the grid. Rows, cells and the template point back to the grid, so detaching and
 * destruction must undo both directions.
 */
#include "vessaui/GridView.h"

#include <algorithm>

#include "PropertyTable.h"
#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	GridView::GridView(const dstr& name) : SelectionContainer(name) {}

	GridView::GridView(const GridView& other)
	    : SelectionContainer(other), spacingWidth(other.spacingWidth), spacingHeight(other.spacingHeight)
	{
	}

	GridView::~GridView()
	{
		// Rows and cells may outlive the grid in a dataset's teardown: they must not reach back.
		for (GridViewRow* row : this->rows)
		{
			row->_setGridView(nullptr);
		}
		for (GridViewCell* cell : this->cells)
		{
			cell->_forgetGridView();
		}
		// The template and its cells are in neither of the two lists, so they are released
		// separately.
		if (this->rowTemplate != nullptr)
		{
			this->rowTemplate->_setGridView(nullptr);
			for (GridViewCell* cell : this->rowTemplate->getCells())
			{
				cell->_forgetGridView();
			}
		}
	}

	Object* GridView::createInstance(const dstr& name)
	{
		return new GridView(name);
	}

	darray<PropertyDescription> GridView::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    SelectionContainer::getPropertyDescriptions() + darray<PropertyDescription>{PropertyDescription("spacing_width", Type::Float),
		                                                                                PropertyDescription("spacing_height", Type::Float)};
		return all;
	}

	dstr GridView::getProperty(const dstr& name)
	{
		if (name == "spacing_width")
		{
			return dorvik::format("%f", this->spacingWidth);
		}
		if (name == "spacing_height")
		{
			return dorvik::format("%f", this->spacingHeight);
		}
		return SelectionContainer::getProperty(name);
	}

	bool GridView::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "spacing_width" || name == "spacing_height")
		{
			float parsed = 0.0f;
			// Text without a number leaves the value at 0, which is then applied.
			sscanf(value.c_str(), "%f", &parsed);
			name == "spacing_width" ? this->setSpacingWidth(parsed) : this->setSpacingHeight(parsed);
			return true;
		}
		return SelectionContainer::setProperty(name, value);
	}

	void GridView::setSpacingWidth(float value)
	{
		if (this->spacingWidth != value)
		{
			this->spacingWidth = value;
			this->_updateDisplay();
		}
	}

	void GridView::setSpacingHeight(float value)
	{
		if (this->spacingHeight != value)
		{
			this->spacingHeight = value;
			this->_updateDisplay();
		}
	}

	// The template sets the column count used to turn a row and column into a flat cell index;
	// without a template it is 0.
	int GridView::_getCellsPerRow() const
	{
		return (this->rowTemplate != nullptr ? this->rowTemplate->getCells().size() : 0);
	}

	// Inserts a cloned row at index and returns it, or null when the scroll area or template is
	// missing. A negative index means the front, and one past the end appends. Attaching the clone
	// registers it at the end of both lists, so row and cells are then moved into place.
	GridViewRow* GridView::createRow(int index, const dstr& name)
	{
		if (this->scrollArea == nullptr)
		{
			dlog::errorf(logTag, "Cannot create row at index '%d' in GridView '%s', no internal ScrollArea is present!", index,
			             this->name.c_str());
			return nullptr;
		}
		if (this->rowTemplate == nullptr)
		{
			dlog::errorf(logTag, "Cannot create row at index '%d' in GridView '%s', no RowTemplate defined!", index, this->name.c_str());
			return nullptr;
		}
		int count = this->cells.size();
		// The selection is remembered as a pointer, because inserting cells shifts the indices
		// behind them. It is cleared during the change and looked up again afterwards.
		GridViewCell* selected = (this->selectedIndex >= 0 && this->selectedIndex < count ? this->cells[this->selectedIndex] : nullptr);
		this->setSelectedIndex(-1);
		int old = this->rows.size();
		int position = (index < 0 ? 0 : std::min(index, old));
		GridViewRow* row = this->rowTemplate->_createRow(name != "" ? name : vessa::generateName("vessaui::GridViewRow"));
		this->rows.remove(row);
		this->rows.insertAt(position, row);
		// The new row's cells were appended at the end: move them to the row's place.
		darray<GridViewCell*> added = row->getCells();
		for (GridViewCell* cell : added)
		{
			this->cells.remove(cell);
		}
		// Counts the cells of the rows in front. With 3 cells per row and position 2 the new cells
		// go to 6, 7 and 8.
		int at = 0;
		for (int r = 0; r < position; ++r)
		{
			at += this->rows[r]->getCells().size();
		}
		for (int k = 0; k < added.size(); ++k)
		{
			this->cells.insertAt(at + k, added[k]);
		}
		if (selected != nullptr)
		{
			this->setSelectedIndex(this->cells.indexOf(selected));
		}
		this->_updateDisplay();
		return row;
	}

	// Takes the row's cells out of the flat list too and cuts their link to the grid. A row not
	// listed is ignored, so destroying a row after it was detached does not remove it twice.
	void GridView::_removeRow(GridViewRow* row)
	{
		if (!this->rows.has(row))
		{
			return;
		}
		this->rows.remove(row);
		for (GridViewCell* cell : row->getCells())
		{
			this->_removeCell(cell);
			cell->_forgetGridView();
		}
	}

	void GridView::_removeCell(GridViewCell* cell)
	{
		int index = this->cells.indexOf(cell);
		if (index < 0)
		{
			return;
		}
		this->cells.removeAt(index);
		// Runs after the removal and gets the index the cell had before it.
		this->_followRemovedItem(index);
	}

	// Places all rows anew from their list position. Rows are made visible here, and
	// _optimizeVisibility hides those outside the view again.
	void GridView::_updateDisplay()
	{
		for (int i = 0; i < this->rows.size(); ++i)
		{
			this->rows[i]->setVisible(true);
			this->_updateRow(i);
		}
		this->_updateScrollArea();
	}

	void GridView::_updateRow(int index)
	{
		if (index < 0 || index >= this->rows.size())
		{
			return;
		}
		GridViewRow* row = this->rows[index];
		row->setY((this->itemHeight + this->spacingHeight) * index);
		row->setHeight(this->itemHeight);
		int n = this->_getCellsPerRow();
		for (int k = 0; k < row->getCells().size(); ++k)
		{
			// The flat index assumes that rows have as many cells as the template: with 3 per row,
			// cell 1 of row 2 is 7.
			this->_updateItem(index * n + k);
		}
	}

	void GridView::_updateItem(int)
	{
		// A cell takes its look from the grid's colours and selection when it draws.
	}

	void GridView::_updateScrollArea()
	{
		if (this->scrollArea == nullptr)
		{
			return;
		}
		int count = this->rows.size();
		// There is one gap fewer than rows: 3 rows of 30 with spacing 5 need 100. With no rows the
		// sum is minus one spacing, and the second argument tells that case apart.
		this->_fitScrollArea(count * this->itemHeight + (count - 1) * this->spacingHeight, count > 0);
	}

	void GridView::_optimizeVisibility()
	{
		if (this->scrollArea == nullptr)
		{
			return;
		}
		for (GridViewRow* row : this->rows)
		{
			bool inside = this->_isInView(row->getRect());
			row->setVisible(inside);
			row->setAwake(inside);
		}
	}

	GridViewRow::GridViewRow(const dstr& name) : Container(name) {}

	// The cell list and the grid link are not taken from the other row; a clone gains its own by
	// being attached.
	GridViewRow::GridViewRow(const GridViewRow& other) : Container(other) {}

	GridViewRow::~GridViewRow()
	{
		// The grid goes first, as _removeRow still walks this row's cells. The cells are then told
		// to forget the row, since _leave would otherwise call back into it.
		if (this->gridView != nullptr)
		{
			this->gridView->_removeRow(this);
		}
		for (GridViewCell* cell : this->cells)
		{
			cell->_forget();
		}
	}

	Object* GridViewRow::createInstance(const dstr& name)
	{
		return new GridViewRow(name);
	}

	void GridViewRow::notifyEvent(const dstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			if (this->gridView != nullptr && (this->parent == this->gridView || this->parent == this->gridView->getScrollArea()))
			{
				this->gridView->_removeRow(this);
			}
			return;
		}
		if (type != Event::AttachedToObject)
		{
			return;
		}
		GridView* grid = dynamic_cast<GridView*>(this->parent);
		if (grid != nullptr)
		{
			this->gridView = grid;
			ScrollArea* area = grid->getScrollArea();
			if (area == nullptr)
			{
				dlog::errorf(logTag, "GridViewRow '%s' cannot be reattached to ScrollArea of GridView '%s', ScrollArea does not exist!",
				             this->name.c_str(), grid->getName().c_str());
				return;
			}
			// Read before _appendRow, so it is the new row's index. With item height 30, spacing 5
			// and two rows present, the row is placed at 70.
			int count = grid->getRows().size();
			grid->removeChild(this);
			area->addChild(this);
			grid->_appendRow(this);
			this->gridView = grid;
			this->setRect(mrect(0.0f, (grid->getItemHeight() + grid->getSpacingHeight()) * count, grid->getWidth(), grid->getItemHeight()));
			this->setAnchorLeft(true);
			this->setAnchorRight(true);
			this->setAnchorTop(true);
			this->setAnchorBottom(false);
			grid->_updateRow(count);
			grid->_updateScrollArea();
			return;
		}
		// This is the parent a row has after moving itself out of the grid, so there is nothing
		// more to do.
		if (dynamic_cast<ScrollArea*>(this->parent) != nullptr)
		{
			return;
		}
		this->gridView = nullptr;
		dlog::errorf(logTag, "GridViewRow '%s' not attached to object of class GridView!", this->name.c_str());
	}

	GridViewRowTemplate::GridViewRowTemplate(const dstr& name) : GridViewRow(name)
	{
		this->visible = false;
		this->enabled = false;
	}

	GridViewRowTemplate::GridViewRowTemplate(const GridViewRowTemplate& other) : GridViewRow(other)
	{
		// Set again after the base copy, so a copied template is hidden and disabled whatever the
		// source's state.
		this->visible = false;
		this->enabled = false;
	}

	GridViewRowTemplate::~GridViewRowTemplate()
	{
		// The grid may have been given another template meanwhile; only the one still registered
		// is cleared.
		if (this->gridView != nullptr && this->gridView->getRowTemplate() == this)
		{
			this->gridView->_setRowTemplate(nullptr);
		}
		// The base destructor must not look for a template among the rows.
		this->gridView = nullptr;
	}

	Object* GridViewRowTemplate::createInstance(const dstr& name)
	{
		return new GridViewRowTemplate(name);
	}

	void GridViewRowTemplate::notifyEvent(const dstr& type, EventArgs* args)
	{
		// Calls Container and not GridViewRow, whose handler would move the template into the
		// scroll area and list it as an ordinary row.
		Container::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			if (this->gridView != nullptr && this->gridView->getRowTemplate() == this)
			{
				this->gridView->_setRowTemplate(nullptr);
			}
			return;
		}
		if (type != Event::AttachedToObject)
		{
			return;
		}
		GridView* grid = dynamic_cast<GridView*>(this->parent);
		if (grid != nullptr)
		{
			this->gridView = grid;
			grid->_setRowTemplate(this);
			return;
		}
		if (dynamic_cast<ScrollArea*>(this->parent) != nullptr)
		{
			return;
		}
		this->gridView = nullptr;
		dlog::errorf(logTag, "GridViewRowTemplate '%s' not attached to object of class GridView!", this->name.c_str());
	}

	GridViewRow* GridViewRowTemplate::_createRow(const dstr& name)
	{
		// Copies only the row part, so the clone is a plain GridViewRow and its own attach handler
		// registers it with the grid.
		GridViewRow* row = new GridViewRow(*this);
		row->setName(name);
		// The row must be attached before its children are cloned: a cell takes its grid from the
		// row at the moment it is attached, and without one it would not join the flat list.
		this->gridView->addChild(row);
		if (!row->isEnabled())
		{
			row->setEnabled(true);
		}
		row->setVisible(true);
		row->_cloneChildren(this->childObjects, this->childAnimators);
		// Descendants get generated names built on the row's name before the dataset registers
		// them.
		for (BaseObject* descendant : row->getDescendants())
		{
			descendant->setName(vessa::generateName(name + "_"));
		}
		if (this->dataset != nullptr)
		{
			this->dataset->registerObjects(row);
		}
		return row;
	}

	GridViewCell::GridViewCell(const dstr& name) : Container(name), ButtonBase() {}

	GridViewCell::GridViewCell(const GridViewCell& other) : Container(other), ButtonBase(other), selectable(other.selectable) {}

	GridViewCell::~GridViewCell()
	{
		this->_leave();
	}

	Object* GridViewCell::createInstance(const dstr& name)
	{
		return new GridViewCell(name);
	}

	// Unregisters from row and grid, then clears both links, so the destructor finds nothing left
	// to do after a detach.
	void GridViewCell::_leave()
	{
		if (this->row != nullptr)
		{
			this->row->_removeCell(this);
		}
		if (this->gridView != nullptr)
		{
			this->gridView->_removeCell(this);
		}
		this->row = nullptr;
		this->gridView = nullptr;
	}

	darray<PropertyDescription> GridViewCell::getPropertyDescriptions() const
	{
		static const darray<PropertyDescription> all =
		    Object::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("selectable", PropertyDescription::Type::Bool)};
		return all;
	}

	dstr GridViewCell::getProperty(const dstr& name)
	{
		if (name == "selectable")
		{
			return detail::boolText(this->selectable);
		}
		return Container::getProperty(name);
	}

	bool GridViewCell::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "selectable")
		{
			this->selectable = detail::textBool(value);
			return true;
		}
		return Container::setProperty(name, value);
	}

	void GridViewCell::notifyEvent(const dstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			if (this->row != nullptr && this->parent == this->row)
			{
				this->_leave();
			}
			return;
		}
		if (type != Event::AttachedToObject)
		{
			return;
		}
		GridViewRow* owner = dynamic_cast<GridViewRow*>(this->parent);
		if (owner != nullptr)
		{
			this->row = owner;
			this->gridView = owner->getGridView();
			// A reference to the row's live list, so the last sibling must be read before
			// _appendCell adds this cell. A sibling at 100 with width 80 and spacing 5 puts this
			// one at 185.
			const darray<GridViewCell*>& siblings = owner->getCells();
			float x = 0.0f;
			if (siblings.size() > 0)
			{
				GridViewCell* previous = siblings[siblings.size() - 1];
				x = previous->getX() + previous->getWidth() + (this->gridView != nullptr ? this->gridView->getSpacingWidth() : 0.0f);
			}
			owner->_appendCell(this);
			this->setX(x);
			this->setY(0.0f);
			if (this->gridView != nullptr)
			{
				this->setHeight(this->gridView->getItemHeight());
			}
			this->setAnchorLeft(true);
			this->setAnchorRight(true);
			this->setAnchorTop(true);
			this->setAnchorBottom(false);
			// Template cells stay out of the grid's flat list, so they take up no selection index.
			if (dynamic_cast<GridViewRowTemplate*>(owner) != nullptr || this->gridView == nullptr)
			{
				return;
			}
			// Appended at the end for now; createRow moves the cells when the row belongs further
			// up.
			this->gridView->_appendCell(this);
			this->gridView->_updateItem(this->gridView->getCells().size() - 1);
			return;
		}
		if (dynamic_cast<ScrollArea*>(this->parent) != nullptr)
		{
			return;
		}
		this->gridView = nullptr;
		this->row = nullptr;
		dlog::errorf(logTag, "GridViewCell '%s' not attached to object of class GridViewRow!", this->name.c_str());
	}

	bool GridViewCell::_isSelected() const
	{
		if (this->gridView == nullptr)
		{
			return false;
		}
		int index = this->gridView->getSelectedIndex();
		const darray<GridViewCell*>& all = this->gridView->getCells();
		// The bounds test comes first, as the selected index can be -1.
		return (index >= 0 && index < all.size() && all[index] == this);
	}

	// Pushed wins over hovered, and each has its own colour for a selected cell. An idle
	// unselected cell is fully transparent, so _draw skips it.
	vessa::Color GridViewCell::_getBackgroundColor() const
	{
		if (this->gridView == nullptr)
		{
			return vessa::Color(0, 0, 0, 0);
		}
		bool selected = this->_isSelected();
		if (this->pushed)
		{
			return (selected ? this->gridView->getSelectedPushedColor() : this->gridView->getPushedColor());
		}
		if (this->hovered)
		{
			return (selected ? this->gridView->getSelectedHoverColor() : this->gridView->getHoverColor());
		}
		return (selected ? this->gridView->getSelectedColor() : vessa::Color(0, 0, 0, 0));
	}

	void GridViewCell::_selectThis()
	{
		if (this->gridView == nullptr || this->row == nullptr)
		{
			return;
		}
		// Builds the flat index from row and column: with 4 cells per row, cell 2 of row 1 is 6. A
		// cell or row that is not listed leaves the selection alone.
		int rowIndex = this->gridView->getRows().indexOf(this->row);
		int cellIndex = this->row->getCells().indexOf(this);
		if (rowIndex >= 0 && cellIndex >= 0)
		{
			this->gridView->setSelectedIndex(this->gridView->_getCellsPerRow() * rowIndex + cellIndex);
		}
	}

	Object* GridViewCell::_findHoverObject()
	{
		if (this->selectable)
		{
			// Children covering the cell do not take its hover.
			return (this->isCursorInside() ? this : nullptr);
		}
		return ButtonBase::_findHoverObject();
	}

	void GridViewCell::update(float timeDelta)
	{
		// Refreshed before Container::update, so that call already works with the current hover
		// state.
		this->_updateHover();
		Container::update(timeDelta);
	}

	void GridViewCell::_draw()
	{
		if (this->gridView == nullptr)
		{
			return;
		}
		vessa::Color background = this->_getBackgroundColor() * this->getDerivedColor();
		if (background.a > 0)
		{
			vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
			vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
			// Local coordinates start at the pivot, so the rectangle is shifted back by it to
			// cover the whole cell.
			vessa::renderSystem->drawFilledRect(mrect(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h), background);
		}
	}

	void GridViewCell::_selectItem()
	{
		this->_selectThis();
	}
} // namespace vessaui
