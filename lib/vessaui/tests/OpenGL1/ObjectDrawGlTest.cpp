/*
 * Draws small object trees into a 64 x 48 window and checks both the pixels and the draws that
 * reached the back-end. One test covers clipping to a parent; two more check that a backdrop is
 * left out of the frame when something opaque above it fills the window, using drawAndTell to
 * record the draws and take the picture. The last compares the answer of coversViewport with what
 * a real draw leaves of a planted colour. Objects here are owned by the tests, so trees are taken
 * apart before their members are destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/PixelCounter.h"
#include "support/TempDir.h"
#include "support/UiGlFixture.h"
#include "support/UiTextures.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Image.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

namespace
{
	const int screenWidth = 64;
	const int screenHeight = 48;

	class ObjectDrawGlTest : public support::UiGlFixture
	{
	protected:
		ObjectDrawGlTest() : UiGlFixture(screenWidth, screenHeight, "ui gl test") {}
	};
} // namespace

TEST_F(ObjectDrawGlTest, ARotatedFillIsCutAtItsParentsClip)
{
	const vessa::Color background(10, 20, 30);
	const vessa::Color fill(200, 40, 40);
	vessaui::Object* parent = new vessaui::Object("parent");
	vessaui::FilledRect* child = new vessaui::FilledRect("child");
	parent->setRect(mrect(8, 8, 32, 24));
	parent->setPivot(0, 0);
	// Larger than the parent on every side but the top left, turned a little about its centre.
	child->setRect(mrect(-4, -4, 56, 48));
	child->resetPivot();
	child->setAngle(10);
	child->setColor(fill);
	// The flag is set on the child, while the rectangle that cuts it is the parent's.
	child->setClip(true);
	parent->addChild(child);

	vessa::renderSystem->clear(background, false);
	parent->draw();
	std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
	ASSERT_NE(shot, nullptr);
	ASSERT_EQ(shot->width, screenWidth);

	struct Case
	{
		int x;
		int y;
		bool filled;
	};
	const Case cases[] = {
	    // Inside the parent, covered by the turned child.
	    {24, 20, true},
	    {10, 10, true},
	    {38, 30, true},
	    {9, 30, true},
	    // Covered by the child but past the parent's right or bottom edge: untouched.
	    {44, 20, false},
	    {24, 36, false},
	    {45, 35, false},
	    // Outside both.
	    {2, 2, false},
	    {60, 45, false},
	};
	for (const Case& c : cases)
	{
		vessa::Color seen = pixel(shot.get(), c.x, c.y);
		EXPECT_EQ(seen, c.filled ? fill : background) << c.x << "," << c.y << " is " << std::string(seen.hex(true));
	}
	EXPECT_EQ(vessa::renderSystem->getViewport().w, (float)screenWidth) << "the viewport is restored";
	// Detaching does not delete the child, so both objects are deleted here by hand.
	parent->removeChildren();
	delete child;
	delete parent;
}

namespace
{
	// Draws the tree once and tells whether an untextured draw in the backdrop's colour reached the
	// back-end; the picture is read back into shot.
	bool drawAndTell(vessaui::Object& root, const vessa::Color& backdropColor, std::unique_ptr<vessa::Image>& shot)
	{
		support::PixelCounter* counter = support::PixelCounter::install();
		// The draws are kept one by one because the loop below searches for a particular one by
		// its colour and texture.
		counter->keepDraws = true;
		// Black is used by neither the backdrop nor the floor, so a pixel in one of their colours
		// must come from a draw.
		vessa::renderSystem->clear(vessa::Color(0, 0, 0), false);
		root.draw();
		shot.reset(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		bool drawn = false;
		for (const support::PixelCounter::Draw& draw : counter->draws)
		{
			// The backdrop is recognised by its colour alone among untextured draws, so nothing
			// else untextured in the tree may use backdropColor. Clears are excluded, as they are
			// recorded in the same list.
			drawn = drawn || (!draw.clear && draw.texture == nullptr && draw.color == backdropColor);
		}
		// The interceptor is taken out after its list has been read, so that drawing done later is
		// no longer recorded.
		vessa::renderSystem->setRenderInterceptor(nullptr);
		return drawn;
	}
} // namespace

TEST_F(ObjectDrawGlTest, ALayerUnderAnOpaqueWindowFillingOneIsSkippedWithThePictureUnchanged)
{
	const vessa::Color backdropColor(200, 40, 40);
	const vessa::Color floorColor(30, 160, 90);
	struct Case
	{
		const char* what;
		mrect floorRect;
		unsigned char floorAlpha;
		unsigned char layerAlpha;
		float angle;
		// The expected answer: true when the backdrop's draw must not reach the back-end.
		bool skipped;
	};
	// The refusals sit close to the limit: one pixel short, or alpha 254 instead of 255. The
	// turned floor reaches at least 10 pixels past each edge and still covers the window at one
	// degree, yet the backdrop is expected to be drawn, so the turn itself rules out skipping.
	const Case cases[] = {
	    {"opaque over the whole window", mrect(0, 0, 64, 48), 255, 255, 0.0f, true},
	    {"reaching past every edge", mrect(-10, -10, 90, 70), 255, 255, 0.0f, true},
	    {"a pixel short at the right", mrect(0, 0, 63, 48), 255, 255, 0.0f, false},
	    {"a pixel short at the bottom", mrect(0, 0, 64, 47), 255, 255, 0.0f, false},
	    {"translucent", mrect(0, 0, 64, 48), 254, 255, 0.0f, false},
	    {"in a translucent layer", mrect(0, 0, 64, 48), 255, 128, 0.0f, false},
	    {"turned", mrect(-10, -10, 90, 70), 255, 255, 1.0f, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// The scene's shape: a backdrop, then a layer holding the floor and a small piece over it.
		vessaui::Object root("root");
		vessaui::FilledRect backdrop("backdrop");
		vessaui::Object layer("layer");
		vessaui::FilledRect floor("floor");
		vessaui::FilledRect piece("piece");
		root.setRect(mrect(0, 0, 64, 48));
		backdrop.setRect(mrect(0, 0, 64, 48));
		backdrop.setColor(backdropColor);
		layer.setRect(mrect(0, 0, 64, 48));
		// With a layer alpha of 128 the floor's own alpha is still 255, so the decision has to
		// take the parents' alpha into account as well.
		layer.setAlpha(c.layerAlpha);
		floor.setRect(c.floorRect);
		floor.setColor(vessa::Color(floorColor.r, floorColor.g, floorColor.b, c.floorAlpha));
		floor.setAngle(c.angle);
		piece.setRect(mrect(10, 10, 4, 4));
		piece.setColor(vessa::Color(0, 0, 255));
		root.addChild(&backdrop);
		root.addChild(&layer);
		layer.addChild(&floor);
		layer.addChild(&piece);

		std::unique_ptr<vessa::Image> shot;
		const bool backdropDrawn = drawAndTell(root, backdropColor, shot);
		EXPECT_EQ(backdropDrawn, !c.skipped);
		ASSERT_NE(shot, nullptr);
		// What a player sees: the floor where it is opaque, the backdrop where it is not.
		if (c.layerAlpha == 255)
		{
			// The piece covers 10 to 14 on both axes, so this point lies inside it and shows that
			// content above the floor survives. In the translucent layer its colour would be
			// blended, hence the condition.
			EXPECT_EQ(pixel(shot.get(), 12, 12), vessa::Color(0, 0, 255));
		}
		if (c.skipped)
		{
			// Opposite corners of the window must show the floor, since with the backdrop skipped
			// anything left uncovered would be black.
			EXPECT_EQ(pixel(shot.get(), 0, 0), floorColor);
			EXPECT_EQ(pixel(shot.get(), 63, 47), floorColor);
		}
		else if (c.floorRect.w == 63)
		{
			// A floor 63 wide fills columns 0 to 62, which leaves column 63 to the backdrop.
			EXPECT_EQ(pixel(shot.get(), 63, 20), backdropColor);
			EXPECT_EQ(pixel(shot.get(), 62, 20), floorColor);
		}
		else if (c.floorRect.h == 47)
		{
			EXPECT_EQ(pixel(shot.get(), 20, 47), backdropColor);
		}
		// The objects are locals, so the tree is taken apart before their destructors run.
		root.removeChildren(true);
	}
}

TEST_F(ObjectDrawGlTest, AnImageHidesWhatIsUnderItOnlyWhenEveryTexelIsOpaque)
{
	support::TempDir folder;
	const vessa::Color backdropColor(200, 40, 40);
	const vessa::Color texel(30, 160, 90);
	struct Case
	{
		const char* what;
		unsigned char cornerAlpha;
		unsigned char imageAlpha;
		bool skipped;
	};
	// The two corner cases change a single texel out of 192, so a check that looked at a few
	// samples could miss it. In the last case the texture is fully opaque and the image's colour
	// brings the transparency.
	const Case cases[] = {
	    {"every texel opaque", 255, 255, true},
	    {"one clear texel", 0, 255, false},
	    {"one half-clear texel", 254, 255, false},
	    {"drawn with the image's own alpha", 255, 200, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// The index comes from pointer subtraction, so c has to stay a reference into the array.
		// It gives the cases separate files, floor0.png to floor3.png.
		std::string file = std::string("floor") + std::to_string(&c - cases) + ".png";
		support::writePng(file, 16, 12,
		                  [&](int x, int y) { return vessa::Color(texel.r, texel.g, texel.b, (x == 0 && y == 0) ? c.cornerAlpha : 255); });
		std::unique_ptr<vessaui::Texture> texture(support::makeUiTexture(file, vessa::Texture::LoadMode::Immediate));
		ASSERT_TRUE(texture->isLoaded());
		// The 16 x 12 image is drawn four times larger, so a texel becomes a block of 4 x 4
		// pixels. Nearest filtering keeps those blocks unblended: pixel (1, 1) shows exactly texel
		// (0, 0).
		texture->setFilter(vessa::Texture::Filter::Nearest);
		vessaui::Image image(texture.get(), "floor", mrect(0, 0, 16, 12));
		image.setColor(vessa::Color(255, 255, 255, c.imageAlpha));
		vessaui::Object root("root");
		vessaui::FilledRect backdrop("backdrop");
		vessaui::ImageBox floor("floor");
		root.setRect(mrect(0, 0, 64, 48));
		backdrop.setRect(mrect(0, 0, 64, 48));
		backdrop.setColor(backdropColor);
		floor.setImage(&image);
		floor.setRect(mrect(0, 0, 64, 48));
		root.addChild(&backdrop);
		root.addChild(&floor);

		std::unique_ptr<vessa::Image> shot;
		const bool backdropDrawn = drawAndTell(root, backdropColor, shot);
		EXPECT_EQ(backdropDrawn, !c.skipped);
		ASSERT_NE(shot, nullptr);
		if (c.skipped)
		{
			EXPECT_EQ(pixel(shot.get(), 30, 20), texel);
		}
		else if (c.cornerAlpha == 0)
		{
			EXPECT_EQ(pixel(shot.get(), 1, 1), backdropColor) << "the clear texel shows the backdrop";
		}
		root.removeChildren(true);
	}
}

// A yes from coversViewport lets a frame skip its clear: drawn over a planted colour, such pictures leave
// none of it. Edges on pixel centres and gaps of a single row are no.
TEST_F(ObjectDrawGlTest, PicturesSaidToCoverTheViewportLeaveNoPixelOfWhatWasThere)
{
	const vessa::Color stale(200, 0, 200);
	struct Picture
	{
		mrect rect;
		unsigned char alpha = 255;
		float angle = 0.0f;
		bool visible = true;
	};
	struct Case
	{
		const char* what;
		std::vector<Picture> pictures;
		float layerScale;
		bool covers;
	};
	// Half size turns 128 x 96 into exactly 64 x 48. In the bare row case the floor ends at 29 and
	// the band starts at 30, leaving row 29 open. Edges meeting at 29.5 run through the centres of
	// row 29, where neither picture can be relied on to fill the pixel; the overlap from 28.6 to
	// 30.6 avoids that.
	const Case cases[] = {
	    {"one over the whole window", {{mrect(0, 0, 64, 48)}}, 1.0f, true},
	    {"a floor and a band meeting on a row's edge", {{mrect(0, 0, 64, 30)}, {mrect(0, 30, 64, 18)}}, 1.0f, true},
	    {"a band reaching under the floor", {{mrect(0, 0, 64, 30.6f)}, {mrect(0, 28.6f, 64, 19.4f)}}, 1.0f, true},
	    {"the window's halves side by side", {{mrect(0, 0, 32, 48)}, {mrect(32, 0, 32, 48)}}, 1.0f, true},
	    {"drawn at half size from twice the window", {{mrect(0, 0, 128, 96)}}, 0.5f, true},
	    {"a row left bare", {{mrect(0, 0, 64, 29)}, {mrect(0, 30, 64, 18)}}, 1.0f, false},
	    {"meeting on a row of pixel centres", {{mrect(0, 0, 64, 29.5f)}, {mrect(0, 29.5f, 64, 18.5f)}}, 1.0f, false},
	    {"a column short", {{mrect(0, 0, 63, 48)}}, 1.0f, false},
	    {"translucent", {{mrect(0, 0, 64, 48), 254}}, 1.0f, false},
	    {"turned", {{mrect(-10, -10, 90, 70), 255, 1.0f}}, 1.0f, false},
	    {"the band hidden", {{mrect(0, 0, 64, 30)}, {mrect(0, 30, 64, 18), 255, 0.0f, false}}, 1.0f, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		vessaui::Object root("root");
		vessaui::Object layer("layer");
		root.setRect(mrect(0, 0, 64, 48));
		layer.setRect(mrect(0, 0, 64, 48));
		// Scaling about the top left corner keeps the half-size case anchored at the window's
		// origin; about another point the picture would be shifted off it.
		layer.setPivot(0, 0);
		layer.setScale(mvec2(c.layerScale, c.layerScale));
		root.addChild(&layer);
		// This vector owns the pictures, while the layer and the array below hold plain pointers
		// to them. The objects are on the heap, so those pointers stay valid when the vector
		// grows.
		std::vector<std::unique_ptr<vessaui::FilledRect>> owned;
		darray<vessaui::Object*> pictures;
		for (const Picture& each : c.pictures)
		{
			owned.push_back(std::make_unique<vessaui::FilledRect>(dstr("picture") + dstr((int)owned.size())));
			vessaui::FilledRect* picture = owned.back().get();
			picture->setRect(each.rect);
			picture->setColor(vessa::Color(30, 160, 90, each.alpha));
			picture->setAngle(each.angle);
			picture->setVisible(each.visible);
			layer.addChild(picture);
			pictures.add(picture);
		}
		EXPECT_EQ(vessaui::coversViewport(pictures), c.covers);
		vessa::renderSystem->clear(stale, false);
		root.draw();
		std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
		ASSERT_NE(shot, nullptr);
		int left = 0;
		for (int y = 0; y < screenHeight; ++y)
		{
			for (int x = 0; x < screenWidth; ++x)
			{
				// The pictures' colour differs from the stale one, so a match means that nothing
				// was drawn on this pixel.
				left += (pixel(shot.get(), x, y) == stale ? 1 : 0);
			}
		}
		// The check runs one way. A no may be overcautious: the turned picture covers the window
		// all the same, and a translucent one changes the stale colour, so leftover pixels can't
		// be demanded there.
		if (c.covers)
		{
			EXPECT_EQ(left, 0);
		}
		// The pictures are detached before the vector owning them is destroyed at the end of the
		// pass.
		layer.removeChildren();
		root.removeChildren();
	}
}
