/*
 * Checks what the texture-based images of vessaui hand to the renderer, and how they behave as
 * named objects with string properties. The drawing tests build an image over a part of a texture,
 * draw it into a destination rectangle and compare the quads, vertices or colours the fixture
 * recorded. Recorded draws pile up within a test, so the checks look at the last entry or compare
 * counts before and after. Messages are checked through uiLinesWith(), which finds logged lines by
 * their text. Other tests cover texture collection, dataset registration, the cursor and the image
 * factories.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ImageFixture.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/TileImage.h"
#include "vessaui/vessaui.h"

using support::Quad;
using vessa::Color;

namespace
{
	// Puts the shared fixture under a local name, so TEST_F uses ImageTest as the suite name while
	// texture(), draws(), lastQuads() and uiLinesWith() come from the support class.
	class ImageTest : public support::ImageTest
	{
	};
} // namespace

TEST_F(ImageTest, AClipDrawsItsPartInPlaceWithTheMatchingTextureRange)
{
	vessaui::Texture* texture = this->texture(32, 32);
	vessaui::Image image(texture, "frame", mrect(0, 0, 32, 32));
	struct Case
	{
		mrect clip;
		Quad expected;
	};
	// The 32 x 32 source is drawn at 64 x 64, so one source unit covers two destination units. The
	// clip (8, 0, 16, 32) starts at 100 + 8 * 2 = 116 and ends at 116 + 16 * 2 = 148, with u from
	// 8 / 32 = 0.25 to 24 / 32 = 0.75. The last row ends at 148 + 32 = 180, beyond the unclipped
	// edge at 164, while u is held at 1 instead of reaching 40 / 32.
	const Case cases[] = {
	    // No clip (width or height 0): the whole source.
	    {mrect(0, 0, 0, 0), Quad{100, 100, 164, 164, 0, 0, 1, 1}},
	    {mrect(8, 0, 0, 32), Quad{100, 100, 164, 164, 0, 0, 1, 1}},
	    {mrect(8, 0, 16, 32), Quad{116, 100, 148, 164, 0.25f, 0, 0.75f, 1}},
	    // Past the right edge: the destination keeps the clip's width, the texture stops at the edge.
	    {mrect(24, 8, 16, 8), Quad{148, 116, 180, 132, 0.75f, 0.25f, 1, 0.5f}},
	};
	for (const Case& c : cases)
	{
		// The same image is reused, so each row also shows that a new clip fully replaces the one
		// before it.
		image.setClipRect(c.clip);
		image.draw(mrect(100, 100, 64, 64), Color::White);
		ASSERT_FALSE(this->draws().empty());
		support::expectQuads(this->lastQuads(), {c.expected});
	}
	EXPECT_EQ(this->draws().back().operation, "TriangleList");
	EXPECT_EQ(this->draws().back().texture, texture->getTexture());
}

TEST_F(ImageTest, TheSourceRectangleSelectsTheTextureRangeAndVertexListsMapIntoIt)
{
	vessaui::Texture* texture = this->texture(64, 32);
	// The source covers 16 to 48 of 64 in x and 8 to 24 of 32 in y, which gives 0.25 to 0.75 on
	// both axes.
	vessaui::MinimalImage image(texture, "icon", mrect(16, 8, 32, 16));
	image.draw(mrect(0, 0, 10, 20), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{0, 0, 10, 20, 0.25f, 0.25f, 0.75f, 0.75f}});
	// Moving the source after a draw must change the next draw, so texture coordinates computed
	// earlier may not be reused. The width stays 32, so u now runs from 0 to 0.5.
	EXPECT_TRUE(image.setProperty("x", "0"));
	image.draw(mrect(0, 0, 10, 20), Color::White);
	support::expectQuads(this->lastQuads(), {Quad{0, 0, 10, 20, 0, 0.25f, 0.5f, 0.75f}});

	// Vertex lists carry coordinates relative to the source rectangle, not to the texture. With
	// the source at u 0 to 0.5 and v 0.25 to 0.75, an input u of 1 becomes 0.5, u of 0.5 becomes
	// 0.25, and v of 1 becomes 0.25 + 0.5 = 0.75.
	darray<vessa::TexturedVertex> triangle = {{5, 5, 0, 0, 0}, {9, 5, 0, 1, 0}, {5, 9, 0, 0.5f, 1}};
	image.draw(triangle, Color::White);
	const std::vector<vessa::TexturedVertex>& seen = this->draws().back().vertices;
	ASSERT_EQ(seen.size(), 3u);
	EXPECT_FLOAT_EQ(seen[1].u, 0.5f);
	EXPECT_FLOAT_EQ(seen[2].u, 0.25f);
	EXPECT_FLOAT_EQ(seen[2].v, 0.75f);
	EXPECT_EQ(seen[1].x, 9.0f) << "positions are kept";
}

TEST_F(ImageTest, TheImageColourMultipliesTheDrawingColour)
{
	vessaui::Texture* texture = this->texture(8, 8);
	struct Case
	{
		Color own;
		Color drawn;
		bool expectDraw;
		Color expected;
	};
	// Channels are multiplied as fractions of 255 and the result drops its fraction: 128 * 128 /
	// 255 is 64.25 and gives 64, 200 * 128 / 255 gives 100. With alpha 128 and 1 the product is
	// about 0.5, which becomes 0, so that row expects no draw at all although neither alpha is
	// zero.
	const Case cases[] = {
	    {Color(255, 255, 255, 255), Color(10, 20, 30, 128), true, Color(10, 20, 30, 128)},
	    {Color(255, 255, 255, 128), Color(255, 255, 255, 128), true, Color(255, 255, 255, 64)},
	    {Color(255, 255, 255, 128), Color(255, 255, 255, 1), false, Color()},
	    {Color(200, 100, 50, 255), Color(128, 255, 255, 255), true, Color(100, 100, 50, 255)},
	    {Color(255, 255, 255, 0), Color::White, false, Color()},
	    {Color::White, Color(255, 255, 255, 0), false, Color()},
	};
	for (const Case& c : cases)
	{
		vessaui::Image image(texture, "tinted", mrect(0, 0, 8, 8));
		image.setColor(c.own);
		// Draws from earlier rows are still recorded, so a skipped draw shows only as an unchanged
		// count.
		size_t before = this->draws().size();
		image.draw(mrect(0, 0, 8, 8), c.drawn);
		ASSERT_EQ(this->draws().size(), before + (c.expectDraw ? 1 : 0)) << std::string(c.own.hex()) << " x " << std::string(c.drawn.hex());
		if (c.expectDraw)
		{
			EXPECT_EQ(this->draws().back().color, c.expected) << std::string(this->draws().back().color.hex());
		}
	}
}

TEST_F(ImageTest, BlendAndColourModesReachTheRenderSystem)
{
	vessaui::Texture* texture = this->texture(8, 8);
	// The name matters here: the warning for an unknown value quotes the image's name, which is
	// the same word as the rejected value.
	vessaui::Image image(texture, "glow", mrect(0, 0, 8, 8));
	EXPECT_EQ(image.getProperty("blend_mode"), "alpha");
	EXPECT_EQ(image.getProperty("color_mode"), "multiply");
	EXPECT_EQ(image.getProperty("color_mode_factor"), "1.000000");
	struct Case
	{
		const char* property;
		const char* value;
		const char* read;
		const char* warning;
	};
	// The rows share one image and depend on their order. The unknown value 'glow' leaves the mode
	// from the row before it, so it reads back as "subtract". The deprecated "default" is still
	// applied, but reads back under its current name.
	const Case cases[] = {
	    {"blend_mode", "add", "add", nullptr},
	    {"blend_mode", "subtract", "subtract", nullptr},
	    {"blend_mode", "glow", "subtract", "Value 'glow' does not exist for property 'blend_mode' in 'glow'!"},
	    {"blend_mode", "default", "alpha", "'blend_mode=default' is deprecated. Use 'blend_mode=alpha' instead."},
	    {"color_mode", "lerp", "lerp", nullptr},
	    {"color_mode", "default", "multiply", "'color_mode=default' is deprecated. Use 'color_mode=multiply' instead."},
	    {"color_mode", "alpha_map", "alpha_map", nullptr},
	};
	for (const Case& c : cases)
	{
		// An unknown mode also returns true: the result says that the property was handled, not
		// that the value was accepted.
		EXPECT_TRUE(image.setProperty(c.property, c.value)) << c.value;
		EXPECT_EQ(image.getProperty(c.property), c.read) << c.value;
		if (c.warning != nullptr)
		{
			EXPECT_EQ(this->uiLinesWith(c.warning).size(), 1u) << c.warning;
		}
	}
	image.setBlendMode(vessa::BlendMode::Add);
	image.setColorMode(vessa::ColorMode::Lerp);
	// A factor above 1 is passed on unchanged, not limited to 1.
	EXPECT_TRUE(image.setProperty("color_mode_factor", "1.5"));
	image.draw(mrect(0, 0, 8, 8), Color::White);
	EXPECT_EQ(this->draws().back().blendMode, "Add");
	EXPECT_EQ(this->draws().back().colorMode, "Lerp");
	EXPECT_EQ(this->draws().back().colorModeFactor, 1.5f);

	vessaui::MinimalImage minimal(texture, "plain", mrect(0, 0, 8, 8));
	minimal.draw(mrect(0, 0, 8, 8), Color::White);
	EXPECT_EQ(this->draws().back().blendMode, "Alpha") << "a minimal image always draws with alpha blending";
	EXPECT_EQ(this->draws().back().colorMode, "Multiply");
	EXPECT_EQ(this->draws().back().colorModeFactor, 1.0f);
}

TEST_F(ImageTest, AnImageWithoutATextureDrawsNothing)
{
	// A null texture is a valid state for both classes: drawing returns without output for
	// rectangles and for vertex lists, and the texture property reads as empty.
	vessaui::Image image(nullptr, "empty", mrect(0, 0, 8, 8));
	vessaui::MinimalImage minimal(nullptr, "bare", mrect(0, 0, 8, 8));
	image.draw(mrect(0, 0, 8, 8), Color::White);
	image.draw(darray<vessa::TexturedVertex>{{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, Color::White);
	minimal.draw(mrect(0, 0, 8, 8), Color::White);
	EXPECT_TRUE(this->draws().empty());
	EXPECT_EQ(image.getProperty("texture"), "");
}

TEST_F(ImageTest, FindTexturesListsEachTextureOnceAndEndsOnCompositesThatReferToEachOther)
{
	vessaui::Texture* minimalTexture = this->texture(4, 4, "gfx/minimal");
	vessaui::Texture* shared = this->texture(4, 4, "gfx/shared");
	vessaui::Texture* tiles = this->texture(4, 4, "gfx/tiles");
	vessaui::Texture* deep = this->texture(4, 4, "gfx/deep");
	vessaui::MinimalImage minimal(minimalTexture, "minimal", mrect(0, 0, 4, 4));
	vessaui::Image first(shared, "first", mrect(0, 0, 4, 4));
	vessaui::Image again(shared, "again", mrect(0, 0, 2, 2));
	vessaui::TileImage tile(tiles, "tile", mrect(0, 0, 4, 4));
	vessaui::Image inner(deep, "inner", mrect(0, 0, 4, 4));
	// The composites hold pointers to images declared above them, so those images are still alive
	// when the composites are destroyed.
	vessaui::CompositeImage outer("outer", mvec2(10, 10));
	vessaui::CompositeImage loop("loop", mvec2(10, 10));
	outer.addImageRef(&tile, mrect(0, 0, 5, 5));
	outer.addImageRef(&loop, mrect(5, 5, 5, 5));
	outer.addImageRef(&minimal, mrect(0, 5, 5, 5));
	// Closes the cycle outer, loop, outer. A search that did not remember the composites it had
	// entered would never end.
	loop.addImageRef(&outer, mrect(0, 0, 10, 10));
	loop.addImageRef(&again, mrect(0, 0, 1, 1));
	loop.addImageRef(&inner, mrect(0, 0, 1, 1));
	// Null entries are allowed inside a composite as well as in the list given to findTextures.
	loop.addImageRef(nullptr, mrect(0, 0, 1, 1));

	// The result follows the order of first discovery: first gives shared, outer gives tiles
	// through tile, and loop adds deep through inner. The repeated first and the image again add
	// nothing new. The texture of the minimal image is not expected, although that image is passed
	// directly and is also referenced by outer.
	darray<vessaui::Texture*> found =
	    vessaui::BaseImage::findTextures(darray<vessaui::BaseImage*>{&minimal, nullptr, &first, &outer, &first, &loop});
	EXPECT_EQ(found, (darray<vessaui::Texture*>{shared, tiles, deep}));
	EXPECT_EQ(minimal.getProperty("texture"), "minimal") << "the last segment of the texture's name";
}

TEST_F(ImageTest, TheFullNameFollowsTheDatasetAndRegisteredImagesKeepTheirName)
{
	vessaui::Texture* texture = this->texture(4, 4);
	vessaui::Image* image = new vessaui::Image(texture, "button_ok", mrect(0, 0, 4, 4));
	EXPECT_EQ(image->getFullName(), "button_ok");
	EXPECT_EQ(image->getProperty("dataset"), "");
	vessaui::Dataset menu("menu");
	// The dataset's name becomes the prefix of the full name, while getName() and the lookup in
	// the dataset keep using the short name.
	menu.registerImage(image);
	EXPECT_EQ(image->getFullName(), "menu.button_ok");
	EXPECT_EQ(image->getProperty("full_name"), "menu.button_ok");
	EXPECT_EQ(menu.getImage("button_ok"), image);
	EXPECT_TRUE(image->setProperty("name", "renamed")) << "the write is handled, though refused";
	EXPECT_EQ(image->getName(), "button_ok");
	EXPECT_EQ(this->uiLinesWith("ERROR: Cannot set name of image 'button_ok', it is already registered in a dataset!").size(), 1u);

	// The clone is taken while the original is registered, which shows that the dataset link is
	// not copied with the name.
	vessaui::Image* copy = image->clone();
	EXPECT_EQ(copy->getDataset(), nullptr) << "a copy is unregistered";
	EXPECT_EQ(copy->getFullName(), "button_ok");
	delete copy;
	// Unregistering clears the dataset link and leaves the image to the test, which deletes it
	// while menu still exists.
	menu.unregisterImage(image);
	EXPECT_EQ(image->getDataset(), nullptr);
	delete image;
}

TEST_F(ImageTest, PropertiesAreListedOwnFirstAndReadBackAsWritten)
{
	vessaui::Texture* texture = this->texture(16, 16);
	vessaui::Image image(texture, "panel", mrect(1, 2, 3, 4));
	darray<dstr> names;
	for (const vessaui::PropertyDescription& description : image.getPropertyDescriptions())
	{
		names.add(description.getName());
	}
	// The whole list is compared in order, so a property that is added, removed or moved needs a
	// change here too.
	EXPECT_EQ(names, (darray<dstr>{"color",  "blend_mode", "color_mode", "color_mode_factor", "rect",      "position", "x",
	                               "y",      "texture",    "name",       "full_name",         "tag",       "dataset",  "size",
	                               "w",      "h",          "clip_rect",  "clip_position",     "clip_size", "clip_x",   "clip_y",
	                               "clip_w", "clip_h"}));
	struct Case
	{
		const char* name;
		const char* value;
		const char* read;
	};
	// Numbers read back with six decimals whatever form they were written in, and a space after a
	// comma is accepted. Colours read back as eight hex digits, so the name "red" returns as
	// FF0000FF. The rows share one image, but each reads back only the property it has just
	// written.
	const Case cases[] = {
	    {"rect", "4,5,6,7", "4.000000,5.000000,6.000000,7.000000"},
	    {"size", "8, 9", "8.000000,9.000000"},
	    {"position", "1,1", "1.000000,1.000000"},
	    {"clip_rect", "0,0,2,2", "0.000000,0.000000,2.000000,2.000000"},
	    {"clip_w", "3", "3.000000"},
	    {"color", "red", "FF0000FF"},
	    {"color", "11223344", "11223344"},
	    {"tag", "anything", "anything"},
	};
	for (const Case& c : cases)
	{
		EXPECT_TRUE(image.setProperty(c.name, c.value)) << c.name;
		EXPECT_EQ(image.getProperty(c.name), c.read) << c.name;
	}
	EXPECT_FALSE(image.setProperty("texture", "other")) << "read-only";
	EXPECT_FALSE(image.setProperty("full_name", "x"));
	EXPECT_FALSE(image.setProperty("unknown", "1"));
	EXPECT_EQ(image.getProperty("unknown"), "");
	// A known property with the wrong number of components throws, unlike an unknown or read-only
	// one, which returns false.
	EXPECT_THROW(image.setProperty("size", "1,2,3"), dorvik::_Exception);
}

TEST_F(ImageTest, TheCursorImageIsDrawnAtTheCursorWhileVisible)
{
	vessaui::Texture* texture = this->texture(16, 16);
	vessaui::Image cursor(texture, "cursor", mrect(0, 0, 12, 20));
	vessaui::drawCursor();
	EXPECT_TRUE(this->draws().empty()) << "no cursor image";
	vessaui::setCursorImage(&cursor);
	vessaui::setCursorPosition(mvec2(30, 40));
	vessaui::drawCursor();
	ASSERT_EQ(this->draws().size(), 1u);
	// The cursor is drawn at the size of its source, so (30, 40) extends to (42, 60). The source
	// is 20 high on a 16 high texture, and v becomes 20 / 16 = 1.25: a source rectangle is not
	// held to the texture's edge, as a clip is.
	support::expectQuads(this->lastQuads(), {Quad{30, 40, 42, 60, 0, 0, 0.75f, 1.25f}});
	vessaui::hideCursor();
	vessaui::drawCursor();
	EXPECT_EQ(this->draws().size(), 1u);
	// Cursor image and visibility are kept by the library, not by the test. Both are restored,
	// because the image is a local that ends with this test.
	vessaui::showCursor();
	vessaui::setCursorImage(nullptr);
}

TEST_F(ImageTest, TheFactoriesKnowTheFourTextureImageClasses)
{
	vessaui::Texture* texture = this->texture(4, 4);
	// The names are compared in this order, and CompositeImage is not among them. The loop then
	// uses each name to create an image, which the caller has to delete.
	EXPECT_EQ(vessaui::getImageFactoryNames(), (darray<dstr>{"Image", "MinimalImage", "SkinImage", "TileImage"}));
	for (const dstr& name : vessaui::getImageFactoryNames())
	{
		vessaui::BaseImage* image = vessaui::createImage(name, texture, "made", mrect(0, 0, 4, 4));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->getClassName(), name);
		EXPECT_EQ(image->getSrcSize(), mvec2(4, 4));
		delete image;
	}
}
