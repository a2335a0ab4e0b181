/*
 * Loads a dataset and an included one from freshly written files, draws their images into a 64 by
 * 64 window and compares single pixels of a screenshot. The order matters: the worker count is set
 * before the load, and the asynchronously decoded texture is uploaded before the first draw.
 */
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
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

using vessa::Color;

namespace
{
	const int screenSize = 64;
	const Color background(10, 20, 30);
	// Indexed by row first, then column, so [1][0] is the lower left quarter.
	const Color quadrants[2][2] = {{Color(255, 0, 0), Color(0, 255, 0)}, {Color(0, 0, 255), Color(255, 255, 0)}};
	const Color included(0, 200, 100);

	// A fresh working folder holds a dataset, an included folder and their pictures.
	class DatasetDrawGlTest : public support::UiGlFixture
	{
	protected:
		support::TempDir folder;

		DatasetDrawGlTest() : UiGlFixture(screenSize, screenSize, "ui dataset gl test") {}
		void TearDown() override
		{
			// The count is static and would outlast this test, so it is put back to 0 even when an
			// assertion has ended the test early.
			vessaui::Dataset::_setIncludeWorkerCount(0);
			UiGlFixture::TearDown();
		}
	};
} // namespace

TEST_F(DatasetDrawGlTest, ImagesOfALoadedDatasetAndOfAWorkersFileDrawTheirTexels)
{
	support::writePng("ui/graphics/quads.png", 8, 8, [](int x, int y) { return quadrants[y < 4 ? 0 : 1][x < 4 ? 0 : 1]; });
	support::writePng("ui/parts/graphics/green.png", 4, 4, included);
	// Filenames omit the extension and are relative to the file naming them, so the included file
	// finds its picture under ui/parts. A texture without Image entries is drawn below under its
	// own filename.
	support::TempDir::write("ui/screen.gui", R"(<Screen>
	<Texture filename="graphics/quads" filter="nearest" load_mode="on_demand">
		<Image name="all" rect="0,0,8,8"/>
		<Image name="yellow" x="4" y="4" w="4" h="4"/>
	</Texture>
	<Include path="parts/*.dts"/>
</Screen>)");
	support::TempDir::write("ui/parts/green.dts", R"(<Part><Texture filename="graphics/green" load_mode="async"/></Part>)");
	vessaui::Dataset::_setIncludeWorkerCount(2);
	vessaui::Dataset dataset("ui/screen.gui");
	dataset.load();
	vessaui::Texture* green = dataset.getTexture("graphics/green");
	ASSERT_NE(green, nullptr);
	// Decoded by the loader thread, uploaded here by the frame step: the worker made no GL call.
	ASSERT_TRUE(green->getTexture()->waitForAsyncLoad(30.0f));
	vessa::updateAsyncTextures();

	vessa::renderSystem->clear(background, false);
	// Eight texels stretched over 32 pixels give 4 pixels each, so the quadrants meet at pixel 16.
	dataset.getImage("quads/all")->draw(mrect(0, 0, 32, 32), Color::White);
	dataset.getImage("quads/yellow")->draw(mrect(40, 0, 16, 16), Color::White);
	dataset.getImage("graphics/green")->draw(mrect(0, 40, 16, 16), Color::White);
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	struct Case
	{
		int x;
		int y;
		Color expected;
	};
	// The pair (15,15) and (16,16) straddles that seam: nearest filtering gives pure colours
	// there, while blending would mix them. The last three points lie just outside the drawn
	// rectangles, for instance x 35 between 32 and 40, and must keep the background.
	const Case cases[] = {
	    {2, 2, quadrants[0][0]},   {29, 2, quadrants[0][1]},  {2, 29, quadrants[1][0]}, {29, 29, quadrants[1][1]},
	    {15, 15, quadrants[0][0]}, {16, 16, quadrants[1][1]}, {48, 8, quadrants[1][1]}, {8, 48, included},
	    {35, 8, background},       {48, 20, background},      {20, 48, background},
	};
	for (const Case& c : cases)
	{
		Color seen = pixel(shot.get(), c.x, c.y);
		EXPECT_EQ(seen, c.expected) << c.x << "," << c.y << " is " << std::string(seen.hex(true));
	}
}
