/*
 * Checks vessa::Image against results worked out by hand or by small reference helpers: sizes,
 * format conversion, fills, writes, stretching, alpha maps, dilation, channel extraction and the
 * choice of decoder. Letter strings such as "BGRA" say what each byte of a pixel holds, and the
 * conversion tests build their source and expected bytes from them instead of asking the library.
 * Many tests prefill a buffer with a marker, often 0xEE, and compare the whole of it, so a stray
 * write shows as well as a wrong one. The decoder tests put fake loaders into Image's static maps;
 * the fakes note their calls in one shared record, which the fixture resets before each test, and
 * it empties the maps afterwards.
 */
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/Image.h"

using vessa::Color;
using vessa::Image;
using Format = vessa::Image::Format;
using Bytes = std::vector<unsigned char>;

namespace
{
	// The index of an entry is also its numeric value, which the first test checks, so a new
	// format goes in at its value's position. The table holds addresses and therefore reads no
	// Format before the tests run.
	const Format* const allFormats[] = {&Format::Invalid, &Format::RGBA,  &Format::ARGB,      &Format::BGRA,       &Format::ABGR,
	                                    &Format::RGBX,    &Format::XRGB,  &Format::BGRX,      &Format::XBGR,       &Format::RGB,
	                                    &Format::BGR,     &Format::Alpha, &Format::Greyscale, &Format::Compressed, &Format::Palette};

	// What each byte of a pixel holds, written down apart from the library: R, G, B, A (alpha),
	// X (ignored) or V (the one value of a one-byte pixel). Empty: no bytes per pixel.
	std::string lettersOf(const Format& format)
	{
		// at() below throws for a name that is not in this table, so a format added without its
		// letters fails loudly instead of passing as one without pixel bytes.
		static const std::map<std::string, std::string> letters = {
		    {"Invalid", ""},  {"RGBA", "RGBA"}, {"ARGB", "ARGB"},   {"BGRA", "BGRA"},   {"ABGR", "ABGR"},
		    {"RGBX", "RGBX"}, {"XRGB", "XRGB"}, {"BGRX", "BGRX"},   {"XBGR", "XBGR"},   {"RGB", "RGB"},
		    {"BGR", "BGR"},   {"Alpha", "V"},   {"Greyscale", "V"}, {"Compressed", ""}, {"Palette", ""},
		};
		return letters.at(format.getName());
	}

	// Source bytes tell their channel and pixel apart: channel base plus pixel index.
	unsigned char channelValue(char letter, int pixel)
	{
		// The bases lie 0x10 apart, so values stay distinct only for pixel indexes below 16: G of
		// pixel 3 is 0x23, but R of pixel 16 would be 0x20, the same as G of pixel 0.
		static const std::map<char, int> bases = {{'R', 0x10}, {'G', 0x20}, {'B', 0x30}, {'A', 0x40}, {'X', 0x50}, {'V', 0x60}};
		return (unsigned char)(bases.at(letter) + pixel);
	}

	// Interleaves the channels pixel by pixel: "RGB" with a count of 2 gives 10 20 30 11 21 31 in
	// hex. Empty letters give an empty vector.
	Bytes pixelsOf(const std::string& letters, int count)
	{
		Bytes bytes;
		for (int pixel = 0; pixel < count; ++pixel)
		{
			for (char letter : letters)
			{
				bytes.push_back(channelValue(letter, pixel));
			}
		}
		return bytes;
	}

	// The converted byte for one destination letter.
	unsigned char expectedByte(const std::string& src, char destLetter, int pixel)
	{
		// A one-byte source spreads its value over the colour bytes and is opaque: pixel 2 of
		// Alpha to RGBA becomes 62 62 62 FF in hex. This case has to come first, because the next
		// one would look for a red byte that such a source does not have.
		if (src.size() == 1)
		{
			return (destLetter == 'A' || destLetter == 'X' ? 255 : channelValue('V', pixel));
		}
		// Colour to one byte takes red as it is; green, blue and alpha have no weight in the
		// result, even when the destination is Alpha.
		if (destLetter == 'V')
		{
			return channelValue('R', pixel);
		}
		// The ignored byte is written as 255 and never carried over from the source. Equal formats
		// are the exception, and the callers handle those before they come here.
		if (destLetter == 'X' || (destLetter == 'A' && src.find('A') == std::string::npos))
		{
			return 255;
		}
		return channelValue(destLetter, pixel);
	}

	// Invalid has no pixel bytes either but is left out on purpose: conversions between these two
	// formats are expected to succeed without writing, while those with Invalid are expected to
	// fail.
	bool isDeviceFormat(const Format& format)
	{
		return (format == Format::Compressed || format == Format::Palette);
	}

	// Needs an image that has pixels, since it reads getByteSize() bytes from data. The result is
	// a copy and does not follow later changes to the image.
	Bytes bytesOf(const Image* image)
	{
		return Bytes(image->data, image->data + image->getByteSize());
	}

	// Takes ownership of what create() returns and stays null when creation is refused. The bytes
	// must cover width * height pixels of the format.
	std::unique_ptr<Image> imageOf(int width, int height, const Format& format, const Bytes& bytes)
	{
		return std::unique_ptr<Image>(Image::create(width, height, bytes.data(), format));
	}

	// One byte per pixel, rows given as text: each character is a pixel value.
	Bytes greyRows(const std::vector<std::string>& rows)
	{
		// Rows are joined without separators, so they must have equal lengths for the text to line
		// up with a buffer's width: {"ab", "cd"} becomes a, b, c, d.
		Bytes bytes;
		for (const std::string& row : rows)
		{
			bytes.insert(bytes.end(), row.begin(), row.end());
		}
		return bytes;
	}

	// Tests compare this text exactly, so a change to the library's message has to be repeated
	// here. A format without pixel bytes counts as 0: Palette to RGBA reads "from 0 BPP to 4 BPP".
	const std::string conversionError(int srcBpp, int destBpp)
	{
		return "[vessa] ERROR: Conversion from " + std::to_string(srcBpp) + " BPP to " + std::to_string(destBpp) + " BPP is not supported!";
	}
} // namespace

// ---- formats ----

TEST(ImageTest, FormatsAreNumberedInTheirOrderWithTheirBytesPerPixel)
{
	// Both arrays are indexed by format value, in step with allFormats.
	const int bpp[] = {0, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 1, 1, 0, 0};
	const char* const names[] = {"Invalid", "RGBA", "ARGB", "BGRA",  "ABGR",      "RGBX",       "XRGB",   "BGRX",
	                             "XBGR",    "RGB",  "BGR",  "Alpha", "Greyscale", "Compressed", "Palette"};
	ASSERT_EQ(Format::getValues().size(), 15u);
	for (int value = 0; value < 15; ++value)
	{
		SCOPED_TRACE(names[value]);
		EXPECT_EQ(allFormats[value]->value, value);
		EXPECT_EQ(Format(value).getName(), names[value]);
		EXPECT_EQ(Image::getFormatBpp(Format(value)), bpp[value]);
	}
	// 15 and -1 are the nearest numbers outside the valid range of 0 to 14.
	EXPECT_THROW(Format(15), dorvik::_EnumerationValueNotExistsException);
	EXPECT_THROW(Format(-1), dorvik::_EnumerationValueNotExistsException);
	EXPECT_EQ(Image::FileFormat::Png.value, 0);
	EXPECT_EQ(Image::FileFormat::Custom.value, 1);
	EXPECT_EQ(Image::FileFormat::getValues().size(), 2u);
}

TEST(ImageTest, ByteSizesAreComputedInSixtyFourBits)
{
	// 65536 * 65536 * 4 is 2^34, which would wrap to 0 in 32 bits. 46341 is the smallest side
	// whose square, 2147488281, no longer fits an int; times 3 it gives 6442464843.
	EXPECT_EQ(Image::getByteSize(65536, 65536, Format::RGBA), (size_t)17179869184ull);
	EXPECT_EQ(Image::getByteSize(46341, 46341, Format::RGB), (size_t)6442464843ull);
	EXPECT_EQ(Image::getByteSize(3, 2, Format::RGB), 18u);
	// Two negative sides have a positive product, so a check on the product would let them
	// through: -1 * -1 * 4 would be 4 bytes. Each side has to be checked by itself.
	EXPECT_EQ(Image::getByteSize(-1, -1, Format::RGBA), 0u);
	EXPECT_EQ(Image::getByteSize(-65536, -65536, Format::RGBA), 0u);
	EXPECT_EQ(Image::getByteSize(0, 10, Format::RGBA), 0u);
	EXPECT_EQ(Image::getByteSize(10, 10, Format::Compressed), 0u);
}

// ---- conversion ----

