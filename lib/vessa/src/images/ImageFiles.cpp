#include "images/ImageFiles.h"

#include <algorithm>
#include <climits>

#include "dorvik/StreamBase.h"
#include "vessa/Image.h"

namespace vessa::detail
{
	namespace
	{
		Image* loadJpt(dorvik::StreamBase& stream, int64_t)
		{
			return Image::_loadJpt(stream);
		}

		Image* readMetaDataJpt(dorvik::StreamBase& stream, int64_t)
		{
			return Image::_readMetaDataJpt(stream);
		}
	} // namespace

	void registerFileDecoders()
	{
		Image::fileDecoders[".png"] = {Image::_loadPng, Image::_readMetaDataPng};
		Image::fileDecoders[".jpg"] = {Image::_loadJpg, Image::_readMetaDataJpg};
		Image::fileDecoders[".jpeg"] = {Image::_loadJpg, Image::_readMetaDataJpg};
		Image::fileDecoders[".jpt"] = {loadJpt, readMetaDataJpt};
	}

	bool pngDataCanHold(uint32_t width, uint32_t height, int bitsPerPixel, int64_t bytesPresent)
	{
		// Each row starts with its filter byte; interlaced files hold a few more, never fewer.
		const uint64_t rowBytes = ((uint64_t)width * (uint64_t)bitsPerPixel + 7) / 8 + 1;
		const uint64_t filtered = rowBytes * height;
		// The slack covers the end of a deflate stream for tiny pictures.
		return filtered <= 1032 * (uint64_t)std::max<int64_t>(bytesPresent, 0) + 4096;
	}

	bool jpegDataCanHold(uint64_t blocks, int64_t bytesPresent)
	{
		return blocks <= 8 * (uint64_t)std::max<int64_t>(bytesPresent, 0) + 1024;
	}

	int64_t bytesLeft(dorvik::StreamBase& stream)
	{
		return std::max<int64_t>(stream.size() - stream.position(), 0);
	}

	bool readFully(dorvik::StreamBase& stream, void* buffer, size_t count)
	{
		try
		{
			unsigned char* out = (unsigned char*)buffer;
			while (count > 0)
			{
				int chunk = (int)std::min<size_t>(count, INT_MAX);
				int got = stream.readRaw(out, chunk);
				if (got <= 0)
				{
					return false;
				}
				out += got;
				count -= (size_t)got;
			}
			return true;
		}
		catch (...)
		{
			// The callers sit inside libpng or libjpeg frames, which an exception must not cross.
			return false;
		}
	}
} // namespace vessa::detail
