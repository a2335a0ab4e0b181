/*
 * Checks how a list box places its items, tracks the selection and picks row colours, and which
 * items it keeps visible. Items live as children of an internal scroll area, which the list has
 * once it is registered under the root. Selection and mouse events go into one shared record, so
 * drainEvents() shows their relative order and empties it for the next check. Layout and
 * visibility are checked by calling update() directly after changing the state. The last test
 * loads a list with its items from a dataset file instead of building it in code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "support/DatasetFiles.h"
#include "support/DrawRecorder.h"
#include "vessaui/ListBox.h"
#include "vessaui/ScrollArea.h"

namespace
{
	using Key = vessa::Key;

	// The selection changes a list reported, as "SelectedChanged/<index>".
	void recordSelection(vessaui::EventArgs* args)
	{
		// Uses the same record as the mouse events, which lets a test see a selection change
		// between a MouseUp and a Click. The string argument holds the new index, with -1 for no
		// selection.
		support::widgetEvents().push_back(std::string(args->type.c_str()) + "/" + args->string.c_str());
	}

	// A list box 200 x 100 at (100, 100) registered under the root, so it has its scroll area.
	class ListBoxTest : public support::WidgetTest
	{
	protected:
		vessaui::ListBox* list = nullptr;

		// The base set-up has to run first, because it provides the root. Registering the list
		// there gives it the scroll area that createItem() needs.
		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->list = new vessaui::ListBox("list");
			this->list->setRect(mrect(100, 100, 200, 100));
			this->root->registerChild(this->list);
			this->list->registerEvent("SelectedChanged", new vessaui::CallbackEvent(&recordSelection));
		}
		// Creates an item through the list and records its mouse events. The list must already
		// have its scroll area, since createItem() returns null without one and the result is used
		// unchecked.
		vessaui::ListBoxItem* item(int index, const dstr& name)
		{
			vessaui::ListBoxItem* result = this->list->createItem(index, name);
			for (const char* type : {"MouseDown", "MouseUp", "Click"})
			{
				result->registerEvent(type, new vessaui::CallbackEvent(&support::recordWidgetEvent));
			}
			return result;
		}
		std::vector<std::string> names()
		{
			std::vector<std::string> result;
			for (vessaui::ListBoxItem* entry : this->list->getItems())
			{
				result.push_back(entry->getName().c_str());
			}
			return result;
		}
	};
} // namespace

TEST_F(ListBoxTest, ANewListReadsItsDefaults)
{
	std::unique_ptr<vessaui::Object> made(vessaui::createObject("ListBox", "made"));
	const struct
	{
		const char* name;
		const char* value;
	} cases[] = {{"selected_index", "-1"},
	             {"item_height", "32.000000"},
	             {"hover_color", "FFFFFFC0"},
	             {"pushed_color", "BFBFBFC0"},
	             {"selected_color", "007FFFC0"},
	             {"even_color", "00000080"},
	             {"odd_color", "3F3F3F80"},
	             {"item_count", "0"},
	             {"allow_drag", "0"}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(made->getProperty(c.name), c.value) << c.name;
	}
}

TEST_F(ListBoxTest, AListOutsideADatasetCannotCreateItems)
{
	// Never registered anywhere, so it has no scroll area: creation fails with null and one
	// message instead of a crash.
	vessaui::ListBox alone("alone");
	EXPECT_EQ(alone.createItem(2, "x"), nullptr);
	EXPECT_EQ(this->uiLinesWith("Cannot create item at index '2' in ListBox 'alone', no internal ScrollArea is present!").size(), 1u);
}

TEST_F(ListBoxTest, ItemsGoWhereTheirIndexSaysAndTheSelectionFollowsItsItem)
{
	// Indices outside the list are moved to its nearest end: -5 inserts at the front and 100
	// appends. Index 1 then goes between the two, at y = 1 * 32, and three rows of 32 make the
	// scroll area 96 high.
	this->item(-5, "first");
	this->item(100, "second");
	vessaui::ListBoxItem* third = this->item(1, "third");
	EXPECT_EQ(this->names(), (std::vector<std::string>{"first", "third", "second"}));
	EXPECT_EQ(third->getY(), 32);
	EXPECT_EQ(third->getParent(), this->list->getScrollArea());
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 96);
	this->list->setSelectedIndex(1);
	// Discards the event of the first selection, so that only those caused by the insertion are
	// compared below.
	this->drainEvents();
	// An empty name is replaced by a generated one. Inserting at 0 pushes the selected item from 1
	// to 2, and the list reports this as a deselection followed by a new selection.
	vessaui::ListBoxItem* generated = this->item(0, "");
	EXPECT_TRUE(generated->getName().startsWith("vessaui::ListBoxItem"));
	EXPECT_EQ(this->list->getSelectedIndex(), 2);
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"SelectedChanged/-1", "SelectedChanged/2"}));
}

TEST_F(ListBoxTest, TheSelectedIndexIsStoredOnlyWhenItChanges)
{
	for (const char* name : {"a", "b", "c"})
	{
		this->item(100, name);
	}
	this->list->setSelectedIndex(0);
	// One past the last of three items, which is stored as -1 and reported as such, not ignored.
	this->list->setProperty("selected_index", "3");
	EXPECT_EQ(this->list->getSelectedIndex(), -1);
	this->list->setProperty("selected_index", "1");
	this->list->setProperty("selected_index", "1");
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"SelectedChanged/0", "SelectedChanged/-1", "SelectedChanged/1"}));
	// The selected colour takes the place of the odd-row colour at index 1, while index 2 keeps
	// the colour of an even row.
	EXPECT_EQ(this->list->getItems()[1]->getItemBackgroundColor(), this->list->getSelectedColor());
	EXPECT_EQ(this->list->getItems()[2]->getItemBackgroundColor(), this->list->getEvenColor());
}

TEST_F(ListBoxTest, AClickSelectsTheItemInEventOrder)
{
	for (const char* name : {"a", "b", "c"})
	{
		this->item(100, name);
	}
	vessaui::ListBoxItem* target = this->list->getItems()[2];
	// The list starts at y = 100 and two rows take 64, so the cursor is 10 into the third row.
	this->moveCursor(mvec2(150, 100 + 64 + 10));
	this->root->onMouseDown(Key::MouseL);
	this->root->onMouseUp(Key::MouseL);
	// The selection changes after MouseUp and before Click, so a Click handler already sees the
	// new index.
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"MouseDown/MouseL", "MouseUp/MouseL", "SelectedChanged/2", "Click/MouseL"}));
	// The hover state is refreshed by an update after the cursor has moved; a time step of 0 is
	// enough.
	target->update(0.0f);
	EXPECT_EQ(target->_getBackgroundColor(), this->list->getSelectedHoverColor());
	this->moveCursor(mvec2(10, 10));
	target->update(0.0f);
	EXPECT_EQ(target->_getBackgroundColor(), this->list->getSelectedColor());
}

TEST_F(ListBoxTest, AnOddRowDrawsTheOddColourTimesItsOwnColour)
{
	this->item(100, "a");
	vessaui::ListBoxItem* odd = this->item(100, "b");
	odd->setText("");
	odd->setColor(vessa::Color(255, 255, 255, 128));
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	odd->draw();
	ASSERT_FALSE(recorder->calls.empty());
	// The default odd colour 3F3F3F80 is 63, 63, 63 with alpha 128. The item's own alpha halves
	// it: 128 * 128 / 255 gives 64.
	EXPECT_EQ(recorder->calls[0].color, vessa::Color(63, 63, 63, 64));
	EXPECT_TRUE(recorder->calls[0].filled);
	recorder->calls.clear();
	odd->setColor(vessa::Color(255, 255, 255, 0));
	odd->draw();
	EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ListBoxTest, OnlyItemsMeetingTheViewStayVisibleAndAwake)
{
	for (int i = 0; i < 20; ++i)
	{
		this->item(100, dstr("item") + dstr(i));
	}
	this->list->getScrollArea()->setScrollOffsetY(96);
	// Visibility follows the scroll offset during the update. An item that only touches an edge of
	// the view counts as outside, which is why item 2 is hidden.
	this->list->update(0.0f);
	for (int i = 0; i < 20; ++i)
	{
		// The view covers 96..196: items 3 to 6; item 2 ends at 96 and item 6 starts at 192.
		bool inside = (i >= 3 && i <= 6);
		EXPECT_EQ(this->list->getItems()[i]->isVisible(), inside) << i;
		EXPECT_EQ(this->list->getItems()[i]->isAwake(), inside) << i;
	}
}

TEST_F(ListBoxTest, DestroyedAndDetachedItemsLeaveTheList)
{
	for (const char* name : {"a", "b", "c", "d"})
	{
		this->item(100, name);
	}
	this->list->setSelectedIndex(3);
	vessaui::ListBoxItem* b = this->list->getItems()[1];
	// Detached before it is deleted. The list drops b, and the selected index moves from 3 to 2
	// because one earlier row is gone.
	this->list->getScrollArea()->unregisterChild(b);
	delete b;
	EXPECT_EQ(this->names(), (std::vector<std::string>{"a", "c", "d"}));
	EXPECT_EQ(this->list->getSelectedIndex(), 2) << "the selection stays on its item";
	vessaui::ListBoxItem* c = this->list->getItems()[1];
	// This time the item stays alive after leaving the scroll area, as the test attaches it
	// elsewhere below.
	this->list->getScrollArea()->removeChild(c);
	EXPECT_EQ(this->names(), (std::vector<std::string>{"a", "d"}));
	// The list is updated and laid out once without c, before c gets a new parent.
	this->list->update(0.016f);
	this->list->_updateDisplay();
	// An item can have a parent that is not part of a list; it then has no list box and logs one
	// message.
	this->root->addChild(c);
	EXPECT_EQ(c->getListBox(), nullptr);
	EXPECT_EQ(this->uiLinesWith("ListBoxItem 'c' not attached to object of class ListBox!").size(), 1u);
}

namespace
{
	// Separate from ListBoxTest because its list comes from a file, so the root and the recorded
	// events are not needed.
	class ListBoxFileTest : public support::DatasetFileTest
	{
	};
} // namespace

TEST_F(ListBoxFileTest, ItemsWrittenInsideAListInADatasetFileJoinItInOrder)
{
	vessaui::Dataset dataset("gui/lists.gui");
	dataset.load();
	vessaui::ListBox* list = dataset.getObject<vessaui::ListBox>("fruit");
	ASSERT_EQ(list->getItemCount(), 3);
	const char* names[] = {"apple", "pear", "plum"};
	for (int i = 0; i < 3; ++i)
	{
		vessaui::ListBoxItem* item = list->getItems()[i];
		EXPECT_EQ(item->getName(), names[i]);
		// The items in the file are 20 high, not the default 32, and follow each other without
		// gaps at y = 0, 20 and 40.
		EXPECT_EQ(item->getRect(), mrect(0, i * 20.0f, 200, 20)) << i;
		EXPECT_EQ(item->getParent(), list->getScrollArea());
	}
	EXPECT_EQ(list->getSelectedIndex(), -1) << "the selection was written before the items existed";
	list->update(0.0f);
	EXPECT_FALSE(list->getItems()[2]->isVisible()) << "it starts where the 40 high view ends";
}
