#include "platform/linux/EndSignals.h"

#include <atomic>
#include <csignal>

namespace vessa::detail
{
	namespace
	{
		constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGINT};
		constexpr int endSignalCount = (int)(sizeof(endSignals) / sizeof(endSignals[0]));

		// Lock-free, so the handler may touch it.
		std::atomic<int> noted{0};
		static_assert(std::atomic<int>::is_always_lock_free);

		bool catching = false;
		struct sigaction previous[endSignalCount];

		// Only async-signal-safe calls here: the main loop does the rest when it takes the signal.
		void onEndSignal(int signal)
		{
			struct sigaction fallback = {};
			fallback.sa_handler = SIG_DFL;
			sigemptyset(&fallback.sa_mask);
			for (int each : endSignals)
			{
				sigaction(each, &fallback, nullptr);
			}
			noted.store(signal);
		}
	} // namespace

	void catchEndSignals()
	{
		if (catching)
		{
			return;
		}
		catching = true;
		noted.store(0);
		struct sigaction action = {};
		action.sa_handler = &onEndSignal;
		sigemptyset(&action.sa_mask);
		for (int each : endSignals)
		{
			sigaddset(&action.sa_mask, each);
		}
		// Whatever system call the signal lands in goes on: the main loop takes it between frames.
		action.sa_flags = SA_RESTART;
		for (int i = 0; i < endSignalCount; ++i)
		{
			sigaction(endSignals[i], &action, &previous[i]);
		}
	}

	void releaseEndSignals()
	{
		if (!catching)
		{
			return;
		}
		for (int i = 0; i < endSignalCount; ++i)
		{
			sigaction(endSignals[i], &previous[i], nullptr);
		}
		catching = false;
		noted.store(0);
	}

	int takeEndSignal()
	{
		return noted.exchange(0);
	}
} // namespace vessa::detail
