/*
 * Checks a tree view: how nodes are created from index paths, laid out, expanded, selected,
 * connected by lines and destroyed. Nodes are addressed by a list of child positions, such as {0,
 * 1} for the second child of the first root, while the selection uses a flat row index. Expanding
 * goes through a node's expander, either by a simulated click or directly, and the tests then
 * compare visibility, positions and recorded events. Event handlers run from a queue, so it is
 * processed before the record is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ButtonFixture.h"
#include "support/DrawRecorder.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/TreeView.h"

namespace
{
	using Key = vessa::Key;

	// Records the type together with the event's string, which holds the new index for a selection
	// and the node's name for an expander, as in "SelectedChanged/0".
	void recordWithString(vessaui::EventArgs* args)
	{
		support::widgetEvents().push_back(std::string(args->type.c_str()) + "/" + args->string.c_str());
	}

	// A tree view 300 x 200 at (100, 100) under the root.
	class TreeViewTest : public support::WidgetTest
	{
	protected:
		vessaui::TreeView* tree = nullptr;

		void SetUp() override
		{
			support::WidgetTest::SetUp();
			this->tree = new vessaui::TreeView("tree");
			this->tree->setRect(mrect(100, 100, 300, 200));
			this->root->registerChild(this->tree);
			this->tree->registerEvent("SelectedChanged", new vessaui::CallbackEvent(&recordWithString));
		}
		// Toggles the node's expander by a click on it, and runs the queued handlers.
		void clickExpander(vessaui::TreeViewNode* node)
		{
			// The node must have an expander, which is not so when the tree's expander width is 0.
			vessaui::TreeViewExpander* expander = node->getExpander();
			for (const char* type : {"NodeExpanded", "NodeCollapsed"})
			{
				// Registering on each call does not double the entries: the second click on the
				// same node in the collapse test still records a single "NodeCollapsed".
				expander->registerEvent(type, new vessaui::CallbackEvent(&recordWithString));
			}
			mrect box = expander->getBoundingRect();
			this->moveCursor(box.getCenter());
			this->root->onMouseDown(Key::MouseL);
			this->root->onMouseUp(Key::MouseL);
			// Runs the handlers queued by the click, so the caller finds the events already
			// recorded.
			vessaui::processEvents();
		}
	};
} // namespace

TEST_F(TreeViewTest, ANewTreeReadsItsDefaults)
{
	const struct
	{
		const char* name;
		const char* value;
	} cases[] = {{"expander_width", "32.000000"}, {"image_width", "32.000000"},    {"spacing_width", "0.000000"},
	             {"spacing_height", "4.000000"},  {"connector_color", "FFFFFFC0"}, {"item_count", "0"}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->tree->getProperty(c.name), c.value) << c.name;
	}
}

TEST_F(TreeViewTest, ARootGetsItsThreePartsInPlace)
{
	vessaui::TreeViewNode* node = this->tree->createNode({0}, "first");
	ASSERT_NE(node, nullptr);
	// The expander column takes 32 of the tree's 300, leaving 268. The expander sits left of the
	// node at -32, the image fills the first 32, and the label gets the remaining 236.
	EXPECT_EQ(node->getRect(), mrect(32, 0, 268, 32));
	ASSERT_NE(node->getExpander(), nullptr);
	ASSERT_NE(node->getImage(), nullptr);
	ASSERT_NE(node->getLabel(), nullptr);
	EXPECT_EQ(node->getExpander()->getX(), -32);
	EXPECT_EQ(node->getImage()->getX(), 0);
	EXPECT_EQ(node->getLabel()->getX(), 32);
	EXPECT_EQ(node->getLabel()->getWidth(), 236);
	EXPECT_FALSE(node->getExpander()->isVisible()) << "nothing to expand yet";
}

TEST_F(TreeViewTest, ExpandingShowsTheChildAndCollapsingRepairsTheSelection)
{
	vessaui::TreeViewNode* top = this->tree->createNode({0}, "top");
	vessaui::TreeViewNode* child = this->tree->createNode({0, 0}, "child");
	EXPECT_FALSE(child->isVisible());
	this->clickExpander(top);
	EXPECT_EQ(support::widgetEvents(), std::vector<std::string>{"NodeExpanded/top"});
	EXPECT_TRUE(child->isVisible());
	// 36 is the row height of 32 plus the default vertical spacing of 4.
	EXPECT_EQ(child->getPosition(), mvec2(32, 36));
	this->tree->setSelectedIndex(1);
	// Drops the event of the selection just made, so that the list below holds the collapse alone.
	this->drainEvents();
	this->clickExpander(top);
	EXPECT_FALSE(child->isVisible());
	// The selected child is hidden by the collapse, so the selection moves to its parent in row 0
	// and is announced after the collapse.
	EXPECT_EQ(this->tree->getSelectedIndex(), 0);
	EXPECT_EQ(this->drainEvents(), (std::vector<std::string>{"NodeCollapsed/top", "SelectedChanged/0"}));
}

TEST_F(TreeViewTest, ConnectorsJoinAnExpandedNodeToItsChildren)
{
	vessaui::TreeViewNode* top = this->tree->createNode({0}, "top");
	this->tree->createNode({0, 0}, "a");
	this->tree->createNode({0, 1}, "b");
	top->getExpander()->turnOn();
	this->tree->_updateDisplay();
	support::DrawRecorder* recorder = support::DrawRecorder::install();
	top->draw();
	std::vector<mrect> lines;
	for (const auto& call : recorder->calls)
	{
		// This is the default connector colour, FFFFFFC0, with C0 being 192. It picks the lines
		// out from the other draws.
		if (call.color == vessa::Color(255, 255, 255, 192))
		{
			lines.push_back(call.rect);
		}
	}
	// In node coordinates: the node's pivot is its centre (134, 16).
	const mvec2 origin(-134, -16);
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0], mrect(origin.x - 15, origin.y + 51, 15, 2));
	EXPECT_EQ(lines[1], mrect(origin.x - 15, origin.y + 87, 15, 2));
	EXPECT_EQ(lines[2], mrect(origin.x - 17, origin.y + 36, 2, 53));
}

TEST_F(TreeViewTest, RefusedIndicesLeaveTheTreeAsItWas)
{
	this->tree->createNode({0}, "one");
	this->tree->createNode({1}, "two");
	this->tree->setSelectedIndex(1);
	this->drainEvents();
	const struct
	{
		darray<int> indices;
		// The message names the path up to the first index that fails, hence '5' for {5, 0} but
		// '0,3' for {0, 3}. An index equal to the current count is allowed and appends, as the two
		// nodes above show.
		const char* message;
	} cases[] = {
	    {{}, "Cannot create node in TreeView 'tree', no indices specified!"},
	    {{5, 0}, "Cannot create node with indices '5' in TreeView 'tree', one or more indices are out of bounds!"},
	    {{0, 3}, "Cannot create node with indices '0,3' in TreeView 'tree', one or more indices are out of bounds!"},
	    {{-1}, "Cannot create node with indices '-1' in TreeView 'tree', one or more indices are out of bounds!"},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->tree->createNode(c.indices, "refused"), nullptr) << c.message;
		EXPECT_EQ(this->uiLinesWith(c.message).size(), 1u) << c.message;
	}
	EXPECT_EQ(this->tree->getItemCount(), 2);
	EXPECT_EQ(this->tree->getSelectedIndex(), 1) << "the selection was not touched";
	// A refused node must not leave its name behind in the dataset.
	EXPECT_FALSE(this->dataset->getObjects().hasKey("refused"));
	EXPECT_TRUE(this->drainEvents().empty());
}

TEST_F(TreeViewTest, WithoutExpanderWidthNodesNeverExpand)
{
	// Set before the node is created, since the parts are made along with it.
	this->tree->setProperty("expander_width", "0");
	vessaui::TreeViewNode* top = this->tree->createNode({0}, "top");
	this->tree->createNode({0, 0}, "child");
	EXPECT_EQ(top->getExpander(), nullptr);
	EXPECT_FALSE(top->_isExpanded());
}

TEST_F(TreeViewTest, ASecondLabelIsRefused)
{
	vessaui::TreeViewNode* top = this->tree->createNode({0}, "top");
	vessaui::TreeViewLabel* extra = new vessaui::TreeViewLabel("extra");
	// The parent keeps its first label and logs the refusal.
	top->registerChild(extra);
	EXPECT_EQ(this->uiLinesWith("TreeViewLabel 'extra' cannot be assigned to TreeViewNode 'top', it already exist!").size(), 1u);
	EXPECT_NE(top->getLabel(), extra);
}

TEST_F(TreeViewTest, ADestroyedNodeLeavesTheTree)
{
	vessaui::TreeViewNode* top = this->tree->createNode({0}, "top");
	vessaui::TreeViewNode* a = this->tree->createNode({0, 0}, "a");
	this->tree->createNode({0, 1}, "b");
	this->tree->createNode({1}, "other");
	top->getExpander()->turnOn();
	// Rows are top, a, b and other, so index 3 is "other". Destroying a moves it up one row, which
	// is why the selected node is compared and not the index.
	this->tree->setSelectedIndex(3);
	this->dataset->destroyObjects(a);
	EXPECT_EQ(top->getNodes().size(), 1);
	EXPECT_EQ(this->tree->getItemCount(), 3);
	EXPECT_EQ(this->tree->getSelectedNode()->getName(), "other");
	// Layout, update and the final draw walk the remaining nodes and would run into any pointer
	// left to a destroyed one.
	this->tree->_updateDisplay();
	this->tree->update(0.016f);
	this->dataset->destroyObjects(top);
	EXPECT_EQ(this->tree->getRoots().size(), 1);
	this->tree->_updateDisplay();
	this->root->draw();
}
