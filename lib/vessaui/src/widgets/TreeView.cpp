/*
 * Shows a tree of nodes as indented rows inside a scroll area, with connector lines, expanders and
 * one selection. TreeView keeps roots for the top level and nodes as a flat list that
 * selectedIndex points into, while a TreeViewNode keeps its own children. Attach and detach events
 * drive the bookkeeping: notifyEvent links nodes and their expander, image and label to the tree,
 * and after an attach calls _updateDisplay, which assigns rows from the top down and fits the
 * scroll area. A node must be in a tree before its parts are attached, as they take their sizes
 * from the tree.
 */
#include "vessaui/TreeView.h"

#include <algorithm>

#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Event.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		dstr joined(const darray<int>& indices)
		{
			dstr result;
			for (int i = 0; i < indices.size(); ++i)
			{
				result += (i > 0 ? dstr(",") : dstr()) + dstr(indices[i]);
			}
			return result;
		}
	} // namespace

	TreeView::TreeView(const dstr& name) : SelectionContainer(name) {}

	// Takes over the measures and the connector colour but names neither roots nor nodes, so the
	// copy does not share node pointers with the other tree.
	TreeView::TreeView(const TreeView& other)
	    : SelectionContainer(other), expanderWidth(other.expanderWidth), imageWidth(other.imageWidth), spacingWidth(other.spacingWidth),
	      spacingHeight(other.spacingHeight), connectorColor(other.connectorColor)
	{
	}

	// nodes holds nested nodes as well as roots, so one flat loop is enough. With treeView null, a
	// node's destructor skips its call to _removeNode.
	TreeView::~TreeView()
	{
		// Nodes may outlive the tree in a dataset's teardown: they must not reach back.
		for (TreeViewNode* node : this->nodes)
		{
			node->_forgetTree();
		}
	}

	Object* TreeView::createInstance(const dstr& name)
	{
		return new TreeView(name);
	}

	darray<PropertyDescription> TreeView::getPropertyDescriptions() const
	{
		using Type = PropertyDescription::Type;
		static const darray<PropertyDescription> all =
		    SelectionContainer::getPropertyDescriptions() +
		    darray<PropertyDescription>{PropertyDescription("expander_width", Type::Float), PropertyDescription("image_width", Type::Float),
		                                PropertyDescription("spacing_width", Type::Float),
		                                PropertyDescription("spacing_height", Type::Float),
		                                PropertyDescription("connector_color", Type::Color)};
		return all;
	}

	dstr TreeView::getProperty(const dstr& name)
	{
		if (name == "expander_width")
		{
			return dorvik::format("%f", this->expanderWidth);
		}
		if (name == "image_width")
		{
			return dorvik::format("%f", this->imageWidth);
		}
		if (name == "spacing_width")
		{
			return dorvik::format("%f", this->spacingWidth);
		}
		if (name == "spacing_height")
		{
			return dorvik::format("%f", this->spacingHeight);
		}
		if (name == "connector_color")
		{
			return this->connectorColor.hex();
		}
		return SelectionContainer::getProperty(name);
	}

	void TreeView::_setMeasure(float& field, const dstr& value)
	{
		// Text that does not start with a number leaves parsed at 0, so the measure becomes 0. An
		// unchanged value skips the new layout.
		float parsed = 0.0f;
		sscanf(value.c_str(), "%f", &parsed);
		if (field != parsed)
		{
			field = parsed;
			this->_updateDisplay();
		}
	}

	bool TreeView::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "expander_width")
		{
			this->_setMeasure(this->expanderWidth, value);
		}
		else if (name == "image_width")
		{
			this->_setMeasure(this->imageWidth, value);
		}
		else if (name == "spacing_width")
		{
			this->_setMeasure(this->spacingWidth, value);
		}
		else if (name == "spacing_height")
		{
			this->_setMeasure(this->spacingHeight, value);
		}
		else if (name == "connector_color")
		{
			this->setConnectorColor(vessa::Color(value));
		}
		else
		{
			return SelectionContainer::setProperty(name, value);
		}
		return true;
	}

	void TreeView::setConnectorColor(const vessa::Color& value)
	{
		this->_setColor(this->connectorColor, value);
	}

	TreeViewNode* TreeView::getSelectedNode() const
	{
		return (this->selectedIndex >= 0 && this->selectedIndex < this->nodes.size() ? this->nodes[this->selectedIndex] : nullptr);
	}

	// Walks down one level per index: 1,0 goes to the second root and then to its first child. An
	// empty path gives null, as does an index out of range at one of the levels.
	TreeViewNode* TreeView::_findNode(const darray<int>& indices) const
	{
		TreeViewNode* node = nullptr;
		const darray<TreeViewNode*>* siblings = &this->roots;
		for (int index : indices)
		{
			if (index < 0 || index >= siblings->size())
			{
				return nullptr;
			}
			node = (*siblings)[index];
			siblings = &node->getNodes();
		}
		return node;
	}

	TreeViewNode* TreeView::createNode(const darray<int>& indices, const dstr& name)
	{
		if (indices.size() == 0)
		{
			dlog::errorf(logTag, "Cannot create node in TreeView '%s', no indices specified!", this->name.c_str());
			return nullptr;
		}
		if (this->scrollArea == nullptr)
		{
			dlog::errorf(logTag, "Cannot create node with indices '%s' in TreeView '%s', no internal ScrollArea is present!",
			             joined(indices).c_str(), this->name.c_str());
			return nullptr;
		}
		// The last index is the place among the siblings, those before it lead to the parent: 0,2
		// means place 2 under the first root. A single index creates a root.
		darray<int> path = indices;
		int position = path.removeLast();
		TreeViewNode* parentNode = nullptr;
		if (path.size() > 0)
		{
			parentNode = this->_findNode(path);
			if (parentNode == nullptr)
			{
				dlog::errorf(logTag, "Cannot create node with indices '%s' in TreeView '%s', one or more indices are out of bounds!",
				             joined(path).c_str(), this->name.c_str());
				return nullptr;
			}
		}
		// Checked before anything is created, registered or deselected: a refusal leaves the tree as it was.
		int siblings = (parentNode != nullptr ? parentNode->getNodes().size() : this->roots.size());
		// position may equal the number of siblings, which appends: with two siblings, 0 to 2 are
		// allowed and 3 is refused.
		if (position < 0 || position > siblings)
		{
			dlog::errorf(logTag, "Cannot create node with indices '%s' in TreeView '%s', one or more indices are out of bounds!",
			             joined(indices).c_str(), this->name.c_str());
			return nullptr;
		}
		TreeViewNode* selected = this->getSelectedNode();
		// The selection is kept by pointer and looked up again below, so it stays on the same node
		// whatever index that node has by then.
		this->setSelectedIndex(-1);
		TreeViewNode* node = new TreeViewNode(name != "" ? name : vessa::generateName("vessaui::TreeViewNode"));
		if (parentNode != nullptr)
		{
			// Registering leads to notifyEvent, which adds the node at the end of its siblings; it
			// is then taken out and inserted again to reach the wanted place.
			parentNode->registerChild(node);
			parentNode->_getNodes().remove(node);
			parentNode->_getNodes().insertAt(position, node);
		}
		else
		{
			this->registerChild(node);
			this->roots.remove(node);
			this->roots.insertAt(position, node);
		}
		if (this->expanderWidth > 0.0f)
		{
			// The parts come after the node itself, since attachPart needs an owner that already
			// knows its tree.
			node->registerChild(new TreeViewExpander(vessa::generateName("vessaui::TreeViewExpander")));
		}
		if (this->imageWidth > 0.0f)
		{
			node->registerChild(new TreeViewImage(vessa::generateName("vessaui::TreeViewImage")));
		}
		node->registerChild(new TreeViewLabel(vessa::generateName("vessaui::TreeViewLabel")));
		if (selected != nullptr)
		{
			this->setSelectedIndex(this->nodes.indexOf(selected));
		}
		// The passes run while attaching had nothing selected; this one sees the restored
		// selection and can move it off a hidden node.
		this->_updateDisplay();
		return node;
	}

	void TreeView::_removeNode(TreeViewNode* node)
	{
		if (this->roots.has(node))
		{
			this->roots.remove(node);
		}
		int index = this->nodes.indexOf(node);
		if (index < 0)
		{
			return;
		}
		this->nodes.removeAt(index);
		this->_followRemovedItem(index);
	}

	void TreeView::_updateDisplay()
	{
		int total = 0;
		for (TreeViewNode* root : this->roots)
		{
			// Shown before its layout: _isExpanded asks for the derived visibility of the
			// expander, so a root hidden by _optimizeVisibility would otherwise count as
			// collapsed.
			root->setVisible(true);
			// The rows taken so far give the next root its row: a first root with two shown leaf
			// children takes 3, so the second root starts at row 3.
			total += root->_updateLayout(total);
		}
		TreeViewNode* selected = this->getSelectedNode();
		// Collapsing a node can hide the selected one; the selection then climbs to its nearest
		// visible ancestor.
		if (selected != nullptr && !selected->isDerivedVisible())
		{
			for (TreeViewNode* node = selected->getParentNode(); node != nullptr; node = node->getParentNode())
			{
				if (node->isDerivedVisible())
				{
					this->setSelectedIndex(this->nodes.indexOf(node));
					break;
				}
			}
		}
		if (this->scrollArea == nullptr)
		{
			return;
		}
		// Three rows of height 20 with spacing 4 need 3 * 20 + 2 * 4 = 68, as no spacing follows
		// the last row.
		this->_fitScrollArea(total * this->itemHeight + (total - 1) * this->spacingHeight, this->nodes.size() > 0);
	}

	void TreeView::_optimizeVisibility()
	{
		if (this->scrollArea == nullptr)
		{
			return;
		}
		for (TreeViewNode* root : this->roots)
		{
			// An expanded root stays shown even when out of view, because its rect spans its own
			// row only while its children may be in view.
			bool inside = (root->_isExpanded() || this->_isInView(root->getRect()));
			root->setVisible(inside);
			root->setAwake(inside);
		}
	}

	TreeViewNode::TreeViewNode(const dstr& name) : Container(name), ButtonBase() {}

	TreeViewNode::TreeViewNode(const TreeViewNode& other) : Container(other), ButtonBase(other) {}

	// Cuts the links that would otherwise point at a dead node: the tree's lists, the parent's
	// list, the children's parentNode and the three parts. The parts must be told while the node
	// still exists, since their own destructors look at the node they hold.
	TreeViewNode::~TreeViewNode()
	{
		if (this->treeView != nullptr)
		{
			this->treeView->_removeNode(this);
		}
		if (this->parentNode != nullptr && this->parentNode->getNodes().has(this))
		{
			this->parentNode->_getNodes().remove(this);
		}
		for (TreeViewNode* child : this->nodes)
		{
			child->parentNode = nullptr;
		}
		if (this->expander != nullptr)
		{
			this->expander->_forget();
		}
		if (this->image != nullptr)
		{
			this->image->_forget();
		}
		if (this->label != nullptr)
		{
			this->label->_forget();
		}
	}

	Object* TreeViewNode::createInstance(const dstr& name)
	{
		return new TreeViewNode(name);
	}

	void TreeViewNode::_forgetTree()
	{
		this->treeView = nullptr;
	}

	// Keeps the node's links in step with where it is attached. On detach the parent is still set,
	// which is how leaving its node or tree is told from other departures. On attach the parent is
	// either a TreeView, from which the node moves on into the scroll area, or another
	// TreeViewNode, under which it stays and whose tree it shares.
	void TreeViewNode::notifyEvent(const dstr& type, EventArgs* args)
	{
		Container::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			// Leaving a node or the tree takes the node out of every list the layout reads.
			bool fromTree =
			    (this->treeView != nullptr && (this->parent == this->treeView || this->parent == this->treeView->getScrollArea()));
			if (this->parentNode != nullptr && this->parent == this->parentNode)
			{
				if (this->parentNode->getNodes().has(this))
				{
					this->parentNode->_getNodes().remove(this);
				}
				this->parentNode = nullptr;
				fromTree = true;
			}
			if (fromTree && this->treeView != nullptr)
			{
				this->treeView->_removeNode(this);
				this->treeView = nullptr;
			}
			return;
		}
		// A ScrollArea as parent is the second half of the move made below; its attach event must
		// not register the node again.
		if (type != Event::AttachedToObject || this->parent == nullptr || dynamic_cast<ScrollArea*>(this->parent) != nullptr)
		{
			return;
		}
		TreeView* tree = dynamic_cast<TreeView*>(this->parent);
		TreeViewNode* owner = dynamic_cast<TreeViewNode*>(this->parent);
		if (tree == nullptr && owner == nullptr)
		{
			this->treeView = nullptr;
			this->parentNode = nullptr;
			this->nodes.clear();
			dlog::errorf(logTag, "TreeViewNode '%s' not attached to object of class TreeView or TreeViewNode!", this->name.c_str());
			return;
		}
		if (owner != nullptr)
		{
			tree = owner->getTreeView();
		}
		if (tree == nullptr || tree->getScrollArea() == nullptr)
		{
			dstr attachedTo = this->parent->getName();
			this->treeView = nullptr;
			this->parentNode = nullptr;
			this->nodes.clear();
			dlog::errorf(logTag, "TreeViewNode '%s' cannot be reattached to ScrollArea of TreeView '%s', ScrollArea does not exist!",
			             this->name.c_str(), attachedTo.c_str());
			return;
		}
		if (owner == nullptr)
		{
			// Moved first: the move's own detach must find the node in no list yet.
			tree->removeChild(this);
			tree->getScrollArea()->addChild(this);
		}
		this->treeView = tree;
		this->parentNode = owner;
		// The lists must be filled before _updateDisplay runs, as the layout reaches nodes only
		// through roots and their children.
		tree->_appendNode(this);
		if (owner != nullptr)
		{
			owner->_getNodes().add(this);
		}
		else
		{
			tree->_getRoots().add(this);
		}
		// Leaves room on the left for expander and spacing: a tree of width 200 with 20 and 5
		// gives 175, starting at x 25 as set in _updateLayout.
		this->setSize(tree->getWidth() - tree->getExpanderWidth() - tree->getSpacingWidth(), tree->getItemHeight());
		this->setAnchorLeft(true);
		this->setAnchorRight(true);
		this->setAnchorTop(true);
		this->setAnchorBottom(false);
		tree->_updateDisplay();
	}

	// A node without an expander counts as collapsed, as does one whose expander is hidden, so its
	// children take no rows.
	bool TreeViewNode::_isExpanded() const
	{
		return (this->nodes.size() > 0 && this->expander != nullptr && this->expander->isDerivedVisible() && this->expander->isToggled());
	}

	bool TreeViewNode::_isSelected() const
	{
		return (this->treeView != nullptr && this->treeView->getSelectedNode() == this);
	}

	vessa::Color TreeViewNode::_getBackgroundColor() const
	{
		if (this->treeView == nullptr)
		{
			return vessa::Color(0, 0, 0, 0);
		}
		bool selected = this->_isSelected();
		if (this->pushed)
		{
			return (selected ? this->treeView->getSelectedPushedColor() : this->treeView->getPushedColor());
		}
		if (this->hovered)
		{
			return (selected ? this->treeView->getSelectedHoverColor() : this->treeView->getHoverColor());
		}
		return (selected ? this->treeView->getSelectedColor() : vessa::Color(0, 0, 0, 0));
	}

	// Places this node at the given row of its parent and returns how many rows it and its shown
	// descendants take. Rows restart inside each node: its own is 0, so children begin at 1. With
	// two children, the first of which shows one child of its own, the calls get rows 1 and 3 and
	// the result is 4.
	int TreeViewNode::_updateLayout(int row)
	{
		if (this->treeView == nullptr)
		{
			return 1;
		}
		TreeView* tree = this->treeView;
		float step = tree->getItemHeight() + tree->getSpacingHeight();
		this->setPosition(tree->getExpanderWidth() + tree->getSpacingWidth(), row * step);
		int used = 1;
		if (this->_isExpanded())
		{
			for (TreeViewNode* child : this->nodes)
			{
				child->setVisible(true);
				used += child->_updateLayout(used);
			}
		}
		else
		{
			for (TreeViewNode* child : this->nodes)
			{
				child->setVisible(false);
			}
		}
		if (this->expander != nullptr)
		{
			// The negative x puts the expander left of the node's own area, in the room that
			// setPosition left free.
			this->expander->setX(-tree->getExpanderWidth() - tree->getSpacingWidth());
			this->expander->setVisible(this->nodes.size() > 0);
		}
		if (this->image != nullptr)
		{
			this->image->setX(0.0f);
			this->image->setHitTest(HitTest::Disabled);
		}
		if (this->label != nullptr)
		{
			this->label->setX(tree->getSpacingWidth() + tree->getImageWidth());
			this->label->setHitTest(HitTest::Disabled);
		}
		return used;
	}

	// Must count rows the same way as _updateLayout, because _draw uses it to step the connector
	// lines past each child's rows.
	int TreeViewNode::_countVisibleRows() const
	{
		if (!this->_isExpanded())
		{
			return 1;
		}
		int result = 1;
		for (TreeViewNode* child : this->nodes)
		{
			result += child->_countVisibleRows();
		}
		return result;
	}

	void TreeViewNode::update(float timeDelta)
	{
		this->_updateHover();
		Container::update(timeDelta);
	}

	void TreeViewNode::_draw()
	{
		if (this->treeView == nullptr)
		{
			return;
		}
		TreeView* tree = this->treeView;
		vessa::Color color = this->getDerivedColor();
		mvec2 origin(-this->pivot.x, -this->pivot.y);
		vessa::renderSystem->setBlendMode(vessa::BlendMode::Alpha);
		vessa::renderSystem->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		vessa::Color background = this->_getBackgroundColor() * color;
		if (background.a > 0)
		{
			vessa::renderSystem->drawFilledRect(mrect(origin.x, origin.y, this->rect.w, this->rect.h), background);
		}
		vessa::Color connector = tree->getConnectorColor() * color;
		if (connector.a == 0 || !this->_isExpanded())
		{
			return;
		}
		float ew = tree->getExpanderWidth();
		float sw = tree->getSpacingWidth();
		float ih = tree->getItemHeight();
		float step = ih + tree->getSpacingHeight();
		// Traced with expander width 20, horizontal spacing 5, row height 20 and step 24: the
		// vertical line is centred on the expander column at x -16 to -14, starts at y 24, the top
		// of the first child's row, and is 11 high. The first branch lies at y 33 to 35, so both
		// end at 35.
		mrect vertical(-sw - ew * 0.5f - 1.0f, step, 2.0f, ih * 0.5f + 1.0f);
		mrect horizontal(-sw - ew * 0.5f + 1.0f, step + ih * 0.5f - 1.0f, ew * 0.5f - 1.0f, 2.0f);
		for (int i = 0; i < this->nodes.size(); ++i)
		{
			vessa::renderSystem->drawFilledRect(mrect(horizontal.x + origin.x, horizontal.y + origin.y, horizontal.w, horizontal.h),
			                                    connector);
			float moved = this->nodes[i]->_countVisibleRows() * step;
			horizontal.y += moved;
			// The last child does not lengthen the vertical line, so it ends at that child's
			// branch instead of running on past its descendants.
			if (i < this->nodes.size() - 1)
			{
				vertical.h += moved;
			}
		}
		vessa::renderSystem->drawFilledRect(mrect(vertical.x + origin.x, vertical.y + origin.y, vertical.w, vertical.h), connector);
	}

	void TreeViewNode::_select()
	{
		if (this->treeView != nullptr)
		{
			this->treeView->setSelectedIndex(this->treeView->getNodes().indexOf(this));
		}
	}

	void TreeViewNode::_selectItem()
	{
		this->_select();
	}

	namespace
	{
		// The attach rule of the three parts: one of each kind per node, measured by the tree.
		template <class T>
		bool attachPart(T* part, const char* kind, TreeView*& treeView, TreeViewNode*& node, T* (TreeViewNode::*get)() const,
		                void (TreeViewNode::*set)(T*))
		{
			TreeViewNode* owner = dynamic_cast<TreeViewNode*>(part->getParent());
			if (owner == nullptr)
			{
				treeView = nullptr;
				node = nullptr;
				dlog::errorf(logTag, "%s '%s' not attached to object of class TreeViewNode!", kind, part->getName().c_str());
				return false;
			}
			// A part that already has a node, or a node whose slot is taken, refuses the
			// attachment; the part then holds neither node nor tree.
			if (node != nullptr || (owner->*get)() != nullptr)
			{
				treeView = nullptr;
				node = nullptr;
				dlog::errorf(logTag, "%s '%s' cannot be assigned to TreeViewNode '%s', it already exist!", kind, part->getName().c_str(),
				             owner->getName().c_str());
				return false;
			}
			(owner->*set)(part);
			node = owner;
			treeView = owner->getTreeView();
			// The result is also false when the node has no tree: the slot is filled, but the
			// callers must not go on to read sizes from treeView.
			return (treeView != nullptr);
		}

		// A part leaving its node leaves the node's slot empty.
		template <class T> void detachPart(T* part, TreeViewNode*& node, T* (TreeViewNode::*get)() const, void (TreeViewNode::*set)(T*))
		{
			// The parent is still set during the detach event. The slot is emptied only if it
			// holds this very part, so a refused second part cannot clear the first one's.
			if (node != nullptr && part->getParent() == node && (node->*get)() == part)
			{
				(node->*set)(nullptr);
				node = nullptr;
			}
		}
	} // namespace

	TreeViewExpander::~TreeViewExpander()
	{
		// Cleared only if the slot still names this object: the node keeps no dead pointer, and a
		// slot held by another expander stays untouched.
		if (this->node != nullptr && this->node->getExpander() == this)
		{
			this->node->_setExpander(nullptr);
		}
	}

	Object* TreeViewExpander::createInstance(const dstr& name)
	{
		return new TreeViewExpander(name);
	}

	void TreeViewExpander::notifyEvent(const dstr& type, EventArgs* args)
	{
		ToggleButton::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			detachPart(this, this->node, &TreeViewNode::getExpander, &TreeViewNode::_setExpander);
			return;
		}
		// The || keeps attachPart from running for other events; past this test treeView is not
		// null.
		if (type != Event::AttachedToObject ||
		    !attachPart(this, "TreeViewExpander", this->treeView, this->node, &TreeViewNode::getExpander, &TreeViewNode::_setExpander))
		{
			return;
		}
		this->setSize(this->treeView->getExpanderWidth(), this->treeView->getItemHeight());
		this->setAnchorLeft(true);
		this->setAnchorRight(false);
		this->setAnchorTop(true);
		this->setAnchorBottom(false);
		this->registerEvent("Click", new MemberCallbackEvent<TreeViewExpander>(this, &TreeViewExpander::_onClick));
		this->treeView->_updateDisplay();
	}

	void TreeViewExpander::_onClick(EventArgs*)
	{
		if (this->treeView == nullptr || this->node == nullptr)
		{
			return;
		}
		this->triggerEvent(this->isToggled() ? "NodeExpanded" : "NodeCollapsed", this->node->getName(), nullptr);
		this->treeView->_updateDisplay();
	}

	TreeViewImage::~TreeViewImage()
	{
		if (this->node != nullptr && this->node->getImage() == this)
		{
			this->node->_setImage(nullptr);
		}
	}

	Object* TreeViewImage::createInstance(const dstr& name)
	{
		return new TreeViewImage(name);
	}

	void TreeViewImage::notifyEvent(const dstr& type, EventArgs* args)
	{
		ImageBox::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			detachPart(this, this->node, &TreeViewNode::getImage, &TreeViewNode::_setImage);
			return;
		}
		if (type != Event::AttachedToObject ||
		    !attachPart(this, "TreeViewImage", this->treeView, this->node, &TreeViewNode::getImage, &TreeViewNode::_setImage))
		{
			return;
		}
		// Only the size is set here; the x position comes from _updateLayout through the
		// _updateDisplay call below.
		this->setSize(this->treeView->getImageWidth(), this->treeView->getItemHeight());
		this->setAnchorLeft(true);
		this->setAnchorRight(false);
		this->setAnchorTop(true);
		this->setAnchorBottom(false);
		this->treeView->_updateDisplay();
	}

	TreeViewLabel::~TreeViewLabel()
	{
		if (this->node != nullptr && this->node->getLabel() == this)
		{
			this->node->_setLabel(nullptr);
		}
	}

	Object* TreeViewLabel::createInstance(const dstr& name)
	{
		return new TreeViewLabel(name);
	}

	void TreeViewLabel::notifyEvent(const dstr& type, EventArgs* args)
	{
		Label::notifyEvent(type, args);
		if (type == Event::DetachedFromObject)
		{
			detachPart(this, this->node, &TreeViewNode::getLabel, &TreeViewNode::_setLabel);
			return;
		}
		if (type != Event::AttachedToObject ||
		    !attachPart(this, "TreeViewLabel", this->treeView, this->node, &TreeViewNode::getLabel, &TreeViewNode::_setLabel))
		{
			return;
		}
		TreeView* tree = this->treeView;
		// The label fills the rest of the row: width 200 with image 30, expander 20 and spacing 5
		// gives 200 - 60 = 140. Its x is 35 inside a node at 25, so for a root it ends at 200.
		this->setSize(tree->getWidth() - (tree->getImageWidth() + tree->getExpanderWidth() + 2.0f * tree->getSpacingWidth()),
		              tree->getItemHeight());
		this->setAnchorLeft(true);
		this->setAnchorRight(true);
		this->setAnchorTop(true);
		this->setAnchorBottom(false);
		tree->_updateDisplay();
	}
} // namespace vessaui
