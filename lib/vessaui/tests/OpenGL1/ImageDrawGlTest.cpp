#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "support/UiGlFixture.h"
#include "support/UiTextures.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/SkinImage.h"
#include "vessaui/Texture.h"
#include "vessaui/TileImage.h"
#include "vessaui/vessaui.h"

using vessa::Color;

namespace
{
	const int screenSize = 64;
	const Color background(10, 20, 30);
	// The nine regions of the skin picture, row by row.
	const Color regions[3][3] = {
	    {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)},
	    {Color(255, 255, 0), Color(255, 0, 255), Color(0, 255, 255)},
	    {Color(255, 255, 255), Color(128, 0, 0), Color(0, 128, 0)},
	};
	const Color tileLeft(255, 255, 0);
	const Color tileRight(0, 255, 255);
	const Color outsideTile(255, 0, 255);

	// Texture files are written into a fresh working folder.
	class ImageDrawGlTest : public support::UiGlFixture
	{
	protected:
		support::TempDir folder;

		ImageDrawGlTest() : UiGlFixture(screenSize, screenSize, "ui image gl test") {}
	};
} // namespace

TEST_F(ImageDrawGlTest, ASkinAndAScrolledTileShowTheRightTexels)
{
	// 16 x 16: borders of 4 texels around an 8 x 8 centre.
	support::writePng("skin.png", 16, 16, [](int x, int y) { return regions[y < 4 ? 0 : (y < 12 ? 1 : 2)][x < 4 ? 0 : (x < 12 ? 1 : 2)]; });
	// 16 x 8: the tile is the left half (two colours side by side); the right half must never show.
	support::writePng("tile.png", 16, 8, [](int x, int) { return x < 4 ? tileLeft : (x < 8 ? tileRight : outsideTile); });
	// 8 x 8: the same two colours, a whole texture repeated by the sampler.
	support::writePng("wrap.png", 8, 8, [](int x, int) { return x < 4 ? tileLeft : tileRight; });
	std::unique_ptr<vessaui::Texture> skinTexture(support::makeUiTexture("skin.png", vessa::Texture::LoadMode::Immediate));
	std::unique_ptr<vessaui::Texture> tileTexture(support::makeUiTexture("tile.png", vessa::Texture::LoadMode::Immediate));
	ASSERT_TRUE(skinTexture->isLoaded());
	ASSERT_TRUE(tileTexture->isLoaded());
	skinTexture->setFilter(vessa::Texture::Filter::Nearest);
	tileTexture->setFilter(vessa::Texture::Filter::Nearest);
	vessaui::SkinImage skin(skinTexture.get(), "skin", mrect(0, 0, 16, 16));
	skin.setSkinRect(mrect(4, 4, 8, 8));
	vessaui::TileImage tile(tileTexture.get(), "tile", mrect(0, 0, 8, 8));
	tile.setScroll(mvec2(3, 0));
	std::unique_ptr<vessaui::Texture> wrapTexture(support::makeUiTexture("wrap.png", vessa::Texture::LoadMode::Immediate));
	wrapTexture->setFilter(vessa::Texture::Filter::Nearest);
	wrapTexture->setAddressMode(vessa::Texture::AddressMode::Wrap);
	vessaui::TileImage wrapped(wrapTexture.get(), "wrapped", mrect(0, 0, 8, 8));
	wrapped.setScroll(mvec2(3, 0));

	vessa::renderSystem->clear(background, false);
	skin.draw(mrect(4, 4, 40, 30), Color::White);
	tile.draw(mrect(0, 44, 64, 8), Color::White);
	wrapped.draw(mrect(0, 56, 64, 8), Color::White);
	ASSERT_EQ(wrapped._getVertices().size(), 6) << "one quad, repeated by the sampler";
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, screenSize);

	struct Case
	{
		int x;
		int y;
		Color expected;
	};
	const Case skinCases[] = {
	    // Corners keep 4 x 4, edges stretch to 32 x 4 and 4 x 22, the centre to 32 x 22.
	    {5, 5, regions[0][0]},   {24, 5, regions[0][1]},  {42, 5, regions[0][2]}, {5, 18, regions[1][0]},
	    {24, 18, regions[1][1]}, {42, 18, regions[1][2]}, {5, 32, regions[2][0]}, {24, 32, regions[2][1]},
	    {42, 32, regions[2][2]}, {7, 7, regions[0][0]},   {8, 8, regions[1][1]},  {39, 29, regions[1][1]},
	    {40, 30, regions[2][2]}, {2, 2, background},      {50, 18, background},   {24, 38, background},
	};
	for (const Case& c : skinCases)
	{
		Color seen = pixel(shot.get(), c.x, c.y);
		EXPECT_EQ(seen, c.expected) << c.x << "," << c.y << " is " << std::string(seen.hex(true));
	}
	// The pattern repeats every 8 pixels, moved 3 to the right by the scroll, in quads and wrapped alike.
	for (int x = 0; x < screenSize; ++x)
	{
		Color expected = (((x - 3) % 8 + 8) % 8 < 4 ? tileLeft : tileRight);
		Color seen = pixel(shot.get(), x, 48);
		EXPECT_EQ(seen, expected) << "tile row at x " << x << " is " << std::string(seen.hex(true));
		seen = pixel(shot.get(), x, 60);
		EXPECT_EQ(seen, expected) << "wrapped row at x " << x << " is " << std::string(seen.hex(true));
	}
	EXPECT_EQ(pixel(shot.get(), 10, 42), background) << "above the tile row";
}