TEST(ImageTest, ConversionMatrixCoversEveryPairOfFormats)
{
	support::LogCapture log;
	const int width = 3;
	const int height = 2;
	const int pixels = width * height;
	const size_t guard = 8;
	// Walks all 15 * 15 pairs and converts each one twice, first into a buffer the test provides
	// and then into one that convertToFormat allocates.
	for (const Format* src : allFormats)
	{
		for (const Format* dest : allFormats)
		{
			SCOPED_TRACE(std::string(src->getName()) + " -> " + std::string(dest->getName()));
			const std::string srcLetters = lettersOf(*src);
			const std::string destLetters = lettersOf(*dest);
			Bytes source = pixelsOf(srcLetters, pixels);
			// Formats without pixel bytes would leave the source empty; the padding hands the
			// library at least 16 real bytes in those cases too.
			source.resize(std::max<size_t>(source.size(), 16), 0x99);
			// Between Compressed and Palette the call reports success but writes nothing and
			// allocates nothing, so this is kept apart from a real conversion.
			const bool deviceOnly = (isDeviceFormat(*src) && isDeviceFormat(*dest));
			const bool converts = (!srcLetters.empty() && !destLetters.empty());
			Bytes expected;
			if (converts)
			{
				for (int pixel = 0; pixel < pixels; ++pixel)
				{
					for (char letter : destLetters)
					{
						// Equal formats are copied byte for byte, ignored byte included: RGBX to
						// RGBX keeps 0x50 in pixel 0, where expectedByte would say 255.
						expected.push_back(*src == *dest ? channelValue(letter, pixel) : expectedByte(srcLetters, letter, pixel));
					}
				}
			}

			// Into a given buffer: exactly its bytes change.
			Bytes buffer(destLetters.size() * pixels + guard, 0xEE);
			// convertToFormat takes the address of the pointer: a non-null pointer is the buffer
			// to fill and must come back unchanged, a null one asks for a new buffer.
			unsigned char* destination = buffer.data();
			// The log keeps growing over the whole matrix, and the second call further down adds
			// another line when it fails, so the count is taken afresh for each pair.
			size_t linesBefore = log.lines().size();
			bool result = Image::convertToFormat(width, height, source.data(), *src, &destination, *dest, false);
			EXPECT_EQ(result, converts || deviceOnly);
			EXPECT_EQ(destination, buffer.data());
			Bytes written(buffer.begin(), buffer.end() - guard);
			// A pair such as Invalid to RGBA has a destination of 24 bytes but no conversion, so
			// those bytes must still hold the marker.
			EXPECT_EQ(written, converts ? expected : Bytes(written.size(), 0xEE));
			EXPECT_EQ(Bytes(buffer.end() - guard, buffer.end()), Bytes(guard, 0xEE));
			std::vector<std::string> lines = log.lines();
			if (result)
			{
				EXPECT_EQ(lines.size(), linesBefore);
			}
			else
			{
				// Has to stop the test on a mismatch, because back() on an empty list is
				// undefined.
				ASSERT_EQ(lines.size(), linesBefore + 1);
				EXPECT_EQ(lines.back(), conversionError((int)srcLetters.size(), (int)destLetters.size()));
			}

			// Into a buffer of its own.
			unsigned char* allocated = nullptr;
			EXPECT_EQ(Image::convertToFormat(width, height, source.data(), *src, &allocated, *dest, false), converts || deviceOnly);
			if (converts)
			{
				ASSERT_NE(allocated, nullptr);
				EXPECT_EQ(Bytes(allocated, allocated + expected.size()), expected);
			}
			else
			{
				EXPECT_EQ(allocated, nullptr);
			}
			// A buffer allocated by convertToFormat belongs to the caller and is freed with the
			// array form; for the pairs that allocate nothing this deletes null, which does
			// nothing.
			delete[] allocated;
		}
	}
}

TEST(ImageTest, ConversionEdgeCases)
{
	struct Case
	{
		// The formats are held by reference, so the entries must name objects that outlive the
		// table, as the Format constants do.
		const Format& src;
		Bytes pixel;
		const Format& dest;
		Bytes expected;
	};
	// Easy mistakes with known answers: Alpha as destination receives red (10), not the source's
	// alpha (40); the 9 in XRGB's ignored byte must not turn up as alpha in ARGB; RGBX to RGBX
	// keeps that 9.
	const Case cases[] = {
	    {Format::RGBA, {10, 20, 30, 40}, Format::Alpha, {10}},
	    {Format::Alpha, {10}, Format::RGBA, {10, 10, 10, 255}},
	    {Format::RGBX, {1, 2, 3, 9}, Format::BGRA, {3, 2, 1, 255}},
	    {Format::RGBA, {1, 2, 3, 9}, Format::ABGR, {9, 3, 2, 1}},
	    {Format::RGBA, {1, 2, 3, 9}, Format::RGBA, {1, 2, 3, 9}},
	    {Format::RGB, {1, 2, 3}, Format::XBGR, {255, 3, 2, 1}},
	    {Format::RGBA, {1, 2, 3, 9}, Format::RGBX, {1, 2, 3, 255}},
	    {Format::XRGB, {9, 1, 2, 3}, Format::ARGB, {255, 1, 2, 3}},
	    {Format::RGBX, {1, 2, 3, 9}, Format::RGBX, {1, 2, 3, 9}},
	    {Format::ABGR, {9, 3, 2, 1}, Format::Greyscale, {1}},
	    {Format::BGR, {3, 2, 1}, Format::Alpha, {1}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.src.getName()) + " -> " + std::string(c.dest.getName()));
		unsigned char* converted = nullptr;
		// Ends the test on failure, as the next line would otherwise read through a null pointer.
		ASSERT_TRUE(Image::convertToFormat(1, 1, c.pixel.data(), c.src, &converted, c.dest, false));
		EXPECT_EQ(Bytes(converted, converted + c.expected.size()), c.expected);
		delete[] converted;
	}
}

// Rows long enough for the word-wise conversions' whole blocks and their ends, into a given buffer, a
// buffer of its own and, between four-byte formats, the source's own buffer.
TEST(ImageTest, LongRowsConvertPixelByPixelInEveryBufferKind)
{
	// One-byte sources are left out here; the matrix above covers them with short rows.
	const Format* const sources[] = {&Format::RGBA, &Format::ARGB, &Format::BGRA, &Format::ABGR, &Format::RGBX,
	                                 &Format::XRGB, &Format::BGRX, &Format::XBGR, &Format::RGB,  &Format::BGR};
	const Format* const destinations[] = {&Format::RGBA, &Format::ARGB, &Format::BGRA, &Format::ABGR,
	                                      &Format::RGBX, &Format::XRGB, &Format::BGRX, &Format::XBGR};
	// 67 is no multiple of 4, 8 or 16, and neither is the total of 201 pixels, so a loop over
	// blocks of those sizes has a remainder whether it works by row or over the whole image.
	const int width = 67;
	const int height = 3;
	const int pixels = width * height;
	// Apart for every channel of nearby pixels, unlike channelValue, whose bases a long row overtakes.
	auto valueOf = [](char letter, int pixel) -> unsigned char
	{ return (unsigned char)(pixel * 7 + (int)std::string("RGBAX").find(letter) + 1); };
	for (const Format* src : sources)
	{
		for (const Format* dest : destinations)
		{
			SCOPED_TRACE(std::string(src->getName()) + " -> " + std::string(dest->getName()));
			const std::string srcLetters = lettersOf(*src);
			const std::string destLetters = lettersOf(*dest);
			Bytes source;
			Bytes expected;
			for (int pixel = 0; pixel < pixels; ++pixel)
			{
				for (char letter : srcLetters)
				{
					// The letter offsets 1 to 5 are smaller than the step of 7 per pixel, so
					// neighbouring pixels share no value: pixel 0 gives R 1, G 2, B 3, A 4 and
					// pixel 1 gives 8, 9, 10, 11. A swapped channel or a shift by one pixel
					// therefore shows.
					source.push_back(valueOf(letter, pixel));
				}
				for (char letter : destLetters)
				{
					// X is left out even when both formats have one: RGBX to BGRX writes 255 there
					// instead of copying the source's byte.
					bool fromSource = (letter != 'X' && srcLetters.find(letter) != std::string::npos);
					// Between equal formats the ignored byte is copied too.
					bool same = (*src == *dest);
					expected.push_back(fromSource || same ? valueOf(letter, pixel) : (unsigned char)255);
				}
			}

			// The spare bytes catch a conversion that writes one four-byte pixel too many.
			Bytes buffer(expected.size() + 4, 0xEE);
			unsigned char* given = buffer.data();
			ASSERT_TRUE(Image::convertToFormat(width, height, source.data(), *src, &given, *dest, false));
			EXPECT_EQ(Bytes(buffer.begin(), buffer.end() - 4), expected);
			EXPECT_EQ(Bytes(buffer.end() - 4, buffer.end()), Bytes(4, 0xEE));

			unsigned char* allocated = nullptr;
			ASSERT_TRUE(Image::convertToFormat(width, height, source.data(), *src, &allocated, *dest, false));
			EXPECT_EQ(Bytes(allocated, allocated + expected.size()), expected);
			delete[] allocated;

			// Works in place only because source and destination pixels are equally wide. A
			// three-byte source would need a longer buffer, and its unread pixels would be
			// overwritten by the wider output.
			if (srcLetters.size() == 4)
			{
				Bytes inPlace = source;
				unsigned char* own = inPlace.data();
				ASSERT_TRUE(Image::convertToFormat(width, height, inPlace.data(), *src, &own, *dest, false));
				EXPECT_EQ(inPlace, expected);
			}
		}
	}
}

