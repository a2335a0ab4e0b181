#pragma once

#include <cstddef>
#include <cstdint>

namespace dorvik
{
	class StreamBase;
}

namespace vessa::detail
{
	// No decoder accepts a side longer than this: file headers are untrusted, and a claimed size
	// must not turn into an allocation of gigabytes.
	constexpr int maxImageSide = 16384;

	// Puts the library's own decoders into Image::fileDecoders under ".png", ".jpg", ".jpeg" and ".jpt".
	void registerFileDecoders();

	// Bytes between the stream's position and its end (0 when the position is past it).
	int64_t bytesLeft(dorvik::StreamBase& stream);
	// Reads exactly count bytes; false on a short read or when the stream throws.
	bool readFully(dorvik::StreamBase& stream, void* buffer, size_t count);
} // namespace vessa::detail
