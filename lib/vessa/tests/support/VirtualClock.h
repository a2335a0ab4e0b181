#pragma once

#include <cstdint>
#include <vector>

#include "Clock.h"

namespace support
{
	// While it lives, the library's clock stands still until advanced, and a sleep advances it
	// instead of waiting. Construct it before the window whose timer it should drive.
	class VirtualClock
	{
	public:
		int64_t now = 1000;
		std::vector<int> sleeps;
		// The clock readings the sleeps until a moment were asked for, in counts.
		std::vector<int64_t> sleepsUntil;

		VirtualClock()
		{
			vessa::detail::setClockHooks([this]() { return this->now; },
			                             [this](int milliseconds)
			                             {
				                             this->sleeps.push_back(milliseconds);
				                             this->now += (int64_t)milliseconds * 1000000;
			                             },
			                             [this](int64_t counts)
			                             {
				                             this->sleepsUntil.push_back(counts);
				                             this->now = (counts > this->now ? counts : this->now);
			                             });
		}
		~VirtualClock() { vessa::detail::setClockHooks(nullptr, nullptr); }
		VirtualClock(const VirtualClock&) = delete;
		VirtualClock& operator=(const VirtualClock&) = delete;

		void advance(double seconds) { this->now += (int64_t)(seconds * 1e9 + 0.5); }
	};
} // namespace support
