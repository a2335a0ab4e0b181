#pragma once

#include <cstdint>

namespace vessa
{
	// The frame clock: seconds between two diff calls, from the system's monotonic clock.
	class Timer
	{
	public:
		Timer();

		// Measures the time since the previous diff (or since construction); never negative.
		float diff();
		float getTimeDelta() const { return this->timeDelta; }
		bool isPerformanceTimer() const { return this->performanceTimer; }

	protected:
		float timeDelta;
		// Milliseconds since the clock started.
		double lastReading;
		double currentReading;
		// Counts per second and its reciprocal.
		int64_t frequency;
		double reciprocal;
		int64_t startCount;
		bool performanceTimer;
	};
} // namespace vessa
