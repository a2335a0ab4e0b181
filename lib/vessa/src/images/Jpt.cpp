/*
 * Turns a stream holding four header bytes, a length-prefixed JPEG and a length-prefixed PNG into
 * one RGBA image, colors from the first picture and alpha from the second. Both entry points read
 * strictly front to back, so each part's size must be read exactly where the part before it ended.
 * A failed step gives null.
 */
#include <memory>

#include "dorvik/Log.h"
#include "dorvik/StreamBase.h"
#include "images/ImageFiles.h"
#include "vessa/Image.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// A part's byte count; false (logged) when the file does not hold that many bytes after it.
		bool readPartSize(dorvik::StreamBase& stream, uint32_t& size)
		{
			unsigned char bytes[4] = {};
			if (!detail::readFully(stream, bytes, 4))
			{
				dlog::error(logTag, "Corrupt JPT file!");
				return false;
			}
			// Least significant byte first, whatever the host's byte order: 0x10 0x27 0 0 gives
			// 10000. The casts come before the shifts because a byte of 0x80 or more moved up by
			// 24 would overflow an int.
			size = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
			if ((int64_t)size > detail::bytesLeft(stream))
			{
				dlog::error(logTag, "Corrupt JPT file!");
				return false;
			}
			return true;
		}

		bool skipHeader(dorvik::StreamBase& stream)
		{
			unsigned char header[4];
			if (!detail::readFully(stream, header, 4))
			{
				dlog::error(logTag, "Corrupt JPT file!");
				return false;
			}
			return true;
		}
	} // namespace

	Image* Image::_loadJpt(dorvik::StreamBase& stream)
	{
		uint32_t jpegSize = 0;
		if (!skipHeader(stream) || !readPartSize(stream, jpegSize))
		{
			return nullptr;
		}
		std::unique_ptr<Image> colors(_loadJpg(stream, jpegSize));
		uint32_t pngSize = 0;
		if (colors == nullptr || !readPartSize(stream, pngSize))
		{
			return nullptr;
		}
		std::unique_ptr<Image> alpha(_loadPng(stream, pngSize));
		if (alpha == nullptr)
		{
			return nullptr;
		}
		// Whatever the PNG held, its bytes are the mask; its buffer has at least one byte per pixel.
		alpha->format = Format::Alpha;
		std::unique_ptr<Image> image(create(colors->width, colors->height, Color(0, 0, 0, 0), Format::RGBA));
		if (image == nullptr || image->data == nullptr)
		{
			return nullptr;
		}
		image->write(0, 0, colors->width, colors->height, 0, 0, colors.get());
		image->write(0, 0, alpha->width, alpha->height, 0, 0, alpha.get());
		// The caller owns the result; both decoded parts are freed here.
		return image.release();
	}

	Image* Image::_readMetaDataJpt(dorvik::StreamBase& stream)
	{
		uint32_t jpegSize = 0;
		if (!skipHeader(stream) || !readPartSize(stream, jpegSize))
		{
			return nullptr;
		}
		stream.seek(jpegSize);
		uint32_t pngSize = 0;
		if (!readPartSize(stream, pngSize))
		{
			return nullptr;
		}
		Image* image = _readMetaDataPng(stream, pngSize);
		if (image != nullptr)
		{
			// The PNG reader reports the mask's own format, such as Alpha, but a full load yields
			// RGBA.
			image->format = Format::RGBA;
		}
		return image;
	}
} // namespace vessa
