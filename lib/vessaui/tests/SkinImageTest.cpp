/*
 * Checks how a skin image cuts its picture into a grid of up to nine parts and places them on a
 * rectangle. Each drawing test sets a skin rectangle, draws through the fixture's helper and
 * compares the resulting quads, which come row by row from the top left. A quad lists its drawing
 * corners x0, y0, x1, y1 and then its texture corners as fractions of the 30 x 30 picture. Other
 * tests follow the store of built quad lists through its build counter and check the properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ImageFixture.h"
#include "vessaui/SkinImage.h"

using support::Quad;
using vessa::Color;

namespace
{
	const float third = 1.0f / 3.0f;

	// A 30 x 30 picture whose centre 10 x 10 stretches.
	class SkinImageTest : public support::ImageTest
	{
	protected:
		vessaui::SkinImage* skin = nullptr;

		void SetUp() override
		{
			// The base fixture supplies the texture, so it is set up before the skin image and
			// taken down after it.
			support::ImageTest::SetUp();
			this->skin = new vessaui::SkinImage(this->texture(30, 30), "skin", mrect(0, 0, 30, 30));
			// Leaves a border of 10 on every side, because the picture is 30 wide and high: 30 -
			// 10 - 10 = 10.
			this->skin->setSkinRect(mrect(10, 10, 10, 10));
		}
		void TearDown() override
		{
			delete this->skin;
			support::ImageTest::TearDown();
		}

		std::vector<Quad> drawn(const mrect& rect)
		{
			// The count taken before the draw tells an image that drew nothing from one that did.
			// Without it an empty draw would return the quads of the draw before.
			size_t before = this->draws().size();
			this->skin->draw(rect, Color::White);
			return (this->draws().size() > before ? this->lastQuads() : std::vector<Quad>());
		}
	};
} // namespace

TEST_F(SkinImageTest, NinePatchKeepsTheCornersAndStretchesEdgesAndCentre)
{
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 100, 50));
	// Nine quads of two triangles, six vertices each.
	EXPECT_EQ(this->draws().back().vertices.size(), 54u);
	support::expectQuads(quads, {
	                                Quad{0, 0, 10, 10, 0, 0, third, third},
	                                Quad{10, 0, 90, 10, third, 0, 2 * third, third},
	                                Quad{90, 0, 100, 10, 2 * third, 0, 1, third},
	                                Quad{0, 10, 10, 40, 0, third, third, 2 * third},
	                                Quad{10, 10, 90, 40, third, third, 2 * third, 2 * third},
	                                Quad{90, 10, 100, 40, 2 * third, third, 1, 2 * third},
	                                Quad{0, 40, 10, 50, 0, 2 * third, third, 1},
	                                Quad{10, 40, 90, 50, third, 2 * third, 2 * third, 1},
	                                Quad{90, 40, 100, 50, 2 * third, 2 * third, 1, 1},
	                            });
}

TEST_F(SkinImageTest, ARectangleNarrowerThanTheBordersCutsThemOnTheirInnerSide)
{
	// The side borders want 10 + 10 = 20 but get 14, so each shrinks to 7. The left one keeps
	// texels 0 to 7 and the right one 23 to 30, their outer sides, and the centre column has no
	// width left and is not drawn.
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 14, 50));
	const float seven = 7.0f / 30.0f;
	const float twentyThree = 23.0f / 30.0f;
	support::expectQuads(quads, {
	                                Quad{0, 0, 7, 10, 0, 0, seven, third},
	                                Quad{7, 0, 14, 10, twentyThree, 0, 1, third},
	                                Quad{0, 10, 7, 40, 0, third, seven, 2 * third},
	                                Quad{7, 10, 14, 40, twentyThree, third, 1, 2 * third},
	                                Quad{0, 40, 7, 50, 0, 2 * third, seven, 1},
	                                Quad{7, 40, 14, 50, twentyThree, 2 * third, 1, 1},
	                            });
}

TEST_F(SkinImageTest, ASkinWithoutSideBordersDrawsOnlyTheMiddleColumn)
{
	// The skin rectangle spans the full width, which makes both side borders 0 wide. Three quads
	// remain, one for each row.
	this->skin->setSkinRect(mrect(0, 10, 30, 10));
	support::expectQuads(this->drawn(mrect(0, 0, 100, 50)), {
	                                                            Quad{0, 0, 100, 10, 0, 0, 1, third},
	                                                            Quad{0, 10, 100, 40, 0, third, 1, 2 * third},
	                                                            Quad{0, 40, 100, 50, 0, 2 * third, 1, 1},
	                                                        });
}

TEST_F(SkinImageTest, AnIndentBeyondTheBorderIsLimitedWithAWarning)
{
	// An indent of -15 would turn the border of 10 into -5, so the border is held at 0. The
	// warning names the image, the indent, the skin rectangle and the rectangle that results.
	this->skin->setBorderIndent(mvec2(-15, 0));
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 100, 50));
	EXPECT_EQ(this->uiLinesWith("WARNING: Image 'skin' uses a border_indent (-15,0) that is bigger than the actual border defined by "
	                            "skin_rect (10,10,10,10) resulting in (0,10,30,10)!")
	              .size(),
	          1u);
	// The side borders are gone; the centre still shows the skin rectangle's texels.
	support::expectQuads(quads, {
	                                Quad{0, 0, 100, 10, third, 0, 2 * third, third},
	                                Quad{0, 10, 100, 40, third, third, 2 * third, 2 * third},
	                                Quad{0, 40, 100, 50, third, 2 * third, 2 * third, 1},
	                            });
}

TEST_F(SkinImageTest, TiledBordersRepeatTheSkinPartInTilesCloseToItsSize)
{
	this->skin->setTiledBorders(true);
	struct Case
	{
		float centreWidth;
		int tiles;
		float tileWidth;
	};
	// The tile count is the centre width divided by the skin part's 10, rounded, and at least 1. A
	// width of 25 gives 2.5 and so 3 tiles of 8.33, 21 gives 2 tiles of 10.5, and 5 gives a single
	// tile of 5.
	const Case cases[] = {{25, 3, 25.0f / 3.0f}, {21, 2, 10.5f}, {5, 1, 5}};
	for (const Case& c : cases)
	{
		// A centre height of exactly one skin height: one row.
		std::vector<Quad> quads = this->drawn(mrect(0, 0, 20 + c.centreWidth, 30));
		// Three rows with two border quads each make 6, and each row has its own run of tiles.
		ASSERT_EQ(quads.size(), (size_t)(6 + 3 * c.tiles)) << c.centreWidth;
		// Top row: the corner, the edge tiles, the corner.
		float x = 10;
		for (int i = 0; i < c.tiles; ++i)
		{
			const Quad& q = quads[1 + i];
			// This comparison is exact on purpose: a tile that started even slightly off the end
			// of the one before would leave a seam or an overlap.
			EXPECT_EQ(q.x0, x) << "tile " << i << " starts where the previous one ended";
			EXPECT_NEAR(q.x1 - q.x0, c.tileWidth, 0.0005f) << c.centreWidth;
			EXPECT_NEAR(q.u0, third, 0.0001f);
			EXPECT_NEAR(q.u1, 2 * third, 0.0001f) << "each tile shows the whole skin part";
			x = q.x1;
		}
		EXPECT_NEAR(x, 10 + c.centreWidth, 0.001f);
		EXPECT_EQ(quads[1 + c.tiles].x0, x) << "the right corner";
	}
}

TEST_F(SkinImageTest, SkinPartsWithoutSizeStretchAndStayFinite)
{
	struct Case
	{
		mrect skinRect;
		bool tiled;
	};
	// Sizes of 0 would lead to a division by zero when the tiles are counted. With 0.0001 the
	// borders are 10 and about 20, and the centre width of 70 would ask for some 700000 tiles if
	// the count had no limit.
	const Case cases[] = {
	    {mrect(10, 10, 0, 0), true},
	    {mrect(10, 10, 0, 10), true},
	    {mrect(10, 10, 0, 0), false},
	    {mrect(10, 10, 0.0001f, 0.0001f), true},
	};
	for (const Case& c : cases)
	{
		this->skin->setSkinRect(c.skinRect);
		this->skin->setTiledBorders(c.tiled);
		std::vector<Quad> quads = this->drawn(mrect(0, 0, 100, 50));
		ASSERT_FALSE(quads.empty());
		// The bound is a grid of at most 101 by 51 tiles with its edges and four corners, taken
		// from the 100 x 50 rectangle.
		EXPECT_LE(quads.size(), (size_t)(4 + 2 * 101 + 2 * 51 + 101 * 51)) << "at most one tile per drawing unit";
		for (const Quad& q : quads)
		{
			EXPECT_TRUE(std::isfinite(q.x0) && std::isfinite(q.x1) && std::isfinite(q.u0) && std::isfinite(q.u1)) << q;
			EXPECT_GE(q.x1, q.x0);
			EXPECT_LE(q.x1, 100.0f);
		}
	}
	vessaui::SkinImage empty(this->texture(4, 4), "empty", mrect(0, 0, 0, 0));
	size_t before = this->draws().size();
	empty.draw(mrect(0, 0, 10, 10), Color::White);
	EXPECT_EQ(this->draws().size(), before) << "a source without size has nothing to place";
}

// Quad lists are stored per drawing rectangle. A list is built when its rectangle is new or when
// the skin or clip has really changed, and the counter goes up by one for each build.
TEST_F(SkinImageTest, StoredListsAreReusedUntilSomethingChanges)
{
	mrect first(0, 0, 100, 50);
	mrect second(10, 10, 60, 60);
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 1);
	std::vector<Quad> again = this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 1) << "the same rectangle again";
	// A reused list must still draw all nine quads, not merely leave the counter alone.
	EXPECT_EQ(again.size(), 9u);
	this->drawn(second);
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 2) << "both rectangles are kept";
	EXPECT_TRUE(this->skin->setProperty("skin_x", "10"));
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 2) << "writing the same value changes nothing";
	// A different value makes the stored list for the first rectangle outdated, so the next draw
	// of it builds again.
	EXPECT_TRUE(this->skin->setProperty("skin_x", "11"));
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 3);
	this->skin->setClipRect(mrect(0, 0, 15, 30));
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 4) << "a new clip";
	EXPECT_TRUE(this->skin->setProperty("clip_x", "0"));
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 4) << "writing the clip's own value changes nothing";
	// The widths 40 to 70 are new to the store, so each draw builds: 4 + 31 = 35. Together with
	// the first rectangle that is 32 since the clip changed, and the first one is no longer found
	// afterwards.
	for (int i = 0; i < 31; ++i)
	{
		this->drawn(mrect(0, 0, 40 + (float)i, 40));
	}
	EXPECT_EQ(this->skin->_getBuildCount(), 35);
	this->drawn(first);
	EXPECT_EQ(this->skin->_getBuildCount(), 36) << "the store was emptied when it was full";
}

TEST_F(SkinImageTest, AClipRemovesTheQuadsOutsideItAndCutsTheOnesItCrosses)
{
	// The left half of the picture: x below 50 of the 100-wide rectangle.
	this->skin->setClipRect(mrect(0, 0, 15, 30));
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 100, 50));
	support::expectQuads(quads, {
	                                Quad{0, 0, 10, 10, 0, 0, third, third},
	                                Quad{10, 0, 50, 10, third, 0, 0.5f, third},
	                                Quad{0, 10, 10, 40, 0, third, third, 2 * third},
	                                Quad{10, 10, 50, 40, third, third, 0.5f, 2 * third},
	                                Quad{0, 40, 10, 50, 0, 2 * third, third, 1},
	                                Quad{10, 40, 50, 50, third, 2 * third, 0.5f, 1},
	                            });
	EXPECT_EQ(this->skin->getClipRect(), mrect(0, 0, 15, 30)) << "the clip is kept";
}

TEST_F(SkinImageTest, DrawingOntoVerticesIsRefusedAndPropertiesRoundTrip)
{
	this->skin->draw(darray<vessa::TexturedVertex>{{0, 0, 0, 0, 0}}, Color::White);
	EXPECT_TRUE(this->draws().empty());
	EXPECT_EQ(this->uiLinesWith("SkinImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!").size(), 1u);
	// A size property changes width and height and keeps the position at 10, 10.
	EXPECT_TRUE(this->skin->setProperty("skin_size", "4,5"));
	EXPECT_EQ(this->skin->getProperty("skin_rect"), "10.000000,10.000000,4.000000,5.000000");
	EXPECT_TRUE(this->skin->setProperty("border_indent_y", "2"));
	EXPECT_EQ(this->skin->getProperty("border_indent"), "0.000000,2.000000");
	EXPECT_TRUE(this->skin->setProperty("tiled_borders", "1"));
	EXPECT_TRUE(this->skin->isTiledBorders());
	EXPECT_EQ(this->skin->getPropertyDescriptions()[0].getName(), "skin_rect");
	// The skin's own properties fill the indices 0 to 10 ahead of the inherited ones, so a
	// property added to them moves this index.
	EXPECT_EQ(this->skin->getPropertyDescriptions()[11].getName(), "color") << "then the image's own list";
	vessaui::SkinImage* copy = this->skin->clone();
	EXPECT_EQ(copy->getSkinRect(), this->skin->getSkinRect());
	delete copy;
}
