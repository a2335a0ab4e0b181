#include "dorvik/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "LogPlatform.h"
#include "dorvik/Exception.h"
#include "dorvik/Mutex.h"

namespace dorvik
{
	String logTag = "dorvik";

	std::atomic<bool> Log::levelWrite{true};
	std::atomic<bool> Log::levelError{true};
	std::atomic<bool> Log::levelWarn{true};
	std::atomic<bool> Log::levelDebug{false};
	std::atomic<bool> Log::outputEnabled{true};

	namespace detail
	{
		std::atomic<int> consoleColourMode{COLOUR_AUTO};

		const char* consoleColourEscape(int colour)
		{
			switch (colour)
			{
			case 4 | 8:
				return "\033[91m";
			case 6 | 8:
				return "\033[93m";
			case 2 | 8:
				return "\033[92m";
			default:
				return "\033[97m";
			}
		}

		int consoleColour(int level)
		{
			int colour = 7;
			switch (level)
			{
			case 3:
				colour = 4;
				break;
			case 2:
				colour = 6;
				break;
			case 1:
				colour = 2;
				break;
			}
			return colour | 8;
		}
	} // namespace detail

	namespace
	{
		// Everything here is created on first use and never destroyed: other statics may log
		// before this unit is initialised or after it is torn down.
		struct State
		{
			Mutex mutex;
			// The callback and its bookkeeping are guarded by mutex.
			std::shared_ptr<const Log::Callback> callback;
			// Calls of a callback running now, on all threads.
			int callsRunning = 0;
			std::condition_variable_any callEnded;
			// The current callback's first exception has been reported.
			bool failureReported = false;
			std::mutex filtersMutex;
			Array<String> tagFilters;
		};

		// Calls of the callback running on this thread (0 or 1: a line it writes is not fed back to it).
		thread_local int callbackDepth = 0;

		State& state()
		{
			static State* instance = new State();
			return *instance;
		}

		std::atomic<int> lastColour{0};

		bool useColour()
		{
			int mode = detail::consoleColourMode.load();
			if (mode != detail::COLOUR_AUTO)
			{
				return mode == detail::COLOUR_ON;
			}
			// Asked every line: tests and tools may redirect stdout while the program runs.
			return isatty(STDOUT_FILENO) == 1;
		}

		// Leaves the terminal in its own colours when the program ends.
		void resetConsoleColour()
		{
			if (lastColour.load() != 0 && useColour())
			{
				fputs("\033[0m", stdout);
				fflush(stdout);
			}
		}

		// stdout and stderr on the same file (the usual terminal): the second copy would only double every line.
		bool stderrIsStdout()
		{
			struct stat out, err;
			if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0)
			{
				return false;
			}
			return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
		}

		bool passesLevel(int level)
		{
			switch (level)
			{
			case 4:
				return Log::levelWrite;
			case 3:
				return Log::levelError;
			case 2:
				return Log::levelWarn;
			case 1:
				return Log::levelDebug;
			}
			return true;
		}

		bool passesTag(const String& tag)
		{
			if (tag.empty())
			{
				return true;
			}
			State& s = state();
			std::lock_guard<std::mutex> lock(s.filtersMutex);
			if (s.tagFilters.size() == 0)
			{
				return true;
			}
			for (const String& filter : s.tagFilters)
			{
				if (filter == tag)
				{
					return true;
				}
			}
			return false;
		}