// With the last argument true, equal formats count as a refusal: the result is false, a warning is
// logged and the destination stays as it was. With false the same call is a plain copy and logs
// nothing.
TEST(ImageTest, EqualFormatsWithPreventCopyWarnAndFail)
{
	support::LogCapture log;
	Bytes pixel = {1, 2, 3, 4};
	Bytes out(4, 0xEE);
	unsigned char* destination = out.data();
	EXPECT_FALSE(Image::convertToFormat(1, 1, pixel.data(), Format::RGBA, &destination, Format::RGBA, true));
	EXPECT_EQ(out, Bytes(4, 0xEE));
	EXPECT_TRUE(Image::convertToFormat(1, 1, pixel.data(), Format::RGBA, &destination, Format::RGBA, false));
	EXPECT_EQ(out, pixel);
	EXPECT_FALSE(Image::convertToFormat(1, 1, pixel.data(), Format::Compressed, &destination, Format::Compressed, true));
	// Two warnings for three calls: the middle one, which copies, adds none. The Compressed pair
	// is refused as well, although device formats otherwise pass through with success.
	EXPECT_EQ(log.lines(), std::vector<std::string>(2, "[vessa] WARNING: The source's and destination's formats are the same!"));
}

TEST(ImageTest, NeedsConversionFollowsLayoutOrderAndDestinationAlpha)
{
	// States the expected rule apart from the library. The order of the checks matters:
	// preventCopy has to win before the alpha rule at the end, which would answer true for RGBA to
	// RGBA.
	auto expected = [](const Format& src, const Format& dest, bool preventCopy)
	{
		const std::string s = lettersOf(src);
		const std::string d = lettersOf(dest);
		if (preventCopy && src == dest)
		{
			return false;
		}
		// Different pixel sizes need a conversion even when one of them is zero, as with
		// Compressed to RGBA.
		if (s.size() != d.size())
		{
			return true;
		}
		// Equal sizes of 0, 1 or 3 bytes count as needing none, so RGB to BGR is false although
		// red and blue change places.
		if (s.size() != 4)
		{
			return false;
		}
		auto alphaFirst = [](const std::string& letters) { return letters[0] == 'A' || letters[0] == 'X'; };
		auto redFirst = [](const std::string& letters) { return letters.find('R') < letters.find('B'); };
		// An alpha byte in the destination is enough by itself, so RGBA to RGBA is true. RGBA to
		// RGBX is false: the order matches and the last byte is ignored anyway.
		return (alphaFirst(s) != alphaFirst(d) || redFirst(s) != redFirst(d) || d.find('A') != std::string::npos);
	};
	for (const Format* src : allFormats)
	{
		for (const Format* dest : allFormats)
		{
			for (bool preventCopy : {false, true})
			{
				SCOPED_TRACE(std::string(src->getName()) + " -> " + std::string(dest->getName()) + (preventCopy ? " preventCopy" : ""));
				EXPECT_EQ(Image::needsConversion(*src, *dest, preventCopy), expected(*src, *dest, preventCopy));
			}
		}
	}
	EXPECT_FALSE(Image::needsConversion(Format::RGB, Format::BGR, false));
	EXPECT_FALSE(Image::needsConversion(Format::Alpha, Format::Greyscale, false));
	EXPECT_TRUE(Image::needsConversion(Format::RGBA, Format::RGBA, false));
	EXPECT_FALSE(Image::needsConversion(Format::RGBX, Format::RGBX, false));
	EXPECT_FALSE(Image::needsConversion(Format::RGBA, Format::RGBX, false));
	EXPECT_TRUE(Image::needsConversion(Format::RGBX, Format::XRGB, false));
}

// ---- creation ----

TEST(ImageTest, ANewImageIsEmpty)
{
	Image image;
	// readPngMetaData further down relies on this: it sets only the size and format of a new
	// Image, and a test then expects data to be null.
	EXPECT_EQ(image.data, nullptr);
	EXPECT_EQ(image.width, 0);
	EXPECT_EQ(image.height, 0);
	EXPECT_EQ(image.format, Format::Invalid);
	EXPECT_EQ(image.internalFormat, 0);
	EXPECT_EQ(image.compressedSize, 0);
}

TEST(ImageTest, CreationRefusesNonPositiveSizes)
{
	// The pairs with two negative sides have positive products: -1 * -1 is 1, and -65536 * -65536
	// is 2^32, which wraps to 0 in 32 bits. INT_MIN * -1 does not fit an int at all.
	const std::pair<int, int> sizes[] = {{0, 1}, {1, 0}, {0, 0}, {-1, -1}, {-2, 3}, {3, -2}, {INT_MIN, -1}, {-65536, -65536}};
	const Bytes pixels(64, 7);
	for (const auto& [width, height] : sizes)
	{
		SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
		EXPECT_EQ(Image::create(width, height, pixels.data(), Format::Alpha), nullptr);
		EXPECT_EQ(Image::create(width, height, Color::Red, Format::RGBA), nullptr);
	}
}

TEST(ImageTest, CreationCopiesThePixels)
{
	Bytes pixels = pixelsOf("RGB", 6);
	std::unique_ptr<Image> image = imageOf(3, 2, Format::RGB, pixels);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->width, 3);
	EXPECT_EQ(image->height, 2);
	EXPECT_EQ(image->format, Format::RGB);
	// Changes the caller's buffer after creation; an image that had kept the pointer would now
	// show 0 where 0x10 belongs.
	pixels[0] = 0;
	EXPECT_EQ(bytesOf(image.get()), pixelsOf("RGB", 6));
}

TEST(ImageTest, AnImageWithoutPixelsRefusesPixelOperations)
{
	// Null pixels are not an error for create(): the image has its size and format but no buffer,
	// and each pixel operation has to notice that.
	std::unique_ptr<Image> image(Image::create(2, 2, nullptr, Format::Alpha));
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->data, nullptr);
	const Bytes source(16, 1);
	// A 1 x 1 kernel of full weight is a valid one, so the refusal by dilate below can only come
	// from the missing pixels.
	const unsigned char kernel[] = {255};
	EXPECT_FALSE(image->fillRect(0, 0, 1, 1, Color::Red));
	EXPECT_FALSE(image->write(0, 0, 1, 1, 0, 0, source.data(), 2, 2, Format::Alpha));
	EXPECT_FALSE(image->insertAlphaMap(source.data(), Format::Alpha));
	EXPECT_FALSE(image->dilate(kernel, 1, 1, Format::Alpha));
	EXPECT_EQ(image->extractChannel(0), nullptr);

	// A format without pixel bytes keeps no buffer either.
	std::unique_ptr<Image> compressed(Image::create(2, 2, source.data(), Format::Compressed));
	ASSERT_NE(compressed, nullptr);
	EXPECT_EQ(compressed->data, nullptr);
	EXPECT_FALSE(compressed->fillRect(0, 0, 1, 1, Color::Red));
	// The overload that takes a colour behaves alike: it returns an image, with nothing allocated
	// to fill.
	std::unique_ptr<Image> filled(Image::create(2, 2, Color::Red, Format::Palette));
	ASSERT_NE(filled, nullptr);
	EXPECT_EQ(filled->data, nullptr);
}

TEST(ImageTest, CreationWithAColourFillsEveryPixel)
{
	std::unique_ptr<Image> image(Image::create(3, 2, Color(1, 2, 3, 4), Format::ARGB));
	ASSERT_NE(image, nullptr);
	Bytes expected;
	for (int i = 0; i < 6; ++i)
	{
		// Color lists red, green, blue, alpha, while ARGB stores alpha first, so Color(1, 2, 3, 4)
		// lands as 4 1 2 3.
		expected.insert(expected.end(), {4, 1, 2, 3});
	}
	EXPECT_EQ(bytesOf(image.get()), expected);
}

// ---- fill and single pixels ----

TEST(ImageTest, FillWritesTheColourInEveryFormat)
{
	struct Case
	{
		const Format& format;
		Color color;
		Bytes pixel;
	};
	// One-byte formats take the red value 10, also for Alpha, and a mixed colour sets the ignored
	// byte to 255. Color(9, 9, 9, 8) checks that equal colour channels alone do not select the
	// byte fill when the format stores a different alpha.
	const Case cases[] = {
	    {Format::Alpha, Color(10, 20, 30, 40), {10}},
	    {Format::Greyscale, Color(10, 20, 30, 40), {10}},
	    {Format::RGBA, Color(1, 2, 3, 4), {1, 2, 3, 4}},
	    {Format::ARGB, Color(1, 2, 3, 4), {4, 1, 2, 3}},
	    {Format::BGRA, Color(1, 2, 3, 4), {3, 2, 1, 4}},
	    {Format::ABGR, Color(1, 2, 3, 4), {4, 3, 2, 1}},
	    {Format::RGBX, Color(1, 2, 3, 4), {1, 2, 3, 255}},
	    {Format::XRGB, Color(1, 2, 3, 4), {255, 1, 2, 3}},
	    {Format::BGRX, Color(1, 2, 3, 4), {3, 2, 1, 255}},
	    {Format::XBGR, Color(1, 2, 3, 4), {255, 3, 2, 1}},
	    {Format::RGB, Color(1, 2, 3, 4), {1, 2, 3}},
	    {Format::BGR, Color(1, 2, 3, 4), {3, 2, 1}},
	    // Equal channels take the byte fill, which also fills the ignored byte.
	    {Format::RGBX, Color(5, 5, 5, 5), {5, 5, 5, 5}},
	    {Format::RGB, Color(7, 7, 7, 0), {7, 7, 7}},
	    {Format::BGRA, Color(9, 9, 9, 8), {9, 9, 9, 8}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.format.getName() + " " + c.color.hex());
		const int bpp = (int)c.pixel.size();
		// Odd sizes: the doubling copies end with a shortened copy.
		const int width = 5;
		const int height = 3;
		std::unique_ptr<Image> whole(Image::create(width, height, Color::Clear, c.format));
		// Replaces the pixels from creation with the marker, so that a pixel the fill skips cannot
		// pass by having the right value already.
		std::memset(whole->data, 0xEE, whole->getByteSize());
		ASSERT_TRUE(whole->fillRect(0, 0, width, height, c.color));
		Bytes expected;
		for (int i = 0; i < width * height; ++i)
		{
			expected.insert(expected.end(), c.pixel.begin(), c.pixel.end());
		}
		EXPECT_EQ(bytesOf(whole.get()), expected);

		std::unique_ptr<Image> part(Image::create(width, height, Color::Clear, c.format));
		std::memset(part->data, 0xEE, part->getByteSize());
		ASSERT_TRUE(part->fillRect(1, 1, 3, 2, c.color));
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				// The rectangle at (1, 1) of 3 x 2 covers x 1 to 3 and y 1 to 2. The last row of
				// the image is row 2, so y needs no upper bound.
				const bool inside = (x >= 1 && x < 4 && y >= 1);
				const unsigned char* pixel = part->data + (y * width + x) * bpp;
				EXPECT_EQ(Bytes(pixel, pixel + bpp), inside ? c.pixel : Bytes(bpp, 0xEE)) << x << "," << y;
			}
		}
	}
}

