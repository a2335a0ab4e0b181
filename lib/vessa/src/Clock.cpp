/*
 * Gives the frame timing its monotonic time and its sleeps, each through a replaceable hook. A
 * call tries its own hook first and falls back on the standard library's steady clock or thread
 * sleep when that hook is empty. The three hooks are process-wide state without a lock.
 */
#include "Clock.h"

#include <chrono>
#include <thread>

namespace vessa::detail
{
	namespace
	{
		std::function<int64_t()>& countsHook()
		{
			// Built on the first call, so the hook is ready however early the clock is read.
			static std::function<int64_t()> hook;
			return hook;
		}

		std::function<void(int)>& sleepHook()
		{
			static std::function<void(int)> hook;
			return hook;
		}

		std::function<void(int64_t)>& sleepUntilHook()
		{
			static std::function<void(int64_t)> hook;
			return hook;
		}
	} // namespace

	int64_t clockCounts()
	{
		if (countsHook())
		{
			return countsHook()();
		}
		// Ticks finer than a nanosecond would be truncated by the cast below.
		static_assert(std::chrono::steady_clock::period::den <= clockFrequency);
		return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	void sleepMilliseconds(int milliseconds)
	{
		if (sleepHook())
		{
			sleepHook()(milliseconds);
			return;
		}
		if (milliseconds <= 0)
		{
			std::this_thread::yield();
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
	}

	void sleepUntil(int64_t counts)
	{
		if (sleepUntilHook())
		{
			sleepUntilHook()(counts);
			return;
		}
		// Read through clockCounts(), so a hooked clock also decides how long the real sleep
		// lasts.
		int64_t now = clockCounts();
		if (counts > now)
		{
			std::this_thread::sleep_for(std::chrono::nanoseconds(counts - now));
		}
	}

	void setClockHooks(std::function<int64_t()> counts, std::function<void(int)> sleep, std::function<void(int64_t)> sleepUntil)
	{
		countsHook() = std::move(counts);
		sleepHook() = std::move(sleep);
		sleepUntilHook() = std::move(sleepUntil);
	}
} // namespace vessa::detail
