/*
 * Checks how input travels through a tree of objects and what update() does with dynamic
 * animators. Children are asked before their parent, the topmost first, and the first handler that
 * consumes an input ends the search; a cancel runs the other way, from the parent down, and cannot
 * be stopped. Hit test modes, visibility, alpha and the enabled flag decide who is asked at all.
 * Widget writes each handler call to a shared list, so a test compares the whole route in one
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestAnimator.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

using HitTest = vessaui::Object::HitTest;

namespace
{
	// Shared by all widgets so that calls on different objects end up in one sequence. It outlives
	// a test, so SetUp() clears it, and tests that send several inputs clear it in between.
	std::vector<std::string> handled;

	// A widget that records which of its own handlers ran and consumes what it is told to.
	class Widget : public vessaui::Object
	{
	public:
		bool consumes = false;

		// The default rectangle gives widgets the same area, so they overlap fully unless a test
		// places them itself.
		explicit Widget(const dstr& name, const mrect& rect = mrect(0, 0, 100, 100)) : vessaui::Object(name) { this->setRect(rect); }

	protected:
		bool record(const char* what)
		{
			handled.push_back(std::string(this->name) + "." + what);
			// The answer is the same for every kind of input. A cancel has no result, so there the
			// flag has no effect.
			return this->consumes;
		}
		bool _mouseDown(const vessa::Key&) override { return this->record("down"); }
		bool _mouseUp(const vessa::Key&) override { return this->record("up"); }
		void _mouseCancel(const vessa::Key&) override { this->record("cancel"); }
		bool _mouseMove() override { return this->record("move"); }
		bool _mouseScroll(float, float) override { return this->record("scroll"); }
		bool _keyDown(const vessa::Key&) override { return this->record("keydown"); }
		bool _keyUp(const vessa::Key&) override { return this->record("keyup"); }
		bool _char(unsigned int) override { return this->record("char"); }
		bool _touch(const darray<mvec2>&) override { return this->record("touch"); }
		bool _buttonDown(const vessa::Button&) override { return this->record("buttondown"); }
		bool _buttonUp(const vessa::Button&) override { return this->record("buttonup"); }
	};

	class ObjectInputTest : public support::UiTest
	{
	protected:
		void SetUp() override
		{
			support::UiTest::SetUp();
			handled.clear();
		}
	};

	// Sends one input of each kind to the object and returns which handlers ran.
	std::vector<std::string> routeEach(vessaui::Object& object)
	{
		handled.clear();
		object.onMouseDown(vessa::Key::MouseL);
		object.onMouseUp(vessa::Key::MouseL);
		object.onMouseMove();
		object.onMouseScroll(0, 1);
		object.onKeyDown(vessa::Key::A);
		object.onKeyUp(vessa::Key::A);
		object.onChar('a');
		object.onTouch(darray<mvec2>{mvec2()});
		object.onButtonDown(vessa::Button::A);
		object.onButtonUp(vessa::Button::A);
		return handled;
	}

	int countWith(const std::vector<std::string>& lines, const std::string& text)
	{
		int count = 0;
		for (const std::string& line : lines)
		{
			count += (line.find(text) != std::string::npos ? 1 : 0);
		}
		return count;
	}
} // namespace

// The rectangle is centred on its pivot at (60, 45). Turned by 90 degrees, it covers x from 35 to
// 85 and y from -5 to 95. The points (20, 45) and (100, 45) would lie inside the unturned
// rectangle, so they show that the angle is used.
TEST_F(ObjectInputTest, PointInsideUsesTheTransformedRectangleWithHalfOpenEdges)
{
	vessaui::Object object("o");
	object.setRect(mrect(10, 20, 100, 50));
	object.setPivot(50, 25);
	object.setAngle(90);
	struct Case
	{
		mvec2 point;
		bool inside;
	};
	const Case cases[] = {
	    {mvec2(60, 45), true},  {mvec2(36, 0), true},    {mvec2(84, 94), true},
	    {mvec2(20, 45), false}, {mvec2(60, -10), false}, {mvec2(100, 45), false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(object.isPointInside(c.point), c.inside) << c.point.x << "," << c.point.y;
	}
	object.setScale(0, 1);
	EXPECT_FALSE(object.isPointInside(mvec2(60, 45))) << "a zero scale is never inside";
}

// The child reaches from 25 to 125 and the parent from 0 to 50, so the clip leaves 25 to 50. The
// lower edge belongs to the area and the upper edge does not: (25, 25) is inside, while x = 50 or
// y = 50 is outside.
TEST_F(ObjectInputTest, ClipLimitsTheInsideToTheParentsBoundingRectangle)
{
	vessaui::Object parent("parent");
	vessaui::Object child("child");
	parent.setRect(mrect(0, 0, 50, 50));
	child.setRect(mrect(25, 25, 100, 100));
	parent.addChild(&child);
	EXPECT_TRUE(child.isPointInside(mvec2(70, 70)));
	child.setClip(true);
	struct Case
	{
		mvec2 point;
		bool inside;
	};
	const Case cases[] = {
	    {mvec2(70, 70), false}, {mvec2(49.9f, 49.9f), true}, {mvec2(50, 30), false}, {mvec2(30, 50), false}, {mvec2(25, 25), true},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(child.isPointInside(c.point), c.inside) << c.point.x << "," << c.point.y;
	}
	parent.removeChildren();
}

TEST_F(ObjectInputTest, ACustomHitTestReplacesTheRectangle)
{
	vessaui::Object object("o");
	object.setSize(10, 10);
	// The function accepts only points far outside the 10 by 10 rectangle, so neither answer below
	// could come from the rectangle.
	object.setCustomHitTestFunction([](vessaui::Object*, const mvec2& point) { return point.x > 1000.0f; });
	EXPECT_FALSE(object.isPointInside(mvec2(5, 5)));
	EXPECT_TRUE(object.isPointInside(mvec2(2000, 5)));
}

// Disabled takes only the object itself out of the search, and its children can still be found.
// DisabledRecursive takes the whole subtree out. If the child is passed over, the search falls
// back to the parent, and an empty name stands for no object.
TEST_F(ObjectInputTest, ChildUnderPointFollowsTheHitTestModes)
{
	struct Case
	{
		const HitTest& parentMode;
		const HitTest& childMode;
		const char* found;
	};
	const Case cases[] = {
	    {HitTest::Enabled, HitTest::Enabled, "child"},      {HitTest::Disabled, HitTest::Enabled, "child"},
	    {HitTest::DisabledRecursive, HitTest::Enabled, ""}, {HitTest::Enabled, HitTest::Disabled, "parent"},
	    {HitTest::Disabled, HitTest::Disabled, ""},         {HitTest::Enabled, HitTest::DisabledRecursive, "parent"},
	};
	for (const Case& c : cases)
	{
		vessaui::Object parent("parent");
		vessaui::Object child("child");
		parent.setSize(100, 100);
		child.setRect(mrect(10, 10, 20, 20));
		parent.addChild(&child);
		parent.setHitTest(c.parentMode);
		child.setHitTest(c.childMode);
		vessaui::Object* found = parent.getChildUnderPoint(mvec2(15, 15));
		EXPECT_EQ(found != nullptr ? std::string(found->getName()) : "", c.found) << c.parentMode.getName() << "/" << c.childMode.getName();
		parent.removeChildren();
	}
}

// The higher sibling is added first, so the z order must decide and not the order of insertion.
// Without a consumer the press goes on through the lower sibling to the parent.
TEST_F(ObjectInputTest, TheTopmostOfOverlappingSiblingsIsFoundAndAskedFirst)
{
	Widget parent("parent");
	Widget low("low", mrect(0, 0, 50, 50));
	Widget high("high", mrect(0, 0, 50, 50));
	high.setZOrder(1);
	parent.addChild(&high);
	parent.addChild(&low);
	EXPECT_EQ(parent.getChildUnderPoint(mvec2(10, 10)), &high);
	EXPECT_EQ(parent.getChildUnderPoint(mvec2(70, 70)), &parent);
	EXPECT_EQ(parent.getChildUnderPoint(mvec2(170, 70)), nullptr);
	parent.onMouseDown(vessa::Key::MouseL);
	EXPECT_EQ(handled, (std::vector<std::string>{"high.down", "low.down", "parent.down"}));
	handled.clear();
	low.consumes = true;
	high.consumes = true;
	EXPECT_TRUE(parent.onMouseDown(vessa::Key::MouseL));
	EXPECT_EQ(handled, (std::vector<std::string>{"high.down"}));
	parent.removeChildren();
}

// A closed parent blocks its child too, although nothing was changed on the child. The root still
// gets all ten inputs, so the skipped branch does not end the routing.
TEST_F(ObjectInputTest, InvisibleTransparentAndDisabledSubtreesGetNoInput)
{
	struct Case
	{
		const char* what;
		void (*change)(vessaui::Object& parent);
	};
	const Case cases[] = {
	    {"invisible", [](vessaui::Object& parent) { parent.setVisible(false); }},
	    {"transparent", [](vessaui::Object& parent) { parent.setAlpha(0); }},
	    {"disabled", [](vessaui::Object& parent) { parent.setEnabled(false); }},
	};
	for (const Case& c : cases)
	{
		Widget root("root");
		Widget parent("parent");
		Widget child("child");
		root.addChild(&parent);
		parent.addChild(&child);
		c.change(parent);
		std::vector<std::string> seen = routeEach(root);
		EXPECT_EQ(countWith(seen, "parent."), 0) << c.what;
		EXPECT_EQ(countWith(seen, "child."), 0) << c.what;
		EXPECT_EQ(countWith(seen, "root."), 10) << c.what;
		root.removeChildren(true);
	}
}

// The two entries missing from the ten are the mouse press and its release.
TEST_F(ObjectInputTest, DisabledRecursiveObjectsGetEverythingButPresses)
{
	Widget object("o");
	object.setHitTest(HitTest::DisabledRecursive);
	EXPECT_EQ(routeEach(object),
	          (std::vector<std::string>{"o.move", "o.scroll", "o.keydown", "o.keyup", "o.char", "o.touch", "o.buttondown", "o.buttonup"}));
}

// The edit widget is Disabled so that it has no influence on the focus, and only the root's mode
// decides. It also consumes the press, so clearing the focus does not depend on the root's own
// handler getting its turn.
TEST_F(ObjectInputTest, MouseDownOnAnEnabledObjectClearsTheFocus)
{
	struct Case
	{
		const HitTest& mode;
		bool cleared;
	};
	const Case cases[] = {{HitTest::Enabled, true}, {HitTest::Disabled, false}, {HitTest::DisabledRecursive, false}};
	for (const Case& c : cases)
	{
		vessaui::Dataset dataset("menu");
		Widget* root = new Widget("root");
		Widget* edit = new Widget("edit");
		root->addChild(edit);
		dataset.registerObjects(root, true);
		root->setHitTest(c.mode);
		edit->setHitTest(HitTest::Disabled);
		dataset.focus(edit);
		edit->consumes = true;
		dataset.onMouseDown(vessa::Key::MouseL);
		EXPECT_EQ(dataset.getFocusedObject() == nullptr, c.cleared) << c.mode.getName();
	}
}

// Siblings of equal z order are asked from the last added to the first. Once the middle one
// consumes the release, the parent and the already asked top are told to cancel. The lowest was
// never asked and hears nothing. Without a consumer no cancel is sent.
TEST_F(ObjectInputTest, MouseUpCancelsTheChildrenAskedBeforeTheConsumer)
{
	Widget parent("parent");
	Widget lowest("lowest");
	Widget middle("middle");
	Widget top("top");
	parent.addChild(&lowest);
	parent.addChild(&middle);
	parent.addChild(&top);
	middle.consumes = true;
	EXPECT_TRUE(parent.onMouseUp(vessa::Key::MouseL));
	EXPECT_EQ(handled, (std::vector<std::string>{"top.up", "middle.up", "parent.cancel", "top.cancel"}));
	handled.clear();
	middle.consumes = false;
	EXPECT_FALSE(parent.onMouseUp(vessa::Key::MouseL));
	EXPECT_EQ(handled, (std::vector<std::string>{"top.up", "middle.up", "lowest.up", "parent.up"}));
	parent.removeChildren();
}

// The conditions that block other input are ignored here, so even a hidden or disabled object can
// drop a press it has begun. A consuming widget does not cut the route short either.
TEST_F(ObjectInputTest, MouseCancelReachesTheWholeSubtree)
{
	Widget root("root");
	Widget hidden("hidden");
	Widget disabled("disabled");
	Widget below("below");
	root.addChild(&hidden);
	root.addChild(&disabled);
	disabled.addChild(&below);
	hidden.setVisible(false);
	disabled.setEnabled(false);
	disabled.setHitTest(HitTest::DisabledRecursive);
	below.consumes = true;
	EXPECT_FALSE(root.onMouseCancel(vessa::Key::MouseL));
	EXPECT_EQ(handled, (std::vector<std::string>{"root.cancel", "disabled.cancel", "below.cancel", "hidden.cancel"}));
	root.removeChildren(true);
}

TEST_F(ObjectInputTest, HandlersMayDetachChildrenWhileInputIsRouted)
{
	struct Remover : Widget
	{
		vessaui::Object* victim = nullptr;
		using Widget::Widget;
		bool _keyDown(const vessa::Key& key) override
		{
			// The victim is detached but not deleted. It must outlive the routing, because the
			// copied list still leads to it.
			this->parent->removeChild(this->victim);
			return Widget::_keyDown(key);
		}
	};
	Widget parent("parent");
	Widget victim("victim");
	Remover remover("remover");
	remover.victim = &victim;
	parent.addChild(&victim);
	// The remover is added last and is therefore asked first, while the victim is still waiting
	// for its turn.
	parent.addChild(&remover);
	parent.onKeyDown(vessa::Key::A);
	EXPECT_EQ(handled, (std::vector<std::string>{"remover.keydown", "victim.keydown", "parent.keydown"}))
	    << "the copy of the child list taken at the start is asked";
	EXPECT_EQ(victim.getParent(), nullptr);
	parent.removeChildren();
}

TEST_F(ObjectInputTest, ChildUnderCursorIsRememberedUntilTheNextUpdate)
{
	vessaui::Object root("root");
	vessaui::Object child("child");
	root.setSize(100, 100);
	child.setRect(mrect(0, 0, 10, 10));
	root.addChild(&child);
	vessaui::setCursorPosition(mvec2(5, 5));
	EXPECT_EQ(root.getChildUnderCursor(), &child);
	vessaui::setCursorPosition(mvec2(50, 50));
	EXPECT_EQ(root.getChildUnderCursor(), &child) << "remembered for the frame";
	// A step of 0 s advances no time but still drops the remembered child.
	root.update(0.0f);
	EXPECT_EQ(root.getChildUnderCursor(), &root);
	EXPECT_FALSE(child.isCursorInside());
	EXPECT_TRUE(root.isCursorInside());
	root.removeChild(&child);
	vessaui::setCursorPosition(mvec2(5, 5));
	EXPECT_EQ(root.getChildUnderCursor(), &root) << "detaching a child forgets the remembered one";
}

// An animator needs 1 s in total, so the first step of 0.5 s leaves all three in place and the
// second one lets the first expire.
TEST_F(ObjectInputTest, UpdateDeletesExpiredAndDisabledDynamicAnimators)
{
	vessaui::Object object("o");
	bool expiredDeleted = false;
	bool disabledDeleted = false;
	bool sleepingDeleted = false;
	support::TestAnimator* expiring = new support::TestAnimator("expiring");
	support::TestAnimator* disabled = new support::TestAnimator("disabled");
	support::TestAnimator* sleeping = new support::TestAnimator("sleeping");
	expiring->deleted = &expiredDeleted;
	disabled->deleted = &disabledDeleted;
	sleeping->deleted = &sleepingDeleted;
	object._addDynamicAnimator(expiring);
	object._addDynamicAnimator(disabled);
	object._addDynamicAnimator(sleeping);
	sleeping->setAwake(false);
	object.update(0.5f);
	EXPECT_FALSE(expiredDeleted);
	EXPECT_EQ(object.getDynamicAnimators().size(), 3);
	// Switching it off deletes nothing yet. The removal happens in the next update, so the pointer
	// must not be used after that.
	disabled->setEnabled(false);
	object.update(0.5f);
	// The flags are read because the animators themselves no longer exist at this point.
	EXPECT_TRUE(expiredDeleted) << "expired in this update, deleted at its end";
	EXPECT_TRUE(disabledDeleted) << "disabled before the update";
	EXPECT_FALSE(sleepingDeleted);
	ASSERT_EQ(object.getDynamicAnimators().size(), 1);
	// Being asleep differs from being disabled: the animator stays in the list and its time simply
	// stands still.
	EXPECT_EQ(sleeping->getTimer(), 0.0f) << "a sleeping animator does not advance";
}

// The new animator joins the list while the update is still working through it. Neither the pass
// nor the clean-up at its end may lose it.
TEST_F(ObjectInputTest, DynamicAnimatorsAddedDuringTheUpdateAreKept)
{
	struct Spawner : support::TestAnimator
	{
		using support::TestAnimator::TestAnimator;
		void update(float dt) override
		{
			support::TestAnimator::update(dt);
			// The size check limits this to one new animator, since the list holds two from then
			// on.
			if (this->timer > 0.0f && this->parent->getDynamicAnimators().size() == 1)
			{
				this->parent->_addDynamicAnimator(new support::TestAnimator("spawned"));
			}
		}
	};
	vessaui::Object object("o");
	Spawner* spawner = new Spawner("spawner");
	// Negative periods make the spawner endless, so it cannot expire and the final count depends
	// only on the added animator.
	spawner->setPeriods(-1);
	object._addDynamicAnimator(spawner);
	object.update(0.1f);
	ASSERT_EQ(object.getDynamicAnimators().size(), 2);
	EXPECT_EQ(object.getDynamicAnimators()[1]->getName(), "spawned");
	EXPECT_TRUE(object.isAnimated());
}