		// Runs the callback outside the log mutex; nothing it throws leaves.
		void runCallback(const Log::Callback& callback, const String& tag, const String& message)
		{
			String failure;
			bool failed = true;
			++callbackDepth;
			try
			{
				callback(tag, message);
				failed = false;
			}
			catch (_Exception& e)
			{
				failure = e.getFullMessage();
			}
			catch (std::exception& e)
			{
				failure = e.what();
			}
			catch (...)
			{
				failure = "unknown exception";
			}
			--callbackDepth;
			State& s = state();
			Mutex::ScopeLock lock(&s.mutex);
			--s.callsRunning;
			s.callEnded.notify_all();
			// Once per callback: a callback that always throws would otherwise double every line.
			if (failed && !s.failureReported)
			{
				s.failureReported = true;
				String text = "[" + logTag + "] ERROR: The log callback failed (later failures are not reported): " + failure + "\n";
				fwrite(text.data(), 1, text.size(), stderr);
				fflush(stderr);
			}
		}
	} // namespace

	Mutex& Log::_getMutex()
	{
		return state().mutex;
	}

	void Log::_printToPlatform(const String& tag, const String& message, int level)
	{
		String text = tag.empty() ? message + "\n" : "[" + tag + "] " + message + "\n";
		String console;
		if (useColour())
		{
			int colour = detail::consoleColour(level);
			if (lastColour.exchange(colour) != colour)
			{
				static const bool registered = (std::atexit(resetConsoleColour) == 0);
				(void)registered;
				console = detail::consoleColourEscape(colour);
			}
		}
		// One write per line, so lines of other threads cannot land between the colour and the text.
		console += text;
		fwrite(console.data(), 1, console.size(), stdout);
		fflush(stdout);
		if (!stderrIsStdout())
		{
			fwrite(text.data(), 1, text.size(), stderr);
			fflush(stderr);
		}
	}

	bool Log::write(const String& tag, const String& message, int level)
	{
		if (!passesLevel(level) || !passesTag(tag))
		{
			return false;
		}
		State& s = state();
		std::shared_ptr<const Callback> callback;
		{
			Mutex::ScopeLock lock(&s.mutex);
			if (outputEnabled || fileFallback)
			{
				_printToPlatform(tag, message, level);
			}
			_writeToFile(tag, message);
			// A line written by the callback itself would call it again without end.
			if (s.callback && callbackDepth == 0)
			{
				callback = s.callback;
				++s.callsRunning;
			}
		}
		if (callback)
		{
			runCallback(*callback, tag, message);
		}
		return true;
	}

	bool Log::error(const String& tag, const String& message)
	{
		return write(tag, "ERROR: " + message, 3);
	}

	bool Log::warn(const String& tag, const String& message)
	{
		return write(tag, "WARNING: " + message, 2);
	}

	bool Log::debug(const String& tag, const String& message)
	{
		return write(tag, "DEBUG: " + message, 1);
	}

	bool Log::writef(const String& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		String message = vformat(format, args);
		va_end(args);
		return write(tag, message);
	}

	bool Log::errorf(const String& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		String message = vformat(format, args);
		va_end(args);
		return error(tag, message);
	}

	bool Log::warnf(const String& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		String message = vformat(format, args);
		va_end(args);
		return warn(tag, message);
	}

	bool Log::debugf(const String& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		String message = vformat(format, args);
		va_end(args);
		return debug(tag, message);
	}

	Array<String> Log::getTagFilters()
	{
		State& s = state();
		std::lock_guard<std::mutex> lock(s.filtersMutex);
		return s.tagFilters;
	}

	void Log::setTagFilters(const Array<String>& filters)
	{
		State& s = state();
		std::lock_guard<std::mutex> lock(s.filtersMutex);
		s.tagFilters = filters;
	}

	void Log::setCallback(Callback callback)
	{
		exchangeCallback(std::move(callback));
	}

	Log::Callback Log::exchangeCallback(Callback callback)
	{
		State& s = state();
		Mutex::ScopeLock lock(&s.mutex);
		std::shared_ptr<const Callback> previous = s.callback;
		s.callback = (callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr);
		s.failureReported = false;
		// A call running on this thread (the callback replacing itself) cannot end while this waits.
		s.callEnded.wait(s.mutex, [&s]() { return s.callsRunning == callbackDepth; });
		return (previous ? *previous : Callback());
	}

	void printToStdout(const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		vfprintf(stdout, format, args);
		va_end(args);
	}
} // namespace dorvik
