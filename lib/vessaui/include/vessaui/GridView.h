#pragma once

#include "vessaui/ButtonBase.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/SelectionContainer.h"

namespace vessaui
{
	class GridViewCell;
	class GridViewRow;
	class GridViewRowTemplate;

	// Rows of equal height made from one template, each holding the same cells; the cells are the
	// selectable items, counted row by row.
	class GridView : public SelectionContainer
	{
	public:
		explicit GridView(const dstr& name);
		// The spacings and the selection settings; no template, rows or cells.
		GridView(const GridView& other);
		~GridView() override;

		GridView* clone() const override { return new GridView(*this); }
		dstr getClassName() const override { return "GridView"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		int getItemCount() const override { return this->cells.size(); }
		void _updateDisplay() override;
		void _updateItem(int index) override;
		void _optimizeVisibility() override;
		// At the index clamped into the rows; null without a scroll area or a template.
		virtual GridViewRow* createRow(int index, const dstr& name = "");

		float getSpacingWidth() const { return this->spacingWidth; }
		void setSpacingWidth(float value);
		float getSpacingHeight() const { return this->spacingHeight; }
		void setSpacingHeight(float value);
		GridViewRowTemplate* getRowTemplate() const { return this->rowTemplate; }
		const darray<GridViewRow*>& getRows() const { return this->rows; }
		const darray<GridViewCell*>& getCells() const { return this->cells; }
		// The template's cell count.
		int _getCellsPerRow() const;

		void _updateRow(int index);
		void _updateScrollArea();
		void _setRowTemplate(GridViewRowTemplate* value) { this->rowTemplate = value; }
		void _appendRow(GridViewRow* row) { this->rows.add(row); }
		void _appendCell(GridViewCell* cell) { this->cells.add(cell); }
		// Rows and cells leave the lists when they are detached or destroyed.
		void _removeRow(GridViewRow* row);
		void _removeCell(GridViewCell* cell);

		static Object* createInstance(const dstr& name);

	protected:
		float spacingWidth = 4.0f;
		float spacingHeight = 4.0f;
		GridViewRowTemplate* rowTemplate = nullptr;
		darray<GridViewRow*> rows;
		darray<GridViewCell*> cells;
	};

	// One row of a grid view; keeps its cells in left-to-right order.
	class GridViewRow : public Container
	{
	public:
		explicit GridViewRow(const dstr& name);
		// No cells and no grid view.
		GridViewRow(const GridViewRow& other);
		~GridViewRow() override;

		GridViewRow* clone() const override { return new GridViewRow(*this); }
		dstr getClassName() const override { return "GridViewRow"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		GridView* getGridView() const { return this->gridView; }
		void _setGridView(GridView* value) { this->gridView = value; }
		const darray<GridViewCell*>& getCells() const { return this->cells; }
		void _appendCell(GridViewCell* cell) { this->cells.add(cell); }
		void _removeCell(GridViewCell* cell)
		{
			if (this->cells.has(cell))
			{
				this->cells.remove(cell);
			}
		}

		static Object* createInstance(const dstr& name);

	protected:
		GridView* gridView = nullptr;
		darray<GridViewCell*> cells;
	};

	// The hidden, disabled prototype that every new row copies with everything inside it.
	class GridViewRowTemplate : public GridViewRow
	{
	public:
		explicit GridViewRowTemplate(const dstr& name);
		GridViewRowTemplate(const GridViewRowTemplate& other);
		~GridViewRowTemplate() override;

		GridViewRowTemplate* clone() const override { return new GridViewRowTemplate(*this); }
		dstr getClassName() const override { return "GridViewRowTemplate"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float) override {}

		GridViewRow* _createRow(const dstr& name);

		static Object* createInstance(const dstr& name);
	};

	// One selectable cell: holds any objects and paints a state-dependent background behind them.
	class GridViewCell : public Container, public ButtonBase
	{
	public:
		explicit GridViewCell(const dstr& name);
		// Keeps "selectable"; no row, no grid view.
		GridViewCell(const GridViewCell& other);
		~GridViewCell() override;

		GridViewCell* clone() const override { return new GridViewCell(*this); }
		dstr getClassName() const override { return "GridViewCell"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		bool isSelectable() const { return this->selectable; }
		void setSelectable(bool value) { this->selectable = value; }
		GridView* getGridView() const { return this->gridView; }
		GridViewRow* getRow() const { return this->row; }
		void _forget() { this->gridView = nullptr, this->row = nullptr; }
		void _forgetGridView() { this->gridView = nullptr; }
		bool _isSelected() const;
		vessa::Color _getBackgroundColor() const;
		void _selectThis();

		static Object* createInstance(const dstr& name);

	protected:
		bool selectable = true;
		GridView* gridView = nullptr;
		GridViewRow* row = nullptr;

		Object* _findHoverObject() override;
		void _leave();
		void _draw() override;
		void _selectItem() override;
		VESSAUI_BUTTON_INPUT
	};
} // namespace vessaui
