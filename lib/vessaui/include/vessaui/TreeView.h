#pragma once

#include "vessaui/ButtonBase.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/SelectionContainer.h"
#include "vessaui/ToggleButton.h"

namespace vessaui
{
	class TreeViewExpander;
	class TreeViewImage;
	class TreeViewLabel;
	class TreeViewNode;

	// A hierarchy of nodes shown as rows; expanded nodes show their children indented below them,
	// joined by connector lines. The nodes, in attach order, are the selectable items.
	class TreeView : public SelectionContainer
	{
	public:
		explicit TreeView(const dstr& name);
		// The settings; no nodes.
		TreeView(const TreeView& other);
		~TreeView() override;

		TreeView* clone() const override { return new TreeView(*this); }
		dstr getClassName() const override { return "TreeView"; }
		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
		int getItemCount() const override { return this->nodes.size(); }
		void _updateDisplay() override;
		void _updateItem(int) override {}
		void _optimizeVisibility() override;
		// The last index is the position among the siblings, the others the path to the parent.
		virtual TreeViewNode* createNode(const darray<int>& indices, const dstr& name = "");

		TreeViewNode* getSelectedNode() const;
		float getExpanderWidth() const { return this->expanderWidth; }
		float getImageWidth() const { return this->imageWidth; }
		float getSpacingWidth() const { return this->spacingWidth; }
		float getSpacingHeight() const { return this->spacingHeight; }
		vessa::Color getConnectorColor() const { return this->connectorColor; }
		void setConnectorColor(const vessa::Color& value);
		const darray<TreeViewNode*>& getRoots() const { return this->roots; }
		const darray<TreeViewNode*>& getNodes() const { return this->nodes; }
		// Follows the path of indices from the roots; null when an index is out of range.
		TreeViewNode* _findNode(const darray<int>& indices) const;

		void _appendNode(TreeViewNode* node) { this->nodes.add(node); }
		darray<TreeViewNode*>& _getRoots() { return this->roots; }
		// A node leaves every list when it is detached or destroyed.
		void _removeNode(TreeViewNode* node);

		static Object* createInstance(const dstr& name);

	protected:
		float expanderWidth = 32.0f;
		float imageWidth = 32.0f;
		float spacingWidth = 0.0f;
		float spacingHeight = 4.0f;
		vessa::Color connectorColor = vessa::Color(255, 255, 255, 192);
		darray<TreeViewNode*> roots;
		darray<TreeViewNode*> nodes;

		void _setMeasure(float& field, const dstr& value);
	};

	// One node: its child nodes, an expander, an image and a label; selects itself when clicked.
	class TreeViewNode : public Container, public ButtonBase
	{
	public:
		explicit TreeViewNode(const dstr& name);
		// The button state; no children, parts, tree or parent.
		TreeViewNode(const TreeViewNode& other);
		~TreeViewNode() override;

		TreeViewNode* clone() const override { return new TreeViewNode(*this); }
		dstr getClassName() const override { return "TreeViewNode"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;
		void update(float timeDelta) override;

		VESSAUI_BUTTON_BASE_FROM_OBJECT

		TreeView* getTreeView() const { return this->treeView; }
		TreeViewNode* getParentNode() const { return this->parentNode; }
		const darray<TreeViewNode*>& getNodes() const { return this->nodes; }
		darray<TreeViewNode*>& _getNodes() { return this->nodes; }
		TreeViewExpander* getExpander() const { return this->expander; }
		TreeViewImage* getImage() const { return this->image; }
		TreeViewLabel* getLabel() const { return this->label; }
		void _setExpander(TreeViewExpander* value) { this->expander = value; }
		void _setImage(TreeViewImage* value) { this->image = value; }
		void _setLabel(TreeViewLabel* value) { this->label = value; }
		void _forgetTree();

		bool _isExpanded() const;
		bool _isSelected() const;
		vessa::Color _getBackgroundColor() const;
		// Lays the node and its shown children out from the row; answers the rows used.
		int _updateLayout(int row);
		int _countVisibleRows() const;

		static Object* createInstance(const dstr& name);

	protected:
		darray<TreeViewNode*> nodes;
		TreeViewExpander* expander = nullptr;
		TreeViewImage* image = nullptr;
		TreeViewLabel* label = nullptr;
		TreeView* treeView = nullptr;
		TreeViewNode* parentNode = nullptr;

		void _select();
		void _draw() override;
		void _selectItem() override;
		VESSAUI_BUTTON_INPUT
	};

	// The switch of a node: toggled on means expanded.
	class TreeViewExpander : public ToggleButton
	{
	public:
		explicit TreeViewExpander(const dstr& name) : ToggleButton(name) {}
		TreeViewExpander(const TreeViewExpander& other) : ToggleButton(other) {}
		~TreeViewExpander() override;

		TreeViewExpander* clone() const override { return new TreeViewExpander(*this); }
		dstr getClassName() const override { return "TreeViewExpander"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		TreeViewNode* getNode() const { return this->node; }
		void _forget() { this->treeView = nullptr, this->node = nullptr; }
		void _onClick(EventArgs* args);

		static Object* createInstance(const dstr& name);

	protected:
		TreeView* treeView = nullptr;
		TreeViewNode* node = nullptr;
	};

	// The icon of a node.
	class TreeViewImage : public ImageBox
	{
	public:
		explicit TreeViewImage(const dstr& name) : ImageBox(name) {}
		TreeViewImage(const TreeViewImage& other) : ImageBox(other) {}
		~TreeViewImage() override;

		TreeViewImage* clone() const override { return new TreeViewImage(*this); }
		dstr getClassName() const override { return "TreeViewImage"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		TreeViewNode* getNode() const { return this->node; }
		void _forget() { this->treeView = nullptr, this->node = nullptr; }

		static Object* createInstance(const dstr& name);

	protected:
		TreeView* treeView = nullptr;
		TreeViewNode* node = nullptr;
	};

	// The text of a node.
	class TreeViewLabel : public Label
	{
	public:
		explicit TreeViewLabel(const dstr& name) : Label(name) {}
		TreeViewLabel(const TreeViewLabel& other) : Label(other) {}
		~TreeViewLabel() override;

		TreeViewLabel* clone() const override { return new TreeViewLabel(*this); }
		dstr getClassName() const override { return "TreeViewLabel"; }
		void notifyEvent(const dstr& type, EventArgs* args) override;

		TreeViewNode* getNode() const { return this->node; }
		void _forget() { this->treeView = nullptr, this->node = nullptr; }

		static Object* createInstance(const dstr& name);

	protected:
		TreeView* treeView = nullptr;
		TreeViewNode* node = nullptr;
	};
} // namespace vessaui
