#pragma once

#include <atomic>
#include <thread>

#include "dorvik/String.h"

namespace dorvik
{
	// A named operating-system thread that runs one function once per start.
	// stop asks the function to end (isRunning turns false) and joins it: a thread is never killed,
	// so a long-running function should poll isRunning.
	class Thread
	{
	public:
		using Function = void (*)(Thread* thread);

		Thread(Function function, const String& name = "");
		// Warns when still running, then stops and joins it.
		virtual ~Thread();
		Thread(const Thread&) = delete;
		Thread& operator=(const Thread&) = delete;

		// Logs "Thread '<name>' already running, cannot start!" when running.
		void start();
		void stop();

		// The processors this process may run on (its CPU affinity), at least 1: a program pinned to a
		// few cores gains nothing from more workers than those, they only take turns with the main thread.
		static int getUsableProcessorCount();

		bool isRunning() const { return running.load(); }
		bool isExecuting() const { return executing.load(); }
		const String& getName() const { return name; }

	protected:
		String name;
		std::atomic<bool> executing{false};
		Function function = nullptr;
		std::thread handle;
		std::atomic<bool> running{false};
		// Id of the operating-system thread while it runs, so calls from the function itself are recognised.
		std::atomic<std::thread::id> threadId{};

		static void _threadProc(Thread* thread);
		// Waits for the operating-system thread; never on the calling thread itself.
		void _join();
		bool _isCalledFromOwnThread() const { return threadId.load() == std::this_thread::get_id(); }
	};
} // namespace dorvik
