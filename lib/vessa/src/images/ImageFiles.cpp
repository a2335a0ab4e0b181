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
