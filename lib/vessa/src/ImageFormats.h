#pragma once

#include "vessa/Image.h"

namespace vessa::detail
{
	// Where a format keeps its bytes: offsets of red, green and blue within a pixel (all 0 for the
	// one-byte formats, -1 without pixel bytes), and of the fourth byte, which is alpha or ignored.
	struct PixelLayout
	{
		int bpp;
		int red;
		int green;
		int blue;
		int fourth;
		bool alpha;
	};

	const PixelLayout& pixelLayout(const Image::Format& format);

	inline size_t pixelCount(int width, int height)
	{
		return (width > 0 && height > 0 ? (size_t)width * (size_t)height : 0);
	}

	// Byte offset of pixel (x, y) in a buffer of the given width.
	inline size_t pixelOffset(int x, int y, int width, int bpp)
	{
		return ((size_t)y * (size_t)width + (size_t)x) * (size_t)bpp;
	}
} // namespace vessa::detail