TEST(ImageTest, FillClipsToTheBuffer)
{
	struct Case
	{
		int x, y, w, h;
		bool ok;
		std::vector<std::string> rows;
	};
	// A rectangle that begins at -1 with width 3 is cut to columns 0 and 1. Ending exactly at the
	// left edge leaves width -2 + 2 = 0, which succeeds and draws nothing; ending before it leaves
	// -5 + 2 = -3 and fails. Starting at or beyond the right or lower edge fails too, as does a
	// negative width.
	const Case cases[] = {
	    {0, 0, 4, 3, true, {"####", "####", "####"}},   {-1, 1, 3, 5, true, {"....", "##..", "##.."}},
	    {2, -2, 10, 3, true, {"..##", "....", "...."}}, {3, 2, 5, 5, true, {"....", "....", "...#"}},
	    {-2, 0, 2, 1, true, {"....", "....", "...."}},  {1, 1, 0, 0, true, {"....", "....", "...."}},
	    {4, 0, 1, 1, false, {"....", "....", "...."}},  {0, 3, 1, 1, false, {"....", "....", "...."}},
	    {-5, 0, 2, 1, false, {"....", "....", "...."}}, {1, 0, -1, 1, false, {"....", "....", "...."}},
	    {0, -4, 1, 2, false, {"....", "....", "...."}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
		Bytes buffer = greyRows({"....", "....", "...."});
		// Greyscale stores the red value, so a red of '#' makes the filled cells comparable with
		// the rows drawn as text.
		EXPECT_EQ(Image::fillRect(c.x, c.y, c.w, c.h, Color('#', 0, 0), buffer.data(), 4, 3, Format::Greyscale), c.ok);
		EXPECT_EQ(buffer, greyRows(c.rows));
	}
}

TEST(ImageTest, FillOfAFormatWithoutPixelBytesFails)
{
	support::LogCapture log;
	Bytes buffer(16, 0xEE);
	EXPECT_FALSE(Image::fillRect(0, 0, 2, 2, Color(1, 2, 3, 4), buffer.data(), 2, 2, Format::Compressed));
	EXPECT_EQ(buffer, Bytes(16, 0xEE));
	// Asks only that something was logged and leaves the wording open.
	EXPECT_FALSE(log.lines().empty());
}

TEST(ImageTest, SetPixelConvertsTheColourIntoOnePixel)
{
	support::LogCapture log;
	Bytes buffer(16, 0);
	EXPECT_TRUE(Image::setPixel(1, 1, Color(1, 2, 3, 4), buffer.data(), 2, 2, Format::BGRA));
	// Pixel (1, 1) of a 2 x 2 buffer with four bytes per pixel starts at (1 * 2 + 1) * 4 = 12.
	EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.end()), Bytes({3, 2, 1, 4}));
	EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 12), Bytes(12, 0));
	// Positions outside the buffer are refused silently: the log check at the end of the test
	// allows just the one line of the Compressed call.
	EXPECT_FALSE(Image::setPixel(2, 0, Color::Red, buffer.data(), 2, 2, Format::BGRA));
	EXPECT_FALSE(Image::setPixel(0, -1, Color::Red, buffer.data(), 2, 2, Format::BGRA));
	Bytes alpha(4, 0);
	EXPECT_TRUE(Image::setPixel(0, 1, Color(10, 20, 30, 40), alpha.data(), 2, 2, Format::Alpha));
	EXPECT_EQ(alpha, Bytes({0, 0, 10, 0}));
	EXPECT_FALSE(Image::setPixel(0, 0, Color::Red, buffer.data(), 2, 2, Format::Compressed));
	// The 4 in the message is the colour itself, which goes through the conversion as a four-byte
	// pixel.
	EXPECT_EQ(log.lines(), std::vector<std::string>{conversionError(4, 0)});
}

// ---- write ----

namespace
{
	// The copy a write should make, worked out pixel by pixel: the source rectangle must lie inside
	// the source, and whatever of it lands inside the destination is copied.
	bool referenceWrite(int sx, int sy, int sw, int sh, int dx, int dy, const Bytes& src, int srcWidth, int srcHeight, Bytes& dest,
	                    int destWidth, int destHeight)
	{
		// The sums are made in 64 bits because one case has sx = 1 with sw = INT_MAX, which would
		// overflow an int. A source rectangle that sticks out is refused outright and not cut.
		if (sx < 0 || sy < 0 || sx >= srcWidth || sy >= srcHeight || (long long)sx + sw > srcWidth || (long long)sy + sh > srcHeight)
		{
			return false;
		}
		int copied = 0;
		for (long long j = 0; j < sh; ++j)
		{
			for (long long i = 0; i < sw; ++i)
			{
				// i and j are 64 bits wide, so the sum cannot overflow even when dx is INT_MIN or
				// INT_MAX.
				long long x = dx + i;
				long long y = dy + j;
				if (x >= 0 && y >= 0 && x < destWidth && y < destHeight)
				{
					dest[y * destWidth + x] = src[(sy + j) * srcWidth + (sx + i)];
					++copied;
				}
			}
		}
		// Nothing copied counts as failure. That covers rectangles wholly outside the destination
		// as well as zero or negative sizes, for which the loops do not run.
		return copied > 0;
	}
} // namespace

TEST(ImageTest, WriteClipsToTheDestinationButNotTheSource)
{
	struct Case
	{
		int sx, sy, sw, sh, dx, dy;
	};
	// The third entry of the first row hangs over the left and upper edges; the second takes "fg"
	// and "jk" to (3, 2), where only "fg" fits in the last row. The first entry of the second row
	// asks for 5 columns of a source that has 4 and must leave the destination alone.
	const Case cases[] = {
	    {0, 0, 4, 4, 0, 0},       {1, 1, 2, 2, 3, 2},  {0, 0, 4, 4, -2, -1},     {2, 2, 2, 2, -1, -1}, {0, 0, 4, 4, 4, 2},
	    {0, 0, 5, 1, 0, 0},       {3, 0, 2, 1, 0, 0},  {-1, 0, 1, 1, 0, 0},      {0, 4, 1, 1, 0, 0},   {0, 0, 2, 2, 5, 0},
	    {0, 0, 2, 2, -2, 0},      {0, 0, 2, 2, 0, -3}, {0, 0, 0, 1, 0, 0},       {0, 0, 1, -1, 0, 0},  {0, 0, 1, 1, INT_MIN, 0},
	    {1, 0, INT_MAX, 1, 0, 0}, {0, 0, 4, 1, 0, 2},  {0, 0, 1, 1, 0, INT_MAX}, {1, 3, 3, 1, 2, 0},
	};
	const Bytes src = greyRows({"abcd", "efgh", "ijkl", "mnop"});
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
		             std::to_string(c.dx) + "," + std::to_string(c.dy));
		Bytes expected = greyRows({".....", ".....", "....."});
		const bool ok = referenceWrite(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, src, 4, 4, expected, 5, 3);
		Bytes dest = greyRows({".....", ".....", "....."});
		EXPECT_EQ(
		    Image::write(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, src.data(), 4, 4, Format::Greyscale, dest.data(), 5, 3, Format::Greyscale),
		    ok);
		EXPECT_EQ(dest, expected);
	}
	// A negative dx starts the copy that much further right in the source.
	Bytes dest = greyRows({".....", ".....", "....."});
	// Source columns 0 to 2 land at -3 to -1 and are dropped, so column 3, the 'd', arrives at
	// column 0.
	EXPECT_TRUE(Image::write(0, 0, 4, 1, -3, 0, src.data(), 4, 4, Format::Greyscale, dest.data(), 5, 3, Format::Greyscale));
	EXPECT_EQ(dest, greyRows({"d....", ".....", "....."}));
}

