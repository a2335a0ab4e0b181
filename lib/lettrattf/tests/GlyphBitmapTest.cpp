/*
 * Checks how FreeType bitmaps of several pixel modes and row layouts become alpha images with one
 * byte a pixel. Hand-built bitmaps go through the conversion and come back as plain byte lists for
 * comparison; empty input, refused input and a really rendered glyph follow. The fixture starts
 * the library before each test and destroys it afterwards, because the conversion is given the
 * library's FreeType handle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FreeType.h"
#include "GlyphBitmap.h"
#include "lettrattf/lettrattf.h"
#include "support/LogCapture.h"
#include "vessa/Image.h"

#include FT_BITMAP_H

namespace
{
	using Bytes = std::vector<unsigned char>;

	class GlyphBitmap : public ::testing::Test
	{
	protected:
		support::LogCapture log;

		void SetUp() override { lettrattf::init(); }
		void TearDown() override { lettrattf::destroy(); }

		// The buffer is exactly as long as the rows need, so a read past it is caught by the sanitiser.
		static FT_Bitmap makeBitmap(Bytes& buffer, int width, int rows, int pitch, unsigned char mode, int grays = 0)
		{
			FT_Bitmap bitmap;
			FT_Bitmap_Init(&bitmap);
			bitmap.width = (unsigned)width;
			bitmap.rows = (unsigned)rows;
			bitmap.pitch = pitch;
			bitmap.pixel_mode = mode;
			bitmap.num_grays = (unsigned short)grays;
			// The bitmap only borrows the vector's memory, so the vector must outlive it and must
			// not grow meanwhile.
			bitmap.buffer = buffer.data();
			return bitmap;
		}

		static Bytes pixels(const vessa::Image* image) { return Bytes(image->data, image->data + image->getByteSize()); }
	};

	struct BitmapCase
	{
		const char* what;
		int width;
		int rows;
		int pitch;
		unsigned char mode;
		int grays;
		Bytes buffer;
		Bytes expected;
	};

	TEST_F(GlyphBitmap, CopiesEveryPixelModeRowByRowTopFirst)
	{
		// Padding bytes hold 99 or 0xFF so that copying them would show in the result. Mono rows
		// are read from the highest bit: 0xA5 is 10100101 and gives 255, 0, 255, 0, 0, 255, 0,
		// 255, then the top two bits of 0xC0 give 255, 255. Lower depths are stretched to 0..255:
		// 0x1B holds 0, 1, 2, 3, each times 85, and the nibbles 0, 15, 8 of 0x0F 0x80, each times
		// 17, give 0, 255, 136.
		const BitmapCase cases[] = {
		    {"grey, padded pitch", 3, 2, 4, FT_PIXEL_MODE_GRAY, 256, {1, 2, 3, 99, 4, 5, 6, 99}, {1, 2, 3, 4, 5, 6}},
		    {"grey, negative pitch stores the bottom row first", 2, 3, -2, FT_PIXEL_MODE_GRAY, 256, {5, 6, 3, 4, 1, 2}, {1, 2, 3, 4, 5, 6}},
		    {"grey, negative padded pitch", 2, 2, -3, FT_PIXEL_MODE_GRAY, 256, {3, 4, 99, 1, 2, 99}, {1, 2, 3, 4}},
		    {"mono, ten pixels in two bytes of a four-byte row",
		     10,
		     2,
		     4,
		     FT_PIXEL_MODE_MONO,
		     2,
		     {0xA5, 0xC0, 0xFF, 0xFF, 0x01, 0x40, 0xFF, 0xFF},
		     {255, 0, 255, 0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255}},
		    {"mono, negative pitch", 3, 2, -1, FT_PIXEL_MODE_MONO, 2, {0x20, 0x80}, {255, 0, 0, 0, 0, 255}},
		    {"two bits a pixel", 4, 1, 1, FT_PIXEL_MODE_GRAY2, 4, {0x1B}, {0, 85, 170, 255}},
		    {"four bits a pixel", 3, 1, 2, FT_PIXEL_MODE_GRAY4, 16, {0x0F, 0x80}, {0, 255, 136}},
		};
		for (const BitmapCase& c : cases)
		{
			SCOPED_TRACE(c.what);
			Bytes buffer = c.buffer;
			FT_Bitmap bitmap = makeBitmap(buffer, c.width, c.rows, c.pitch, c.mode, c.grays);
			std::unique_ptr<vessa::Image> image(lettrattf::detail::createAlphaImage(lettrattf::getLibrary(), bitmap));
			ASSERT_NE(image, nullptr);
			EXPECT_EQ(image->width, c.width);
			EXPECT_EQ(image->height, c.rows);
			EXPECT_EQ(image->format, vessa::Image::Format::Alpha);
			EXPECT_EQ(pixels(image.get()), c.expected);
		}
	}

	TEST_F(GlyphBitmap, EmptyBitmapGivesAnEmptyImageSoTheGlyphStillCounts)
	{
		// FT_Bitmap_Init zeroes the struct, so width, rows and pitch are 0 and the buffer is null.
		FT_Bitmap bitmap;
		FT_Bitmap_Init(&bitmap);
		bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
		std::unique_ptr<vessa::Image> image(lettrattf::detail::createAlphaImage(lettrattf::getLibrary(), bitmap));
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->width, 0);
		EXPECT_EQ(image->height, 0);
		EXPECT_EQ(image->data, nullptr);
		EXPECT_EQ(image->format, vessa::Image::Format::Alpha);
	}

	TEST_F(GlyphBitmap, RefusesSubpixelBitmapsAndPitchesShorterThanARow)
	{
		Bytes lcd(6, 1);
		FT_Bitmap subpixel = makeBitmap(lcd, 2, 1, 6, FT_PIXEL_MODE_LCD, 256);
		EXPECT_EQ(lettrattf::detail::createAlphaImage(lettrattf::getLibrary(), subpixel), nullptr);
		Bytes grey(4, 1);
		// Four grey pixels need four bytes a row, but the pitch gives only two.
		FT_Bitmap narrow = makeBitmap(grey, 4, 2, 2, FT_PIXEL_MODE_GRAY, 256);
		EXPECT_EQ(lettrattf::detail::createAlphaImage(lettrattf::getLibrary(), narrow), nullptr);
	}

	// A real monochrome rendering, as an embedded one-bit strike would deliver it.
	TEST_F(GlyphBitmap, MonochromeGlyphFromFreeTypeBecomesFullCoverage)
	{
		FT_Face face = nullptr;
		ASSERT_EQ(FT_New_Face(lettrattf::getLibrary(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
		// A width of 0 means the same as the height, so 23 pixels both ways.
		ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 23), 0);
		ASSERT_EQ(FT_Load_Char(face, 'W', FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO), 0);
		const FT_Bitmap& bitmap = face->glyph->bitmap;
		ASSERT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
		// With more than eight pixels a row spans at least two bytes, so the step to the next byte
		// is tested too.
		ASSERT_GT((int)bitmap.width, 8);
		std::unique_ptr<vessa::Image> image(lettrattf::detail::createAlphaImage(lettrattf::getLibrary(), bitmap));
		ASSERT_NE(image, nullptr);
		ASSERT_EQ(image->width, (int)bitmap.width);
		ASSERT_EQ(image->height, (int)bitmap.rows);
		int mismatches = 0;
		for (int y = 0; y < image->height; ++y)
		{
			const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
			for (int x = 0; x < image->width; ++x)
			{
				// The leftmost pixel is the highest bit: x = 9 reads byte 1 with mask 0x40.
				bool set = (row[x / 8] & (0x80 >> (x % 8))) != 0;
				mismatches += (image->data[y * image->width + x] != (set ? 255 : 0));
			}
		}
		EXPECT_EQ(mismatches, 0);
		FT_Done_Face(face);
	}
} // namespace
