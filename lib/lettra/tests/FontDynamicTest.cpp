/*
 * Runs a font that builds its glyphs on request and checks how it packs them into textures and
 * grows border glyphs from them. The tests put glyph images into a TestFont, ask for a character
 * or a border, then read back rectangles, pixels and the list of image requests. Plain glyphs go
 * straight into cells behind a moving pen; border glyphs first pass through a kernel made for the
 * mode and thickness. Tests that change the global texture size do so before the font creates its
 * first texture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dorvik/Log.h"
#include "lettra/FontDynamic.h"
#include "support/LettraFixture.h"

using lettra::Font;
using support::GlyphSpec;
using support::TestFont;

namespace
{
	class FontDynamicTest : public support::LettraTest
	{
	protected:
		// The kernel image's pixels, row by row.
		static std::vector<int> kernelPixels(const lettra::BorderKernel* kernel)
		{
			std::vector<int> result;
			for (int i = 0; i < kernel->image->width * kernel->image->height; ++i)
			{
				result.push_back(kernel->image->data[i]);
			}
			return result;
		}
	};

	// A render system whose device has no one-channel textures.
	class NoAlphaRenderSystem : public support::FakeRenderSystem
	{
	public:
		void dropAlpha() { this->caps.textureFormats.removeAll(vessa::Image::Format::Alpha); }
	};

	// Metrics keep the defaults of GlyphSpec unless a test sets them on the returned copy. Packing
	// adds a 2 pixel margin on each side, so box(16, 26) takes a cell of 20 x 30.
	GlyphSpec box(int width, int height, unsigned char value = 255)
	{
		GlyphSpec spec;
		spec.width = width;
		spec.height = height;
		spec.value = value;
		return spec;
	}
} // namespace

// A 52nd cell in the first row would end at 52 * 20 = 1040, past the width of 1024, so the pen
// returns to x = 0 and moves down by the row height of 30.
TEST_F(FontDynamicTest, CellsFillARowThenStartTheNextBelowTheTallest)
{
	TestFont font("Rows");
	for (lettra::CharCode code = 0x100; code < 0x100 + 52; ++code)
	{
		font.glyphs[code] = box(16, 26);
	}
	for (lettra::CharCode code = 0x100; code < 0x100 + 52; ++code)
	{
		ASSERT_TRUE(font.hasCharacter(code));
	}
	ASSERT_EQ(font.getTextureContainers().size(), 1);
	EXPECT_EQ(font.getCharacters().at(0x100)->rect, mrect(0, 0, 20, 30));
	EXPECT_EQ(font.getCharacters().at(0x100 + 50)->rect, mrect(1000, 0, 20, 30)) << "51 cells of 20 fill 1020 of 1024";
	EXPECT_EQ(font.getCharacters().at(0x100 + 51)->rect, mrect(0, 30, 20, 30));
	vessa::Texture* texture = font.getTexture((lettra::CharCode)0x100);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->getFormat(), vessa::Image::Format::Alpha);
	EXPECT_EQ(texture->getWidth(), 1024);
	// In the first cell the image covers x 2 to 17 and y 2 to 27, so (18, 28) is margin again. In
	// the second row it starts at y = 30 + 2.
	EXPECT_EQ(alphaAt(texture, 1, 1), 0) << "the image sits 2 pixels inside its cell";
	EXPECT_EQ(alphaAt(texture, 2, 2), 255);
	EXPECT_EQ(alphaAt(texture, 17, 27), 255);
	EXPECT_EQ(alphaAt(texture, 18, 28), 0);
	EXPECT_EQ(alphaAt(texture, 2, 32), 255);
	EXPECT_EQ(font.getTextureContainers()[0]->characters.size(), 52);
}

// The baseline is ceil(height - descender), and offsetY is the baseline minus topOffset, cut off
// at 0. The part cut off is added to bearing y, so the overshoot is not lost: the tall case has 16
// - 20 = -4, which gives offsetY 0 and bearing y = -2 + 4 = 2.
TEST_F(FontDynamicTest, CharacterPlacementFromTheImageMetrics)
{
	struct Case
	{
		const char* name;
		float height;
		GlyphSpec spec;
		mrect rect;
		float offsetY;
		mvec2 bearing;
	};
	GlyphSpec plain = box(6, 8);
	plain.topOffset = 12;
	plain.ascender = -18.0f;
	plain.descender = 4.5f;
	plain.advance = 7.0f;
	plain.bearingX = 1.0f;
	GlyphSpec tall = plain;
	tall.topOffset = 20;
	GlyphSpec shifted = plain;
	shifted.leftOffset = 3;
	GlyphSpec negativeLeft = plain;
	negativeLeft.leftOffset = -2;
	// Rounding up also holds below zero: ceil(-3.5) is -3, not -4. Bearing y uses the same
	// baseline, -3 - 18 = -21.
	GlyphSpec deep = plain;
	deep.descender = 5.5f;
	deep.topOffset = -5;
	const Case cases[] = {
	    // baseline ceil(20 - 4.5) = 16; 16 - 12 = 4 below the line's top; bearing y = 16 - 18
	    {"below the top", 20.0f, plain, mrect(0, 0, 10, 12), 4.0f, mvec2(1, -2)},
	    // 16 - 20 = -4: the glyph overshoots the top by 4
	    {"overshoot", 20.0f, tall, mrect(0, 0, 10, 12), 0.0f, mvec2(1, 2)},
	    {"left offset moves the pen first", 20.0f, shifted, mrect(3, 0, 10, 12), 4.0f, mvec2(1, -2)},
	    {"negative left offset is ignored", 20.0f, negativeLeft, mrect(0, 0, 10, 12), 4.0f, mvec2(1, -2)},
	    // baseline ceil(2 - 5.5) = -3; -3 - (-5) = 2
	    {"negative baseline", 2.0f, deep, mrect(0, 0, 10, 12), 2.0f, mvec2(1, -21)},
	};
	for (const Case& c : cases)
	{
		TestFont font("Metrics", c.height);
		font.glyphs['g'] = c.spec;
		ASSERT_TRUE(font.hasCharacter('g')) << c.name;
		const lettra::CharacterDefinition* definition = font.getCharacters().at('g');
		EXPECT_EQ(definition->rect, c.rect) << c.name;
		EXPECT_EQ(definition->offsetY, c.offsetY) << c.name;
		EXPECT_EQ(definition->bearing, c.bearing) << c.name;
		EXPECT_EQ(definition->advance, 7.0f) << c.name;
		// The pen ends at the right edge of the cell and includes a skipped left offset: 3 + 10 =
		// 13 in the shifted case, 10 in the others.
		EXPECT_EQ(font.getTextureContainers()[0]->penX, (int)(c.rect.x + c.rect.w)) << c.name;
	}
}

TEST_F(FontDynamicTest, ACellThatDoesNotFitStartsANewTexture)
{
	// Three cells of 20 fit across 64 pixels and two of 30 fit down, so six glyphs fill the first
	// texture and 'A', the seventh, opens another.
	lettra::textureSize = 64;
	bool savedDebug = dorvik::Log::levelDebug;
	// The overflow message has debug level, so that level is on while the glyphs are built and is
	// put back before the checks.
	dorvik::Log::levelDebug = true;
	TestFont font("Small");
	const lettra::CharCode codes[] = {'1', '2', '3', '4', '5', '6', 'A'};
	for (lettra::CharCode code : codes)
	{
		font.glyphs[code] = box(16, 26);
		ASSERT_TRUE(font.hasCharacter(code));
	}
	dorvik::Log::levelDebug = savedDebug;
	ASSERT_EQ(font.getTextureContainers().size(), 2) << "three cells per row, two rows per texture";
	EXPECT_EQ(font.getCharacters().at('6')->rect, mrect(40, 30, 20, 30));
	EXPECT_EQ(font.getCharacters().at('A')->rect, mrect(0, 0, 20, 30));
	EXPECT_EQ(font.getTexture((lettra::CharCode)'A'), font.getTextureContainers()[1]->texture);
	EXPECT_EQ(font.getTexture((lettra::CharCode)'1'), font.getTextureContainers()[0]->texture);
	EXPECT_EQ(alphaAt(font.getTextureContainers()[1]->texture, 2, 2), 255);
	EXPECT_EQ(alphaAt(font.getTextureContainers()[1]->texture, 1, 1), 0);
	EXPECT_EQ(this->linesWith("does not fit"),
	          (std::vector<std::string>{"[lettra] DEBUG: Font 'Small': character 0x41 does not fit, creating new texture."}));
	EXPECT_EQ(this->render->getTextures().size(), 2);
}

TEST_F(FontDynamicTest, GlyphsLargerThanATextureAreRefused)
{
	// The margins count: 'W' needs 44 x 14 and is too wide, 'H' needs 14 x 33 and is one pixel too
	// tall, 'f' needs exactly 32 x 32. An empty texture could not hold the first two either, so
	// starting one would not help.
	lettra::textureSize = 32;
	TestFont font("Tiny");
	font.glyphs['W'] = box(40, 10);
	font.glyphs['H'] = box(10, 29);
	font.glyphs['f'] = box(28, 28);
	EXPECT_FALSE(font.hasCharacter('W'));
	EXPECT_FALSE(font.hasCharacter('H'));
	EXPECT_EQ(font.getTexture((lettra::CharCode)'W'), nullptr);
	EXPECT_EQ(this->render->getTextures().size(), 1) << "no further texture was started for them";
	// The refused glyphs must leave no pixels here, and they must not move the pen either, since
	// 'f' is later placed at (0, 0).
	vessa::Texture* texture = font.getTextureContainers()[0]->texture;
	for (int y = 0; y < 32; ++y)
	{
		for (int x = 0; x < 32; ++x)
		{
			ASSERT_EQ(alphaAt(texture, x, y), 0) << x << "," << y;
		}
	}
	EXPECT_TRUE(font.hasCharacter('f')) << "a cell exactly the texture's size fits";
	EXPECT_EQ(font.getCharacters().at('f')->rect, mrect(0, 0, 32, 32));
	EXPECT_EQ(alphaAt(texture, 29, 29), 255);
}

TEST_F(FontDynamicTest, BatchModeHandsTheLockToTheNewTexture)
{
	lettra::textureSize = 64;
	TestFont font("Batch");
	for (lettra::CharCode code = 'a'; code <= 'g'; ++code)
	{
		font.glyphs[code] = box(16, 26);
	}
	// In batch mode the caller locks the texture before adding glyphs, so the first container has
	// to exist before the loop.
	font._ensureTextureContainer();
	vessa::Texture* first = font.getTextureContainers()[0]->texture;
	ASSERT_TRUE(first->lock());
	for (lettra::CharCode code = 'a'; code <= 'g'; ++code)
	{
		ASSERT_TRUE(font._addCharacter(code, true));
	}
	ASSERT_EQ(font.getTextureContainers().size(), 2);
	vessa::Texture* second = font.getTextureContainers()[1]->texture;
	// The seventh glyph, 'g', does not fit. The font unlocks the full texture and locks the new
	// one, so the caller has to unlock whichever texture is current at the end, not the one it
	// locked itself.
	EXPECT_FALSE(first->isLocked());
	EXPECT_TRUE(second->isLocked());
	EXPECT_TRUE(second->unlock());
	EXPECT_EQ(font.requests,
	          (std::vector<std::string>{"0x61 batch", "0x62 batch", "0x63 batch", "0x64 batch", "0x65 batch", "0x66 batch", "0x67 batch"}));
	EXPECT_EQ(alphaAt(second, 2, 2), 255);
}

TEST_F(FontDynamicTest, GlyphTexturesAreAlphaOnlyWhenAllowedAndSupported)
{
	lettra::textureSize = 16;
	{
		TestFont font("Alpha");
		std::unique_ptr<vessa::Texture, void (*)(vessa::Texture*)> texture(font._createTexture(), [](vessa::Texture* t)
		                                                                   { vessa::renderSystem->destroyTexture(t); });
		EXPECT_EQ(texture->getFormat(), vessa::Image::Format::Alpha);
		EXPECT_EQ(texture->getType(), vessa::Texture::Type::Managed);
		EXPECT_EQ(texture->getWidth(), 16);
		EXPECT_EQ(texture->getHeight(), 16);
	}
	lettra::allowAlphaTextures = false;
	{
		TestFont font("NoAlpha");
		vessa::Texture* texture = font._createTexture();
		EXPECT_EQ(texture->getFormat(), this->render->getNativeTextureFormat(vessa::Image::Format::RGBA));
		EXPECT_EQ(alphaAt(texture, 0, 0), 0);
		this->render->destroyTexture(texture);
	}
	lettra::allowAlphaTextures = true;
	NoAlphaRenderSystem noAlpha;
	// The font reaches its device through this global pointer, so it must name the second device
	// before a texture is created and the fixture's own again once that device is destroyed.
	vessa::renderSystem = &noAlpha;
	noAlpha.create(vessa::RenderSystem::Options());
	noAlpha.dropAlpha();
	{
		TestFont font("Device");
		vessa::Texture* texture = font._createTexture();
		EXPECT_EQ(texture->getFormat(), noAlpha.getNativeTextureFormat(vessa::Image::Format::RGBA));
		noAlpha.destroyTexture(texture);
	}
	noAlpha.destroy();
	vessa::renderSystem = this->render;
	// No such line means that the missing format was noticed up front, not after a failed attempt.
	EXPECT_TRUE(this->linesWith("Could not create alpha texture").empty());
}

TEST_F(FontDynamicTest, AGlyphWithoutImageIsAskedForAgainEveryTime)
{
	// A failure is not remembered: hasCharacter() and getTexture() each ask for the image again,
	// while the icon lookup asks for none. A glyph that turns up later is therefore still found,
	// with the third request, and from then on answered from the stored definition.
	TestFont font("Missing");
	EXPECT_FALSE(font.hasCharacter('x'));
	EXPECT_EQ(font.getTexture((lettra::CharCode)'x'), nullptr);
	EXPECT_FALSE(font.hasIcon("star"));
	EXPECT_EQ(font.requests, (std::vector<std::string>{"0x78", "0x78"}));
	EXPECT_EQ(this->render->getTextures().size(), 0) << "no texture before the first glyph";
	font.glyphs['x'] = box(2, 2);
	EXPECT_TRUE(font.hasCharacter('x'));
	EXPECT_TRUE(font.hasCharacter('x'));
	EXPECT_EQ(font.requests.size(), 3u) << "a built glyph is kept";
}

TEST_F(FontDynamicTest, SoftwareBordersBuildNoGlyph)
{
	TestFont font("Soft");
	font.glyphs['A'] = box(4, 4);
	// Software mode prepares no border glyphs, so false is the right answer even though 'A' has an
	// image.
	EXPECT_FALSE(font.hasBorderCharacter('A', 1.0f));
	EXPECT_EQ(font.getBorderTexture((lettra::CharCode)'A', 1.0f), nullptr);
	EXPECT_EQ(font.getAllBorderTextureContainers().size(), 0);
	EXPECT_EQ(font.getBorderKernels().size(), 0);
	EXPECT_EQ(this->render->getTextures().size(), 0);
}

TEST_F(FontDynamicTest, DynamicFontsRefuseNativeBorders)
{
	TestFont font("Dyn");
	// Starting from a mode other than the default shows that a refused change keeps the current
	// mode instead of resetting it to Software.
	font.setBorderMode(Font::BorderMode::PrerenderDiamond);
	font.setBorderMode(Font::BorderMode::FontNative);
	EXPECT_EQ(font.getBorderMode(), Font::BorderMode::PrerenderDiamond);
	EXPECT_EQ(this->linesWith("not supported"),
	          (std::vector<std::string>{"[lettra] WARNING: BorderMode 'FontNative' is not supported in font 'Dyn'."}));
}

TEST_F(FontDynamicTest, KernelSizesAndValues)
{
	struct Case
	{
		const char* name;
		Font::BorderMode mode;
		float thickness;
		int side;
		std::vector<int> pixels;
	};
	// The radius is the thickness rounded up and the side is 2 * radius + 1, so 1.2 gives a side
	// of 5. A circle pixel at distance d from the centre holds thickness + 1 - d, limited to 0 to
	// 1, times 255 with the fraction dropped: for thickness 1 a corner has d = 1.414, and 0.586 *
	// 255 gives 149. A diamond fills where |x| + |y| is at most the radius, a square fills
	// everything.
	const Case cases[] = {
	    {"circle 1", Font::BorderMode::PrerenderCircle, 1.0f, 3, {149, 255, 149, 255, 255, 255, 149, 255, 149}},
	    {"circle 0.5", Font::BorderMode::PrerenderCircle, 0.5f, 3, {21, 127, 21, 127, 255, 127, 21, 127, 21}},
	    // d = 2: 0.5; d = sqrt(5): 0.264; d = sqrt(8): 0; d = sqrt(2): 1
	    {"circle 1.5", Font::BorderMode::PrerenderCircle, 1.5f, 5, {0,   67,  127, 67,  0,   67,  255, 255, 255, 67,  127, 255, 255,
	                                                                255, 127, 67,  255, 255, 255, 67,  0,   67,  127, 67,  0}},
	    {"circle 0", Font::BorderMode::PrerenderCircle, 0.0f, 1, {255}},
	    {"diamond 1", Font::BorderMode::PrerenderDiamond, 1.0f, 3, {0, 255, 0, 255, 255, 255, 0, 255, 0}},
	    {"diamond 2", Font::BorderMode::PrerenderDiamond, 2.0f, 5, {0,   0,   255, 0,   0,   0,   255, 255, 255, 0,   255, 255, 255,
	                                                                255, 255, 0,   255, 255, 255, 0,   0,   0,   255, 0,   0}},
	    {"square 1.2", Font::BorderMode::PrerenderSquare, 1.2f, 5, std::vector<int>(25, 255)},
	};
	for (const Case& c : cases)
	{
		TestFont font("Kernels");
		lettra::BorderKernel* kernel = font._createBorderKernel(c.mode, c.thickness);
		ASSERT_NE(kernel, nullptr) << c.name;
		EXPECT_EQ(kernel->image->format, vessa::Image::Format::Alpha) << c.name;
		EXPECT_EQ(kernel->image->width, c.side) << c.name;
		EXPECT_EQ(kernel->image->height, c.side) << c.name;
		EXPECT_EQ(kernelPixels(kernel), c.pixels) << c.name;
		// The kernel records the exact thickness, not the radius: 1.5 and 2 share radius 2 but
		// give different circles.
		EXPECT_EQ(kernel->borderThickness, c.thickness) << c.name;
		EXPECT_EQ(kernel->borderMode, c.mode) << c.name;
	}
}

TEST_F(FontDynamicTest, KernelsAreNotBuiltForSoftwareNativeOrNegativeThickness)
{
	TestFont font("NoKernel");
	EXPECT_EQ(font._createBorderKernel(Font::BorderMode::Software, 1.0f), nullptr);
	EXPECT_EQ(font._createBorderKernel(Font::BorderMode::FontNative, 1.0f), nullptr);
	// Rounded up, -0.5 would become 0, which is the radius of the valid one-pixel kernel. The sign
	// therefore has to be judged on the thickness, not on the radius.
	EXPECT_EQ(font._createBorderKernel(Font::BorderMode::PrerenderCircle, -1.5f), nullptr);
	EXPECT_EQ(font._createBorderKernel(Font::BorderMode::PrerenderSquare, -0.5f), nullptr);
	EXPECT_EQ(font.getBorderKernels().size(), 0);
}

TEST_F(FontDynamicTest, KernelsAreReusedOnlyForTheSameModeAndNearlyTheSameThickness)
{
	TestFont font("Reuse");
	lettra::BorderKernel* kernel = font._createBorderKernel(Font::BorderMode::PrerenderCircle, 1.0f);
	// Kernels match far more tightly than finished border glyphs: 0.00005 apart is the same kernel
	// and 0.0002 is not, while glyphs are reused within 0.01.
	EXPECT_EQ(font._findBorderKernel(Font::BorderMode::PrerenderCircle, 1.00005f), kernel);
	EXPECT_EQ(font._findBorderKernel(Font::BorderMode::PrerenderCircle, 1.0002f), nullptr);
	EXPECT_EQ(font._findBorderKernel(Font::BorderMode::PrerenderDiamond, 1.0f), nullptr);
}

TEST_F(FontDynamicTest, BorderGlyphsGrowTheGlyphByTheRoundedThickness)
{
	TestFont font("Grow");
	font.setBorderMode(Font::BorderMode::PrerenderCircle);
	font.glyphs['A'] = box(4, 6);
	// The caller owns the returned image. Thickness 1.5 rounds up to 2, so 4 x 6 grows to 8 x 10
	// and glyph pixel (0, 0) moves to (2, 2).
	std::unique_ptr<vessa::Image> image(font._generateBorderCharacterImage('A', 1.5f));
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->format, vessa::Image::Format::Alpha);
	EXPECT_EQ(image->width, 8);
	EXPECT_EQ(image->height, 10);
	auto at = [&image](int x, int y) { return (int)image->data[y * image->width + x]; };
	// A result pixel takes the largest kernel value that reaches it, not the sum. Pixel (0, 2)
	// lies (2, 0) from one glyph pixel, worth 127, and (2, 1) from the next, worth 67, and stays
	// at 127.
	EXPECT_EQ(at(0, 0), 0) << "corner: kernel offset (2, 2)";
	EXPECT_EQ(at(0, 2), 127) << "kernel offset (2, 0)";
	EXPECT_EQ(at(1, 1), 255) << "kernel offset (1, 1)";
	EXPECT_EQ(at(0, 1), 67) << "kernel offset (2, 1)";
	EXPECT_EQ(at(4, 5), 255) << "the glyph itself";
	EXPECT_EQ(at(7, 9), 0);
}

TEST_F(FontDynamicTest, ColourGlyphsGrowFromTheirAlphaChannel)
{
	TestFont font("Colour");
	font.setBorderMode(Font::BorderMode::PrerenderSquare);
	// Nine glyph and kernel pairs can overlap on a pixel, but the result may not exceed the
	// glyph's alpha of 100.
	GlyphSpec spec = box(2, 2, 100);
	spec.rgba = true;
	font.glyphs['c'] = spec;
	std::unique_ptr<vessa::Image> image(font._generateBorderCharacterImage('c', 1.0f));
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->format, vessa::Image::Format::Alpha);
	EXPECT_EQ(image->width, 4);
	for (int i = 0; i < 16; ++i)
	{
		EXPECT_EQ(image->data[i], 100) << i;
	}
}

TEST_F(FontDynamicTest, BorderGlyphsArePackedPerThickness)
{
	TestFont font("Borders");
	font.setBorderMode(Font::BorderMode::PrerenderCircle);
	font.glyphs['A'] = box(4, 6);
	ASSERT_TRUE(font.hasBorderCharacter('A', 1.5f));
	const lettra::BorderCharacterDefinition* definition = font.getBorderCharacterDefinition('A', 1.5f);
	ASSERT_NE(definition, nullptr);
	// The grown 8 x 10 image gets the 2 pixel margin too, hence 12 x 14. Texture pixel (2, 4) is
	// grown pixel (0, 2), and (4, 4) is the first pixel of the glyph itself.
	EXPECT_EQ(definition->rect, mrect(0, 0, 12, 14));
	EXPECT_EQ(definition->borderThickness, 1.5f);
	darray<lettra::BorderTextureContainer*> containers = font.getBorderTextureContainers(1.5f);
	ASSERT_EQ(containers.size(), 1);
	EXPECT_EQ(containers[0]->penX, 12);
	EXPECT_EQ(font.getBorderTexture((lettra::CharCode)'A', 1.5f), containers[0]->texture);
	EXPECT_EQ(alphaAt(containers[0]->texture, 2, 2), 0) << "grown corner";
	EXPECT_EQ(alphaAt(containers[0]->texture, 2, 4), 127) << "grown pixel (0, 2) written 2 pixels in";
	EXPECT_EQ(alphaAt(containers[0]->texture, 4, 4), 255);
	size_t requests = font.requests.size();
	EXPECT_TRUE(font.hasBorderCharacter('A', 1.495f));
	EXPECT_TRUE(font.hasBorderCharacter('A', 1.505f));
	EXPECT_EQ(font.requests.size(), requests) << "thicknesses within 0.01 reuse the glyph";
	// 2.0 has the same radius as 1.5 but still needs its own kernel, since the circle's values
	// depend on the exact thickness.
	EXPECT_TRUE(font.hasBorderCharacter('A', 2.0f));
	EXPECT_EQ(font.getAllBorderTextureContainers().size(), 2) << "another thickness, another texture";
	EXPECT_EQ(font.getBorderKernels().size(), 2);
	EXPECT_FALSE(font.hasCharacter('B'));
	EXPECT_FALSE(font.hasBorderCharacter('B', 1.5f));
}

TEST_F(FontDynamicTest, ThicknessZeroOrLessBuildsNoBorderGlyph)
{
	TestFont font("Thin");
	font.setBorderMode(Font::BorderMode::PrerenderCircle);
	font.glyphs['A'] = box(4, 6);
	// A kernel for thickness 0 can be built, but it would only reproduce the plain glyph. The
	// lookup stops before that, without even asking for the image.
	const float thicknesses[] = {0.0f, -0.5f, -1.5f};
	for (float thickness : thicknesses)
	{
		EXPECT_FALSE(font.hasBorderCharacter('A', thickness)) << thickness;
		EXPECT_EQ(font.getBorderTexture((lettra::CharCode)'A', thickness), nullptr) << thickness;
	}
	EXPECT_EQ(font.getAllBorderTextureContainers().size(), 0);
	EXPECT_EQ(font.getBorderKernels().size(), 0);
	EXPECT_TRUE(font.requests.empty());
}

TEST_F(FontDynamicTest, BorderTexturesOverflowIntoANewContainerOfTheSameThickness)
{
	lettra::textureSize = 32;
	TestFont font("Overflow");
	font.setBorderMode(Font::BorderMode::PrerenderSquare);
	for (lettra::CharCode code = 'a'; code <= 'e'; ++code)
	{
		font.glyphs[code] = box(4, 6);
		ASSERT_TRUE(font.hasBorderCharacter(code, 2.0f)) << (char)code;
	}
	// Two cells fit across (24 of 32) and two down (28 of 32), so 'e' opens the second container.
	// It must carry the same thickness, or the search by thickness would miss it.
	darray<lettra::BorderTextureContainer*> containers = font.getBorderTextureContainers(2.0f);
	ASSERT_EQ(containers.size(), 2) << "cells of 12 x 14: four fit into 32 x 32";
	EXPECT_EQ(containers[1]->borderThickness, 2.0f);
	EXPECT_EQ(font.getBorderCharacterDefinition('e', 2.0f)->rect, mrect(0, 0, 12, 14));
	EXPECT_EQ(font.getBorderTexture((lettra::CharCode)'e', 2.0f), containers[1]->texture);
	EXPECT_EQ(font.getBorderTexture((lettra::CharCode)'a', 2.0f), containers[0]->texture);
}

TEST_F(FontDynamicTest, ChangingTheModeRebuildsBorderGlyphsOnDemand)
{
	TestFont font("Switch");
	font.setBorderMode(Font::BorderMode::PrerenderCircle);
	font.glyphs['A'] = box(4, 6);
	ASSERT_TRUE(font.hasBorderCharacter('A', 1.0f));
	vessa::Texture* before = font.getBorderTexture((lettra::CharCode)'A', 1.0f);
	ASSERT_NE(before, nullptr);
	font.setBorderMode(Font::BorderMode::PrerenderSquare);
	EXPECT_EQ(font.getAllBorderTextureContainers().size(), 0);
	EXPECT_FALSE(this->render->getTextures().has(before)) << "the border texture was destroyed";
	EXPECT_EQ(font.getBorderKernels().size(), 1) << "kernels stay until the font is deleted";
	ASSERT_TRUE(font.hasBorderCharacter('A', 1.0f));
	EXPECT_EQ(font.getBorderKernels().size(), 2);
	// This pixel is the grown corner, diagonal to the glyph. The circle for thickness 1 gives 149
	// there and the square 255, so a glyph left over from the old mode would show.
	EXPECT_EQ(alphaAt(font.getBorderTexture((lettra::CharCode)'A', 1.0f), 2, 2), 255) << "square corner";
}

TEST_F(FontDynamicTest, DeletingTheFontDestroysItsTextures)
{
	// Held by pointer so that the test decides when the destructor runs and can count the textures
	// afterwards.
	TestFont* font = new TestFont("Gone");
	font->setBorderMode(Font::BorderMode::PrerenderSquare);
	font->glyphs['A'] = box(4, 6);
	ASSERT_TRUE(font->hasCharacter('A'));
	ASSERT_TRUE(font->hasBorderCharacter('A', 1.0f));
	EXPECT_EQ(this->render->getTextures().size(), 2);
	delete font;
	EXPECT_EQ(this->render->getTextures().size(), 0);
}