TEST(ImageTest, WriteConvertsWholeBlocksAndSingleRows)
{
	const Bytes src = pixelsOf("RGB", 6);
	// Whole rows of equal widths: one block.
	Bytes block(3 * 2 * 4, 0xEE);
	EXPECT_TRUE(Image::write(0, 0, 3, 2, 0, 0, src.data(), 3, 2, Format::RGB, block.data(), 3, 2, Format::BGRA));
	Bytes expected;
	for (int pixel = 0; pixel < 6; ++pixel)
	{
		expected.insert(expected.end(), {channelValue('B', pixel), channelValue('G', pixel), channelValue('R', pixel), 255});
	}
	EXPECT_EQ(block, expected);

	// Into a wider buffer at (1, 1): row by row, the rest untouched.
	Bytes rows(5 * 3 * 4, 0xEE);
	EXPECT_TRUE(Image::write(0, 0, 3, 2, 1, 1, src.data(), 3, 2, Format::RGB, rows.data(), 5, 3, Format::BGRA));
	for (int y = 0; y < 3; ++y)
	{
		for (int x = 0; x < 5; ++x)
		{
			const bool inside = (x >= 1 && x < 4 && y >= 1);
			// Has meaning only inside the rectangle; at (0, 0) it is -4, which is why the line
			// below uses it only after checking inside.
			const int pixel = (y - 1) * 3 + (x - 1);
			Bytes want = (inside ? Bytes(expected.begin() + pixel * 4, expected.begin() + pixel * 4 + 4) : Bytes(4, 0xEE));
			EXPECT_EQ(Bytes(rows.begin() + (y * 5 + x) * 4, rows.begin() + (y * 5 + x) * 4 + 4), want) << x << "," << y;
		}
	}
}

TEST(ImageTest, WriteReportsAFailedConversion)
{
	support::LogCapture log;
	const Bytes src = pixelsOf("RGB", 6);
	Bytes dest(64, 0xEE);
	// Block and row-by-row alike.
	EXPECT_FALSE(Image::write(0, 0, 3, 2, 0, 0, src.data(), 3, 2, Format::RGB, dest.data(), 3, 2, Format::Compressed));
	// This rectangle is narrower than both buffers and has two rows, yet the log below holds a
	// single line for it: the write gives up at the first row that cannot be converted.
	EXPECT_FALSE(Image::write(1, 0, 2, 2, 0, 0, src.data(), 3, 2, Format::RGB, dest.data(), 3, 2, Format::Invalid));
	EXPECT_FALSE(Image::write(0, 0, 3, 2, 0, 0, src.data(), 3, 2, Format::Palette, dest.data(), 3, 2, Format::RGBA));
	EXPECT_EQ(dest, Bytes(64, 0xEE));
	EXPECT_EQ(log.lines(), (std::vector<std::string>{conversionError(3, 0), conversionError(3, 0), conversionError(0, 4)}));
	// Device formats between each other pass through untouched.
	EXPECT_TRUE(Image::write(0, 0, 3, 2, 0, 0, src.data(), 3, 2, Format::Compressed, dest.data(), 3, 2, Format::Palette));
}

TEST(ImageTest, WriteOfAnAlphaSourceSetsOnlyAlphaBytes)
{
	struct Case
	{
		const Format& dest;
		bool ok;
		Bytes pixel;
	};
	// Unlike convertToFormat, which spreads an Alpha value over the colours, write treats an Alpha
	// source as a mask. Formats with an alpha byte get just that byte, formats with an ignored
	// byte report success without a change, and RGB and Greyscale are refused. Alpha to Alpha is
	// an ordinary copy.
	const Case cases[] = {
	    {Format::RGBA, true, {0x11, 0x22, 0x33, 0x77}},
	    {Format::BGRA, true, {0x11, 0x22, 0x33, 0x77}},
	    {Format::ARGB, true, {0x77, 0x22, 0x33, 0x44}},
	    {Format::ABGR, true, {0x77, 0x22, 0x33, 0x44}},
	    {Format::RGBX, true, {0x11, 0x22, 0x33, 0x44}},
	    {Format::XRGB, true, {0x11, 0x22, 0x33, 0x44}},
	    {Format::BGRX, true, {0x11, 0x22, 0x33, 0x44}},
	    {Format::XBGR, true, {0x11, 0x22, 0x33, 0x44}},
	    {Format::RGB, false, {0x11, 0x22, 0x33}},
	    {Format::Greyscale, false, {0x11}},
	    {Format::Alpha, true, {0x77}},
	};
	const Bytes alpha(4, 0x77);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.dest.getName());
		const Bytes start = {0x11, 0x22, 0x33, 0x44};
		Bytes dest;
		for (int i = 0; i < 4; ++i)
		{
			// Takes as many start bytes as the destination's pixel holds: all four for RGBA, just
			// 0x11 for Greyscale.
			dest.insert(dest.end(), start.begin(), start.begin() + c.pixel.size());
		}
		EXPECT_EQ(Image::write(0, 0, 2, 2, 0, 0, alpha.data(), 2, 2, Format::Alpha, dest.data(), 2, 2, c.dest), c.ok);
		for (int i = 0; i < 4; ++i)
		{
			EXPECT_EQ(Bytes(dest.begin() + i * c.pixel.size(), dest.begin() + (i + 1) * c.pixel.size()), c.pixel);
		}
	}
}

TEST(ImageTest, MemberWriteTakesASourceImage)
{
	std::unique_ptr<Image> dest(Image::create(3, 3, Color::Clear, Format::Greyscale));
	std::unique_ptr<Image> src = imageOf(2, 2, Format::Greyscale, greyRows({"ab", "cd"}));
	// Source row "ab" goes to columns 1 and 2 of row 1 and "cd" to the row below; the first row
	// and the first column keep their zeros.
	EXPECT_TRUE(dest->write(0, 0, 2, 2, 1, 1, src.get()));
	EXPECT_EQ(bytesOf(dest.get()), Bytes({0, 0, 0, 0, 'a', 'b', 0, 'c', 'd'}));
	EXPECT_FALSE(dest->write(0, 0, 2, 2, 1, 1, nullptr));
	// An image without pixels is refused as a source in the same way as a null pointer.
	std::unique_ptr<Image> empty(Image::create(2, 2, nullptr, Format::Greyscale));
	EXPECT_FALSE(dest->write(0, 0, 2, 2, 0, 0, empty.get()));
}

// ---- stretch ----

TEST(ImageTest, StretchingOneColumnRepeatsItExactly)
{
	// Three rows of one RGB pixel each. The step between samples is (1 - 1) / columns = 0, so each
	// column must read the same pixel with no rounding error, whatever the width.
	const Bytes src = {10, 20, 30, 40, 50, 60, 70, 80, 90};
	for (int columns : {2, 5, 17})
	{
		SCOPED_TRACE(columns);
		Bytes dest(columns * 3 * 3, 0);
		ASSERT_TRUE(Image::writeStretch(0, 0, 1, 3, 0, 0, columns, 3, src.data(), 1, 3, Format::RGB, dest.data(), columns, 3, Format::RGB));
		for (int y = 0; y < 3; ++y)
		{
			for (int x = 0; x < columns; ++x)
			{
				EXPECT_EQ(Bytes(dest.begin() + (y * columns + x) * 3, dest.begin() + (y * columns + x) * 3 + 3),
				          Bytes(src.begin() + y * 3, src.begin() + y * 3 + 3));
			}
		}
	}
}

TEST(ImageTest, StretchInterpolatesBilinearlyAndShrinksBySkipping)
{
	struct Case
	{
		Bytes src;
		int srcWidth, srcHeight, sx, sy, sw, sh, dx, dy, dw, dh, destWidth, destHeight;
		Bytes expected; // 0xEE: untouched
	};
	// Left cut, traced: the ratio is 4 / 8 = 0.5, so two lost columns move the source start to 1
	// and shrink its span to 3. Six columns remain with a step of (3 - 1) / 6, giving 64, 85.3,
	// 106.7, 128, 149.3 and 170.7, truncated. Right cut: four columns overhang, the span becomes 4
	// - 4 * 0.5 = 2, and the step (2 - 1) / 4 gives 0, 25, 50, 75.
	const Case cases[] = {
	    // Growing: the ratio is (sw - 1) / dw, so the last source pixel is approached but not reached.
	    {{0, 200}, 2, 1, 0, 0, 2, 1, 0, 0, 4, 1, 4, 1, {0, 50, 100, 150}},
	    // Halving picks every second pixel.
	    {{10, 20, 30, 40}, 4, 1, 0, 0, 4, 1, 0, 0, 2, 1, 2, 1, {10, 30}},
	    {{10, 20, 30, 40, 50, 60}, 6, 1, 0, 0, 6, 1, 0, 0, 3, 1, 3, 1, {10, 30, 50}},
	    // Two dimensions: trunc(((p11 fv + p10 (1 - fv)) fu + (p01 fv + p00 (1 - fv)) (1 - fu)).
	    {{0, 100, 200, 255}, 2, 2, 0, 0, 2, 2, 0, 0, 4, 4, 4, 4, {0, 25, 50, 75, 50, 72, 94, 116, 100, 119, 138, 158, 150, 166, 183, 199}},
	    // A left cut scales the source start and span with the ratio sw / dw before sampling.
	    {{0, 64, 128, 192}, 4, 1, 0, 0, 4, 1, -2, 0, 8, 1, 8, 1, {64, 85, 106, 128, 149, 170, 0xEE, 0xEE}},
	    // A right cut shortens the source span by the overhang times the ratio.
	    {{0, 100, 200, 250}, 4, 1, 0, 0, 4, 1, 2, 0, 8, 1, 6, 1, {0xEE, 0xEE, 0, 25, 50, 75}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" + std::to_string(c.dh) +
		             " at " + std::to_string(c.dx));
		Bytes dest((size_t)c.destWidth * c.destHeight, 0xEE);
		ASSERT_TRUE(Image::writeStretch(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, c.dw, c.dh, c.src.data(), c.srcWidth, c.srcHeight,
		                                Format::Greyscale, dest.data(), c.destWidth, c.destHeight, Format::Greyscale));
		// In the 4 x 4 case, pixel (1, 1) has both fractions at 0.25: the upper pair gives 25, the
		// lower pair 213.75, and 25 * 0.75 + 213.75 * 0.25 = 72.19, which is stored as 72.
		EXPECT_EQ(dest, c.expected);
	}
}

