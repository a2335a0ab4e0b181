#include <memory>
#include <new>
#include <vector>

#include <webp/decode.h>

#include "StreamBytes.h"
#include "dorvik/Log.h"
#include "vessapix/ImageWebp.h"
#include "vessapix/vessapix.h"

namespace vessapix
{
	namespace
	{
		bool readFeatures(dorvik::StreamBase& stream, std::vector<unsigned char>& bytes, WebPBitstreamFeatures& features)
		{
			if (!detail::readBytes(stream, detail::bytesLeft(stream), bytes) ||
			    WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
			{
				return false;
			}
			return (features.width > 0 && features.height > 0 && (uint32_t)features.width <= detail::maxImageSide &&
			        (uint32_t)features.height <= detail::maxImageSide);
		}
	} // namespace

	vessa::Image* ImageWebp::load(dorvik::StreamBase& stream)
	{
		std::vector<unsigned char> bytes;
		WebPBitstreamFeatures features;
		if (!readFeatures(stream, bytes, features))
		{
			dlog::error(logTag, "Could not load WEBP file!");
			return nullptr;
		}
		std::unique_ptr<ImageWebp> image(new ImageWebp());
		image->width = features.width;
		image->height = features.height;
		image->format = (features.has_alpha ? Format::RGBA : Format::RGB);
		const size_t stride = (size_t)features.width * (size_t)image->getBpp();
		const size_t size = stride * (size_t)features.height;
		image->data = new (std::nothrow) unsigned char[size];
		uint8_t* decoded = nullptr;
		if (image->data != nullptr)
		{
			decoded = (features.has_alpha ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), image->data, size, (int)stride)
			                              : WebPDecodeRGBInto(bytes.data(), bytes.size(), image->data, size, (int)stride));
		}
		if (decoded == nullptr || decoded != image->data)
		{
			dlog::error(logTag, "Could not decode WEBP file! Possibly not enough memory allocated.");
			return nullptr;
		}
		return image.release();
	}

	vessa::Image* ImageWebp::loadMetaData(dorvik::StreamBase& stream)
	{
		std::vector<unsigned char> bytes;
		WebPBitstreamFeatures features;
		if (!readFeatures(stream, bytes, features))
		{
			dlog::error(logTag, "Could not load WEBP meta data!");
			return nullptr;
		}
		ImageWebp* image = new ImageWebp();
		image->width = features.width;
		image->height = features.height;
		image->format = (features.has_alpha ? Format::RGBA : Format::RGB);
		return image;
	}
} // namespace vessapix
