#include <algorithm>
#include <array>
#include <vector>

#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvik/Util.h"

namespace dorvik
{
	namespace
	{
		constexpr uint32_t polynomial = 0xEDB88320u;

		// Built at compile time: no first-use race between threads.
		constexpr std::array<uint32_t, 256> makeTable()
		{
			std::array<uint32_t, 256> table{};
			for (uint32_t i = 0; i < 256; ++i)
			{
				uint32_t value = i;
				for (int step = 0; step < 8; ++step)
				{
					value = (value & 1) != 0 ? (value >> 1) ^ polynomial : value >> 1;
				}
				table[i] = value;
			}
			return table;
		}

		constexpr std::array<uint32_t, 256> table = makeTable();

		// Streams are read in pieces, so a large file never needs a buffer of its own size.
		constexpr int64_t chunkSize = 64 * 1024;
	} // namespace

	uint32_t crc32(const void* data, size_t count, uint32_t crc)
	{
		const unsigned char* bytes = static_cast<const unsigned char*>(data);
		crc = ~crc;
		for (size_t i = 0; i < count; ++i)
		{
			crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
		}
		return ~crc;
	}

	uint32_t crc32(StreamBase& stream, int64_t maxCount)
	{
		int64_t count = std::min(maxCount, stream.size() - stream.position());
		if (count <= 0)
		{
			return 0;
		}
		std::vector<unsigned char> buffer((size_t)std::min(count, chunkSize));
		uint32_t crc = 0;
		int64_t total = 0;
		while (total < count)
		{
			int want = (int)std::min(chunkSize, count - total);
			int got = stream.readRaw(buffer.data(), want);
			if (got <= 0)
			{
				break;
			}
			crc = crc32(buffer.data(), (size_t)got, crc);
			total += got;
			if (got < want)
			{
				break;
			}
		}
		if (total == 0)
		{
			return 0;
		}
		// Back by what was read, not by what was asked for: a short read must not move the position.
		stream.seek(-total, StreamBase::SeekMode::Current);
		return crc;
	}

	uint32_t crc32(Stream& stream)
	{
		int64_t position = stream.position();
		int64_t count = stream.size() - position;
		if (count <= 0)
		{
			return 0;
		}
		return crc32(&stream[(int)position], (size_t)count);
	}
} // namespace dorvik