TEST(ImageTest, StretchToEqualSizesIsAPlainWrite)
{
	const Bytes src = pixelsOf("RGB", 12);
	struct Case
	{
		int sx, sy, sw, sh, dx, dy;
	};
	// Covers a full copy, an inner rectangle and overhangs at the upper left and the right.
	// write() serves as the reference, so clipping and conversion have to agree as well as the
	// pixels.
	const Case cases[] = {{0, 0, 4, 3, 0, 0}, {1, 1, 2, 2, 2, 1}, {0, 0, 4, 3, -1, -2}, {0, 0, 3, 1, 3, 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
		Bytes written(5 * 3 * 4, 0xEE);
		Bytes stretched(5 * 3 * 4, 0xEE);
		ASSERT_TRUE(Image::write(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, src.data(), 4, 3, Format::RGB, written.data(), 5, 3, Format::BGRA));
		ASSERT_TRUE(Image::writeStretch(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, c.sw, c.sh, src.data(), 4, 3, Format::RGB, stretched.data(), 5,
		                                3, Format::BGRA));
		EXPECT_EQ(stretched, written);
	}
}

// 65536 is the largest width accepted. The buffer is one byte longer than that, so the same memory
// serves the refused call and the accepted one.
TEST(ImageTest, StretchBeyond65536PixelsFails)
{
	support::LogCapture log;
	const Bytes src = {1, 2};
	Bytes dest(65537, 0xEE);
	EXPECT_FALSE(
	    Image::writeStretch(0, 0, 2, 1, 0, 0, 65537, 1, src.data(), 2, 1, Format::Greyscale, dest.data(), 65537, 1, Format::Greyscale));
	EXPECT_EQ(dest, Bytes(65537, 0xEE));
	EXPECT_EQ(log.lines(), std::vector<std::string>{"[vessa] ERROR: Cannot call Image::writeStretch() with dimensions bigger than 65536!"});
	EXPECT_TRUE(
	    Image::writeStretch(0, 0, 2, 1, 0, 0, 65536, 1, src.data(), 2, 1, Format::Greyscale, dest.data(), 65537, 1, Format::Greyscale));
	// The last sample lies at 65535 / 65536 between 1 and 2, about 1.99998, and is truncated to 1.
	// The byte after it lies outside the stretched width and keeps its marker.
	EXPECT_EQ(dest[65535], 1);
	EXPECT_EQ(dest[65536], 0xEE);
}

TEST(ImageTest, StretchConvertsFormatsAndTakesAlphaSourcesIntoAlphaBytes)
{
	const Bytes rgb = {1, 2, 3};
	Bytes bgra(3 * 2 * 4, 0);
	// A single source pixel fills all six; the RGB source has no alpha, so each one gets 255.
	ASSERT_TRUE(Image::writeStretch(0, 0, 1, 1, 0, 0, 3, 2, rgb.data(), 1, 1, Format::RGB, bgra.data(), 3, 2, Format::BGRA));
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_EQ(Bytes(bgra.begin() + i * 4, bgra.begin() + i * 4 + 4), Bytes({3, 2, 1, 255}));
	}

	const Bytes alpha = {0, 200};
	Bytes argb = {9, 1, 1, 1, 9, 2, 2, 2, 9, 3, 3, 3, 9, 4, 4, 4};
	ASSERT_TRUE(Image::writeStretch(0, 0, 2, 1, 0, 0, 4, 1, alpha.data(), 2, 1, Format::Alpha, argb.data(), 4, 1, Format::ARGB));
	// The mask values 0 and 200 grow to 0, 50, 100, 150 as in the greyscale case, but land only in
	// the first byte of each ARGB pixel.
	EXPECT_EQ(argb, Bytes({0, 1, 1, 1, 50, 2, 2, 2, 100, 3, 3, 3, 150, 4, 4, 4}));
	Bytes rgbx(16, 9);
	// Same rules as for write: an ignored byte means success without a change, and a format with
	// neither alpha nor ignored byte, like the RGB one below, is a failure.
	EXPECT_TRUE(Image::writeStretch(0, 0, 2, 1, 0, 0, 4, 1, alpha.data(), 2, 1, Format::Alpha, rgbx.data(), 4, 1, Format::RGBX));
	EXPECT_EQ(rgbx, Bytes(16, 9));
	Bytes rgbOut(12, 9);
	EXPECT_FALSE(Image::writeStretch(0, 0, 2, 1, 0, 0, 4, 1, alpha.data(), 2, 1, Format::Alpha, rgbOut.data(), 4, 1, Format::RGB));
	EXPECT_EQ(rgbOut, Bytes(12, 9));
}

TEST(ImageTest, StretchRefusesRectanglesThatClipToNothing)
{
	const Bytes src = {1, 2, 3, 4};
	struct Case
	{
		int sx, sy, sw, sh, dx, dy, dw, dh;
	};
	// In the last entry the ratio is 1 / 100, so the 50 columns cut away take half of the only
	// source pixel with them. Less than one whole pixel is left to sample, and the call has to
	// fail.
	const Case cases[] = {
	    {0, 0, 5, 1, 0, 0, 8, 1},     // source outside its buffer
	    {0, 0, 4, 1, 0, 0, 0, 1},     // no destination width
	    {0, 0, 4, 1, 0, 0, 8, -1},    // negative destination height
	    {0, 0, 4, 1, -8, 0, 8, 1},    // cut away on the left
	    {0, 0, 4, 1, 100, 0, 8, 1},   // starts right of the buffer
	    {0, 0, 4, 1, 0, 1, 8, 1},     // below the buffer
	    {0, 0, 1, 1, -50, 0, 100, 1}, // half a source pixel left after the cut
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dw) + "x" + std::to_string(c.dh));
		Bytes dest(100, 0xEE);
		EXPECT_FALSE(Image::writeStretch(c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, c.dw, c.dh, src.data(), 4, 1, Format::Greyscale, dest.data(),
		                                 100, 1, Format::Greyscale));
		EXPECT_EQ(dest, Bytes(100, 0xEE));
	}
}

TEST(ImageTest, StretchRunsOnSeveralThreadsAtOnce)
{
	// Each thread stretches to its own size; every result must match the one made alone.
	Bytes src(64 * 64 * 4);
	for (size_t i = 0; i < src.size(); ++i)
	{
		// One row is 64 * 4 = 256 bytes, and 7 * 256 is a multiple of 256, so i * 7 alone would
		// repeat the same row. Adding i / 256, the row number, makes neighbouring rows differ, and
		// a mix-up of rows shows.
		src[i] = (unsigned char)(i * 7 + i / 256);
	}
	const int sizes[] = {37, 91, 150, 203};
	auto stretch = [&src](int size)
	{
		Bytes dest((size_t)size * size * 4, 0);
		// The repeats give the threads more time to overlap; each round writes the same result
		// over the last one.
		for (int round = 0; round < 5; ++round)
		{
			Image::writeStretch(0, 0, 64, 64, 0, 0, size, size, src.data(), 64, 64, Format::RGBA, dest.data(), size, size, Format::RGBA);
		}
		return dest;
	};
	std::vector<Bytes> alone;
	for (int size : sizes)
	{
		alone.push_back(stretch(size));
	}
	// Sized before the threads start, so each one assigns its own element and the vector never
	// reallocates under them.
	std::vector<Bytes> together(4);
	std::vector<std::thread> threads;
	for (int i = 0; i < 4; ++i)
	{
		// i is copied because the loop changes it while the threads run; the rest is captured by
		// reference, which holds only as long as they are joined before this scope ends.
		threads.emplace_back([&, i] { together[i] = stretch(sizes[i]); });
	}
	for (std::thread& thread : threads)
	{
		// Comes before the results are read, and a std::thread destroyed while still joinable
		// would end the program.
		thread.join();
	}
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(together[i], alone[i]) << sizes[i];
	}
}

// ---- alpha maps, dilation, extraction ----

