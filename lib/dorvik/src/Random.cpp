/*
 * Serves pseudo-random numbers from one process-wide linear congruential state that srand, rand
 * and rand30 share.
 */
#include "dorvik/Random.h"

#include <atomic>

namespace dorvik
{
	namespace
	{
		std::atomic<uint32_t> state{1};

		constexpr uint32_t step(uint32_t x) { return x * 214013u + 2531011u; }
	}

	void srand(uint32_t seed) { state.store(seed, std::memory_order_relaxed); }

	int rand()
	{
		uint32_t current = state.load(std::memory_order_relaxed);
		uint32_t next = step(current);
		// A failed exchange reloads current, so next has to be computed again from it.
		while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed))
		{
			next = step(current);
		}
		return (int)((next >> 16) & 0x7FFF);
	}

	int32_t rand30()
	{
		int32_t high = rand();
		return (high << 15) | rand();
	}
}
