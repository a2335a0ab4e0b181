#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vessa
{
	class Image;
}

namespace lettrattf::detail
{
	// A new Alpha image of the bitmap's width × rows, top row first, whatever the bitmap's pixel
	// mode and pitch: rows are read with the absolute pitch (from the bottom of the buffer when the
	// pitch is negative), and 1-, 2- and 4-bit and colour bitmaps are converted to 8-bit coverage.
	// An empty bitmap gives an empty image (a space still has an advance); null when the mode
	// cannot be converted.
	vessa::Image* createAlphaImage(FT_Library library, const FT_Bitmap& bitmap);
} // namespace lettrattf::detail
