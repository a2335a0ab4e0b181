#pragma once

#include "vessa/Image.h"

namespace dorvik
{
	class StreamBase;
}

namespace vessapix
{
	// An image decoded from a WebP file: RGBA with alpha, RGB without.
	class ImageWebp : public vessa::Image
	{
	public:
		static vessa::Image* load(dorvik::StreamBase& stream);
		static vessa::Image* loadMetaData(dorvik::StreamBase& stream);
	};
} // namespace vessapix
