#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/LargestAllocation.h"

namespace
{
	// Through a volatile pointer, so the compiler cannot drop the allocation.
	void allocate(size_t bytes)
	{
		std::unique_ptr<char[]> block(new char[bytes]);
		volatile char* touched = block.get();
		touched[0] = 1;
	}
} // namespace

// A fuzzer's memory watcher thread allocates when it starts, which may fall inside a watched load.
TEST(LargestAllocation, countsOnlyTheWatchingThread)
{
	support::LargestAllocation watch;
	std::thread other([] { allocate(1 << 16); });
	other.join();
	EXPECT_LT(watch.bytes(), (size_t)(1 << 16));
	allocate(5000);
	if (support::LargestAllocation::available())
	{
		EXPECT_GE(watch.bytes(), 5000u);
		EXPECT_LT(watch.bytes(), (size_t)(1 << 16));
	}
	else
	{
		EXPECT_EQ(watch.bytes(), 0u);
	}
}
