#include "dorvik/Mutex.h"

#include "dorvik/Log.h"

namespace dorvik
{
	Mutex::Mutex(const String& name) : name(name) {}

	Mutex::~Mutex() = default;

	String Mutex::getDisplayName() const
	{
		if (!name.empty())
		{
			return name;
		}
		return format("<0x%016llX>", (unsigned long long)(uintptr_t)this);
	}

	bool Mutex::isLocked() const
	{
		return owner.load() != std::thread::id();
	}

	void Mutex::lock()
	{
		if (owner.load() == std::this_thread::get_id())
		{
			// Re-entry by the holder: report it, then let the owner in; blocking here would hang forever.
			Log::_printToPlatform("dmutex", format("'%s' is deadlocked!", getDisplayName().c_str()), 1000);
			++reentries;
			return;
		}
		section.lock();
		owner.store(std::this_thread::get_id());
	}

	void Mutex::unlock()
	{
		if (owner.load() != std::this_thread::get_id())
		{
			// Not held by this thread: releasing someone else's lock would be undefined.
			return;
		}
		if (reentries > 0)
		{
			--reentries;
			return;
		}
		owner.store(std::thread::id());
		section.unlock();
	}

	Mutex::ScopeLock::ScopeLock(Mutex* mutex, bool logUnhandled) : logUnhandled(logUnhandled)
	{
		acquire(mutex);
	}

	Mutex::ScopeLock::~ScopeLock()
	{
		if (mutex == nullptr)
		{
			return;
		}
		Mutex* held = mutex;
		mutex = nullptr;
		held->unlock();
		if (logUnhandled)
		{
			try
			{
				Log::warnf("dmutex", "'%s' has been scope-unlocked automatically!", held->getDisplayName().c_str());
			}
			catch (...)
			{
				// A destructor must not throw (formatting the line may run out of memory).
			}
		}
	}

	bool Mutex::ScopeLock::acquire(Mutex* mutex)
	{
		if (this->mutex != nullptr || mutex == nullptr)
		{
			return false;
		}
		mutex->lock();
		this->mutex = mutex;
		return true;
	}

	bool Mutex::ScopeLock::release()
	{
		if (mutex == nullptr)
		{
			return false;
		}
		Mutex* held = mutex;
		mutex = nullptr;
		held->unlock();
		return true;
	}
} // namespace dorvik
