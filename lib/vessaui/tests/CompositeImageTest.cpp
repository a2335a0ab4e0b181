/*
 * Draws a composite image and checks where its parts land, how its clip rectangle cuts them, and
 * which entries it passes over. The fixture makes one textured part and a composite that refers to
 * it; a test draws the composite and compares the quads recorded by the base fixture. The recorded
 * draws add up during a test, so each check uses a running total or a count taken just before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/ImageFixture.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Image.h"

using support::Quad;
using vessa::Color;

namespace
{
	// A 100 x 50 composite whose one part, a 32 x 32 image, fills its right half.
	class CompositeImageTest : public support::ImageTest
	{
	protected:
		vessaui::Image* part = nullptr;
		vessaui::CompositeImage* composite = nullptr;

		void SetUp() override
		{
			support::ImageTest::SetUp();
			this->part = new vessaui::Image(this->texture(32, 32), "part", mrect(0, 0, 32, 32));
			this->composite = new vessaui::CompositeImage("composite", mvec2(100, 50));
			this->composite->addImageRef(this->part, mrect(50, 0, 50, 50));
		}
		void TearDown() override
		{
			// The composite goes before the part it points to, and both go before the base fixture
			// that supplied the texture.
			delete this->composite;
			delete this->part;
			support::ImageTest::TearDown();
		}
	};
} // namespace

TEST_F(CompositeImageTest, EachPartIsDrawnIntoItsScaledPlace)
{
	// The scale is 200 / 100 = 2 across and 100 / 50 = 2 down, so the part at 50..100 lands at
	// 100..200.
	this->composite->draw(mrect(0, 0, 200, 100), Color::White);
	ASSERT_EQ(this->draws().size(), 1u);
	support::expectQuads(this->lastQuads(), {Quad{100, 0, 200, 100, 0, 0, 1, 1}});
	this->composite->draw(mrect(0, 0, 200, 100), Color(255, 255, 255, 0));
	EXPECT_EQ(this->draws().size(), 1u) << "a transparent colour draws nothing";
}

TEST_F(CompositeImageTest, TheCompositeClipCutsEachPartAndGivesItsClipBack)
{
	this->part->setClipRect(mrect(1, 2, 3, 4));
	// A clip 75 wide leaves 25 of the part's 50 units, hence half the quad and u up to 0.5.
	this->composite->setClipRect(mrect(0, 0, 75, 50));
	this->composite->draw(mrect(0, 0, 200, 100), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{100, 0, 150, 100, 0, 0, 0.5f, 1}});
	EXPECT_EQ(this->part->getClipRect(), mrect(1, 2, 3, 4)) << "restored";

	EXPECT_TRUE(this->composite->setProperty("restore_clip_rects", "0"));
	this->composite->draw(mrect(0, 0, 200, 100), Color::White);
	EXPECT_EQ(this->part->getClipRect(), mrect(0, 0, 16, 32)) << "left half of the part, in its own units";

	// This clip ends at 40, left of the part's start at 50.
	this->composite->setClipRect(mrect(0, 0, 40, 50));
	size_t before = this->draws().size();
	this->composite->draw(mrect(0, 0, 200, 100), Color::White);
	EXPECT_EQ(this->draws().size(), before) << "a part outside the clip is not drawn";
}

TEST_F(CompositeImageTest, AnEntryWithoutAnImageIsSkipped)
{
	this->composite->clearImageRefs();
	this->composite->addImageRef(nullptr, mrect(0, 0, 50, 50));
	this->composite->addImageRef(this->part, mrect(50, 0, 50, 50));
	// The clip covers the whole composite, so the clipping code meets the null entry without
	// cutting the other one.
	this->composite->setClipRect(mrect(0, 0, 100, 50));
	this->composite->draw(mrect(0, 0, 100, 50), Color::White);
	ASSERT_EQ(this->draws().size(), 1u);
	support::expectQuads(this->lastQuads(), {Quad{50, 0, 100, 50, 0, 0, 1, 1}});
	EXPECT_EQ(this->composite->getImageRefs().size(), 2);
	this->composite->draw(darray<vessa::TexturedVertex>{{0, 0, 0, 0, 0}}, Color::White);
	EXPECT_EQ(this->uiLinesWith("CompositeImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!").size(), 1u);
	this->composite->setSrcSize(mvec2(0, 50));
	size_t before = this->draws().size();
	this->composite->draw(mrect(0, 0, 100, 50), Color::White);
	EXPECT_EQ(this->draws().size(), before) << "a composite without size places nothing";
	EXPECT_TRUE(this->composite->setProperty("w", "120"));
	EXPECT_EQ(this->composite->getSrcSize(), mvec2(120, 50));
	EXPECT_EQ(this->composite->getPropertyDescriptions()[0].getName(), "restore_clip_rects");
}
