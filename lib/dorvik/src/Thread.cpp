#include "dorvik/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"

namespace dorvik
{
	namespace
	{
		// Linux keeps 15 bytes of a thread name; cut before a UTF-8 continuation byte so no character is split.
		std::string osThreadName(const String& name)
		{
			size_t length = name.size();
			if (length > 15)
			{
				length = 15;
				while (length > 0 && ((unsigned char)name[length] & 0xC0) == 0x80)
				{
					--length;
				}
			}
			return name.substr(0, length);
		}

		// Nothing can catch an exception that left a thread's function: say which thread and why, then stop.
		[[noreturn]] void dieOfEscapedException(const String& name, const String& message)
		{
			Log::_printToPlatform("FATAL", "Thread: " + name + "\n" + message, 3);
			fflush(nullptr);
			std::abort();
		}
	} // namespace

	Thread::Thread(Function function, const String& name) : name(name), function(function) {}

	Thread::~Thread()
	{
		if (running)
		{
			try
			{
				Log::write(logTag,
				           "WARNING: Thread still executing in destructor! Attempting 'stop', but this may be unsafe. The thread "
				           "should be joined before deleting it.",
				           2);
			}
			catch (...)
			{
				// A destructor must not throw (formatting the line may run out of memory).
			}
			stop();
		}
		_join();
	}

	void Thread::start()
	{
		if (running)
		{
			Log::errorf(logTag, "Thread '%s' already running, cannot start!", name.c_str());
			return;
		}
		// The earlier run has ended (running is false); wait for its thread before reusing the handle.
		_join();
		running = true;
		handle = std::thread(&Thread::_threadProc, this);
	}

	void Thread::stop()
	{
		// A stop request: the function sees isRunning() turn false; then wait for it to return.
		running = false;
		if (_isCalledFromOwnThread())
		{
			// The function stops itself: it cannot wait for itself; start or the destructor joins later.
			return;
		}
		_join();
		executing = false;
	}

	void Thread::_join()
	{
		if (_isCalledFromOwnThread())
		{
			// Only the destructor gets here from the thread itself; waiting would never end.
			if (handle.joinable())
			{
				handle.detach();
			}
			return;
		}
		if (handle.joinable())
		{
			handle.join();
		}
		// Ids are reused once a thread is joined.
		threadId = std::thread::id();
	}

	void Thread::_threadProc(Thread* thread)
	{
		thread->threadId = std::this_thread::get_id();
		if (!thread->name.empty())
		{
			pthread_setname_np(pthread_self(), osThreadName(thread->name).c_str());
		}
		if (thread->running && thread->function != nullptr)
		{
			thread->executing = true;
			try
			{
				thread->function(thread);
			}
			catch (_Exception& e)
			{
				dieOfEscapedException(thread->getName(), e.getMessage());
			}
			catch (std::exception& e)
			{
				dieOfEscapedException(thread->getName(), e.what());
			}
			catch (...)
			{
				dieOfEscapedException(thread->getName(), "unknown exception");
			}
		}
		thread->executing = false;
		thread->running = false;
	}

	int Thread::getUsableProcessorCount()
	{
		cpu_set_t set;
		CPU_ZERO(&set);
		if (::sched_getaffinity(0, sizeof(set), &set) == 0)
		{
			int count = CPU_COUNT(&set);
			if (count > 0)
			{
				return count;
			}
		}
		// A mask wider than cpu_set_t (over 1024 processors) or no answer: the processors online.
		unsigned int online = std::thread::hardware_concurrency();
		return (online > 0 ? (int)online : 1);
	}
} // namespace dorvik
