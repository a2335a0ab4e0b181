/*
 * Draws small object trees and inspects the calls that a recorder captured, each with the
 * matrices, viewport, projection and colour in force at that moment. SetUp() fixes the render
 * state so that expected pixels and units can be worked out by hand. The tests cover clipping,
 * skipped subtrees, drawing order and the debug overlay. Where a clip changes the viewport or
 * projection, they also check that the old values are back after draw().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/DrawRecorder.h"
#include "support/UiFixture.h"
#include "vessa/Matrix4.h"
#include "vessa/RenderSystem.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/vessaui.h"

namespace
{
	// The recording back-end with an 800 x 600 viewport showing a logical 1600 x 1200 space, so that
	// one logical unit is half a pixel.
	class ObjectDrawTest : public support::UiTest
	{
	protected:
		support::DrawRecorder* recorder = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			this->render->setViewport(mrect(0, 0, 800, 600));
			this->render->setOrthoProjection(mrect(0, 0, 1600, 1200));
			this->render->setModelviewMatrix(mivra::Matrix4());
			this->recorder = support::DrawRecorder::install();
		}
		void TearDown() override
		{
			// The debug switch is global and the overlay tests leave it on, possibly by way of a
			// failed ASSERT. Turning it off here covers every way out of a test.
			vessaui::setDebugEnabled(false);
			support::UiTest::TearDown();
		}
	};

	::testing::AssertionResult sameMatrix(const mivra::Matrix4& actual, const mivra::Matrix4& expected)
	{
		for (int i = 0; i < 16; ++i)
		{
			if (std::fabs(actual[i] - expected[i]) > 0.0001f)
			{
				return ::testing::AssertionFailure() << "element " << i << ": " << actual[i] << " instead of " << expected[i];
			}
		}
		return ::testing::AssertionSuccess();
	}

	::testing::AssertionResult sameRect(const mrect& actual, const mrect& expected)
	{
		if (std::fabs(actual.x - expected.x) > 0.001f || std::fabs(actual.y - expected.y) > 0.001f ||
		    std::fabs(actual.w - expected.w) > 0.001f || std::fabs(actual.h - expected.h) > 0.001f)
		{
			return ::testing::AssertionFailure()
			       << "(" << actual.x << ", " << actual.y << ", " << actual.w << ", " << actual.h << ") instead of (" << expected.x << ", "
			       << expected.y << ", " << expected.w << ", " << expected.h << ")";
		}
		return ::testing::AssertionSuccess();
	}
} // namespace

// The clip belongs to the child but cuts to the parent's rectangle, and it does not turn with the
// child's 30 degrees.
TEST_F(ObjectDrawTest, ARotatedClippedFillDrawsUnderTheParentsClipAndRestoresTheState)
{
	vessaui::Object parent("parent");
	vessaui::FilledRect child("child");
	parent.setRect(mrect(100, 50, 200, 100));
	parent.setPivot(0, 0);
	child.setRect(mrect(150, 50, 100, 100));
	child.setPivot(50, 50);
	child.setAngle(30);
	child.setColor(vessa::Color(200, 100, 50, 255));
	child.setClip(true);
	parent.addChild(&child);
	mivra::Matrix4 projectionBefore = this->render->getProjectionMatrix();

	parent.draw();

	ASSERT_EQ(this->recorder->calls.size(), 1u);
	const support::DrawRecorder::Call& call = this->recorder->calls[0];
	EXPECT_TRUE(call.filled);
	EXPECT_TRUE(sameRect(call.rect, mrect(-50, -50, 100, 100))) << "the own rectangle in the pivot frame";
	EXPECT_EQ(call.color, vessa::Color(200, 100, 50, 255));
	mivra::Matrix4 expected;
	expected.translate(100, 50, 0);
	// An object's origin is its pivot point, so the shift is the corner of the rectangle plus the
	// pivot: 150 + 50 = 200 and 50 + 50 = 100. The parent adds only its own corner, since its
	// pivot is (0, 0).
	expected.translate(200, 100, 0);
	expected.rotate(30, 0, 0, -1);
	EXPECT_TRUE(sameMatrix(call.modelview, expected));
	// Two logical units make one pixel, so the parent's (100, 50, 200, 100) becomes (50, 25, 100,
	// 50).
	EXPECT_TRUE(sameRect(call.viewport, mrect(50, 25, 100, 50))) << "the parent's rectangle in pixels";
	// The projection shrinks together with the viewport, which keeps the scale at half a pixel per
	// unit. Its x and y are the parent's corner with the sign reversed.
	EXPECT_TRUE(sameRect(call.ortho, mrect(-100, -50, 200, 100))) << "the parent's rectangle in logical units";
	EXPECT_EQ(call.blendMode, "Alpha");
	EXPECT_EQ(call.colorMode, "Multiply");
	EXPECT_EQ(call.colorModeFactor, 1.0f);

	// The back-end received the clip's viewport before the fill.
	std::vector<std::string>& device = this->render->device;
	auto clipViewport = std::find(device.begin(), device.end(), "viewport(50,25,100,50)");
	ASSERT_NE(clipViewport, device.end());
	// The search starts at the viewport entry and not at the beginning of the log. That is what
	// proves the order of the two.
	EXPECT_NE(std::find(clipViewport, device.end(), "draw(TriangleStrip,P,4)"), device.end());

	EXPECT_TRUE(sameMatrix(this->render->getModelviewMatrix(), mivra::Matrix4()));
	EXPECT_TRUE(sameMatrix(this->render->getProjectionMatrix(), projectionBefore));
	EXPECT_TRUE(sameRect(this->render->getViewport(), mrect(0, 0, 800, 600)));
	parent.removeChildren();
}

// The inner clip is cut by the panel, the panel's by the root and the result by the viewport. The
// root and the panel are plain objects that draw nothing themselves, so the single call comes from
// the inner rectangle.
TEST_F(ObjectDrawTest, ClipsNestAndAreCutByTheViewport)
{
	vessaui::Object root("root");
	vessaui::Object panel("panel");
	vessaui::FilledRect inner("inner");
	root.setRect(mrect(1400, 1000, 400, 400));
	root.setPivot(0, 0);
	panel.setRect(mrect(0, 0, 400, 400));
	panel.setPivot(0, 0);
	panel.setClip(true);
	inner.setRect(mrect(-50, -50, 100, 100));
	inner.setClip(true);
	root.addChild(&panel);
	panel.addChild(&inner);
	root.draw();
	ASSERT_EQ(this->recorder->calls.size(), 1u);
	// The root reaches past the viewport's right and bottom edges: only its visible part remains.
	EXPECT_TRUE(sameRect(this->recorder->calls[0].viewport, mrect(700, 500, 100, 100)));
	// The root covers the pixels from (700, 500) to (900, 700), of which 100 by 100 lie inside the
	// 800 x 600 viewport. That is 200 by 200 logical units.
	EXPECT_TRUE(sameRect(this->recorder->calls[0].ortho, mrect(-1400, -1000, 200, 200)));
	// The recursive form also detaches the inner rectangle from the panel, so no local object is
	// left in another's child list when they go out of scope.
	root.removeChildren(true);
}

// Only the child has a clip set. The grandchild has none of its own, so it can stay undrawn only
// if an empty clip ends the whole subtree.
TEST_F(ObjectDrawTest, NothingOfAClippedSubtreeIsDrawnOutsideTheViewportOrWithoutAProjection)
{
	struct Case
	{
		const char* what;
		mrect parentRect;
		bool zeroProjection;
	};
	const Case cases[] = {
	    {"parent outside the viewport", mrect(2000, 2000, 100, 100), false},
	    {"parent of width 0", mrect(100, 100, 0, 100), false},
	    {"no orthographic projection", mrect(100, 100, 100, 100), true},
	};
	for (const Case& c : cases)
	{
		this->recorder->calls.clear();
		// Restores the projection for each row, because a row may replace it with the zero matrix.
		this->render->setOrthoProjection(mrect(0, 0, 1600, 1200));
		if (c.zeroProjection)
		{
			mivra::Matrix4 zero;
			zero.setZero();
			this->render->setProjectionMatrix(zero);
		}
		mivra::Matrix4 projection = this->render->getProjectionMatrix();
		vessaui::FilledRect parent("parent");
		vessaui::FilledRect child("child");
		vessaui::FilledRect grandchild("grandchild");
		parent.setRect(c.parentRect);
		parent.setPivot(0, 0);
		child.setRect(mrect(0, 0, 50, 50));
		child.setClip(true);
		grandchild.setRect(mrect(0, 0, 10, 10));
		parent.addChild(&child);
		child.addChild(&grandchild);
		parent.draw();
		EXPECT_LE(this->recorder->calls.size(), 1u) << c.what << ": only the parent itself may draw";
		for (const support::DrawRecorder::Call& call : this->recorder->calls)
		{
			// The three rectangles differ in size, so the recorded size identifies the object that
			// drew. A child of 50 by 50 or a grandchild of 10 by 10 would fail here.
			EXPECT_TRUE(sameRect(call.rect, mrect(0, 0, c.parentRect.w, c.parentRect.h))) << c.what;
		}
		// The early way out must leave the render state untouched too, including a projection that
		// was all zeros.
		EXPECT_TRUE(sameMatrix(this->render->getProjectionMatrix(), projection)) << c.what;
		EXPECT_TRUE(sameRect(this->render->getViewport(), mrect(0, 0, 800, 600))) << c.what;
		parent.removeChildren(true);
	}
}

// The change is made to the parent while the child stays visible and opaque. An empty recording
// therefore shows that the subtree was skipped and not just the parent. A scale of 0.00001 already
// counts as flat.
TEST_F(ObjectDrawTest, HiddenTransparentOrFlattenedObjectsDrawNothingBelowThem)
{
	struct Case
	{
		const char* what;
		void (*change)(vessaui::Object& object);
	};
	const Case cases[] = {
	    {"invisible", [](vessaui::Object& object) { object.setVisible(false); }},
	    {"alpha 0", [](vessaui::Object& object) { object.setAlpha(0); }},
	    {"scale x 0", [](vessaui::Object& object) { object.setScale(0, 1); }},
	    {"scale y almost 0", [](vessaui::Object& object) { object.setScale(1, 0.00001f); }},
	};
	for (const Case& c : cases)
	{
		this->recorder->calls.clear();
		vessaui::FilledRect parent("parent");
		vessaui::FilledRect child("child");
		parent.setSize(10, 10);
		child.setSize(10, 10);
		parent.addChild(&child);
		c.change(parent);
		parent.draw();
		EXPECT_TRUE(this->recorder->calls.empty()) << c.what;
		parent.removeChildren();
	}
}

// The front rectangle is added first but has the higher z order, so drawing in the order of
// insertion would fail.
TEST_F(ObjectDrawTest, ChildrenDrawInZOrderFromTheParentsTopLeftCorner)
{
	vessaui::FilledRect parent("parent");
	vessaui::FilledRect front("front");
	vessaui::FilledRect back("back");
	parent.setRect(mrect(10, 20, 100, 100));
	parent.setPivot(50, 50);
	parent.setScale(2, 2);
	front.setRect(mrect(5, 5, 10, 10));
	front.setPivot(0, 0);
	front.setZOrder(1);
	back.setRect(mrect(0, 0, 10, 10));
	back.setPivot(0, 0);
	parent.addChild(&front);
	parent.addChild(&back);
	parent.draw();
	ASSERT_EQ(this->recorder->calls.size(), 3u);
	mivra::Matrix4 parentMatrix;
	// The position is the corner plus the pivot: 10 + 50 = 60 and 20 + 50 = 70.
	parentMatrix.translate(60, 70, 0);
	parentMatrix.scale(2, 2, 1);
	EXPECT_TRUE(sameMatrix(this->recorder->calls[0].modelview, parentMatrix));
	mivra::Matrix4 backMatrix = parentMatrix;
	// Children are placed from the parent's top left corner and not from its pivot, so drawing
	// first steps back by the pivot of (50, 50). The step comes after the scale and is therefore
	// doubled as well.
	backMatrix.translate(-50, -50, 0);
	EXPECT_TRUE(sameMatrix(this->recorder->calls[1].modelview, backMatrix)) << "back (z 0) first";
	mivra::Matrix4 frontMatrix = backMatrix;
	frontMatrix.translate(5, 5, 0);
	EXPECT_TRUE(sameMatrix(this->recorder->calls[2].modelview, frontMatrix));
	parent.removeChildren();
}

// The overlay has a fixed order: a faint fill, the outline in the colour of the mode, then a white
// and a green square centred on the pivot. The modes are held by reference, so each row refers to
// the library's own object.
TEST_F(ObjectDrawTest, DebugOverlayColoursFollowTheHitTestMode)
{
	struct Case
	{
		const vessaui::Object::HitTest& mode;
		vessa::Color outline;
	};
	const Case cases[] = {
	    {vessaui::Object::HitTest::Disabled, vessa::Color(0, 255, 255, 224)},
	    {vessaui::Object::HitTest::Enabled, vessa::Color(255, 255, 0, 224)},
	    {vessaui::Object::HitTest::DisabledRecursive, vessa::Color(255, 0, 0, 224)},
	};
	vessaui::setDebugEnabled(true);
	for (const Case& c : cases)
	{
		this->recorder->calls.clear();
		vessaui::Object object("o");
		object.setSize(100, 50);
		object.setPivot(0, 0);
		object.setHitTest(c.mode);
		object.draw();
		ASSERT_EQ(this->recorder->calls.size(), 4u) << c.mode.getName();
		const std::vector<support::DrawRecorder::Call>& calls = this->recorder->calls;
		EXPECT_TRUE(calls[0].filled);
		EXPECT_TRUE(sameRect(calls[0].rect, mrect(0, 0, 100, 50)));
		EXPECT_EQ(calls[0].color, vessa::Color(0, 0, 0, 32));
		EXPECT_FALSE(calls[1].filled);
		EXPECT_TRUE(sameRect(calls[1].rect, mrect(0, 0, 100, 50)));
		EXPECT_EQ(calls[1].color, c.outline) << c.mode.getName();
		EXPECT_TRUE(sameRect(calls[2].rect, mrect(-1, -1, 2, 2)));
		EXPECT_EQ(calls[2].color, vessa::Color(255, 255, 255, 255));
		EXPECT_TRUE(sameRect(calls[3].rect, mrect(-3, -3, 6, 6)));
		EXPECT_EQ(calls[3].color, vessa::Color(0, 255, 0, 255));
		EXPECT_EQ(calls[3].blendMode, "Alpha");
	}
}

// The rectangle starts at minus the pivot, (-50, -25), because the origin lies in the pivot. With
// a clear debug colour the fill is left out, which turns four calls into three.
TEST_F(ObjectDrawTest, DebugOverlaySitsInThePivotFrameAndSkipsAClearFill)
{
	vessaui::setDebugEnabled(true);
	vessaui::Object object("o");
	object.setSize(100, 50);
	object.setPivot(50, 25);
	object.setDebugColor(vessa::Color(0, 0, 0, 0));
	object.draw();
	ASSERT_EQ(this->recorder->calls.size(), 3u);
	EXPECT_FALSE(this->recorder->calls[0].filled);
	EXPECT_TRUE(sameRect(this->recorder->calls[0].rect, mrect(-50, -25, 100, 50)));
}
