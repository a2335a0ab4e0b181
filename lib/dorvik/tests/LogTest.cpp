#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogPlatform.h"
#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "support/LogCapture.h"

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
	filters.push_back("c");
	darray<dstr> read = Log::getTagFilters();
	ASSERT_EQ(2, (int)read.size());
	EXPECT_EQ("a", read[0]);
	EXPECT_EQ("b", read[1]);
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
	Log::levelDebug = true;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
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

TEST_F(LogTest, callbackExceptionIsRethrownAsPlainExceptionWithTheLockReleased)
{
	Log::setCallback(
	    [](const dstr&, const dstr& message)
	    {
		    if (message == "bad")
		    {
			    throw dorvik::_ContainerIndexException(9, 215);
		    }
	    });
	std::string type, message;
	std::string out = consoleOf(
	    [&]
	    {
		    try
		    {
			    Log::write("a", "bad");
		    }
		    catch (const dorvik::_Exception& e)
		    {
			    type = e.getType();
			    message = e.getMessage();
		    }
	    });
	EXPECT_EQ("Exception", type);
	EXPECT_EQ("[dcontainer:215] index '9' out of range", message);
	// The line itself, then the FATAL line with the full message (trace included).
	EXPECT_THAT(out, StartsWith("[a] bad\n[FATAL] [dcontainer:215] index '9' out of range\n0x"));

	// Another thread can take the log mutex again: it was released on the way out.
	Log::outputEnabled = false;
	auto later = std::async(std::launch::async, [] { return Log::write("a", "good"); });
	ASSERT_EQ(std::future_status::ready, later.wait_for(std::chrono::seconds(10)));
	EXPECT_TRUE(later.get());
}

TEST_F(LogTest, callbackFatalLineFollowsTheOutputSwitch)
{
	Log::outputEnabled = false;
	Log::setCallback([](const dstr&, const dstr&) { DORVIK_THROW("callback failed"); });
	std::string out = consoleOf([] { EXPECT_THROW(Log::write("a", "b"), dorvik::_Exception); });
	EXPECT_EQ("", out);
}

TEST_F(LogTest, otherCallbackExceptionsPassThroughAndReleaseTheLock)
{
	Log::outputEnabled = false;
	Log::setCallback(
	    [](const dstr&, const dstr& message)
	    {
		    if (message == "bad")
		    {
			    throw std::runtime_error("not ours");
		    }
	    });
	EXPECT_THROW(Log::write("a", "bad"), std::runtime_error);
	auto later = std::async(std::launch::async, [] { return Log::write("a", "good"); });
	ASSERT_EQ(std::future_status::ready, later.wait_for(std::chrono::seconds(10)));
	EXPECT_TRUE(later.get());
}

TEST_F(LogTest, callbackThatWritesToTheLogIsReportedAndDoesNotHang)
{
	int depth = 0;
	Log::setCallback(
	    [&depth](const dstr&, const dstr&)
	    {
		    if (depth++ == 0)
		    {
			    Log::write("inner", "line");
		    }
	    });
	std::string out = consoleOf([] { Log::write("outer", "line"); });
	EXPECT_THAT(out, HasSubstr("[outer] line\n"));
	EXPECT_THAT(out, testing::ContainsRegex("\\[dmutex\\] '<0x[0-9A-F]+>' is deadlocked!\n"));
	EXPECT_THAT(out, HasSubstr("[inner] line\n"));
	EXPECT_EQ(2, depth);
}

TEST_F(LogTest, consoleColourChangesOnlyWithTheLevel)
{
	dorvik::detail::consoleColourMode = dorvik::detail::COLOUR_ON;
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
	EXPECT_EQ("\033[91m[t] a\n[t] b\n\033[93m[t] c\n\033[92m[t] d\n\033[97m[t] e\n[t] f\n\033[92m[t] g\n", out);
}

TEST_F(LogTest, consoleColoursByLevel)
{
	struct Case
	{
		int level;
		int colour;
	};
	const Case cases[] = {{3, 4 | 8}, {2, 6 | 8}, {1, 2 | 8}, {4, 7 | 8}, {0, 7 | 8}, {1000, 7 | 8}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.colour, dorvik::detail::consoleColour(c.level)) << c.level;
	}
}

TEST_F(LogTest, noColourWhenStdoutIsNotATerminal)
{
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
	std::sort(lines.begin(), lines.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(expected, lines);

	// Whole lines on the console too, none torn apart by another thread.
	std::vector<std::string> consoleLines;
	std::istringstream stream(out);
	for (std::string line; std::getline(stream, line);)
	{
		consoleLines.push_back(line);
	}
	std::sort(consoleLines.begin(), consoleLines.end());
	EXPECT_EQ(expected, consoleLines);
}

TEST_F(LogTest, baseLibraryTag)
{
	EXPECT_EQ("dorvik", dorvik::logTag);
}
