#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "sonra/Source.h"
#include "support/FuzzSupport.h"
#include "support/LargestAllocation.h"

// What the audio readers' fuzz targets do with one input.
namespace fuzz
{
	// Every byte a load claims to have written is read, so a short buffer shows under the sanitizer.
	inline void touch(dorvik::Stream& stream)
	{
		unsigned sum = 0;
		for (int i = 0; i < (int)stream.size(); ++i)
		{
			sum += stream[i];
		}
		volatile unsigned sink = sum;
		(void)sink;
	}

	// Open, whole load, then a chunked load after a rewind, as a buffer and a streaming voice do.
	// With boundAllocations (the WAV reader) no single allocation may exceed the input (small objects
	// aside) and the chunks never give more than the size announced.
	template <class Kind> int decode(const uint8_t* data, size_t size, bool boundAllocations)
	{
		static const bool silenced = (silenceLog(), true);
		(void)silenced;
		if (size > (size_t)INT_MAX / 2)
		{
			return 0;
		}
		dorvik::Stream* input = new dorvik::Stream(data, (int)size);
		Kind source("fuzz", sonra::SourceMode::Ram, sonra::BufferMode::Full);
		size_t largest = 0;
		{
			support::LargestAllocation watch;
			if (source.openStream(input))
			{
				dorvik::Stream whole;
				whole.clear(source.getSize());
				if (source.load(whole) && whole.size() != source.getSize())
				{
					std::fprintf(stderr, "load wrote %lld of %d bytes\n", (long long)whole.size(), source.getSize());
					std::abort();
				}
				touch(whole);
				source.rewind();
				// The chunk stream never holds more than the sound, like a buffer sized to its data.
				const int chunk = std::max(16, std::min(4096, source.getSize()));
				dorvik::Stream part;
				int total = 0;
				for (int got = 1; got > 0 && total <= source.getSize();)
				{
					part.clear(chunk);
					got = source.loadChunk(part, chunk);
					total += got;
					touch(part);
				}
				// A damaged Ogg stream may hold more samples than its last granule position says.
				if (boundAllocations && total > source.getSize())
				{
					std::fprintf(stderr, "chunks gave %d of %d bytes\n", total, source.getSize());
					std::abort();
				}
			}
			largest = watch.bytes();
		}
		// A stream's smallest buffer and the chunk list of a tiny file may exceed a few-byte input.
		const size_t allowance = 64;
		if (boundAllocations && largest > size + allowance)
		{
			std::fprintf(stderr, "allocated %zu bytes for an input of %zu\n", largest, size);
			std::abort();
		}
		return 0;
	}
} // namespace fuzz
