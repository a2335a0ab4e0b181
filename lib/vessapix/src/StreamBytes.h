#pragma once

#include <cstdint>
#include <vector>

namespace dorvik
{
	class StreamBase;
}

namespace vessapix::detail
{
	// No loader accepts a side longer than this: a header's claim must not become a huge allocation.
	constexpr uint32_t maxImageSide = 16384;

	// Bytes from the position to the end of the stream; 0 when it cannot tell.
	int64_t bytesLeft(dorvik::StreamBase& stream);
	// Exactly count bytes from the stream into bytes; false on a short read or a stream exception.
	bool readBytes(dorvik::StreamBase& stream, int64_t count, std::vector<unsigned char>& bytes);
} // namespace vessapix::detail
