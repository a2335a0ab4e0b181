/*
 * Checks the quads a tiled image produces for a rectangle: where tiles start under a scroll, how
 * edge tiles are cut, when a wrapping texture collapses into one quad, and when the vertex list is
 * rebuilt. The tests set tile size, tile count or scroll, draw the image, and read the recorded
 * draw back as quads. Tiles cut to nothing remain in that record, so tests about what can be seen
 * filter them out first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ImageFixture.h"
#include "vessaui/TileImage.h"

using support::Quad;
using vessa::Color;

namespace
{
	// A 32 x 32 tile cut from the top-left quarter of a 64 x 64 texture.
	class TileImageTest : public support::ImageTest
	{
	protected:
		vessaui::TileImage* tile = nullptr;

		void SetUp() override
		{
			support::ImageTest::SetUp();
			// The source covers half the texture on each axis, so a whole tile has texture
			// coordinates from 0 to 0.5.
			this->tile = new vessaui::TileImage(this->texture(64, 64), "tiles", mrect(0, 0, 32, 32));
		}
		void TearDown() override
		{
			// The image goes before the base fixture, which supplied its texture.
			delete this->tile;
			support::ImageTest::TearDown();
		}

		std::vector<Quad> drawn(const mrect& rect)
		{
			// The number of draws is compared because lastQuads() would return the quads of an
			// earlier draw if this one drew nothing.
			size_t before = this->draws().size();
			this->tile->draw(rect, Color::White);
			return (this->draws().size() > before ? this->lastQuads() : std::vector<Quad>());
		}
		// The quads of one row that cover some area.
		static std::vector<Quad> visible(const std::vector<Quad>& quads)
		{
			std::vector<Quad> result;
			for (const Quad& q : quads)
			{
				// Both sides must be positive, so a quad with no width or no height is dropped.
				if (q.x1 > q.x0 && q.y1 > q.y0)
				{
					result.push_back(q);
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(TileImageTest, ThreeAndAHalfTilesLeaveAnEmptyColumnAndRowAndCutTheLastTile)
{
	// 112 / 32 is 3.5, so three whole tiles and a half one are seen, plus a leading column of no
	// width: five columns. The height fits one tile, plus a leading row of no height: two rows,
	// ten quads.
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 112, 32));
	ASSERT_EQ(quads.size(), 10u) << "two rows of five columns";
	for (int j = 0; j < 5; ++j)
	{
		EXPECT_EQ(quads[j].y1 - quads[j].y0, 0.0f) << "the top row is cut to nothing";
	}
	EXPECT_EQ(quads[5].x1 - quads[5].x0, 0.0f) << "the left column is cut to nothing";
	// Quads run row by row. Skipping six passes the empty top row and the empty first quad of the
	// second row. The last tile is 16 wide, so its u ends at 16 / 64 = 0.25.
	support::expectQuads(std::vector<Quad>(quads.begin() + 6, quads.end()), {
	                                                                            Quad{0, 0, 32, 32, 0, 0, 0.5f, 0.5f},
	                                                                            Quad{32, 0, 64, 32, 0, 0, 0.5f, 0.5f},
	                                                                            Quad{64, 0, 96, 32, 0, 0, 0.5f, 0.5f},
	                                                                            Quad{96, 0, 112, 32, 0, 0, 0.25f, 0.5f},
	                                                                        });
}

TEST_F(TileImageTest, TheScrollShiftsThePatternModuloTheTileSize)
{
	struct Case
	{
		float scroll;
		std::vector<float> starts;
		float firstU;
	};
	// With scroll 10 the first tile shows its last 10 pixels, so u starts at (32 - 10) / 64 and
	// whole tiles follow at 10 and 42. With -10 it lacks its first 10 pixels and the next tile
	// starts at 22. 42 leaves 10 after division by 32, and -64 leaves 0.
	const Case cases[] = {
	    {0, {0, 32, 64}, 0},   {10, {0, 10, 42}, 22.0f / 64.0f}, {-10, {0, 22, 54}, 10.0f / 64.0f}, {42, {0, 10, 42}, 22.0f / 64.0f},
	    {-64, {0, 32, 64}, 0},
	};
	for (const Case& c : cases)
	{
		this->tile->setScroll(mvec2(c.scroll, 0));
		std::vector<Quad> quads = visible(this->drawn(mrect(0, 0, 96, 32)));
		// The cases list the first three starts; a shifted pattern has a fourth tile, cut at the
		// right edge.
		ASSERT_GE(quads.size(), c.starts.size()) << c.scroll;
		for (size_t i = 0; i < c.starts.size(); ++i)
		{
			EXPECT_FLOAT_EQ(quads[i].x0, c.starts[i]) << "scroll " << c.scroll << " tile " << i;
		}
		EXPECT_NEAR(quads[0].u0, c.firstU, 0.0001f) << "scroll " << c.scroll;
		EXPECT_FLOAT_EQ(quads.back().x1, 96.0f);
	}
}

TEST_F(TileImageTest, TileCountsDivideTheRectangle)
{
	EXPECT_TRUE(this->tile->setProperty("use_tile_count", "1"));
	// With the count switched on, the same property means tiles per axis instead of pixels: 200 /
	// 4 and 100 / 2 both give 50.
	EXPECT_TRUE(this->tile->setProperty("tile", "4,2"));
	std::vector<Quad> quads = visible(this->drawn(mrect(0, 0, 200, 100)));
	ASSERT_EQ(quads.size(), 8u);
	for (const Quad& q : quads)
	{
		EXPECT_FLOAT_EQ(q.x1 - q.x0, 50.0f);
		EXPECT_FLOAT_EQ(q.y1 - q.y0, 50.0f);
		EXPECT_FLOAT_EQ(q.u1 - q.u0, 0.5f) << "each tile shows the whole source";
	}
}

TEST_F(TileImageTest, AWrappedWholeTextureIsOneQuadWithCoordinatesBeyondOne)
{
	vessaui::Texture* texture = this->texture(32, 32, "whole");
	// One quad is possible because the source is the whole texture and the address mode repeats
	// it. The coordinates then count tiles: 96 / 32 = 3 and 64 / 32 = 2.
	texture->setAddressMode(vessa::Texture::AddressMode::Wrap);
	vessaui::TileImage wrapped(texture, "wrapped", mrect(0, 0, 32, 32));
	wrapped.draw(mrect(0, 0, 96, 64), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{0, 0, 96, 64, 0, 0, 3, 2}});
	// The scroll is subtracted in tile units: 16 / 32 moves u by -0.5, and -32 / 32 moves v by +1.
	wrapped.setScroll(mvec2(16, -32));
	wrapped.draw(mrect(0, 0, 96, 64), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{0, 0, 96, 64, -0.5f, 1, 2.5f, 3}});
	wrapped.setUseTileCount(true);
	wrapped.setTile(mvec2(2, 4));
	wrapped.setScroll(mvec2(0, 0));
	wrapped.draw(mrect(0, 0, 96, 64), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{0, 0, 96, 64, 0, 0, 2, 4}});
}

TEST_F(TileImageTest, TileSizesOfZeroOrLessDrawNothingAndTinyTilesStayBounded)
{
	struct Case
	{
		mvec2 tile;
		bool count;
	};
	// One bad axis is enough to draw nothing, whether the values are sizes or counts.
	const Case nothing[] = {{mvec2(0, 32), false}, {mvec2(32, -1), false}, {mvec2(0, 2), true}, {mvec2(4, 0), true}};
	for (const Case& c : nothing)
	{
		this->tile->setTile(c.tile);
		this->tile->setUseTileCount(c.count);
		EXPECT_TRUE(this->drawn(mrect(0, 0, 100, 100)).empty()) << c.tile.x << "," << c.tile.y;
	}
	this->tile->setUseTileCount(false);
	// Taken literally this would be 20000 x 10000 tiles. The accepted bound is one tile per pixel
	// plus one extra column and row.
	this->tile->setTile(mvec2(0.001f, 0.001f));
	std::vector<Quad> quads = this->drawn(mrect(0, 0, 20, 10));
	EXPECT_LE(quads.size(), (size_t)(21 * 11));
	EXPECT_TRUE(this->drawn(mrect(0, 0, 0, 10)).empty()) << "an empty rectangle";
}

TEST_F(TileImageTest, WritingTheTileChangesTheNextDrawAndEqualInputsReuseTheList)
{
	mrect area(0, 0, 64, 64);
	size_t before = this->drawn(area).size();
	this->drawn(area);
	// The second draw had the same inputs and reused the list, so two draws make one build.
	EXPECT_EQ(this->tile->_getBuildCount(), 1);
	EXPECT_TRUE(this->tile->setProperty("tile", "16,16"));
	size_t after = this->drawn(area).size();
	EXPECT_EQ(this->tile->_getBuildCount(), 2);
	EXPECT_GT(after, before) << "smaller tiles, more of them";
	EXPECT_TRUE(this->tile->setProperty("scroll_x", "3"));
	this->drawn(area);
	EXPECT_EQ(this->tile->_getBuildCount(), 3);
	this->tile->setClipRect(mrect(0, 0, 8, 8));
	this->drawn(area);
	EXPECT_EQ(this->tile->_getBuildCount(), 4) << "a clip change rebuilds, though tiles are not clipped";
	this->drawn(area);
	EXPECT_EQ(this->tile->_getBuildCount(), 4);
	// Drawing from raw vertices is not supported by tiles; the call logs one line instead.
	this->tile->draw(darray<vessa::TexturedVertex>{{0, 0, 0, 0, 0}}, Color::White);
	EXPECT_EQ(this->uiLinesWith("TileImage::draw(darray<vessa::TexturedVertex>, vessa::Color) is not supported!").size(), 1u);
	EXPECT_EQ(this->tile->getPropertyDescriptions().back().getName(), "use_tile_count");
}
