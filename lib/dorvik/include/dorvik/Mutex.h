#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "dorvik/String.h"

namespace dorvik
{
	// A named lock. Locking it again on the thread that holds it is reported as "'<name>' is deadlocked!"
	// and then lets the owner in (counted, like a critical section), so it never hangs on its own thread.
	class Mutex
	{
	public:
		// Stack guard of a Mutex: holds at most one mutex until release or destruction.
		class ScopeLock
		{
		public:
			ScopeLock(Mutex* mutex = nullptr, bool logUnhandled = false);
			~ScopeLock();
			ScopeLock(const ScopeLock&) = delete;
			ScopeLock& operator=(const ScopeLock&) = delete;

			// False (nothing done) when a mutex is already held or mutex is null.
			bool acquire(Mutex* mutex);
			// False when nothing is held.
			bool release();

		protected:
			Mutex* mutex = nullptr;
			// When set, the destructor reports that it had to release the mutex.
			bool logUnhandled = false;
		};

		Mutex(const String& name = "");
		~Mutex();
		Mutex(const Mutex&) = delete;
		Mutex& operator=(const Mutex&) = delete;

		void lock();
		void unlock();

		const String& getName() const { return name; }
		// The name, or the address as "<0x...>" when the name is empty.
		String getDisplayName() const;
		// True while some thread holds the mutex.
		bool isLocked() const;

	protected:
		std::mutex section;
		String name;
		// Written by the holder only; another thread can never read its own id here.
		std::atomic<std::thread::id> owner{};
		// Extra entries by the owner beyond the first; touched by the owner only.
		int reentries = 0;
	};
} // namespace dorvik
