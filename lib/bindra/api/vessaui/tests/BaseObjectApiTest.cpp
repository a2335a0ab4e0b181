/*
 * Exercises what scripts can do with any node of a user interface tree: read and write properties,
 * walk the tree, ask for derived state, rename and apply styles. The fixture builds a small tree,
 * registers it and a style in a dataset, and publishes the nodes under the general node class
 * rather than their own. Tests drive the nodes by script and confirm the outcome by script or
 * through the C++ pointers. Nodes a test creates outside the dataset are owned by that test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/Animators.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/Style.h"
#include "vessaui/vessaui.h"

namespace
{
	// A dataset "menu": root > (panel > (button), fader animator), panel and button containers; scripts see root, panel, button and
	// fader as globals, all pushed as vessaui.BaseObject, and the style "big" as bigStyle.
	class BaseObjectApiTest : public support::ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> menu;
		vessaui::Object* root = nullptr;
		vessaui::Object* panel = nullptr;
		vessaui::Object* button = nullptr;
		vessaui::Animator* fader = nullptr;

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->menu = std::make_unique<vessaui::Dataset>("menu");
			this->root = new vessaui::Object("root");
			this->panel = new vessaui::Container("panel");
			this->button = new vessaui::Container("button");
			this->fader = new vessaui::Animators::AlphaChanger("fader");
			this->root->addChild(this->panel);
			this->panel->addChild(this->button);
			this->root->addChild(this->fader);
			// The tree is complete by now, and true registers the children along with the root, so
			// one call is enough for all four nodes.
			this->menu->registerObjects(this->root, true);
			auto* style = new vessaui::Style("big");
			// The properties are bound to the class name "Container", which fits panel and button
			// but not root, a plain Object.
			style->addObjectProperties("Container", {{"w", "300"}, {"tag", "styled"}});
			this->menu->registerStyle(style);
			setGlobal("root", this->root, vessaui::api::baseObjectClass);
			setGlobal("panel", this->panel, vessaui::api::baseObjectClass);
			setGlobal("button", this->button, vessaui::api::baseObjectClass);
			setGlobal("fader", this->fader, vessaui::api::baseObjectClass);
			setGlobal("bigStyle", style, vessaui::api::styleClass);
			setGlobal("menuData", this->menu.get(), vessaui::api::datasetClass);
		}
		void TearDown() override
		{
			this->menu.reset();
			// These switches are global to the library and one test turns them on, so they are put
			// back here to keep later tests unaffected.
			vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(BaseObjectApiTest, EachPropertyTypeIsReadAndWrittenOnARealNode)
	{
		// Written values are converted to the type of the property: the string '3' becomes a
		// number, 4.9 is cut to 4, 'abc' gives 0 as an integer, and color channels are clamped to
		// 0 to 255. The color text is read as red, green, blue, alpha, so 'ff000080' gives red 255
		// and alpha 0x80 = 128. A tag is always text, so 42 comes back as "42".
		expectCases({
		    {"do button.x = 12.5 return button.x end", "12.5"},
		    {"do button.x = '3' return button.x end", "3"},
		    {"do button.z_order = 4.9 return button.z_order end", "4"},
		    {"do button.z_order = 'abc' return button.z_order end", "0"},
		    {"do button.red = 300 return button.red end", "255"},
		    {"do button.red = -3 return button.red end", "0"},
		    {"do button.visible = false return button.visible end", "false"},
		    {"do button.visible = 1 return button.visible end", "true"},
		    {"do button.rect = mrect(1, 2, 30, 40) local r = button.rect return r.x..','..r.y..','..r.w..','..r.h end", "1,2,30,40"},
		    {"do button.position = mvec2(7, 8) local p = button.position return p.x..','..p.y end", "7,8"},
		    {"do button.color = 'ff000080' local c = button.color return c.__class_name..' '..c.r..' '..c.a end", "vessa.Color 255 128"},
		    {"do button.tag = 42 return button.tag end", "42"},
		    {"do button.tag = 'x' return type(button.tag) end", "string"},
		});
	}

	TEST_F(BaseObjectApiTest, ValuesWithoutATextFormAndUnknownKeysAreRefusedAndChangeNothing)
	{
		// Known values are set from C++ first, so that the checks at the end can tell a refused
		// write from one that cleared the property.
		button->setTag("kept");
		button->setX(5.0f);
		// A refused write is reported under vessaui.BaseObject, a failed read under
		// vessaui.EventReceiver. Assigning to the name of a method raises nothing and leaves the
		// method in place.
		expectCases({
		    {"do button.tag = nil end", "error: Cannot find property: vessaui.BaseObject.tag"},
		    {"do button.tag = {} end", "error: Cannot find property: vessaui.BaseObject.tag"},
		    {"do button.x = true end", "error: Cannot find property: vessaui.BaseObject.x"},
		    {"do button.nothing = 1 end", "error: Cannot find property: vessaui.BaseObject.nothing"},
		    {"button.nothing", "error: Cannot find property: vessaui.EventReceiver.nothing"},
		    {"button[1]", "error: passed argument 1 as a number, expected string"},
		    {"do button.isChild = 1 return type(button.isChild) end", "function"},
		    {"#button.event_types", "0"},
		});
		EXPECT_EQ(button->getTag(), "kept");
		EXPECT_EQ(button->getX(), 5.0f);
	}

	TEST_F(BaseObjectApiTest, TreeKeysAndQueriesWalkTheNodes)
	{
		// Wraps a script array expression in a function called on the spot that joins the node
		// names with commas. Since ipairs keeps the array order, the expected texts also fix the
		// order of the nodes.
		auto names = [](const char* array) {
			return dstr("(function() local k = {} for i, n in ipairs(") + array +
			       ") do k[i] = n.name end return table.concat(k, ',') end)()";
		};
		// Descendants come level by level, so fader stands before the deeper button, and ancestors
		// start with the nearest. The child functions look one level down, the descendant
		// functions at any depth. The same fader is a vessaui.Animator when read from
		// children_animators but a vessaui.BaseObject when found by name. The dataset and the
		// vector are refused as arguments because neither is a node.
		expectCases({
		    {"tostring(button)", "<Container 'button'>"},
		    {"tostring(root)", "<Object 'root'>"},
		    {"tostring(fader)", "<AlphaChanger 'fader'>"},
		    {"button.class_name", "Container"},
		    {"fader.class_name", "AlphaChanger"},
		    {"button.full_name", "menu.button"},
		    {"button.dataset.name", "menu"},
		    {"button.parent.name", "panel"},
		    {"button.parent.__class_name", "vessaui.Object"},
		    {"root.parent", "nil"},
		    {names("root.children"), "panel,fader"},
		    {names("root.children_objects"), "panel"},
		    {names("root.children_animators"), "fader"},
		    {"root.children_animators[1].__class_name", "vessaui.Animator"},
		    {names("button.ancestors"), "panel,root"},
		    {names("root.descendants"), "panel,fader,button"},
		    {"button.properties[1] .. ',' .. button.properties[2]", "name,full_name"},
		    {"root:isChild(panel)", "true"},
		    {"root:isChild(button)", "false"},
		    {"root:isDescendant(button)", "true"},
		    {"button:isParent(panel)", "true"},
		    {"button:isAncestor(root)", "true"},
		    {"root:findChildByName('button')", "nil"},
		    {"root:findDescendantByName('button').name", "button"},
		    {"root:findChildByName('fader').__class_name", "vessaui.BaseObject"},
		    {"button:hasProperty('color')", "true"},
		    {"fader:hasProperty('color')", "false"},
		    {"root:isChild(menuData)", "error: passed argument 1"},
		    {"root:isChild(mvec2(1, 2))", "error: passed argument 1"},
		    {"button:isAnimated()", "false"},
		    {"button:isWaitingAnimation()", "false"},
		});
	}

	TEST_F(BaseObjectApiTest, DerivedStateFollowsTheAncestors)
	{
		// Derived state combines a node's own flag with those of its ancestors, and nothing is
		// written down the tree: button keeps enabled = true while root is disabled. It does not
		// travel upwards either, so root stays awake while panel sleeps. Root remains disabled for
		// the later rows.
		expectCases({
		    {"button:isDerivedEnabled()", "true"},
		    {"do root.enabled = false return button:isDerivedEnabled() end", "false"},
		    {"button.enabled", "true"},
		    {"do panel.awake = false return button:isDerivedAwake() end", "false"},
		    {"root:isDerivedAwake()", "true"},
		});
	}

	TEST_F(BaseObjectApiTest, NameWritesRenameOnlyNodesOutsideADatasetAndFullNameNeverChanges)
	{
		auto* loose = new vessaui::Object("loose");
		// No dataset takes this node, so the test has to own it.
		std::unique_ptr<vessaui::Object> owner(loose);
		setGlobal("loose", loose, vessaui::api::baseObjectClass);
		// Without a dataset the full name is just the name; with one it is prefixed, as in
		// "menu.button". A write to full_name is ignored without an error.
		expectCases({
		    {"do loose.name = 'free' return loose.name end", "free"},
		    {"loose.full_name", "free"},
		    {"loose.dataset", "nil"},
		    {"do button.full_name = 'x.y' return button.full_name end", "menu.button"},
		});
		// The script result is left unchecked on purpose; what counts is that the registered node
		// still has its old name, under which the dataset knows it.
		run("button.name = 'other'");
		EXPECT_EQ(button->getName(), "button");
	}

	TEST_F(BaseObjectApiTest, StylesApplyByObjectAndByName)
	{
		// Both ways apply the width 300 that the style holds for containers. A node is not
		// accepted in place of a style.
		expectCases({
		    {"do button:applyStyle(bigStyle) return button.w .. ' ' .. button.tag end", "300 styled"},
		    {"do panel:applyStyleByName('big') return panel.w end", "300"},
		    {"do root:applyStyleByName('') return root.w end", "0"},
		    {"button:applyStyle(root)", "error: passed argument 1"},
		});
		// An unknown style name raises an error just while the debug exceptions are on; in both
		// passes the width of root stays 0.
		for (bool exceptions : {false, true})
		{
			SCOPED_TRACE(exceptions);
			vessaui::setDebugExceptionsEnabled(exceptions, exceptions, exceptions, exceptions, exceptions);
			const dstr result = run("root:applyStyleByName('missing')");
			EXPECT_EQ(result.contains("Style doesn't exist: missing"), exceptions) << result;
			EXPECT_EQ(root->getWidth(), 0.0f);
		}
		auto* loose = new vessaui::Object("loose");
		std::unique_ptr<vessaui::Object> owner(loose);
		setGlobal("loose", loose, vessaui::api::baseObjectClass);
		// Names are looked up in the node's dataset, and this node has none. No error is raised,
		// although the last pass of the loop left the exceptions on.
		expectCases({{"do loose:applyStyleByName('big') return loose.w end", "0"}});
	}

	TEST_F(BaseObjectApiTest, ADeletedNodeIsAnErrorNotADanglingPointer)
	{
		auto* loose = new vessaui::Object("loose");
		setGlobal("kept", loose, vessaui::api::baseObjectClass);
		// Deleted directly, with no dataset involved, while the script still holds its value. That
		// value is then rejected both as the receiver of a call and as an argument.
		delete loose;
		expectCases({{"kept.name", "error: self-object is NULL"}, {"root:isDescendant(kept)", "error: passed argument 1"}});
	}
} // namespace
