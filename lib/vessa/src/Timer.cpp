#include "vessa/Timer.h"

#include "Clock.h"

namespace vessa
{
	// The monotonic clock always exists on this platform, so there is no coarse fallback.
	Timer::Timer()
	    : timeDelta(0.0f), lastReading(0.0), currentReading(0.0), frequency(detail::clockFrequency),
	      reciprocal(1.0 / (double)detail::clockFrequency), startCount(detail::clockCounts()), performanceTimer(true)
	{
	}

	float Timer::diff()
	{
		int64_t elapsed = detail::clockCounts() - this->startCount;
		this->currentReading = (double)elapsed * this->reciprocal * 1000.0;
		this->timeDelta = (float)((this->currentReading - this->lastReading) * 0.001);
		if (this->timeDelta < 0.0f)
		{
			this->timeDelta = 0.0f;
		}
		this->lastReading = this->currentReading;
		return this->timeDelta;
	}
} // namespace vessa
