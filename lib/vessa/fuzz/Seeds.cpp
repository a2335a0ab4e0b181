// Writes the starting inputs of the PNG, JPEG and JPT fuzzers: small valid files of every
// colour type, bit depth and layout the decoders take, so that mutations start deep inside them.
#include "FuzzImage.h"
#include "support/ImageEncoders.h"

namespace
{
	using support::Bytes;

	// Repeatable filler, so every run writes the same seeds. The i / 7 term shifts the sequence by
	// one every seven bytes.
	Bytes pattern(size_t count, int step)
	{
		Bytes bytes(count);
		for (size_t i = 0; i < count; ++i)
		{
			// The cast keeps the low eight bits: with step 37, byte 6 is 222 and byte 7 is 259 + 1
			// = 260, stored as 4.
			bytes[i] = (unsigned char)(i * (size_t)step + i / 7);
		}
		return bytes;
	}

	support::PngSpec png(int width, int height, int colorType, int bitDepth, int channels)
	{
		support::PngSpec spec;
		spec.width = width;
		spec.height = height;
		spec.colorType = colorType;
		spec.bitDepth = bitDepth;
		const size_t rowBits = (size_t)width * (size_t)channels * (size_t)bitDepth;
		// Each row is rounded up to whole bytes: 9 one-bit pixels take 2 bytes, so 3 rows take 6.
		spec.rows = pattern((rowBits + 7) / 8 * (size_t)height, 37);
		return spec;
	}

	std::vector<png_color> palette(int count)
	{
		std::vector<png_color> colors;
		for (int i = 0; i < count; ++i)
		{
			// Green stays in range up to 8 entries; blue wraps from entry 3 on, where 270 becomes
			// 14.
			colors.push_back({(png_byte)(i * 40), (png_byte)(255 - i * 30), (png_byte)(i * 90)});
		}
		return colors;
	}
} // namespace

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);

	fuzz::writeSeed(folder, "png", "grey1", support::encodePng(png(9, 3, PNG_COLOR_TYPE_GRAY, 1, 1)));
	fuzz::writeSeed(folder, "png", "grey4", support::encodePng(png(5, 4, PNG_COLOR_TYPE_GRAY, 4, 1)));
	support::PngSpec greyTransparent = png(6, 5, PNG_COLOR_TYPE_GRAY, 8, 1);
	greyTransparent.transparentColor = true;
	// The pattern's second byte is 37, so at least that pixel matches the transparent grey.
	greyTransparent.transparent.gray = 37;
	fuzz::writeSeed(folder, "png", "grey8-trns", support::encodePng(greyTransparent));
	fuzz::writeSeed(folder, "png", "grey-alpha16", support::encodePng(png(4, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2)));
	support::PngSpec indexed = png(7, 6, PNG_COLOR_TYPE_PALETTE, 2, 1);
	// Two-bit indexes run from 0 to 3, so four colours cover any pattern byte.
	indexed.palette = palette(4);
	// One alpha fewer than colours: PNG treats the entries left over as opaque.
	indexed.paletteAlpha = {0, 128, 255};
	fuzz::writeSeed(folder, "png", "palette2-trns", support::encodePng(indexed));
	support::PngSpec indexed8 = png(8, 3, PNG_COLOR_TYPE_PALETTE, 8, 1);
	indexed8.palette = palette(6);
	for (unsigned char& index : indexed8.rows)
	{
		// Keeps every index inside the six-colour palette: 37 becomes 1.
		index %= 6;
	}
	fuzz::writeSeed(folder, "png", "palette8", support::encodePng(indexed8));
	support::PngSpec rgb16 = png(11, 9, PNG_COLOR_TYPE_RGB, 16, 3);
	// At 11 x 9 all seven passes of PNG interlacing contain pixels.
	rgb16.interlaced = true;
	fuzz::writeSeed(folder, "png", "rgb16-interlaced", support::encodePng(rgb16));
	support::PngSpec rgbTransparent = png(3, 3, PNG_COLOR_TYPE_RGB, 8, 3);
	rgbTransparent.transparentColor = true;
	// In libpng's field order: palette index, red, green, blue, grey.
	rgbTransparent.transparent = {0, 10, 20, 30, 0};
	fuzz::writeSeed(folder, "png", "rgb8-trns", support::encodePng(rgbTransparent));
	fuzz::writeSeed(folder, "png", "rgba8", support::encodePng(png(5, 5, PNG_COLOR_TYPE_RGBA, 8, 4)));

	// Also the colour part of the first two JPT seeds.
	const Bytes jpeg = support::encodeJpeg(16, 16, 3, JCS_RGB, pattern(16 * 16 * 3, 11));
	fuzz::writeSeed(folder, "jpeg", "baseline", jpeg);
	// Neither 12 nor 9 is a multiple of 8, so blocks at the right and bottom edges are only partly
	// filled.
	fuzz::writeSeed(folder, "jpeg", "progressive", support::encodeJpeg(12, 9, 3, JCS_RGB, pattern(12 * 9 * 3, 5), true));
	fuzz::writeSeed(folder, "jpeg", "grey", support::encodeJpeg(8, 8, 1, JCS_GRAYSCALE, pattern(8 * 8, 3)));

	// Matches the 16 x 16 JPEG pixel for pixel; the next two JPT seeds pair a mask smaller, then
	// larger, than its picture.
	const Bytes mask = support::encodePng(16, 16, 1, pattern(16 * 16, 13));
	fuzz::writeSeed(folder, "jpt", "alpha", support::makeJpt(jpeg, mask));
	fuzz::writeSeed(folder, "jpt", "small-alpha", support::makeJpt(jpeg, support::encodePng(4, 4, 1, pattern(16, 7))));
	fuzz::writeSeed(folder, "jpt", "grey-alpha", support::makeJpt(support::encodeJpeg(8, 8, 1, JCS_GRAYSCALE, pattern(64, 9)), mask));
	return 0;
}
