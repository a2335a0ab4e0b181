#pragma once

#include <atomic>
#include <functional>

#include "dorvik/String.h"

namespace dorvik
{
	class Mutex;

	// The base library's own log tag, "dorvik".
	extern String logTag;

	// The program's one log: tagged, levelled lines to the console, the log file and one callback.
	// Levels: 1 debug, 2 warning, 3 error, 4 write; other values pass every level test.
	class Log
	{
	public:
		using Callback = std::function<void(const String& tag, const String& message)>;

		static std::atomic<bool> levelWrite;
		static std::atomic<bool> levelError;
		static std::atomic<bool> levelWarn;
		// Also makes every constructed exception echo its message as a "FATAL" line.
		static std::atomic<bool> levelDebug;
		static std::atomic<bool> outputEnabled;

		// True when the line passed the level and tag tests, whatever happened to its outputs.
		// Never throws for the callback: its first exception is reported on stderr, later ones are dropped.
		static bool write(const String& tag, const String& message, int level = 4);
		static bool error(const String& tag, const String& message);
		static bool warn(const String& tag, const String& message);
		static bool debug(const String& tag, const String& message);
		static bool writef(const String& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
		static bool errorf(const String& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
		static bool warnf(const String& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
		static bool debugf(const String& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

		// When not empty, only lines whose tag is listed (or empty) are written.
		static Array<String> getTagFilters();
		static void setTagFilters(const Array<String>& filters);
		// Called for every written line on the writing thread, after the log mutex is released, so the
		// callback may take other locks or log; a line it writes itself reaches the console and the file
		// but not the callback again. Returns once no other thread runs the old callback any more (what it
		// captured may go then): never call it holding a lock that the callback takes.
		static void setCallback(Callback callback);
		// setCallback that hands back the callback it replaced, read and replaced under the log mutex
		// so that no other thread's exchange can slip in between.
		static Callback exchangeCallback(Callback callback);

		// File output: lines go to segment files beside the log file, joined by finalize at shut-down.
		// A log file that cannot be written ends the file output with one line on stderr; from then on
		// every line goes to the console and stderr, whatever outputEnabled says.
		static void setFilename(const String& filename);
		static void finalize();

		// Console (stdout, coloured by level on a terminal) and debugger output (stderr) alone:
		// no level or tag test, no lock.
		static void _printToPlatform(const String& tag, const String& message, int level);

	protected:
		// File state; guarded by the log mutex.
		static String filename;
		static String filenameExtension;
		static int segmentIndex;
		// The file could not be written: lines go to the platform output instead.
		static bool fileFallback;

		static String _makeSegmentFilename(int index);
		static String _getCurrentSegmentFilename();
		// The file step of write, run under the log mutex; does nothing while no file name is set and never throws.
		static void _writeToFile(const String& tag, const String& message);
		// Ends the file output for this run with one line on stderr; under the log mutex.
		static void _fallBackToStandardError(const String& reason);
		// The log mutex (created on first use, never destroyed, so late lines at exit still work).
		static Mutex& _getMutex();
	};

	// printf to the process's standard output.
	void printToStdout(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace dorvik

using dlog = dorvik::Log;