TEST(ImageTest, InsertAlphaMapTakesTheRedByteOfTheSource)
{
	struct Case
	{
		const Format& src;
		Bytes srcPixel;
		const Format& dest;
		bool ok;
		Bytes destPixel;
	};
	// The 7 always stands where the source format keeps red, or its single value, and the 9 in
	// ARGB shows that the source's own alpha is passed over. A destination without an alpha byte
	// is refused, RGBX included, although write with an Alpha source reports success for that one.
	const Case cases[] = {
	    {Format::Alpha, {7}, Format::RGBA, true, {1, 2, 3, 7}},         {Format::Greyscale, {7}, Format::ARGB, true, {7, 2, 3, 4}},
	    {Format::RGB, {7, 8, 9}, Format::BGRA, true, {1, 2, 3, 7}},     {Format::BGR, {9, 8, 7}, Format::ABGR, true, {7, 2, 3, 4}},
	    {Format::ARGB, {9, 7, 8, 8}, Format::RGBA, true, {1, 2, 3, 7}}, {Format::XBGR, {9, 8, 8, 7}, Format::RGBA, true, {1, 2, 3, 7}},
	    {Format::Alpha, {7}, Format::RGBX, false, {1, 2, 3, 4}},        {Format::Alpha, {7}, Format::Alpha, false, {1}},
	    {Format::Compressed, {7}, Format::RGBA, false, {1, 2, 3, 4}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.src.getName()) + " -> " + std::string(c.dest.getName()));
		Bytes src;
		Bytes dest;
		for (int i = 0; i < 6; ++i)
		{
			src.insert(src.end(), c.srcPixel.begin(), c.srcPixel.end());
			const Bytes start = {1, 2, 3, 4};
			// Cut to the destination's pixel size, so each pixel begins as 1, 2, 3, 4 or the front
			// part of it.
			dest.insert(dest.end(), start.begin(), start.begin() + c.destPixel.size());
		}
		std::unique_ptr<Image> image = imageOf(3, 2, c.dest, dest);
		EXPECT_EQ(image->insertAlphaMap(src.data(), c.src), c.ok);
		Bytes expected;
		for (int i = 0; i < 6; ++i)
		{
			expected.insert(expected.end(), c.destPixel.begin(), c.destPixel.end());
		}
		EXPECT_EQ(bytesOf(image.get()), expected);
	}
	std::unique_ptr<Image> dest(Image::create(1, 1, Color::Black, Format::RGBA));
	std::unique_ptr<Image> mask = imageOf(1, 1, Format::Alpha, {42});
	EXPECT_TRUE(dest->insertAlphaMap(mask.get()));
	EXPECT_EQ(bytesOf(dest.get()), Bytes({0, 0, 0, 42}));
	EXPECT_FALSE(dest->insertAlphaMap(nullptr));
}

TEST(ImageTest, DilateTakesTheWeightedMaximumUnderTheKernel)
{
	// Weights by row, with 255 as full weight: the centre keeps its value, the four direct
	// neighbours get about a quarter, the corners nothing.
	const Bytes kernel = {0, 64, 0, 64, 255, 64, 0, 64, 0};
	// One 200 in the middle: the cross of the kernel around it, floor(200 * 64 / 255) = 50.
	std::unique_ptr<Image> dot =
	    imageOf(5, 5, Format::Alpha, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
	ASSERT_TRUE(dot->dilate(kernel.data(), 3, 3, Format::Greyscale));
	// The corners beside the dot stay 0. A pass that read its own output would take the 50 above
	// the centre and put 50 * 64 / 255 = 12 next to it, so the result has to be computed from the
	// original values.
	EXPECT_EQ(bytesOf(dot.get()), Bytes({0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 50, 200, 50, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0}));

	// Overlapping crosses keep the larger value; the kernel is cut at the edges.
	std::unique_ptr<Image> pair = imageOf(3, 1, Format::Greyscale, Bytes({255, 0, 100}));
	ASSERT_TRUE(pair->dilate(kernel.data(), 3, 3, Format::Alpha));
	// The middle is the larger of 255 * 64 / 255 = 64 and 100 * 64 / 255 = 25; the last pixel
	// keeps its own 100. The image has one row, so the kernel's upper and lower rows fall outside
	// it.
	EXPECT_EQ(bytesOf(pair.get()), Bytes({255, 64, 100}));

	// A 5 x 1 kernel of full weight spreads the maximum two pixels either way.
	const Bytes wide(5, 255);
	std::unique_ptr<Image> line = imageOf(6, 1, Format::Alpha, Bytes({0, 30, 0, 0, 0, 90}));
	ASSERT_TRUE(line->dilate(wide.data(), 5, 1, Format::Alpha));
	EXPECT_EQ(bytesOf(line.get()), Bytes({30, 30, 30, 90, 90, 90}));
}

TEST(ImageTest, DilateWithASingleFullCellKeepsEveryValue)
{
	// Each of the 256 values must come back exactly. This catches a division by 255 replaced with
	// a shift by 8, which would turn 255 * 255 into 254.
	Bytes values(256);
	for (int v = 0; v < 256; ++v)
	{
		values[v] = (unsigned char)v;
	}
	std::unique_ptr<Image> image = imageOf(16, 16, Format::Alpha, values);
	const unsigned char kernel[] = {255};
	ASSERT_TRUE(image->dilate(kernel, 1, 1, Format::Alpha));
	EXPECT_EQ(bytesOf(image.get()), values);
}

TEST(ImageTest, DilateRefusesEvenKernelsAndColourFormats)
{
	const Bytes kernel(16, 255);
	struct Case
	{
		int kernelWidth, kernelHeight;
		const Format& kernelFormat;
		const Format& imageFormat;
	};
	// A kernel needs odd, positive sides so that it has a centre cell, and both kernel and image
	// must have one byte per pixel. The 16 kernel bytes cover each size listed, so the buffer is
	// never the reason for the refusal.
	const Case cases[] = {
	    {4, 1, Format::Alpha, Format::Alpha},   {1, 2, Format::Alpha, Format::Alpha}, {0, 1, Format::Alpha, Format::Alpha},
	    {-1, 1, Format::Alpha, Format::Alpha},  {1, 1, Format::RGB, Format::Alpha},   {1, 1, Format::Alpha, Format::RGBA},
	    {1, 1, Format::Alpha, Format::Invalid},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.kernelWidth) + "x" + std::to_string(c.kernelHeight));
		Bytes image = {1, 2, 3, 4};
		EXPECT_FALSE(Image::dilate(kernel.data(), c.kernelWidth, c.kernelHeight, image.data(), 2, 2, c.kernelFormat, c.imageFormat));
		EXPECT_EQ(image, Bytes({1, 2, 3, 4}));
	}
}

TEST(ImageTest, ExtractAlphaGivesTheAlphaChannelOrFullCoverage)
{
	for (const Format* format : allFormats)
	{
		SCOPED_TRACE(format->getName());
		const std::string letters = lettersOf(*format);
		std::unique_ptr<Image> image = imageOf(3, 2, *format, pixelsOf(letters, 6));
		ASSERT_NE(image, nullptr);
		std::unique_ptr<Image> alpha(image->extractAlpha());
		// Invalid does not take this branch: its image has no pixel bytes, yet the checks below
		// expect a mask of full coverage for it.
		if (isDeviceFormat(*format))
		{
			EXPECT_EQ(alpha, nullptr);
			continue;
		}
		ASSERT_NE(alpha, nullptr);
		EXPECT_EQ(alpha->format, Format::Alpha);
		EXPECT_EQ(alpha->width, 3);
		EXPECT_EQ(alpha->height, 2);
		Bytes expected(6, 255);
		// Greyscale has one byte like Alpha, but its value is not coverage, so it gives 255
		// throughout. The 0 stands for no channel to copy.
		char channel = (letters.find('A') != std::string::npos ? 'A' : (*format == Format::Alpha ? 'V' : 0));
		if (channel != 0)
		{
			for (int pixel = 0; pixel < 6; ++pixel)
			{
				expected[pixel] = channelValue(channel, pixel);
			}
		}
		EXPECT_EQ(bytesOf(alpha.get()), expected);
	}
}

TEST(ImageTest, ExtractChannelCopiesOneByteOfEveryPixel)
{
	std::unique_ptr<Image> rgb = imageOf(3, 2, Format::RGB, pixelsOf("RGB", 6));
	// The argument is a byte position and not a channel: 2 is blue in RGB, while 0 is alpha in the
	// ARGB image below. Valid positions run from 0 to the bytes per pixel minus one.
	std::unique_ptr<Image> blue(rgb->extractChannel(2));
	ASSERT_NE(blue, nullptr);
	EXPECT_EQ(blue->format, Format::Alpha);
	EXPECT_EQ(bytesOf(blue.get()), pixelsOf("B", 6));
	EXPECT_EQ(rgb->extractChannel(3), nullptr);
	EXPECT_EQ(rgb->extractChannel(-1), nullptr);
	std::unique_ptr<Image> argb = imageOf(3, 2, Format::ARGB, pixelsOf("ARGB", 6));
	std::unique_ptr<Image> alpha(argb->extractChannel(0));
	EXPECT_EQ(bytesOf(alpha.get()), pixelsOf("A", 6));
	std::unique_ptr<Image> grey = imageOf(3, 2, Format::Greyscale, pixelsOf("V", 6));
	std::unique_ptr<Image> copy(grey->extractChannel(0));
	EXPECT_EQ(bytesOf(copy.get()), pixelsOf("V", 6));
	EXPECT_EQ(grey->extractChannel(1), nullptr);
}

