/*
 * Drives a GridView through its template, its rows and its selection. Rows are copies of a
 * template row, so a test calls addTemplate before createRow unless the missing template is the
 * point. The grid keeps rows and cells in two parallel lists, the cells numbered row by row, and a
 * selection is an index into the cell list. Inserting or destroying a row therefore renumbers
 * cells, and the tests check that the index follows the selected cell. Selection events reach the
 * shared event list through recordSelection and are read with drainEvents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "vessaui/GridView.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ScrollArea.h"

namespace
{
	using Key = vessa::Key;

	// Joins the event type and its string argument, which carries the new index: selecting cell 7
	// is recorded as "SelectedChanged/7".
	void recordSelection(vessaui::EventArgs* args)
	{
		support::widgetEvents().push_back(std::string(args->type.c_str()) + "/" + args->string.c_str());
	}

	// A grid view 300 x 100 at (100, 100) under the root, with a template of three cells 50 wide,
	// the middle one holding an image box.
	class GridViewTest : public support::WidgetTest
	{
	protected:
		vessaui::GridView* grid = nullptr;

		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->grid = new vessaui::GridView("grid");
			this->grid->setRect(mrect(100, 100, 300, 100));
			this->root->registerChild(this->grid);
			this->grid->registerEvent("SelectedChanged", new vessaui::CallbackEvent(&recordSelection));
		}
		void addTemplate()
		{
			vessaui::GridViewRowTemplate* row = new vessaui::GridViewRowTemplate("template");
			this->grid->registerChild(row);
			for (const char* name : {"left", "middle", "right"})
			{
				vessaui::GridViewCell* cell = new vessaui::GridViewCell(name);
				// Only the width is set; position and height are left to the grid's layout.
				cell->setWidth(50);
				row->registerChild(cell);
			}
			vessaui::ImageBox* icon = new vessaui::ImageBox("icon");
			icon->setRect(mrect(5, 5, 40, 20));
			row->getCells()[1]->registerChild(icon);
		}
	};
} // namespace

TEST_F(GridViewTest, ANewGridReadsItsDefaultsAndHidesItsEmptyArea)
{
	EXPECT_EQ(this->grid->getProperty("spacing_width"), "4.000000");
	EXPECT_EQ(this->grid->getProperty("spacing_height"), "4.000000");
	EXPECT_EQ(this->grid->getProperty("item_count"), "0");
	ASSERT_NE(this->grid->getScrollArea(), nullptr);
	EXPECT_FALSE(this->grid->getScrollArea()->isVisible());
}

TEST_F(GridViewTest, RowsNeedATemplate)
{
	EXPECT_EQ(this->grid->createRow(0, "row"), nullptr);
	EXPECT_EQ(this->uiLinesWith("Cannot create row at index '0' in GridView 'grid', no RowTemplate defined!").size(), 1u);
	EXPECT_TRUE(this->grid->getRows().empty());
}

TEST_F(GridViewTest, RowsCopyTheTemplatesCellsSideBySide)
{
	this->addTemplate();
	vessaui::GridViewRow* row = this->grid->createRow(0, "row1");
	ASSERT_NE(row, nullptr);
	ASSERT_EQ(row->getCells().size(), 3);
	// Each cell starts one width plus one default spacing after the last: 50 + 4 = 54, then 108.
	const float xs[] = {0, 54, 108};
	for (int k = 0; k < 3; ++k)
	{
		vessaui::GridViewCell* cell = row->getCells()[k];
		EXPECT_EQ(cell->getX(), xs[k]) << k;
		EXPECT_EQ(cell->getY(), 0) << k;
		EXPECT_EQ(cell->getHeight(), 32) << k;
		EXPECT_EQ(cell->getGridView(), this->grid);
	}
	EXPECT_TRUE(row->isVisible());
	EXPECT_TRUE(row->isEnabled());
	// The copies carry the row's name as a prefix, which keeps names unique when several rows of
	// one template share the dataset.
	for (vessaui::BaseObject* descendant : row->getDescendants())
	{
		EXPECT_TRUE(descendant->getName().startsWith("row1_")) << descendant->getName();
		EXPECT_EQ(this->dataset->getObject(descendant->getName()), descendant);
	}
	EXPECT_EQ(this->grid->getItemCount(), 3);
}

TEST_F(GridViewTest, RowsGoWhereTheirIndexSaysAndTheSelectionFollowsItsCell)
{
	this->addTemplate();
	this->grid->createRow(0, "first");
	// Index 0 pushes "first" down. Index 5 lies past the two existing rows, so "third" is simply
	// appended.
	this->grid->createRow(0, "second");
	this->grid->createRow(5, "third");
	const char* order[] = {"second", "first", "third"};
	for (int r = 0; r < 3; ++r)
	{
		EXPECT_EQ(this->grid->getRows()[r]->getName(), order[r]);
		// A row is 32 high and the spacing is 4, so the rows start at 0, 36 and 72.
		EXPECT_EQ(this->grid->getRows()[r]->getY(), r * 36.0f);
	}
	EXPECT_EQ(this->grid->getCells()[0], this->grid->getRows()[0]->getCells()[0]);
	// With three cells to a row, index 4 is the middle cell of "first". A new row at the front
	// moves it by three, to 7.
	this->grid->setSelectedIndex(4);
	// Takes away the event of this selection, so the list checked below holds only what createRow
	// caused: the selection is cleared to -1, then set again at 7.
	this->drainEvents();
	vessaui::GridViewCell* selected = this->grid->getCells()[4];
	this->grid->createRow(0, "fourth");
	EXPECT_EQ(this->grid->getSelectedIndex(), 7);
	EXPECT_EQ(this->grid->getCells()[7], selected);
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"SelectedChanged/-1", "SelectedChanged/7"}));
}

TEST_F(GridViewTest, AClickOverACellsImageSelectsTheCell)
{
	this->addTemplate();
	this->grid->createRow(0, "row1");
	// The middle cell sits at x 54 of the grid; its image covers 5..45 of it.
	this->moveCursor(mvec2(100 + 54 + 20, 100 + 10));
	this->root->onMouseDown(Key::MouseL);
	this->root->onMouseUp(Key::MouseL);
	EXPECT_EQ(this->grid->getSelectedIndex(), 1);
	EXPECT_EQ(this->drainEvents(), std::vector<std::string>{"SelectedChanged/1"});
}

TEST_F(GridViewTest, DestroyedRowsAndCellsLeaveTheLists)
{
	this->addTemplate();
	this->grid->createRow(0, "a");
	vessaui::GridViewRow* b = this->grid->createRow(1, "b");
	this->grid->createRow(2, "c");
	// Cells 6 to 8 belong to "c". Once the three cells of "b" are gone, cell 7 becomes cell 4 and
	// stays selected.
	this->grid->setSelectedIndex(7);
	vessaui::GridViewCell* cell = this->grid->getCells()[7];
	this->dataset->destroyObjects(b);
	EXPECT_EQ(this->grid->getRows().size(), 2);
	EXPECT_EQ(this->grid->getCells().size(), 6);
	EXPECT_EQ(this->grid->getCells()[4], cell);
	EXPECT_EQ(this->grid->getSelectedIndex(), 4);
	// Runs over the lists after the removal; a destroyed row or cell still held there would be
	// touched here.
	this->grid->update(0.016f);
	this->grid->_updateDisplay();
	vessaui::GridViewCell* last = this->grid->getCells()[5];
	// Destroying a single cell must shorten the grid's list as well, though its row lives on.
	this->dataset->destroyObjects(last);
	EXPECT_EQ(this->grid->getCells().size(), 5);
	this->grid->update(0.016f);
}
