/*
 * Turns a rendered FreeType bitmap into an 8-bit Alpha image owned by the caller. Grey bitmaps go
 * straight to the row copy; mono, 2-bit, 4-bit and colour ones first pass through a temporary
 * bitmap that is released before returning. The shared row copy stretches the source's levels to
 * 0..255 and puts the top row first.
 */
#include "GlyphBitmap.h"

#include FT_BITMAP_H

#include <cstdlib>
#include <cstring>
#include <new>

#include "vessa/Image.h"

namespace lettrattf::detail
{
	namespace
	{
		// Copies 8-bit rows into the image, scaling levels 0..maxLevel to 0..255.
		vessa::Image* _copyGreyRows(const FT_Bitmap& bitmap, int maxLevel)
		{
			int width = (int)bitmap.width;
			int rows = (int)bitmap.rows;
			int stride = std::abs(bitmap.pitch);
			// The row copy reads width bytes per row, so a shorter stride would take it past the
			// row's end.
			if (stride < width || bitmap.buffer == nullptr)
			{
				return nullptr;
			}
			vessa::Image* image = vessa::Image::create(width, rows, (const unsigned char*)nullptr, vessa::Image::Format::Alpha);
			if (image == nullptr)
			{
				return nullptr;
			}
			image->data = new (std::nothrow) unsigned char[image->getByteSize()];
			if (image->data == nullptr)
			{
				delete image;
				return nullptr;
			}
			// A negative pitch stores the rows bottom up from the start of the buffer.
			const unsigned char* row = bitmap.buffer;
			if (bitmap.pitch < 0)
			{
				// With pitch -4 and 3 rows the top row starts at byte 8, and adding the pitch
				// steps to 4 and then 0.
				row += (size_t)stride * (size_t)(rows - 1);
			}
			for (int y = 0; y < rows; ++y)
			{
				unsigned char* dest = image->data + (size_t)y * (size_t)width;
				if (maxLevel == 255)
				{
					memcpy(dest, row, (size_t)width);
				}
				else
				{
					for (int x = 0; x < width; ++x)
					{
						int level = (row[x] > maxLevel ? maxLevel : row[x]);
						// With maxLevel 3, level 1 becomes 85 and level 3 becomes 255; the clamp
						// above keeps the result within a byte.
						dest[x] = (unsigned char)(level * 255 / maxLevel);
					}
				}
				row += bitmap.pitch;
			}
			return image;
		}
	} // namespace

	vessa::Image* createAlphaImage(FT_Library library, const FT_Bitmap& bitmap)
	{
		if (bitmap.width == 0 || bitmap.rows == 0)
		{
			vessa::Image* empty = new vessa::Image();
			empty->format = vessa::Image::Format::Alpha;
			return empty;
		}
		if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
		{
			// A count of 1 would make maxLevel 0 and divide by zero in the scaling, so odd counts
			// are taken as 256.
			int levels = (bitmap.num_grays >= 2 && bitmap.num_grays <= 256 ? bitmap.num_grays : 256);
			return _copyGreyRows(bitmap, levels - 1);
		}
		switch (bitmap.pixel_mode)
		{
		case FT_PIXEL_MODE_MONO:
		case FT_PIXEL_MODE_GRAY2:
		case FT_PIXEL_MODE_GRAY4:
		case FT_PIXEL_MODE_BGRA:
			break;
		default:
			return nullptr;
		}
		FT_Bitmap converted;
		FT_Bitmap_Init(&converted);
		vessa::Image* image = nullptr;
		if (FT_Bitmap_Convert(library, &bitmap, &converted, 1) == 0)
		{
			// The conversion keeps the source's levels (0..1 for mono, 0..3, 0..15); colour
			// bitmaps come out as full 8-bit coverage.
			int levels = (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA ? 256 : converted.num_grays);
			if (levels < 2 || levels > 256)
			{
				levels = 256;
			}
			image = _copyGreyRows(converted, levels - 1);
		}
		FT_Bitmap_Done(library, &converted);
		return image;
	}
} // namespace lettrattf::detail