// ---- decoder choice ----

namespace
{
	struct DecoderCalls
	{
		std::vector<std::string> calls;
		// -1 means that no loader has stored a size yet. Only the fake png and jpg loaders set it.
		int64_t lastSize = -1;
	};
	DecoderCalls decoderCalls;

	// Records the call and returns a one-row RGB image owned by the caller. Each loader passes its
	// own width; the format test counts on the jpg one having two pixels.
	Image* fakeImage(const char* name, int width)
	{
		decoderCalls.calls.push_back(name);
		Bytes pixels = pixelsOf("RGB", width);
		return Image::create(width, 1, pixels.data(), Format::RGB);
	}

	Image* loadPng(dorvik::StreamBase&, int64_t size)
	{
		decoderCalls.lastSize = size;
		return fakeImage("png", 1);
	}
	Image* loadJpg(dorvik::StreamBase&, int64_t size)
	{
		decoderCalls.lastSize = size;
		return fakeImage("jpg", 2);
	}
	Image* loadJpt(dorvik::StreamBase&, int64_t)
	{
		return fakeImage("jpt", 3);
	}
	// Gives size and format but no pixels, as a reader of meta data does; data stays null from the
	// constructor.
	Image* readPngMetaData(dorvik::StreamBase&, int64_t)
	{
		decoderCalls.calls.push_back("png meta");
		Image* image = new Image();
		image->width = 7;
		image->height = 5;
		image->format = Format::RGBA;
		return image;
	}
	Image* loadWebp(dorvik::StreamBase&)
	{
		return fakeImage("ebp", 4);
	}
	Image* loadP(dorvik::StreamBase&)
	{
		return fakeImage("p", 5);
	}
	// A loader that is chosen but yields no image, so that a failed decoder can be told from an
	// ending that no decoder matches: the call is recorded here.
	Image* loadNothing(dorvik::StreamBase&)
	{
		decoderCalls.calls.push_back("nothing");
		return nullptr;
	}

	// The decoder maps are static members of Image and outlive a single test, so they are filled
	// before each test and emptied after it, also when an assertion ended the test early.
	class ImageDecoderTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			decoderCalls = DecoderCalls();
			// Each entry pairs a decoder with its meta-data reader; null means that the kind has
			// no such reader.
			Image::fileDecoders[".png"] = {loadPng, readPngMetaData};
			Image::fileDecoders[".jpg"] = {loadJpg, nullptr};
			Image::fileDecoders[".jpeg"] = {loadJpg, nullptr};
			Image::fileDecoders[".jpt"] = {loadJpt, nullptr};
			// Upper-case keys match as lower case; "EBP" comes before "P" in key order.
			Image::customLoaders["EBP"] = loadWebp;
			// Custom endings need no dot, so this one matches any name that ends in p, such as
			// "f.bmp".
			Image::customLoaders["P"] = loadP;
			Image::customLoaders[".none"] = loadNothing;
			Image::customMetaDataLoaders["ebp"] = loadWebp;
		}
		void TearDown() override
		{
			Image::fileDecoders.clear();
			Image::customLoaders.clear();
			Image::customMetaDataLoaders.clear();
		}
	};
} // namespace

TEST_F(ImageDecoderTest, TheLowerCasedEndingChoosesTheDecoder)
{
	struct Case
	{
		const char* name;
		const char* decoder; // null: no image
	};
	// "d.webp" ends in both "ebp" and "p", and the first match in key order wins. ".png" shows
	// that the ending may be the whole name, and "g.png.bak" that an ending in the middle does not
	// count.
	const Case cases[] = {
	    {"a.png", "png"},       {"A.PNG", "png"},  {".png", "png"},    {"b.jpeg", "jpg"},     {"b.JPG", "jpg"},
	    {"c.jpt", "jpt"},       {"d.webp", "ebp"}, {"d.WEBP", "ebp"},  {"e.jpp", "p"},        {"f.bmp", "p"},
	    {"g.png.bak", nullptr}, {"h", nullptr},    {"i.gif", nullptr}, {"j.none", "nothing"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The fixture resets the record once per test, not per case, so it is cleared here.
		decoderCalls.calls.clear();
		dorvik::Stream stream("12345", 5);
		std::unique_ptr<Image> image(Image::createFromStream(stream, c.name));
		if (c.decoder == nullptr)
		{
			EXPECT_TRUE(decoderCalls.calls.empty());
			EXPECT_EQ(image, nullptr);
			continue;
		}
		// Comparing the whole list also proves that the search stops at the first match: "d.webp"
		// must not go on to the loader for "p".
		ASSERT_EQ(decoderCalls.calls, std::vector<std::string>{c.decoder});
		EXPECT_EQ(image != nullptr, std::string(c.decoder) != "nothing");
	}
}

TEST_F(ImageDecoderTest, BuiltInDecodersReceiveTheStreamSizeOfAnOpenStream)
{
	dorvik::Stream stream("123456789", 9);
	std::unique_ptr<Image> image(Image::createFromStream(stream, "x.jpg"));
	EXPECT_EQ(decoderCalls.lastSize, 9);
	// An unopened stream is refused before a decoder is chosen or run; the list of calls below
	// still holds only the earlier jpg.
	dorvik::File closed;
	EXPECT_THROW(Image::createFromStream(closed, "x.png"), dorvik::_FileNotOpenException);
	EXPECT_EQ(decoderCalls.calls, std::vector<std::string>{"jpg"});
}

TEST_F(ImageDecoderTest, ARequestedFormatConvertsTheDecodedPixels)
{
	support::LogCapture log;
	// The fake decoders read nothing from the stream, so one stream serves all the calls in this
	// test.
	dorvik::Stream stream("1", 1);
	std::unique_ptr<Image> bgra(Image::createFromStream(stream, "a.jpg", Format::BGRA));
	ASSERT_NE(bgra, nullptr);
	EXPECT_EQ(bgra->format, Format::BGRA);
	EXPECT_EQ(bytesOf(bgra.get()), Bytes({channelValue('B', 0), channelValue('G', 0), channelValue('R', 0), 255, channelValue('B', 1),
	                                      channelValue('G', 1), channelValue('R', 1), 255}));
	// RGB and BGR never need a conversion between each other, so the image stays as decoded.
	std::unique_ptr<Image> bgr(Image::createFromStream(stream, "a.jpg", Format::BGR));
	EXPECT_EQ(bgr->format, Format::RGB);
	EXPECT_EQ(bytesOf(bgr.get()), pixelsOf("RGB", 2));
	// A failed conversion returns the image as decoded.
	std::unique_ptr<Image> compressed(Image::createFromStream(stream, "a.jpg", Format::Compressed));
	// The caller gets an image in a format other than the one requested, together with an error in
	// the log, so it has to look at format and not only at null.
	EXPECT_EQ(compressed->format, Format::RGB);
	EXPECT_EQ(bytesOf(compressed.get()), pixelsOf("RGB", 2));
	EXPECT_EQ(log.lines(), std::vector<std::string>{conversionError(3, 0)});
	// With no decoder for the ending there is nothing to convert, and the result is null whatever
	// format was asked for.
	EXPECT_EQ(Image::createFromStream(stream, "a.gif", Format::BGRA), nullptr);
}

TEST_F(ImageDecoderTest, FilesAndResourcesAreOpenedByName)
{
	support::TempDir folder;
	support::TempDir::write("picture.PNG", "0123456789abcdef");
	std::unique_ptr<Image> fromFile(Image::createFromFile("picture.PNG"));
	ASSERT_NE(fromFile, nullptr);
	// The file holds 16 characters, so the decoder is given the file's size. The upper-case ending
	// finds the ".png" entry here as well.
	EXPECT_EQ(decoderCalls.lastSize, 16);
	std::unique_ptr<Image> fromResource(Image::createFromResource("picture.PNG", Format::RGBA));
	ASSERT_NE(fromResource, nullptr);
	EXPECT_EQ(fromResource->format, Format::RGBA);
	std::unique_ptr<Image> meta(Image::readMetaDataFromFile("picture.PNG"));
	ASSERT_NE(meta, nullptr);
	EXPECT_EQ(meta->width, 7);
	EXPECT_EQ(meta->data, nullptr);
	std::unique_ptr<Image> resourceMeta(Image::readMetaDataFromResource("picture.PNG"));
	ASSERT_NE(resourceMeta, nullptr);
	// Two decodes followed by two meta-data reads, which shows that reading meta data does not run
	// the decoder.
	EXPECT_EQ(decoderCalls.calls, (std::vector<std::string>{"png", "png", "png meta", "png meta"}));
	// A kind without a meta-data reader gives nothing.
	support::TempDir::write("photo.jpg", "xx");
	EXPECT_EQ(Image::readMetaDataFromFile("photo.jpg"), nullptr);
	// A file that cannot be opened raises an exception, while a missing reader or decoder gives
	// null. The ending ".png" is registered, so the ending is not the cause here.
	EXPECT_THROW(Image::createFromFile("missing.png"), dorvik::_Exception);
	EXPECT_THROW(Image::readMetaDataFromResource("missing.png"), dorvik::_Exception);
}
