/*
 * Exercises the log in memory and on the console: level switches and tag filters decide whether a
 * line passes, and a passing line goes to the console if output is enabled and to the callback in
 * either case. Most tests read the result from captured standard output, a callback or
 * support::LogCapture. The callback tests also cover exceptions, logging from inside a callback,
 * and replacing a callback while another thread is in it. Since the switches, filters and callback
 * are static, the fixture restores them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogPlatform.h"
#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

using dorvik::Log;
using testing::HasSubstr;
using testing::StartsWith;

namespace
{
	// Puts every switch of the log back to its start-up value around each test.
	class LogTest : public testing::Test
	{
	protected:
		void SetUp() override { reset(); }
		void TearDown() override { reset(); }

		// An empty filter list lets all tags through. Colour is forced off so that the expected
		// console text holds no escape sequences; the colour tests choose their own mode after
		// this has run.
		static void reset()
		{
			Log::levelWrite = true;
			Log::levelError = true;
			Log::levelWarn = true;
			Log::levelDebug = false;
			Log::outputEnabled = true;
			Log::setTagFilters(darray<dstr>());
			Log::setCallback(nullptr);
			dorvik::detail::consoleColourMode = dorvik::detail::COLOUR_OFF;
		}

		// What action prints to stdout; its copies on stderr are kept out of the test output.
		static std::string consoleOf(const std::function<void()>& action)
		{
			// GoogleTest allows one capture per stream at a time, so the action must not start a
			// capture of its own, and consoleOf() cannot be nested.
			testing::internal::CaptureStdout();
			testing::internal::CaptureStderr();
			action();
			testing::internal::GetCapturedStderr();
			return testing::internal::GetCapturedStdout();
		}
	};

	darray<dstr> tags(std::initializer_list<const char*> names)
	{
		darray<dstr> result;
		for (const char* name : names)
		{
			result.push_back(name);
		}
		return result;
	}
} // namespace

TEST_F(LogTest, levelTests)
{
	struct Case
	{
		bool write, error, warn, debug;
		// Levels 1 to 4 are gated by the debug, warn, error and write switches in that order; the
		// other values used below have no switch.
		int level;
		bool expected;
	};
	const Case cases[] = {
	    // start-up switches: debug lines dropped, the rest written
	    {true, true, true, false, 1, false},
	    {true, true, true, false, 2, true},
	    {true, true, true, false, 3, true},
	    {true, true, true, false, 4, true},
	    {true, true, true, true, 1, true},
	    // each switch gates its own level only
	    {false, true, true, true, 4, false},
	    {false, true, true, true, 3, true},
	    {true, false, true, true, 3, false},
	    {true, false, true, true, 2, true},
	    {true, true, false, true, 2, false},
	    {true, true, false, true, 1, true},
	    // other levels pass whatever the switches say
	    {false, false, false, false, 0, true},
	    {false, false, false, false, 5, true},
	    {false, false, false, false, 1000, true},
	    {false, false, false, false, -3, true},
	};
	support::LogCapture capture;
	for (const Case& c : cases)
	{
		Log::levelWrite = c.write;
		Log::levelError = c.error;
		Log::levelWarn = c.warn;
		Log::levelDebug = c.debug;
		SCOPED_TRACE(testing::Message() << "level " << c.level << " switches " << c.write << c.error << c.warn << c.debug);
		size_t before = capture.lines().size();
		EXPECT_EQ(c.expected, Log::write("t", "m", c.level));
		// Compares the count before and after the call, so the returned value has to agree with
		// what was really delivered.
		EXPECT_EQ(before + (c.expected ? 1 : 0), capture.lines().size());
	}
}

TEST_F(LogTest, tagFilters)
{
	struct Case
	{
		std::initializer_list<const char*> filters;
		const char* tag;
		bool expected;
	};
	// Tags are compared exactly, so "X" and "x " do not match "x". The empty tag passes even when
	// a filter is set.
	const Case cases[] = {
	    {{}, "anything", true},    {{"x"}, "y", false},       {{"x"}, "x", true},  {{"x"}, "", true},
	    {{"x", "yy"}, "yy", true}, {{"x", "yy"}, "y", false}, {{"x"}, "X", false}, {{"x"}, "x ", false},
	};
	support::LogCapture capture;
	for (const Case& c : cases)
	{
		Log::setTagFilters(tags(c.filters));
		SCOPED_TRACE(c.tag);
		EXPECT_EQ(c.expected, Log::write(c.tag, "m"));
		EXPECT_EQ(c.expected, Log::warn(c.tag, "m"));
	}
}

TEST_F(LogTest, tagFiltersAreCopiedInAndOut)
{
	darray<dstr> filters = tags({"a", "b"});
	Log::setTagFilters(filters);
	// Changes the caller's array after handing it over; the filters read back must still be the
	// two that were set.
	filters.push_back("c");
	darray<dstr> read = Log::getTagFilters();
	ASSERT_EQ(2, (int)read.size());
	EXPECT_EQ("a", read[0]);
	EXPECT_EQ("b", read[1]);
	// Does the same in the other direction: adding to the returned array must not reach the log's
	// own list.
	read.push_back("c");
	EXPECT_EQ(2, (int)Log::getTagFilters().size());
}

TEST_F(LogTest, consoleLines)
{
	struct Case
	{
		const char* label;
		std::function<bool()> write;
		const char* console;
	};
	// The variants ending in f format the message first and then take the same path as the plain
	// ones: "%03d" with 7 becomes "007", then "[a] ERROR: 007". Plain write() never reads its
	// message as a format.
	const Case cases[] = {
	    {"write", [] { return Log::write("a", "b"); }, "[a] b\n"},
	    {"empty tag", [] { return Log::write("", "b"); }, "b\n"},
	    {"empty message", [] { return Log::write("a", ""); }, "[a] \n"},
	    {"error", [] { return Log::error("a", "b"); }, "[a] ERROR: b\n"},
	    {"warn", [] { return Log::warn("a", "b"); }, "[a] WARNING: b\n"},
	    {"debug", [] { return Log::debug("a", "b"); }, "[a] DEBUG: b\n"},
	    {"writef", [] { return Log::writef("a", "%d-%s", 5, "x"); }, "[a] 5-x\n"},
	    {"errorf", [] { return Log::errorf("a", "%03d", 7); }, "[a] ERROR: 007\n"},
	    {"warnf", [] { return Log::warnf("a", "%.2f", 0.5); }, "[a] WARNING: 0.50\n"},
	    {"debugf", [] { return Log::debugf("", "%s", "q"); }, "DEBUG: q\n"},
	    {"percent kept in plain write", [] { return Log::write("a", "100% %d"); }, "[a] 100% %d\n"},
	};
	// Off by default, which would drop the two debug rows.
	Log::levelDebug = true;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		// consoleOf() returns only the printed text, so the result of the call comes out through
		// this variable.
		bool written = false;
		EXPECT_EQ(c.console, consoleOf([&] { written = c.write(); }));
		EXPECT_TRUE(written);
	}
}

TEST_F(LogTest, platformOutputIgnoresSwitchesAndFilters)
{
	Log::levelWrite = Log::levelError = Log::levelWarn = Log::levelDebug = false;
	Log::outputEnabled = false;
	Log::setTagFilters(tags({"other"}));
	// Level 4 is switched off, the tag is not in the filter and output is disabled, yet the line
	// is printed: those checks belong to the callers of this function.
	EXPECT_EQ("[t] m\n", consoleOf([] { Log::_printToPlatform("t", "m", 4); }));
	EXPECT_EQ("m\n", consoleOf([] { Log::_printToPlatform("", "m", 1); }));
}

TEST_F(LogTest, debuggerCopyGoesToStandardError)
{
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	Log::write("a", "b");
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ("[a] b\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ("[a] b\n", err);
}

TEST_F(LogTest, disabledOutputStillReachesTheCallback)
{
	std::vector<std::pair<std::string, std::string>> seen;
	Log::setCallback([&seen](const dstr& tag, const dstr& message) { seen.emplace_back(tag, message); });
	Log::outputEnabled = false;
	std::string out = consoleOf([] { EXPECT_TRUE(Log::warn("a", "b")); });
	EXPECT_EQ("", out);
	ASSERT_EQ(1u, seen.size());
	// The callback gets the message without tag or line end.
	EXPECT_EQ("a", seen[0].first);
	EXPECT_EQ("WARNING: b", seen[0].second);
}

TEST_F(LogTest, droppedLinesDoNotReachTheCallback)
{
	support::LogCapture capture;
	Log::setTagFilters(tags({"x"}));
	// Stopped by its level although the tag matches; the next line is stopped by its tag although
	// the level is on.
	EXPECT_FALSE(Log::debug("x", "no"));
	EXPECT_FALSE(Log::write("y", "no"));
	EXPECT_TRUE(Log::write("x", "yes"));
	EXPECT_EQ(std::vector<std::string>{"[x] yes"}, capture.lines());
}

TEST_F(LogTest, clearedCallbackIsNotCalled)
{
	int calls = 0;
	Log::setCallback([&calls](const dstr&, const dstr&) { ++calls; });
	Log::outputEnabled = false;
	Log::write("a", "b");
	Log::setCallback(nullptr);
	Log::write("a", "b");
	EXPECT_EQ(1, calls);
}

TEST_F(LogTest, ExchangingTheCallbackHandsBackTheOneItReplaced)
{
	std::vector<std::string> seen;
	Log::outputEnabled = false;
	// The old callback is the return value, so an empty one here means that none was set.
	EXPECT_FALSE(Log::exchangeCallback([&seen](const dstr&, const dstr& message) { seen.push_back("first " + std::string(message)); }))
	    << "no callback at start";
	Log::Callback first =
	    Log::exchangeCallback([&seen](const dstr&, const dstr& message) { seen.push_back("second " + std::string(message)); });
	ASSERT_TRUE(first);
	Log::write("t", "a");
	// The log no longer uses this callback, but the caller now holds it and can still call it.
	first("t", "direct");
	Log::Callback second = Log::exchangeCallback(nullptr);
	ASSERT_TRUE(second);
	// No callback is set at this point, so "b" must be missing from the list at the end.
	Log::write("t", "b");
	second("t", "c");
	EXPECT_FALSE(Log::exchangeCallback(nullptr));
	EXPECT_EQ(seen, (std::vector<std::string>{"second a", "first direct", "second c"}));
}

TEST_F(LogTest, CallbackExceptionsAreReportedOnceAndNeverLeaveTheLogCall)
{
	struct Case
	{
		const char* label;
		std::function<void()> fail;
		const char* reported;
	};
	// The expected texts are compared as beginnings only, so whatever follows "0x" in the first
	// row is left open.
	const Case cases[] = {
	    {"our exception", [] { throw dorvik::_ContainerIndexException(9, 215); }, "[dcontainer:215] index '9' out of range\n0x"},
	    {"std::exception", [] { throw std::runtime_error("not ours"); }, "not ours\n"},
	    {"anything else", [] { throw 42; }, "unknown exception\n"},
	};
	const std::string prefix = "[dorvik] ERROR: The log callback failed (later failures are not reported): ";
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		int calls = 0;
		auto failing = [&](const dstr&, const dstr& message)
		{
			// Counted before the throw, so that failing calls are included in the total.
			++calls;
			if (message == "bad")
			{
				c.fail();
			}
		};
		Log::setCallback(failing);
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		// With the console off, the report is the first thing on standard error, which the
		// StartsWith check needs.
		Log::outputEnabled = false;
		for (const char* message : {"bad", "good", "bad", "bad"})
		{
			bool written = false;
			EXPECT_NO_THROW(written = Log::write("a", message));
			EXPECT_TRUE(written);
		}
		// A new callback gets its own report.
		Log::setCallback(failing);
		// Setting a callback allows one new report, even when it is the same function as before.
		// This is also the fifth call, after the four in the loop.
		EXPECT_NO_THROW(Log::write("a", "bad"));
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ("", testing::internal::GetCapturedStdout());
		EXPECT_EQ(5, calls) << "still called after it threw";
		ASSERT_THAT(err, StartsWith(prefix + c.reported));
		// Starting at 1 skips the report at position 0 and finds the one for the callback set
		// second. A third must not exist, although the first callback threw three times.
		size_t second = err.find(prefix, 1);
		ASSERT_NE(std::string::npos, second);
		EXPECT_THAT(err.substr(second), StartsWith(prefix + c.reported));
		EXPECT_EQ(std::string::npos, err.find(prefix, second + 1)) << err;
		Log::outputEnabled = true;
	}
}

TEST_F(LogTest, CallbackThatWritesToTheLogReachesTheConsoleButNotItself)
{
	std::vector<std::string> seen;
	Log::setCallback(
	    [&seen](const dstr& tag, const dstr& message)
	    {
		    seen.push_back(std::string(tag) + ":" + std::string(message));
		    // This line is printed but not handed to the callback that is still running; otherwise
		    // each call would cause another without end.
		    Log::write("inner", "from " + tag);
	    });
	std::string out = consoleOf(
	    []
	    {
		    Log::write("outer", "one");
		    Log::write("outer", "two");
	    });
	// The outer line comes before the inner one, so a line is printed before its callback runs.
	EXPECT_EQ("[outer] one\n[inner] from outer\n[outer] two\n[inner] from outer\n", out) << "no deadlock report either";
	EXPECT_EQ((std::vector<std::string>{"outer:one", "outer:two"}), seen);

	// A callback may also replace itself.
	int calls = 0;
	Log::setCallback(
	    [&calls](const dstr&, const dstr&)
	    {
		    ++calls;
		    // Replacing a callback waits for other threads to leave it, but must not wait for the
		    // thread that is inside it, or this call would never return.
		    Log::setCallback(nullptr);
	    });
	Log::outputEnabled = false;
	Log::write("a", "first");
	Log::write("a", "second");
	EXPECT_EQ(1, calls);
}

TEST_F(LogTest, CallbackTakingALockHeldByALoggingThreadDoesNotDeadlock)
{
	// The writer holds "other" and logs while the callback of another line waits for "other".
	std::mutex other;
	std::promise<void> inCallback;
	Log::setCallback(
	    [&](const dstr&, const dstr& message)
	    {
		    // Only the first line may block here. The second has to pass straight through, and a
		    // second set_value() on the same promise would throw.
		    if (message == "first")
		    {
			    inCallback.set_value();
			    std::lock_guard<std::mutex> lock(other);
		    }
	    });
	Log::outputEnabled = false;
	// Taken before the first writer starts, so its callback is certain to find the lock held.
	std::unique_lock<std::mutex> held(other);
	std::thread first([] { Log::write("a", "first"); });
	inCallback.get_future().wait();
	// The async policy gives the call a thread of its own. A deferred call would not run until
	// get(), and wait_for() would never report it as ready.
	auto second = std::async(std::launch::async, [] { return Log::write("b", "second"); });
	if (second.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
	{
		// Deadlocked: nothing can be unwound, so end the test program here.
		ADD_FAILURE() << "the second line never got through";
		std::abort();
	}
	EXPECT_TRUE(second.get());
	// Has to come before the join, because the first writer is still waiting for this lock inside
	// its callback.
	held.unlock();
	first.join();
}

TEST_F(LogTest, ReplacingTheCallbackWaitsUntilOtherThreadsLeaveTheOldOne)
{
	std::promise<void> inCallback;
	std::promise<void> release;
	std::shared_future<void> released = release.get_future().share();
	std::atomic<bool> callbackDone{false};
	Log::setCallback(
	    [&](const dstr&, const dstr&)
	    {
		    // A promise can be set only once, so exactly one line may be logged while this
		    // callback is in place.
		    inCallback.set_value();
		    released.wait();
		    callbackDone = true;
	    });
	Log::outputEnabled = false;
	std::thread writer([] { Log::write("a", "held"); });
	inCallback.get_future().wait();
	std::atomic<bool> replaced{false};
	bool doneWhenReplaced = false;
	// Runs on its own thread because setCallback() blocks until the callback has ended, and this
	// test is what lets it end.
	std::thread replacer(
	    [&]
	    {
		    Log::setCallback(nullptr);
		    // Read right after setCallback() returns, to catch a return that came too early. The
		    // plain bool is enough because the test looks at it only after joining this thread.
		    doneWhenReplaced = callbackDone;
		    replaced = true;
	    });
	// A while for a replacement that did not wait to come back.
	EXPECT_FALSE(support::waitFor([&] { return replaced.load(); }, std::chrono::milliseconds(100)));
	// Both joins depend on this: the writer waits for the release, and the replacer waits for the
	// writer to leave the callback.
	release.set_value();
	replacer.join();
	writer.join();
	EXPECT_TRUE(doneWhenReplaced) << "what the old callback captured may go once setCallback returns";
}

TEST_F(LogTest, consoleColourChangesOnlyWithTheLevel)
{
	dorvik::detail::consoleColourMode = dorvik::detail::COLOUR_ON;
	// The colour last used is remembered between calls, so this line brings it to a known state;
	// its output is thrown away.
	consoleOf([] { Log::_printToPlatform("t", "start", 4); });
	std::string out = consoleOf(
	    []
	    {
		    Log::_printToPlatform("t", "a", 3);
		    Log::_printToPlatform("t", "b", 3);
		    Log::_printToPlatform("t", "c", 2);
		    Log::_printToPlatform("t", "d", 1);
		    Log::_printToPlatform("t", "e", 4);
		    Log::_printToPlatform("t", "f", 1000);
		    Log::_printToPlatform("t", "g", 1);
	    });
	// A sequence is printed only when the colour differs from the line before: "b" repeats the
	// level of "a", and level 1000 shares the colour of level 4, so "b" and "f" have none.
	EXPECT_EQ("\033[91m[t] a\n[t] b\n\033[93m[t] c\n\033[92m[t] d\n\033[97m[t] e\n[t] f\n\033[92m[t] g\n", out);
}

TEST_F(LogTest, consoleColoursByLevel)
{
	struct Case
	{
		int level;
		int colour;
	};
	// Level 3 gives 4 | 8 = 12, for example. Levels without a colour of their own, such as 0 and
	// 1000, get the same value as level 4, 7 | 8 = 15.
	const Case cases[] = {{3, 4 | 8}, {2, 6 | 8}, {1, 2 | 8}, {4, 7 | 8}, {0, 7 | 8}, {1000, 7 | 8}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.colour, dorvik::detail::consoleColour(c.level)) << c.level;
	}
}

TEST_F(LogTest, noColourWhenStdoutIsNotATerminal)
{
	// Replaces the forced-off mode from the fixture, so that the check for a terminal is what
	// decides.
	dorvik::detail::consoleColourMode = dorvik::detail::COLOUR_AUTO;
	// Captured stdout is a file, not a terminal.
	EXPECT_EQ("[t] a\n[t] b\n", consoleOf(
	                                []
	                                {
		                                Log::_printToPlatform("t", "a", 3);
		                                Log::_printToPlatform("t", "b", 2);
	                                }));
}

TEST_F(LogTest, printToStdout)
{
	EXPECT_EQ("7 x\n", consoleOf(
	                       []
	                       {
		                       dorvik::printToStdout("%d %s\n", 7, "x");
		                       fflush(stdout);
	                       }));
}

TEST_F(LogTest, concurrentWritersLoseNoLine)
{
	constexpr int THREADS = 8;
	constexpr int LINES = 200;
	support::LogCapture capture(false);
	std::atomic<bool> done{false};
	// Switches and filters change while other threads log.
	std::thread toggler(
	    [&done]
	    {
		    bool on = false;
		    while (!done)
		    {
			    Log::levelDebug = on;
			    // Both filter settings let "w" through and the writers do not log at debug level,
			    // so no switch made here may cost a line.
			    Log::setTagFilters(on ? tags({"w", "x"}) : darray<dstr>());
			    (void)Log::getTagFilters();
			    on = !on;
			    std::this_thread::yield();
		    }
	    });
	std::string out = consoleOf(
	    [&]
	    {
		    std::vector<std::thread> writers;
		    for (int t = 0; t < THREADS; ++t)
		    {
			    writers.emplace_back(
			        [t]
			        {
				        for (int i = 0; i < LINES; ++i)
				        {
					        Log::writef("w", "%d:%d", t, i);
				        }
			        });
		    }
		    for (std::thread& w : writers)
		    {
			    w.join();
		    }
	    });
	// Set only after consoleOf() has joined the writers, so the toggler keeps running for as long
	// as lines are being written.
	done = true;
	toggler.join();

	std::vector<std::string> expected;
	for (int t = 0; t < THREADS; ++t)
	{
		for (int i = 0; i < LINES; ++i)
		{
			expected.push_back(dorvik::format("[w] %d:%d", t, i));
		}
	}
	std::vector<std::string> lines = capture.lines();
	// The order between threads is not fixed, so both lists are sorted. The 8 * 200 = 1600 lines
	// are all different, which makes a lost or doubled one show up.
	std::sort(lines.begin(), lines.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(expected, lines);

	// Whole lines on the console too, none torn apart by another thread.
	std::vector<std::string> consoleLines;
	std::istringstream stream(out);
	// Splitting at line feeds turns a torn line into pieces that match no expected line.
	for (std::string line; std::getline(stream, line);)
	{
		consoleLines.push_back(line);
	}
	std::sort(consoleLines.begin(), consoleLines.end());
	EXPECT_EQ(expected, consoleLines);
}

TEST_F(LogTest, baseLibraryTag)
{
	// The reports that the log writes about itself carry this tag, as in "[dorvik] ERROR: The log
	// callback failed".
	EXPECT_EQ("dorvik", dorvik::logTag);
}
