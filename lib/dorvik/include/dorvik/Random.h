#pragma once

#include <cstdint>

namespace dorvik
{
	// The process-wide pseudo-random generator with 15-bit results (0..32767) that every
	// "random" operation of the stack draws from. Its arithmetic is fixed so that a seed gives
	// the same sequence on every machine: x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF.
	// Safe to call from any thread; the sequence is shared by all callers.
	constexpr int RAND_MAX15 = 0x7FFF;

	void srand(uint32_t seed);
	int rand();

	// Two successive draws joined as (first << 15) | second: a uniform integer of 30 bits.
	int32_t rand30();
}
