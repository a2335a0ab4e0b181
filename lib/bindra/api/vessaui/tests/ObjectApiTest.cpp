/*
 * Checks UI nodes as Lua sees them: values derived along the parent chain, coordinate conversion,
 * hit testing, tree edits, focus, cloning, colours and destruction. The tests share a small tree
 * that is built in C++ and registered with a dataset, and each node is also a Lua global. Cases in
 * one list run in order on the same nodes, so a scale, angle or name set in one case still holds
 * in the next. The C++ checks after a list confirm that refused edits left the native tree as it
 * was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptUi.h"
#include "vessaui/vessaui.h"

namespace
{
	// A dataset "menu": root (0,0 400x300) > panel (100,50 200x100) > (back, front), both at 0,0 50x50 in
	// the panel, front added last so it is on top; a loose object "stray" in no dataset. Scripts see each
	// by its name as vessaui.Object, and the dataset as menu.
	class ObjectApiTest : public support::ScriptUiTest
	{
	protected:
		std::unique_ptr<vessaui::Dataset> menu;
		// Held by its own pointer because no dataset is responsible for it. Tests that attach it
		// to the tree detach it again before they end.
		std::unique_ptr<vessaui::Object> stray;
		// Plain pointers to nodes registered with menu; the fixture does not delete them itself.
		vessaui::Object* root = nullptr;
		vessaui::Object* panel = nullptr;
		vessaui::Object* back = nullptr;
		vessaui::Object* front = nullptr;

		// Returns a raw pointer, so the caller must give the node an owner: here the dataset or
		// stray. The Lua global keeps the name given at creation, even if a script later changes
		// the node's name.
		vessaui::Object* make(const char* name, const mrect& rect)
		{
			auto* object = new vessaui::Object(name);
			object->setRect(rect);
			setGlobal(name, object, vessaui::api::objectClass);
			return object;
		}

		void SetUp() override
		{
			ScriptUiTest::SetUp();
			this->menu = std::make_unique<vessaui::Dataset>("menu");
			this->root = make("root", mrect(0, 0, 400, 300));
			this->panel = make("panel", mrect(100, 50, 200, 100));
			this->back = make("back", mrect(0, 0, 50, 50));
			this->front = make("front", mrect(0, 0, 50, 50));
			this->root->addChild(this->panel);
			this->panel->addChild(this->back);
			this->panel->addChild(this->front);
			// Called after the tree is complete, so that this one call brings panel, back and
			// front into the dataset along with root.
			this->menu->registerObjects(this->root, true);
			setGlobal("menu", this->menu.get(), vessaui::api::datasetClass);
			this->stray.reset(make("stray", mrect(0, 0, 10, 10)));
		}
		void TearDown() override
		{
			this->menu.reset();
			this->stray.reset();
			ScriptUiTest::TearDown();
		}
	};

	TEST_F(ObjectApiTest, DerivedValuesFollowTheChainUpToTheRoot)
	{
		// The optional argument names the ancestor where the walk stops, and that ancestor's own
		// value is left out. Alpha 255 under a panel of 128 gives 128, but 255 when the walk stops
		// at panel. Scales multiply, 2*3 and 2*1 giving 6,2, and angles add, 10+20+5 giving 35.
		expectCases({
		    {"do panel.alpha = 128 front.alpha = 255 return front:getDerivedAlpha() end", "128"},
		    {"front:getDerivedAlpha(front)", "255"},
		    {"front:getDerivedAlpha(panel)", "255"},
		    {"do front.inherit_alpha = false return front:getDerivedAlpha() end", "255"},
		    {"do root.scale = mvec2(2, 2) panel.scale = mvec2(3, 1) local s = front:getDerivedScale() return s.x .. ',' .. s.y end", "6,2"},
		    {"(function() local s = front:getDerivedScale(panel) return s.x .. ',' .. s.y end)()", "1,1"},
		    {"do root.angle = 10 panel.angle = 20 front.angle = 5 return front:getDerivedAngle() end", "35"},
		    {"front:getDerivedAngle(panel)", "5"},
		    {"front:getDerivedAngle(front)", "5"},
		});
	}

	TEST_F(ObjectApiTest, GeometryWithoutTransformsAddsThePositions)
	{
		// front lies at 0,0 in a panel at 100,50, so its local point 5,6 becomes 105,56. In Lua's
		// count from 1, corner 2 is the bottom left (50+50 gives y 100) and corner 3 the top right
		// (100+50 gives x 150). One wrong element refuses a whole list, and an explicit nil is not
		// treated as a missing argument.
		expectCases({
		    {"(function() local p = front:getDerivedPosition() return p.x .. ',' .. p.y end)()", "100,50"},
		    {"(function() local p = front:getDerivedPoint(mvec2(5, 6)) return p.x .. ',' .. p.y end)()", "105,56"},
		    {"(function() local r = panel:getBoundingRect() return r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h end)()", "100,50,200,100"},
		    {"(function() local c = front:getDerivedCorners() return #c .. ' ' .. c[2].x .. ',' .. c[2].y .. ' ' .. c[3].x .. ',' .. "
		     "c[3].y end)()",
		     "4 100,100 150,50"},
		    {"(function() local s = panel:getDerivedSize() return s.x .. ',' .. s.y end)()", "200,100"},
		    {"(function() local p = front:getDerivedPoints({mvec2(1, 1), mvec2(2, 2)}) return #p .. ' ' .. p[2].x end)()", "2 102"},
		    {"front:getDerivedPoints({mvec2(1, 1), 5})", "error: passed argument 1"},
		    {"front:getDerivedPoint({1, 2})", "error: passed argument 1"},
		    {"front:isPointInside(3)", "error: passed argument 1"},
		    {"front:getDerivedAlpha(nil)", "error: passed argument 1 as a nil"},
		});
	}

	TEST_F(ObjectApiTest, TransformToLocalSpaceInvertsTheDerivedPoint)
	{
		// The first case only sets the transforms; the rest run under an uneven scale, a 30 degree
		// rotation, a pivot and an offset. Converting a point out and back must return it, and
		// three decimals absorb the floating-point error. When the way out stops at panel, the way
		// back must name panel too.
		expectCases({
		    {"do root.scale = mvec2(2, 0.5) panel.angle = 30 front.pivot = mvec2(10, 5) front.x = 7 return 1 end", "1"},
		    {"(function() local p = front:transformToLocalSpace(front:getDerivedPoint(mvec2(12, 34))) "
		     "return string.format('%.3f,%.3f', p.x, p.y) end)()",
		     "12.000,34.000"},
		    {"(function() local a = front:transformToLocalSpace({front:getDerivedPoint(mvec2(1, 2), panel)}, panel) "
		     "return #a .. string.format(' %.3f,%.3f', a[1].x, a[1].y) end)()",
		     "1 1.000,2.000"},
		    {"front:transformToLocalSpace(5)", "error: passed argument 1"},
		    {"front:transformToLocalSpace({mvec2(1, 1), 'x'})", "error: passed argument 1"},
		});
	}

	TEST_F(ObjectApiTest, HitTestingAsksTheTopmostChildFirst)
	{
		// The point 110,60 is 10,10 inside panel, where front and back overlap; front was added
		// last and wins until it is hidden. 250,60 is still in panel but beyond its 50 wide
		// children. 390,290 lies outside panel, so root itself is the answer, and a point outside
		// root gives nil.
		expectCases({
		    {"root:getChildUnderPoint(mvec2(110, 60)).name", "front"},
		    {"root:getChildUnderPoint(110, 60).name", "front"},
		    {"do front.visible = false return root:getChildUnderPoint(110, 60).name end", "back"},
		    {"root:getChildUnderPoint(250, 60).name", "panel"},
		    {"root:getChildUnderPoint(390, 290).name", "root"},
		    {"root:getChildUnderPoint(500, 500)", "nil"},
		    {"panel:isPointInside(mvec2(110, 60))", "true"},
		    {"root:getChildUnderPoint({110, 60})", "error: passed argument 1"},
		});
	}

	TEST_F(ObjectApiTest, TreeEditingRegistersAndRefusesTakenNames)
	{
		// registerChild sets both parent and dataset, and unregisterChild clears both. A name
		// already taken in the dataset refuses the node before either is set, so stray stays
		// loose.
		expectCases({
		    {"do root:registerChild(stray) return stray.dataset.name .. ' ' .. stray.parent.name end", "menu root"},
		    {"do root:unregisterChild(stray) return tostring(stray.dataset) .. ' ' .. tostring(stray.parent) end", "nil nil"},
		    {"do stray.name = 'front' root:registerChild(stray) end", "error: "},
		    {"stray.parent", "nil"},
		    {"stray.dataset", "nil"},
		    {"root:addChild(menu)", "error: passed argument 1"},
		});
		EXPECT_EQ(front->getParent(), panel);
	}

	TEST_F(ObjectApiTest, AddChildOfANodeThatHasAParentIsRefused)
	{
		// addChild links the node to a parent but, unlike registerChild, leaves its dataset nil. A
		// node that already has a parent is refused, so it must be removed from the old one first.
		expectCases({
		    {"root:addChild(front)", "error: "},
		    {"front.parent.name", "panel"},
		    {"#root.children", "1"},
		    {"panel:removeChild(stray)", "error: "},
		    {"do root:addChild(stray) return stray.parent.name .. ' ' .. tostring(stray.dataset) end", "root nil"},
		    {"do root:removeChild(stray) return tostring(stray.parent) end", "nil"},
		});
		// With the switch off the library refuses without raising: the child stays where it was.
		vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
		expectCases({{"do root:addChild(front) return front.parent.name end", "panel"}, {"#root.children", "1"}});
		EXPECT_EQ(front->getParent(), panel);
		EXPECT_EQ(panel->getChildObjects().size(), 2);
	}

	TEST_F(ObjectApiTest, TheChildUnderTheCursorIsKeptForTheFrame)
	{
		vessaui::setCursorPosition(mvec2(110, 60));
		// getChildUnderCursor keeps its first answer until the dataset is updated, so it still
		// gives front after the cursor has moved to 250,60. isCursorInside is worked out anew and
		// already says false for front.
		expectCases({
		    {"root:getChildUnderCursor().name", "front"},
		    {"root:isCursorInside()", "true"},
		    {"front:isCursorInside()", "true"},
		    {"do vessaui.cursor_position = mvec2(250, 60) return root:getChildUnderCursor().name end", "front"},
		    {"front:isCursorInside()", "false"},
		});
		// No time passes, yet the update is enough to drop the kept child. The next question finds
		// panel and keeps that in turn, even when the cursor moves outside root.
		menu->update(0.0f);
		expectCases({
		    {"root:getChildUnderCursor().name", "panel"},
		    {"do vessaui.cursor_position = mvec2(500, 500) return tostring(root:getChildUnderCursor()) end", "<Object 'panel'>"},
		});
		menu->update(0.0f);
		expectCases({{"root:getChildUnderCursor()", "nil"}, {"root:isCursorInside()", "false"}});
	}

	TEST_F(ObjectApiTest, FocusFollowsTheDatasetAndANodeInNoDatasetIgnoresIt)
	{
		// setFocused(false) on a node without the focus does nothing, so back cannot take it away
		// from front. Once back has gained it, the same call clears it. stray has no dataset to
		// record a focus, so its request has no effect.
		expectCases({
		    {"front:isFocused()", "false"},
		    {"do front:setFocused(true) return front:isFocused() end", "true"},
		    {"menu.focused_object.name", "front"},
		    {"do back:setFocused(false) return front:isFocused() end", "true"},
		    {"do back:setFocused(true) return tostring(front:isFocused()) .. ' ' .. tostring(back:isFocused()) end", "false true"},
		    {"do back:setFocused(false) return tostring(menu.focused_object) end", "nil"},
		    {"do stray:setFocused(true) return stray:isFocused() end", "false"},
		    {"front:setFocused()", "error: Cannot call"},
		});
		EXPECT_EQ(menu->getFocusedObject(), nullptr);
	}

	TEST_F(ObjectApiTest, CloneTreeCopiesTheSubtreeOwnedByNobodyUntilRegistered)
	{
		// The copy keeps class, name, alpha and child order but has neither parent nor dataset.
		// Two handles to one native node are not equal under ==, so identity is checked through
		// __cptr. Registration is refused while panel, back and front are taken; after a 2 is
		// added to each name the subtree goes in, which also gives the copy an owner.
		expectCases({
		    {"do panel.alpha = 77 copy = panel:cloneTree() return copy.__class_name .. ' ' .. copy.name .. ' ' .. copy.alpha end",
		     "vessaui.Object panel 77"},
		    {"tostring(copy.parent) .. ' ' .. tostring(copy.dataset)", "nil nil"},
		    {"#copy.children_objects", "2"},
		    {"copy.children_objects[1].name .. ',' .. copy.children_objects[2].name", "back,front"},
		    {"copy.children_objects[2].parent == copy", "false"},
		    {"rawequal(copy.children_objects[2].parent.__cptr, copy.__cptr)", "true"},
		    {"copy.children_objects[2] ~= front and copy.children_objects[2].__cptr ~= front.__cptr", "true"},
		    // The names are taken in the dataset: registering the copy there is refused and leaves it loose.
		    {"root:registerChild(copy)", "error: "},
		    {"tostring(copy.parent)", "nil"},
		    {"do copy.name = 'panel2' for _, c in ipairs(copy.children_objects) do c.name = c.name .. '2' end "
		     "root:registerChild(copy) return copy.dataset.name .. ' ' .. copy.parent.name end",
		     "menu root"},
		    {"menu:getObject('front2').parent.name", "panel2"},
		});
		EXPECT_EQ(panel->getChildObjects().size(), 2);
		EXPECT_EQ(front->getParent(), panel);
	}

	TEST_F(ObjectApiTest, ColourCrossesAsAVessaColor)
	{
		// Reading color gives a copy: setting its r to 99 leaves the node's red at 10. In a colour
		// text the last two digits are the alpha, so 80 in hexadecimal gives 128.
		expectCases({
		    {"do front.color = vessa.Color(10, 20, 30, 40) local c = front.color return c.__class_name .. ' ' .. c.r .. ' ' .. c.g .. ' ' "
		     ".. c.b .. ' ' .. c.a end",
		     "vessa.Color 10 20 30 40"},
		    {"do local c = front.color c.r = 99 return front.red end", "10"},
		    {"do front.color = 'ff000080' return front.red .. ' ' .. front.alpha end", "255 128"},
		});
	}

	TEST_F(ObjectApiTest, DestroyChildrenGoesThroughTheDataset)
	{
		// A second Lua reference to front, to show that holding one does not stop the node from
		// being deleted.
		run("keptFront = front");
		// The last case covers a node with no dataset and no children, for which the call is
		// accepted.
		expectCases({
		    {"do panel:destroyChildren() return #panel.children end", "0"},
		    {"keptFront.name", "error: self-object is NULL"},
		    {"do stray:destroyChildren() return 1 end", "1"},
		});
		EXPECT_FALSE(menu->getObjects().hasKey("front"));
	}
} // namespace
