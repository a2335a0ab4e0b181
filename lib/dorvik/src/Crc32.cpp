#include <array>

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
	}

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
}
