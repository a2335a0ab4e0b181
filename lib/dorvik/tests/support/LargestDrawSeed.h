#pragma once

#include <cstdint>
#include <gtest/gtest.h>

namespace support
{
	// A seed after which the generator's next two results are both 0x7FFF, so a 30-bit draw is 2^30 - 1.
	inline uint32_t seedForLargestDraw()
	{
		const uint32_t a = 214013u;
		const uint32_t c = 2531011u;
		// The inverse of a modulo 2^32 by Newton's iteration.
		uint32_t inverse = a;
		for (int i = 0; i < 5; ++i)
		{
			inverse *= 2u - a * inverse;
		}
		for (uint32_t low = 0; low < 0x20000u; ++low)
		{
			const uint32_t first = 0x7FFF0000u | (low & 0xFFFFu) | ((low >> 16) << 31);
			const uint32_t second = first * a + c;
			if (((second >> 16) & 0x7FFFu) == 0x7FFFu)
			{
				return (first - c) * inverse;
			}
		}
		ADD_FAILURE() << "no such seed";
		return 0;
	}
} // namespace support
