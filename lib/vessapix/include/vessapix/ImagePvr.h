#pragma once

#include "vessa/Image.h"

namespace dorvik
{
	class StreamBase;
}

namespace vessapix
{
	// An image decoded from a PVR file holding PVRTC data; always RGBA.
	class ImagePvr : public vessa::Image
	{
	public:
		// Only power-of-two sides up to 16384 are accepted, and the file must hold the whole first surface.
		static vessa::Image* load(dorvik::StreamBase& stream);
		static vessa::Image* loadMetaData(dorvik::StreamBase& stream);
	};

	// Decodes PVRTC (2 or 4 bits per pixel) into width * height RGBA pixels and returns the
	// compressed bytes consumed: a padded width * height / 2 (4 bpp) or / 4 (2 bpp), where the
	// padding lifts the sides to at least 8 x 8 (16 x 8 at 2 bpp). Sides must be powers of two;
	// other sizes decode nothing and return 0. The data must hold all the bytes consumed.
	int decompressPvrtc(const void* compressedData, bool do2bitMode, int width, int height, unsigned char* result);
} // namespace vessapix
