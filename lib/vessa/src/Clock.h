#pragma once

#include <cstdint>
#include <functional>

// The clock and the sleep behind the frame timing. Tests run the main loop on a virtual clock.
namespace vessa::detail
{
	// Counts of the monotonic clock, clockFrequency per second.
	constexpr int64_t clockFrequency = 1000000000;
	int64_t clockCounts();
	// Sleeps for the milliseconds; 0 only yields the processor.
	void sleepMilliseconds(int milliseconds);
	// Sleeps until the clock reads the counts; nothing when it already does.
	void sleepUntil(int64_t counts);
	// Empty functions restore the system's clock and sleeps. Main thread only.
	void setClockHooks(std::function<int64_t()> counts, std::function<void(int)> sleep, std::function<void(int64_t)> sleepUntil = nullptr);
} // namespace vessa::detail
