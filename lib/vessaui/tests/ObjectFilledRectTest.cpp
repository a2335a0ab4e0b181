/*
 * Checks the filled and the outlined rectangle side by side, since both derive their final alpha
 * in the same way and differ only in the kind of draw call. The recorder supplies the colour,
 * rectangle and matrix that reached the renderer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/DrawRecorder.h"
#include "support/UiFixture.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/ObjectRect.h"

namespace
{
	class ObjectFilledRectTest : public support::UiTest
	{
	protected:
		support::DrawRecorder* recorder = nullptr;

		void SetUp() override
		{
			support::UiTest::SetUp();
			this->render->setViewport(mrect(0, 0, 800, 600));
			this->render->setOrthoProjection(mrect(0, 0, 800, 600));
			this->recorder = support::DrawRecorder::install();
		}
	};
} // namespace

// The own alpha is 200. A parent of alpha 128 scales it to 200 * 128 / 255, which is stored as
// 100, and being disabled halves it to 100 as well. A result of 0 means that no call is made at
// all.
TEST_F(ObjectFilledRectTest, FillsAndOutlinesInTheDerivedColour)
{
	struct Case
	{
		const char* what;
		unsigned char parentAlpha;
		bool inheritAlpha;
		bool enabled;
		bool useDisabledAlpha;
		int calls;
		unsigned char alpha;
	};
	const Case cases[] = {
	    {"plain", 255, true, true, true, 1, 200},
	    {"half-transparent parent", 128, true, true, true, 1, 100},
	    {"parent ignored", 128, false, true, true, 1, 200},
	    {"disabled", 255, true, false, true, 1, 100},
	    {"disabled without halving", 255, true, false, false, 1, 200},
	    {"parent of alpha 0", 0, true, true, true, 0, 0},
	};
	for (bool filled : {true, false})
	{
		for (const Case& c : cases)
		{
			this->recorder->calls.clear();
			vessaui::Object parent("parent");
			// Both branches are cast to the base class because the conditional operator needs one
			// common type.
			std::unique_ptr<vessaui::Object> shape(filled ? (vessaui::Object*)new vessaui::FilledRect("shape")
			                                              : (vessaui::Object*)new vessaui::Rect("shape"));
			parent.setAlpha(c.parentAlpha);
			shape->setRect(mrect(10, 10, 100, 50));
			shape->setColor(vessa::Color(1, 2, 3, 200));
			shape->setInheritAlpha(c.inheritAlpha);
			shape->setEnabled(c.enabled);
			shape->setUseDisabledAlpha(c.useDisabledAlpha);
			parent.addChild(shape.get());
			// The shape is drawn directly and not through its parent, so it has to look up the
			// parent's alpha by itself.
			shape->draw();
			ASSERT_EQ((int)this->recorder->calls.size(), c.calls) << c.what;
			if (c.calls > 0)
			{
				EXPECT_EQ(this->recorder->calls[0].filled, filled) << c.what;
				EXPECT_EQ(this->recorder->calls[0].color, vessa::Color(1, 2, 3, c.alpha)) << c.what;
				EXPECT_EQ(this->recorder->calls[0].blendMode, "Alpha");
				EXPECT_EQ(this->recorder->calls[0].colorMode, "Multiply");
			}
			// The shape is destroyed before the parent at the end of the pass, so it is detached
			// first.
			parent.removeChildren();
		}
	}
}

TEST_F(ObjectFilledRectTest, ATurnedFillCoversItsOwnRectangleAboutItsPivot)
{
	vessaui::FilledRect shape("shape");
	shape.setRect(mrect(0, 0, 100, 50));
	shape.setPivot(50, 25);
	shape.setAngle(45);
	shape.draw();
	ASSERT_EQ(this->recorder->calls.size(), 1u);
	const mrect& rect = this->recorder->calls[0].rect;
	EXPECT_EQ(rect.x, -50.0f);
	EXPECT_EQ(rect.y, -25.0f);
	EXPECT_EQ(rect.w, 100.0f);
	EXPECT_EQ(rect.h, 50.0f);
	// The rotation appears only in the matrix. The recorded rectangle stays unturned and begins at
	// minus the pivot.
	mivra::Matrix4 expected;
	expected.translate(50, 25, 0);
	expected.rotate(45, 0, 0, -1);
	EXPECT_EQ(this->recorder->calls[0].modelview, expected);
}

TEST_F(ObjectFilledRectTest, ClassNamesAndCopies)
{
	vessaui::FilledRect fill("fill");
	vessaui::Rect outline("outline");
	fill.setColor(vessa::Color(9, 8, 7, 6));
	std::unique_ptr<vessaui::Object> copy(fill.clone());
	EXPECT_EQ(copy->getClassName(), "FilledRect");
	EXPECT_EQ(copy->getColor(), vessa::Color(9, 8, 7, 6));
	// The temporary owner deletes the clone once the comparison is done.
	EXPECT_EQ(std::unique_ptr<vessaui::Object>(outline.clone())->getClassName(), "Rect");
	// The colour set above belongs to the fill. The debug colour is separate and keeps its
	// default.
	EXPECT_EQ(fill.getDebugColor(), vessa::Color(0, 0, 0, 32));
}
