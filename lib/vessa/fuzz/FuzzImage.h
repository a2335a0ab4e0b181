#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "support/FuzzSupport.h"
#include "vessa/Image.h"

// What every image decoder's fuzz target does with one input.
namespace fuzz
{
	// A decoded image must hold every byte its size and format claim: reading them all lets the
	// address sanitizer catch a buffer that is shorter.
	inline void checkImage(const vessa::Image* image, bool pixels)
	{
		if (image == nullptr)
		{
			return;
		}
		if (image->width <= 0 || image->height <= 0)
		{
			std::fprintf(stderr, "decoded image of %d x %d\n", image->width, image->height);
			std::abort();
		}
		if (!pixels)
		{
			return;
		}
		const size_t size = image->getByteSize();
		if (size == 0 || image->data == nullptr)
		{
			std::fprintf(stderr, "decoded image of %d x %d without pixels\n", image->width, image->height);
			std::abort();
		}
		unsigned sum = 0;
		for (size_t i = 0; i < size; ++i)
		{
			sum += image->data[i];
		}
		volatile unsigned sink = sum;
		(void)sink;
	}

	// The meta-data reader and the decoder, each over its own stream of the bytes; neither may
	// throw, crash or leak on any input.
	template <typename MetaDataReader, typename Decoder>
	int decode(const uint8_t* data, size_t size, MetaDataReader readMetaData, Decoder load)
	{
		static const bool silenced = (silenceLog(), true);
		(void)silenced;
		if (size > (size_t)INT_MAX)
		{
			return 0;
		}
		{
			dorvik::Stream stream(data, (int)size);
			std::unique_ptr<vessa::Image> image(readMetaData(stream));
			checkImage(image.get(), false);
		}
		{
			dorvik::Stream stream(data, (int)size);
			std::unique_ptr<vessa::Image> image(load(stream));
			checkImage(image.get(), true);
		}
		return 0;
	}
} // namespace fuzz
