/*
 * Turns a PVR stream into an RGBA image, or into an image with only size and format set. Both
 * entry points go through readHeader, which rejects bad sizes before anything is allocated from
 * them. The full load then checks that the stream holds the whole first surface, reads it and
 * passes it to decompressPvrtc.
 */
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "StreamBytes.h"
#include "dorvik/Log.h"
#include "vessapix/ImagePvr.h"
#include "vessapix/vessapix.h"

namespace vessapix
{
	namespace
	{
		const int headerSize = 52;

		struct PvrHeader
		{
			uint32_t width;
			uint32_t height;
			bool twoBit;
		};

		// Reads little-endian whatever the host order. Each byte is widened before the shift, as a
		// byte of 0x80 or more shifted by 24 would not fit a signed int.
		uint32_t uint32At(const unsigned char* bytes, int offset)
		{
			return (uint32_t)bytes[offset] | ((uint32_t)bytes[offset + 1] << 8) | ((uint32_t)bytes[offset + 2] << 16) |
			       ((uint32_t)bytes[offset + 3] << 24);
		}

		// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11
		// is 8. Zero would pass that test and is excluded first.
		bool isPowerOfTwo(uint32_t value)
		{
			return (value != 0 && (value & (value - 1)) == 0);
		}

		// Reads and checks the header; logs and returns false for what cannot be decoded.
		bool readHeader(dorvik::StreamBase& stream, bool metaData, PvrHeader& header)
		{
			std::vector<unsigned char> bytes;
			if (detail::bytesLeft(stream) < headerSize || !detail::readBytes(stream, headerSize, bytes))
			{
				if (!metaData)
				{
					dlog::error(logTag, "PVR v1 not supported!");
				}
				return false;
			}
			header.height = uint32At(bytes.data(), 4);
			header.width = uint32At(bytes.data(), 8);
			const uint32_t pixelType = uint32At(bytes.data(), 16);
			const uint32_t bitsPerPixel = uint32At(bytes.data(), 24);
			if (header.width == 0 || header.height == 0)
			{
				dlog::error(logTag, "Could not load PVR meta data!");
				return false;
			}
			// A depth of 2 or 4, or a type of 13 or 25, is enough to pass.
			if (bitsPerPixel != 2 && bitsPerPixel != 4 && pixelType != 13 && pixelType != 25)
			{
				dlog::error(logTag, "Unsupported pixel format!");
				return false;
			}
			header.twoBit = (bitsPerPixel == 2);
			// PVRTC is defined on power-of-two sides only; the cap keeps a claimed size from becoming an allocation.
			if (!isPowerOfTwo(header.width) || !isPowerOfTwo(header.height) || header.width > detail::maxImageSide ||
			    header.height > detail::maxImageSide)
			{
				dlog::errorf(logTag, "Unsupported PVR size %u x %u!", header.width, header.height);
				return false;
			}
			return true;
		}

		// The compressed bytes of the first surface, counted on the padded size the decompression works on.
		int64_t surfaceBytes(const PvrHeader& header)
		{
			// A 4 x 4 image at four bits is padded to 8 x 8 and needs 64 / 2 = 32 bytes.
			const uint64_t width = std::max<uint64_t>(header.width, header.twoBit ? 16 : 8);
			const uint64_t height = std::max<uint64_t>(header.height, 8);
			return (int64_t)(width * height / (header.twoBit ? 4 : 2));
		}
	} // namespace

	vessa::Image* ImagePvr::load(dorvik::StreamBase& stream)
	{
		PvrHeader header;
		if (!readHeader(stream, false, header))
		{
			return nullptr;
		}
		const int64_t needed = surfaceBytes(header);
		std::vector<unsigned char> compressed;
		// The length is checked first, so a short file is refused before the read.
		if (detail::bytesLeft(stream) < needed || !detail::readBytes(stream, needed, compressed))
		{
			dlog::error(logTag, "PVR data too short!");
			return nullptr;
		}
		std::unique_ptr<ImagePvr> image(new ImagePvr());
		image->width = (int)header.width;
		image->height = (int)header.height;
		image->format = Format::RGBA;
		// Size and format must be set before this, as getByteSize depends on them. On failure the
		// unique_ptr frees the image.
		image->data = new (std::nothrow) unsigned char[image->getByteSize()];
		if (image->data == nullptr)
		{
			dlog::error(logTag, "Not enough memory for the PVR image!");
			return nullptr;
		}
		decompressPvrtc(compressed.data(), header.twoBit, image->width, image->height, image->data);
		return image.release();
	}

	// A header that is too short returns null without a log line; the other rejections are still
	// logged.
	vessa::Image* ImagePvr::loadMetaData(dorvik::StreamBase& stream)
	{
		PvrHeader header;
		if (!readHeader(stream, true, header))
		{
			return nullptr;
		}
		ImagePvr* image = new ImagePvr();
		image->width = (int)header.width;
		image->height = (int)header.height;
		image->format = Format::RGBA;
		return image;
	}
} // namespace vessapix
