/*
 * Plays small bodies in a child process through driver::runInChild and checks the report that
 * comes back to the parent. The report holds how the child ended, the lines it sent over the
 * channel and its gtest failures, which stay data there and do not fail the parent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/ChildRun.h"

// The child-process runner the gallery and the crawl play their games in.

TEST(ChildRunTest, TheChildsFailuresAndLinesComeBackWithoutFailingTheParentsTest)
{
	driver::ChildReport report = driver::runInChild(
	    [](driver::ChildChannel& channel)
	    {
		    channel.send("first\nline with a break \\ and a backslash");
		    ADD_FAILURE() << "the child's own failure";
		    channel.send("after the failure");
	    });
	EXPECT_TRUE(report.exited);
	// A failure recorded in the body makes the exit code 1, though the body itself ran to its end.
	EXPECT_EQ(1, report.exitCode);
	EXPECT_FALSE(report.passed());
	EXPECT_EQ((std::vector<std::string>{"first\nline with a break \\ and a backslash", "after the failure"}), report.lines);
	ASSERT_EQ(1u, report.failures.size());
	EXPECT_NE(std::string::npos, report.failures[0].find("the child's own failure"));
}

TEST(ChildRunTest, HowTheChildEndedIsToldAndWhatItSentBeforeIsKept)
{
	struct Case
	{
		const char* what;
		void (*end)();
		std::string ending;
		bool passed;
	};
	const Case cases[] = {
	    {"returns", []() {}, "", true},
	    {"leaves with _exit", []() { ::_exit(3); }, "exit code 3", false},
	    {"is killed", []() { std::raise(SIGKILL); }, "signal 9", false},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.what);
		driver::ChildReport report = driver::runInChild(
		    [&](driver::ChildChannel& channel)
		    {
			    channel.send("key value before the end");
			    each.end();
		    });
		EXPECT_EQ(each.ending, report.ending());
		EXPECT_EQ(each.passed, report.passed());
		// last() looks a line up by its first word and gives back the rest, so "key" finds "value
		// before the end".
		EXPECT_EQ("value before the end", report.last("key"));
		EXPECT_TRUE(report.failures.empty());
	}
}
