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

		// A lossy picture codes every 16 x 16 macroblock's prediction modes with fixed probabilities, over
		// three bits each, so one bit a macroblock is a safe floor: more macroblocks than bits are a lie.
		// A lossless picture has no such floor (codes of a single symbol take no bits, and real encoders
		// store a flat picture in a few dozen bytes of any size), so only the side cap holds it.
		bool dataCanHold(const WebPBitstreamFeatures& features, size_t bytesPresent)
		{
			if (features.format != 1)
			{
				return true;
			}
			const uint64_t macroblocks = (((uint64_t)features.width + 15) / 16) * (((uint64_t)features.height + 15) / 16);
			return macroblocks <= 8 * (uint64_t)bytesPresent + 64;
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
		if (!dataCanHold(features, bytes.size()))
		{
			dlog::error(logTag, "WEBP image larger than its data can hold!");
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
