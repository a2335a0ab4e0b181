/*
 * Checks the vessaui::Object base class: text properties, layout by anchors, derived transforms
 * and alpha, child links, cloning and ownership through a Dataset. Most objects are built on the
 * stack, linked by addChild and unlinked again before the scope ends, while objects handed to a
 * Dataset come from the heap. Expected numbers are written out by hand, so a change in the layout
 * or transform arithmetic shows up as a different literal. Log lines are read back through the
 * fixture's uiLinesWith, and thrown messages through thrownMessage, which yields "no exception"
 * when the call returns normally.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/TestAnimator.h"
#include "support/ThrownMessage.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/Object.h"

using support::thrownMessage;

namespace
{
	class ObjectTest : public support::UiTest
	{
	};

	// Records its notifications with the parent it has at that moment.
	class Watched : public vessaui::Object
	{
	public:
		// Entries read "Type@parent", or plain "Type" when the object has no parent at that
		// moment, so one string comparison covers the event, its order and the link state.
		std::vector<std::string> notified;
		explicit Watched(const dstr& name) : vessaui::Object(name) {}
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			// The base handler runs first, so the parent recorded below is the one left after the
			// base class has dealt with the event.
			vessaui::Object::notifyEvent(type, args);
			this->notified.push_back(std::string(type) + (this->parent != nullptr ? "@" + std::string(this->parent->getName()) : ""));
		}
	};

	std::string text(const std::string& message)
	{
		// Drops everything up to and including the first "] ", so "[tag] msg" becomes "msg". The 2
		// is the length of that marker. Text without the marker, such as "no exception", comes
		// back whole.
		size_t end = message.find("] ");
		return (end == std::string::npos ? message : message.substr(end + 2));
	}

	::testing::AssertionResult near(const mvec2& actual, float x, float y)
	{
		// Rotations go through floating-point trigonometry, so each axis may be off by up to 0.001
		// where an exact comparison would fail.
		if (std::fabs(actual.x - x) > 0.001f || std::fabs(actual.y - y) > 0.001f)
		{
			return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << x << ", " << y << ")";
		}
		return ::testing::AssertionSuccess();
	}
} // namespace

TEST_F(ObjectTest, PropertiesReadBackInTheirStringForms)
{
	struct Case
	{
		const char* property;
		const char* written;
		const char* read;
	};
	// The read form is normalised: floats get six decimals, booleans become 0 or 1, and colours
	// become eight upper-case hex digits without a prefix, with FF as alpha when only six were
	// given. Channels wrap to a byte, so 300 reads back as 300 - 256 = 44 and -1 as 255. Text that
	// is not a number counts as 0 rather than being refused.
	const Case cases[] = {
	    {"rect", "1,2,3,4", "1.000000,2.000000,3.000000,4.000000"},
	    {"rect", " 1.5 , -2 , 30 , 40 ", "1.500000,-2.000000,30.000000,40.000000"},
	    {"position", "7,8", "7.000000,8.000000"},
	    {"size", "10,20", "10.000000,20.000000"},
	    {"x", "1.25", "1.250000"},
	    {"y", "nonsense", "0.000000"},
	    {"w", "33", "33.000000"},
	    {"h", "44", "44.000000"},
	    {"visible", "FALSE", "0"},
	    {"inherit_alpha", "0", "0"},
	    {"red", "300", "44"},
	    {"green", "12", "12"},
	    {"blue", "-1", "255"},
	    {"alpha", "not a number", "0"},
	    {"color", "red", "FF0000FF"},
	    {"color", "00ff0080", "00FF0080"},
	    {"color", "0x112233", "112233FF"},
	    {"color", "light_grey", "BFBFBFFF"},
	    {"angle", "-45.5", "-45.500000"},
	    {"scale", "2,3", "2.000000,3.000000"},
	    {"scale_x", "0.5", "0.500000"},
	    {"scale_y", "4", "4.000000"},
	    {"pivot", "5,6", "5.000000,6.000000"},
	    {"pivot_x", "9", "9.000000"},
	    {"pivot_y", "1", "1.000000"},
	    {"anchor_left", "0", "0"},
	    {"anchor_right", "yes", "1"},
	    {"anchor_top", "false", "0"},
	    {"anchor_bottom", "1", "1"},
	    {"retain_anchor_aspect", "1", "1"},
	    {"clip", "1", "1"},
	    {"use_disabled_alpha", "0", "0"},
	    {"focus_index", "3", "3"},
	    {"hit_test", "disabled", "disabled"},
	    {"hit_test", "disabled_recursive", "disabled_recursive"},
	    {"hit_test", "enabled", "enabled"},
	};
	// One object takes all the rows, so every value must be read back right after its own write; a
	// later "x" or "size" row alters the rect an earlier row has set.
	vessaui::Object object("o");
	for (const Case& c : cases)
	{
		EXPECT_TRUE(object.setProperty(c.property, c.written)) << c.property << "=" << c.written;
		EXPECT_EQ(object.getProperty(c.property), c.read) << c.property << "=" << c.written;
	}
	// Lenient conversions such as "nonsense" to 0 are silent: the whole table must pass without a
	// single warning.
	EXPECT_TRUE(this->uiLinesWith("WARNING").empty());
}

TEST_F(ObjectTest, BadTextsAreRefusedAndLeaveTheValue)
{
	vessaui::Object object("o");
	object.setProperty("rect", "1,2,3,4");
	object.setProperty("color", "10203040");
	// The pivot is never set here, so its starting text is saved and compared later instead of
	// assuming a default.
	dstr pivot = object.getProperty("pivot");
	struct Case
	{
		const char* property;
		const char* written;
		const char* message;
	};
	// Vectors need exactly two parts and rectangles exactly four; both too few and too many are
	// refused. An empty string is refused for a vector too, and a colour of five digits fits
	// neither the six nor the eight digit form.
	const Case cases[] = {
	    {"rect", "1,2,3", "Cannot convert string '1,2,3' to mivra::Rectangle."},
	    {"position", "1", "Cannot convert string '1' to mivra::Vector2."},
	    {"size", "1,2,3", "Cannot convert string '1,2,3' to mivra::Vector2."},
	    {"pivot", "", "Cannot convert string '' to mivra::Vector2."},
	    {"color", "12345", "Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)"},
	};
	for (const Case& c : cases)
	{
		// The exception leaves setProperty before anything is stored, which the comparisons after
		// the loop rely on. The text helper removes the prefix so that only the message proper is
		// compared.
		EXPECT_EQ(text(thrownMessage<dorvik::_Exception>([&] { object.setProperty(c.property, c.written); })), c.message) << c.property;
	}
	// The refused position and size writes touch the same rectangle, so this one comparison covers
	// three rows of the table.
	EXPECT_EQ(object.getProperty("rect"), "1.000000,2.000000,3.000000,4.000000");
	EXPECT_EQ(object.getProperty("pivot"), pivot);
	EXPECT_EQ(object.getProperty("color"), "10203040");
}

TEST_F(ObjectTest, HitTestTakesExactlyItsThreeWords)
{
	vessaui::Object object("o");
	// Matching is case-sensitive here, unlike the boolean properties, where "FALSE" is accepted.
	// An empty word is no shortcut for a default either.
	for (const char* word : {"Enabled", "DISABLED", "none", ""})
	{
		// Starts from a known value in each round, so a refused word that fell back to Enabled
		// would be noticed.
		object.setHitTest(vessaui::Object::HitTest::Disabled);
		// An unknown word is reported by a false result and a warning, not by an exception as with
		// malformed vectors and colours.
		EXPECT_FALSE(object.setProperty("hit_test", word)) << word;
		EXPECT_EQ(object.getHitTest(), vessaui::Object::HitTest::Disabled);
		EXPECT_EQ(this->uiLinesWith("WARNING: 'hit_test=' does not support value '" + std::string(word) + "'.").size(), 1u) << word;
	}
}

TEST_F(ObjectTest, DeprecatedPropertyNamesWorkWithWarnings)
{
	vessaui::Object object("o");
	// The old boolean maps to two of the three hit test values: 1 gives DisabledRecursive and 0
	// gives Enabled. Plain Disabled cannot be reached through it.
	EXPECT_TRUE(object.setProperty("click_through", "1"));
	EXPECT_EQ(object.getHitTest(), vessaui::Object::HitTest::DisabledRecursive);
	EXPECT_EQ(object.getProperty("click_through"), "1");
	EXPECT_TRUE(object.setProperty("click_through", "0"));
	EXPECT_EQ(object.getHitTest(), vessaui::Object::HitTest::Enabled);
	EXPECT_TRUE(object.setProperty("center", "3,4"));
	EXPECT_TRUE(object.setProperty("center_x", "5"));
	// Writing center_x after center changes one axis only, so y is still the 4 from "3,4". The
	// same numbers come back through pivot because both names reach one value.
	EXPECT_EQ(object.getProperty("center_y"), "4.000000");
	EXPECT_EQ(object.getProperty("pivot"), "5.000000,4.000000");
	// Reads and writes warn separately: the write texts carry an equals sign inside the quotes and
	// the read texts do not. That keeps the searches apart, so each must be found exactly once.
	const char* warnings[] = {
	    "'click_through=\"1\"' is deprecated. Use 'hit_test=\"disabled_recursive\"' instead.",
	    "'click_through' is deprecated. Use 'hit_test' instead.",
	    "'click_through=\"0\"' is deprecated. Use 'hit_test=\"enabled\"' instead.",
	    "'center=' is deprecated. Use 'pivot=' instead.",
	    "'center_x=' is deprecated. Use 'pivot_x=' instead.",
	    "'center_y' is deprecated. Use 'pivot_y' instead.",
	};
	for (const char* warning : warnings)
	{
		EXPECT_EQ(this->uiLinesWith(std::string("WARNING: ") + warning).size(), 1u) << warning;
	}
}

TEST_F(ObjectTest, AnchorsListSetsEachSideByName)
{
	struct Case
	{
		const char* value;
		bool result;
		bool left, right, top, bottom;
		const char* warning;
	};
	// Items are stripped of spaces, even inner ones, and lower-cased, so "le ft" counts as left
	// and "Cen ter" is reported as center. Empty items are skipped. Unknown names are collected
	// into one warning, joined by commas, and make the result false, yet the known names in the
	// same list still take effect.
	const Case cases[] = {
	    {"left,top", true, true, false, true, false, nullptr},
	    {"left, top", true, true, false, true, false, nullptr},
	    {" Right ,BOTTOM", true, false, true, false, true, nullptr},
	    {"all", true, true, true, true, true, nullptr},
	    {"none", true, false, false, false, false, nullptr},
	    {"", true, false, false, false, false, nullptr},
	    {"left,,top,", true, true, false, true, false, nullptr},
	    {"left,middle", false, true, false, false, false, "'anchors=' does not support values 'middle'."},
	    {"up,left,down", false, true, false, false, false, "'anchors=' does not support values 'up,down'."},
	    {"le ft,Cen ter", false, true, false, false, false, "'anchors=' does not support values 'center'."},
	    {"ALL,up", false, true, true, true, true, "'anchors=' does not support values 'up'."},
	};
	for (const Case& c : cases)
	{
		vessaui::Object object("o");
		// All four sides start out anchored, so a side missing from the list must be switched off:
		// the list replaces the old anchors and does not add to them.
		object.setAnchors(true, true, true, true);
		EXPECT_EQ(object.setProperty("anchors", c.value), c.result) << c.value;
		EXPECT_EQ(object.isAnchorLeft(), c.left) << c.value;
		EXPECT_EQ(object.isAnchorRight(), c.right) << c.value;
		EXPECT_EQ(object.isAnchorTop(), c.top) << c.value;
		EXPECT_EQ(object.isAnchorBottom(), c.bottom) << c.value;
		if (c.warning != nullptr)
		{
			EXPECT_EQ(this->uiLinesWith(std::string("WARNING: ") + c.warning).size(), 1u) << c.value;
		}
	}
}

TEST_F(ObjectTest, WideningAParentMovesAndStretchesChildrenByTheirAnchors)
{
	struct Case
	{
		const char* anchors;
		float x;
		float w;
	};
	// The parent grows from 200 to 300, a change of 100. The child starts at x 10 with width 20,
	// so half the change gives 10 + 50 = 60, the whole gives 110, and stretching gives a width of
	// 20 + 100 = 120.
	const Case cases[] = {
	    {"top", 60.0f, 20.0f},             // no horizontal anchor: half the change
	    {"right,top", 110.0f, 20.0f},      // right only: the whole change
	    {"left,top", 10.0f, 20.0f},        // left only: stays
	    {"left,right,top", 10.0f, 120.0f}, // both: stretched
	};
	for (const Case& c : cases)
	{
		vessaui::Object parent("parent");
		vessaui::Object child("child");
		parent.setSize(200, 100);
		child.setRect(mrect(10, 10, 20, 20));
		child.setProperty("anchors", c.anchors);
		parent.addChild(&child);
		parent.setWidth(300);
		EXPECT_EQ(child.getX(), c.x) << c.anchors;
		EXPECT_EQ(child.getWidth(), c.w) << c.anchors;
		// Every row names top, so a change of width must leave y alone.
		EXPECT_EQ(child.getY(), 10.0f) << c.anchors;
		// Both objects live on the stack and are about to be destroyed, so the links are cleared
		// first and neither destructor meets a pointer to the other.
		parent.removeChildren();
	}
}

TEST_F(ObjectTest, VerticalLayoutMirrorsTheHorizontalOne)
{
	vessaui::Object parent("parent");
	vessaui::Object bottom("bottom");
	vessaui::Object free("free");
	vessaui::Object both("both");
	parent.setSize(100, 100);
	for (vessaui::Object* child : {&bottom, &free, &both})
	{
		child->setRect(mrect(0, 10, 10, 10));
		parent.addChild(child);
	}
	// Anchors are set after attaching but before the resize; they take effect when the parent's
	// size changes, not when they are assigned.
	bottom.setProperty("anchors", "left,bottom");
	free.setProperty("anchors", "left");
	both.setProperty("anchors", "left,top,bottom");
	parent.setHeight(160);
	// The height grows by 60. Bottom moves by all of it, 10 + 60 = 70; free moves by half, 10 + 30
	// = 40; both keeps its y and stretches to 10 + 60 = 70.
	EXPECT_EQ(bottom.getY(), 70.0f);
	EXPECT_EQ(free.getY(), 40.0f);
	EXPECT_EQ(both.getY(), 10.0f);
	EXPECT_EQ(both.getHeight(), 70.0f);
	parent.removeChildren();
}

TEST_F(ObjectTest, TinySizeChangesLayOutNothingButStillNotify)
{
	vessaui::Object parent("parent");
	Watched child("child");
	parent.setSize(100, 100);
	parent.setPivot(3, 3);
	child.setRect(mrect(10, 10, 10, 10));
	child.setProperty("anchors", "right");
	parent.addChild(&child);
	// Drops the notification from attaching, so that anything found later comes from the resize.
	child.notified.clear();
	// The step of 0.00005 is too small to trigger layout but large enough for a float near 100 to
	// hold, so the new width is stored while the right-anchored child stays at exactly 10.
	parent.setWidth(100.00005f);
	EXPECT_EQ(child.getX(), 10.0f);
	EXPECT_EQ(parent.getPivot().x, 3.0f);
	EXPECT_EQ(parent.getWidth(), 100.00005f);
	EXPECT_TRUE(child.notified.empty());
	Watched alone("alone");
	alone.setSize(5, 5);
	alone.setSize(5, 5);
	// The second call sets the size the object already has and still notifies. There is no parent,
	// hence no "@" part.
	EXPECT_EQ(alone.notified, (std::vector<std::string>{"Resized", "Resized"}));
	parent.removeChildren();
}

TEST_F(ObjectTest, GrowingFromZeroWidthCentresThePivot)
{
	vessaui::Object object("o");
	object.setWidth(100);
	// Growing from 0 to 100 puts the pivot at half the new width, 50. The later step from 100 to
	// 200 leaves it there, so a pivot chosen for a sized object survives resizing.
	EXPECT_EQ(object.getPivot().x, 50.0f);
	object.setHeight(40);
	EXPECT_EQ(object.getPivot().y, 20.0f);
	object.setWidth(200);
	EXPECT_EQ(object.getPivot().x, 50.0f) << "only a width of 0 or less moves the pivot";
}

TEST_F(ObjectTest, RetainedAspectFollowsTheStretch)
{
	vessaui::Object parent("parent");
	Watched child("child");
	parent.setSize(400, 300);
	child.setRect(mrect(50, 100, 200, 100));
	child.setPivot(100, 50);
	child.setProperty("anchors", "all");
	child.setRetainAnchorAspect(true);
	parent.addChild(&child);
	child.notified.clear();
	parent.setWidth(500);
	// The width stretches by the parent's change, 200 + 100 = 300, a factor of 1.5. The height
	// follows with 100 * 1.5 = 150, and y moves up by half of the extra 50, from 100 to 75.
	EXPECT_EQ(child.getWidth(), 300.0f);
	EXPECT_EQ(child.getHeight(), 150.0f);
	EXPECT_EQ(child.getY(), 75.0f) << "top and bottom anchored: half the height change upwards";
	EXPECT_EQ(child.getX(), 50.0f);
	// The pivot keeps its relative place in the child: 100 of 200 becomes 150 of 300, and 50 of
	// 100 becomes 75 of 150.
	EXPECT_EQ(child.getPivot().x, 150.0f);
	EXPECT_EQ(child.getPivot().y, 75.0f);
	// A single parent resize reaches the child as two Resized events, so a handler for it must
	// cope with being called more than once.
	EXPECT_EQ(child.notified, (std::vector<std::string>{"Resized@parent", "Resized@parent"}));
	parent.removeChildren();
}

TEST_F(ObjectTest, RetainedAspectOfAZeroSizedChildIsSkipped)
{
	struct Case
	{
		bool horizontal;
		mrect rect;
		mrect expected;
	};
	// The factor would be the new size divided by the old one, which is 0 here. The stretched side
	// still grows by 100, while the other side keeps its 50.
	const Case cases[] = {
	    {true, mrect(0, 0, 0, 50), mrect(0, 0, 100, 50)},
	    {false, mrect(0, 0, 50, 0), mrect(0, 0, 50, 100)},
	};
	for (const Case& c : cases)
	{
		vessaui::Object parent("parent");
		vessaui::Object child("child");
		parent.setSize(100, 100);
		child.setRect(c.rect);
		child.setProperty("anchors", "all");
		child.setRetainAnchorAspect(true);
		parent.addChild(&child);
		if (c.horizontal)
		{
			parent.setWidth(200);
		}
		else
		{
			parent.setHeight(200);
		}
		mrect rect = child.getRect();
		EXPECT_EQ(rect.w, c.expected.w);
		EXPECT_EQ(rect.h, c.expected.h);
		// A division by zero would spread into the position and pivot as NaN, so those are tested
		// for that alone; their values are not compared with the table.
		EXPECT_FALSE(std::isnan(rect.x) || std::isnan(rect.y) || std::isnan(child.getPivot().x) || std::isnan(child.getPivot().y));
		parent.removeChildren();
	}
}

TEST_F(ObjectTest, DerivedAlphaAndColour)
{
	struct Case
	{
		unsigned char parentAlpha;
		unsigned char alpha;
		bool inheritAlpha;
		bool enabled;
		bool parentEnabled;
		bool useDisabledAlpha;
		unsigned char derivedAlpha;
		unsigned char drawnAlpha;
	};
	// Derived alpha multiplies along the chain: 128 * 128 / 255 gives 64. Drawn alpha is then
	// halved, 255 to 127 or 128 to 64, when the child or its parent is disabled and the child uses
	// disabled alpha. Without inheritance the child's own 128 stands.
	const Case cases[] = {
	    {128, 128, true, true, true, true, 64, 64},    {128, 128, false, true, true, true, 128, 128},
	    {255, 255, true, false, true, true, 255, 127}, {255, 255, true, false, true, false, 255, 255},
	    {255, 255, true, true, false, true, 255, 127}, {128, 255, true, false, true, true, 128, 64},
	    {0, 255, true, true, true, true, 0, 0},
	};
	for (const Case& c : cases)
	{
		vessaui::Object parent("parent");
		vessaui::Object child("child");
		parent.setAlpha(c.parentAlpha);
		parent.setEnabled(c.parentEnabled);
		child.setColor(vessa::Color(10, 20, 30, c.alpha));
		child.setInheritAlpha(c.inheritAlpha);
		child.setEnabled(c.enabled);
		child.setUseDisabledAlpha(c.useDisabledAlpha);
		parent.addChild(&child);
		EXPECT_EQ(child.getDerivedAlpha(), c.derivedAlpha) << (int)c.parentAlpha << "/" << (int)c.alpha;
		vessa::Color drawn = child.getDerivedColor();
		EXPECT_EQ(drawn, vessa::Color(10, 20, 30, c.drawnAlpha)) << (int)c.parentAlpha << "/" << (int)c.alpha;
		// With the object itself as root the parent contributes nothing, and the halving for
		// disabled objects does not show up in this value either.
		EXPECT_EQ(child.getDerivedAlpha(&child), c.alpha) << "the root's own alpha";
		parent.removeChildren();
	}
}

TEST_F(ObjectTest, DerivedVisibilityAngleAndScaleAccumulate)
{
	vessaui::Object root("root");
	vessaui::Object middle("middle");
	vessaui::Object leaf("leaf");
	root.addChild(&middle);
	middle.addChild(&leaf);
	root.setAngle(10);
	middle.setAngle(20);
	leaf.setAngle(5);
	root.setScale(2, 3);
	middle.setScale(0.5f, 2);
	leaf.setScale(4, 1);
	// Angles add up, 10 + 20 + 5 = 35, whereas scales multiply per axis: 2 * 0.5 * 4 = 4 for x and
	// 3 * 2 * 1 = 6 for y.
	EXPECT_EQ(leaf.getDerivedAngle(), 35.0f);
	EXPECT_EQ(leaf.getDerivedAngle(&middle), 5.0f) << "the root's own value stops the chain below it";
	EXPECT_EQ(leaf.getDerivedScale().x, 4.0f);
	EXPECT_EQ(leaf.getDerivedScale().y, 6.0f);
	EXPECT_TRUE(leaf.isDerivedVisible());
	root.setAlpha(0);
	EXPECT_FALSE(leaf.isDerivedVisible());
	// The alpha must be restored first; otherwise the check after setVisible would pass because of
	// the transparent root and prove nothing about the flag.
	root.setAlpha(255);
	middle.setVisible(false);
	EXPECT_FALSE(leaf.isDerivedVisible());
	root.removeChildren(true);
}

TEST_F(ObjectTest, RotatedCornersAndTheirInverse)
{
	vessaui::Object object("o");
	object.setRect(mrect(10, 20, 100, 50));
	object.setPivot(50, 25);
	object.setAngle(90);
	darray<mvec2> corners = object.getDerivedCorners();
	ASSERT_EQ(corners.size(), 4);
	// The pivot lies at (10 + 50, 20 + 25) = (60, 45), and a turn of 90 takes an offset (x, y) to
	// (y, -x). The top left corner, offset (-50, -25), therefore lands at (35, 95). The corners
	// come in the order top left, bottom left, top right, bottom right of the unrotated rectangle.
	EXPECT_TRUE(near(corners[0], 35, 95));
	EXPECT_TRUE(near(corners[1], 85, 95));
	EXPECT_TRUE(near(corners[2], 35, -5));
	EXPECT_TRUE(near(corners[3], 85, -5));
	mrect bounds = object.getBoundingRect();
	// The corners span 35 to 85 across and -5 to 95 down, so the 100 by 50 rectangle is bounded by
	// one of 50 by 100.
	EXPECT_NEAR(bounds.x, 35.0f, 0.001f);
	EXPECT_NEAR(bounds.y, -5.0f, 0.001f);
	EXPECT_NEAR(bounds.w, 50.0f, 0.001f);
	EXPECT_NEAR(bounds.h, 100.0f, 0.001f);
	EXPECT_TRUE(near(object.getDerivedSize(), 50, 100));
	EXPECT_TRUE(near(object.transformToLocalSpace(mvec2(35, 95)), 0, 0));
	EXPECT_TRUE(near(object.transformToLocalSpace(mvec2(85, -5)), 100, 50));
	EXPECT_TRUE(near(object.getDerivedPivot(), 60, 45)) << "the pivot stays where it is";
}

TEST_F(ObjectTest, TransformsRunThroughTheChainAndStopAtTheRoot)
{
	vessaui::Object root("root");
	vessaui::Object child("child");
	root.setRect(mrect(100, 200, 300, 300));
	root.setPivot(0, 0);
	root.setScale(2, 2);
	child.setRect(mrect(10, 20, 50, 50));
	child.setPivot(25, 25);
	child.setAngle(180);
	root.addChild(&child);
	// The child's pivot sits at (10 + 25, 20 + 25) = (35, 45). Half a turn takes the offset (-25,
	// -25) to (25, 25), which gives (60, 70).
	EXPECT_TRUE(near(child.getDerivedPoint(mvec2(0, 0), &child), 60, 70)) << "the root itself: only its own mapping";
	// The root then scales by 2 around its own origin and adds its position: 100 + 60 * 2 = 220
	// and 200 + 70 * 2 = 340.
	EXPECT_TRUE(near(child.getDerivedPoint(mvec2(0, 0)), 220, 340));
	// For positions the root passed in still applies its own mapping, whereas getDerivedAngle
	// leaves out the value of an ancestor passed as root.
	EXPECT_TRUE(near(child.getDerivedPosition(&root), 220, 340));
	EXPECT_TRUE(near(child.transformToLocalSpace(mvec2(220, 340)), 0, 0));
	EXPECT_TRUE(near(child.transformToLocalSpace(mvec2(60, 70), &child), 0, 0));
	darray<mvec2> points = child.transformToLocalSpace(darray<mvec2>{mvec2(220, 340), mvec2(120, 240)});
	// Backwards, (120, 240) becomes (10, 20) inside the root, an offset of (-25, -25) from the
	// child's pivot, and half a turn brings it to (50, 50), the far corner.
	EXPECT_TRUE(near(points[1], 50, 50));
	root.removeChildren();
}

TEST_F(ObjectTest, APointUnderAZeroScaleIsNowhere)
{
	vessaui::Object parent("parent");
	vessaui::Object child("child");
	parent.setSize(100, 100);
	parent.setScale(0, 1);
	child.setSize(100, 100);
	parent.addChild(&child);
	mvec2 local = child.transformToLocalSpace(mvec2(10, 10));
	// A zero scale has no inverse, so the result is not a usable point. Callers must expect NaN in
	// either coordinate.
	EXPECT_TRUE(std::isnan(local.x) || std::isnan(local.y));
	// Comparisons with NaN are false, so a hit test has to be written so that such a point falls
	// outside.
	EXPECT_FALSE(child.isPointInside(mvec2(10, 10)));
	EXPECT_FALSE(child.isPointInside(mvec2(0, 0)));
	parent.removeChildren();
}

TEST_F(ObjectTest, AttachingAChildWithAParentFollowsTheChildLinksSwitch)
{
	vessaui::Object first("first");
	vessaui::Object second("second");
	vessaui::Object child("child");
	first.addChild(&child);
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectHasParentException>([&] { second.addChild(&child); })),
	          "Cannot attach object 'child' to object 'second', object already attached to another parent.");
	EXPECT_EQ(text(thrownMessage<vessaui::_ObjectNotChildException>([&] { second.removeChild(&child); })),
	          "Cannot detach object 'child' from object 'second', object is not a child.");
	// The second switch governs the child link exceptions. With it off, both wrong calls return
	// quietly and must change nothing, which the checks on both parents below confirm.
	vessaui::setDebugExceptionsEnabled(true, false, true, true, true);
	EXPECT_EQ(thrownMessage<vessaui::_ObjectHasParentException>([&] { second.addChild(&child); }), "no exception");
	EXPECT_EQ(thrownMessage<vessaui::_ObjectNotChildException>([&] { second.removeChild(&child); }), "no exception");
	EXPECT_EQ(child.getParent(), &first);
	EXPECT_EQ(first.getChildObjects().size(), 1);
	EXPECT_TRUE(second.getChildObjects().empty());
	first.removeChild(&child);
}

TEST_F(ObjectTest, DetachingNotifiesWhileStillAttachedAndClearingLinksNotifiesNothing)
{
	vessaui::Object parent("parent");
	Watched child("child");
	parent.addChild(&child);
	parent.removeChild(&child);
	// The detach event is sent before the link is cleared, so a handler can still reach its old
	// parent; getParent turns null only afterwards.
	EXPECT_EQ(child.notified, (std::vector<std::string>{"AttachedToObject@parent", "DetachedFromObject@parent"}));
	EXPECT_EQ(child.getParent(), nullptr);
	child.notified.clear();
	parent.addChild(&child);
	child.notified.clear();
	// This path unlinks both sides without any event, so code that depends on DetachedFromObject
	// must go through removeChild.
	parent.removeChildren();
	EXPECT_TRUE(child.notified.empty());
	EXPECT_EQ(child.getParent(), nullptr);
	EXPECT_TRUE(parent.getChildObjects().empty());
}

TEST_F(ObjectTest, AnimatorsAreAttachedToTheirOwnList)
{
	vessaui::Object parent("parent");
	support::TestAnimator animator("mover");
	parent.addChild(&animator);
	// Animators and objects share addChild and removeChild but are kept in separate lists, so
	// walking getChildObjects never meets an animator.
	EXPECT_EQ(parent.getChildAnimators().size(), 1);
	EXPECT_TRUE(parent.getChildObjects().empty());
	EXPECT_EQ(animator.getParent(), &parent);
	parent.removeChild(&animator);
	EXPECT_TRUE(parent.getChildAnimators().empty());
}

TEST_F(ObjectTest, CloneTreeCopiesTheSubtreeUnattached)
{
	vessaui::Object root("root");
	vessaui::Object child("child");
	vessaui::Object grandchild("grandchild");
	support::TestAnimator animator("anim");
	support::TestAnimator* dynamic = new support::TestAnimator("dynamic");
	root.setRect(mrect(1, 2, 3, 4));
	root.setColor(vessa::Color(1, 2, 3, 4));
	root.setHitTest(vessaui::Object::HitTest::Disabled);
	root._addDynamicAnimator(dynamic);
	child.setZOrder(2);
	root.addChild(&child);
	child.addChild(&grandchild);
	child.addChild(&animator);
	// The unique_ptr owns just the top of the copied tree; its descendants are deleted by hand
	// further down.
	std::unique_ptr<vessaui::Object> copy(root.cloneTree());
	EXPECT_EQ(copy->getParent(), nullptr);
	EXPECT_EQ(copy->getDataset(), nullptr);
	EXPECT_EQ(copy->getProperty("rect"), root.getProperty("rect"));
	EXPECT_EQ(copy->getColor(), root.getColor());
	EXPECT_EQ(copy->getHitTest(), vessaui::Object::HitTest::Disabled);
	ASSERT_EQ(copy->getDynamicAnimators().size(), 1);
	// Dynamic animators are duplicated rather than shared, and the duplicate points to the new
	// object as its parent.
	EXPECT_NE(copy->getDynamicAnimators()[0], dynamic);
	EXPECT_EQ(copy->getDynamicAnimators()[0]->getParent(), copy.get());
	ASSERT_EQ(copy->getChildObjects().size(), 1);
	vessaui::Object* childCopy = copy->getChildObjects()[0];
	EXPECT_NE(childCopy, &child);
	EXPECT_EQ(childCopy->getName(), "child");
	EXPECT_EQ(childCopy->getZOrder(), 2);
	ASSERT_EQ(childCopy->getChildObjects().size(), 1);
	EXPECT_EQ(childCopy->getChildObjects()[0]->getName(), "grandchild");
	ASSERT_EQ(childCopy->getChildAnimators().size(), 1);
	EXPECT_EQ(childCopy->getChildAnimators()[0]->getName(), "anim");
	// The copies are the caller's to delete, children included.
	for (vessaui::BaseObject* descendant : copy->getDescendants())
	{
		// getDescendants is called once, before the first delete, so the loop does not start a
		// fresh walk through links of deleted objects. The top object is left to the unique_ptr.
		delete descendant;
	}
	root.removeChildren(true);
}

TEST_F(ObjectTest, RegisteredChildrenFollowTheirParentsDataset)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object* root = new vessaui::Object("root");
	dataset.registerObjects(root, true);
	vessaui::Object* child = new vessaui::Object("child");
	vessaui::Object* grandchild = new vessaui::Object("grandchild");
	child->addChild(grandchild);
	// Registering links the child and enters its whole subtree in the dataset, so the grandchild
	// can be found by name as well.
	root->registerChild(child);
	EXPECT_EQ(dataset.getObject("grandchild"), grandchild);
	EXPECT_EQ(child->getParent(), root);
	root->unregisterChild(child);
	EXPECT_FALSE(dataset.hasObject("child"));
	EXPECT_FALSE(dataset.hasObject("grandchild"));
	EXPECT_EQ(child->getParent(), nullptr);
	// Unregistering cuts the link to root but keeps the one between child and grandchild. Both are
	// out of the dataset now, so the test unlinks and deletes them itself.
	child->removeChildren();
	delete grandchild;
	delete child;
}

TEST_F(ObjectTest, DestroyChildrenDeletesThroughTheDataset)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object* root = new vessaui::Object("root");
	bool deleted = false;
	support::TestAnimator* animator = new support::TestAnimator("anim");
	// The animator reports its destruction through this flag, because the pointer itself cannot be
	// examined once it has been deleted.
	animator->deleted = &deleted;
	root->addChild(new vessaui::Object("a"));
	root->addChild(new vessaui::Object("b"));
	root->addChild(animator);
	dataset.registerObjects(root, true);
	root->destroyChildren();
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(root->getChildren().empty());
	// Root alone is left: the children were taken out of the dataset as well as deleted, so it
	// keeps no pointers to them.
	EXPECT_EQ(dataset.getObjects().size(), 1u);
}

TEST_F(ObjectTest, DestroyChildrenWithoutADatasetFollowsTheNameSwitch)
{
	vessaui::Object root("root");
	vessaui::Object child("child");
	root.addChild(&child);
	EXPECT_NE(thrownMessage<vessaui::_ObjectNotExistsException>([&] { root.destroyChildren(); }), "no exception");
	// The fourth switch turns the exception for missing names off, and destroyChildren then does
	// nothing. That matters here, since child is on the stack and must not be deleted.
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	root.destroyChildren();
	EXPECT_EQ(child.getParent(), &root) << "nothing is destroyed";
	root.removeChildren();
}

TEST_F(ObjectTest, DestroyingTheFocusedObjectGivesTheFocusUp)
{
	vessaui::Dataset dataset("menu");
	vessaui::Object* object = new vessaui::Object("edit");
	dataset.registerObjects(object);
	object->setFocused(true);
	EXPECT_TRUE(object->isFocused());
	dataset.destroyObjects(object);
	// The object is gone by now, so the question goes to the dataset, which must not keep a
	// pointer to it as the focused object.
	EXPECT_EQ(dataset.getFocusedObject(), nullptr);
}
