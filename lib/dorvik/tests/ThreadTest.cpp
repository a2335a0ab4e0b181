/*
 * Runs dorvik::Thread through start, stop, restart, naming, destruction and escaping exceptions.
 * The functions under test run on the started thread and publish what they saw, mostly through
 * atomics, while the test thread waits on those values or on isRunning(). Ordinary shared data,
 * such as osName, is read only after a join. Log messages are compared as whole lines and the
 * death reports as patterns, so rewording either breaks tests here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Thread.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

using dorvik::Thread;

namespace
{
	constexpr auto LONG = std::chrono::seconds(10);

	template <class Condition> bool waitFor(Condition condition)
	{
		return support::waitFor(condition, LONG);
	}

	// A thread whose function the test can hold and release, and which counts its runs.
	class TestThread : public Thread
	{
	public:
		explicit TestThread(const dstr& name = "", Function function = &TestThread::body) : Thread(function, name) {}

		std::atomic<int> runs{0};
		// Set before start() and cleared before the object is destroyed: body loops while this is
		// true, so a join would otherwise never return.
		std::atomic<bool> hold{false};
		std::atomic<bool> sawRunning{false};
		std::atomic<bool> sawExecuting{false};
		std::atomic<bool> finished{false};
		std::atomic<Thread*> argument{nullptr};

		static void body(Thread* thread)
		{
			// The cast checks nothing at run time, so this function may only be given to a Thread
			// that really is a TestThread.
			TestThread* self = static_cast<TestThread*>(thread);
			self->argument = thread;
			self->sawRunning = thread->isRunning();
			self->sawExecuting = thread->isExecuting();
			// Counted after the observations above are stored, so a test that sees runs reach 1
			// also finds argument, sawRunning and sawExecuting filled in.
			++self->runs;
			while (self->hold)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			self->finished = true;
		}

		// Runs until asked to stop, the way a loader polls its thread.
		static void untilStopped(Thread* thread)
		{
			TestThread* self = static_cast<TestThread*>(thread);
			++self->runs;
			// Nothing in the loop ends it except isRunning() turning false, so a test using this
			// function has to call stop().
			while (thread->isRunning())
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			self->finished = true;
		}
	};

	std::string osName;
	void readOsName(Thread*)
	{
		// Linux names hold at most 16 bytes with the terminator, and pthread_getname_np refuses a
		// smaller buffer. The zero fill leaves an empty name if the call fails.
		char buffer[64] = {};
		pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
		osName = buffer; // read by the test only after the thread has ended
	}
} // namespace

TEST(Thread, runsItsFunctionOnceWithItself)
{
	TestThread thread("worker");
	EXPECT_FALSE(thread.isRunning());
	thread.start();
	// This relies on isRunning() being true as soon as start() returns. If the new thread set it
	// later, the wait could pass at once and the count below could still be 0.
	ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
	EXPECT_EQ(1, thread.runs.load());
	EXPECT_EQ(&thread, thread.argument.load());
	EXPECT_TRUE(thread.sawRunning.load());
	EXPECT_TRUE(thread.sawExecuting.load());
	EXPECT_FALSE(thread.isExecuting());
}

TEST(Thread, canBeStartedAgainAfterItsFunctionReturned)
{
	TestThread thread("again");
	for (int run = 1; run <= 3; ++run)
	{
		thread.start();
		ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
		// The count is never reset between runs, so the loop number is also the expected total.
		EXPECT_EQ(run, thread.runs.load());
	}
}

TEST(Thread, startWhileRunningOnlyLogsAnError)
{
	TestThread thread("loader");
	thread.hold = true;
	thread.start();
	// Waits until the function is inside its hold loop, so the second start() meets a thread that
	// is certainly busy.
	ASSERT_TRUE(waitFor([&] { return thread.runs.load() == 1; }));
	{
		support::LogCapture capture;
		thread.start();
		EXPECT_EQ(std::vector<std::string>{"[dorvik] ERROR: Thread 'loader' already running, cannot start!"}, capture.lines());
	}
	EXPECT_TRUE(thread.isRunning());
	thread.hold = false;
	ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
	// Still 1 after the end: the refused start() was dropped, not queued for later.
	EXPECT_EQ(1, thread.runs.load());
}

TEST(Thread, nullFunctionEndsAtOnce)
{
	Thread thread(nullptr, "empty");
	thread.start();
	ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
	EXPECT_FALSE(thread.isExecuting());
}

TEST(Thread, stopAsksTheFunctionToEndAndWaitsForIt)
{
	TestThread thread("poller", &TestThread::untilStopped);
	thread.start();
	ASSERT_TRUE(waitFor([&] { return thread.runs.load() == 1; }));
	thread.stop();
	// stop returns only once the function has seen the request and returned.
	EXPECT_TRUE(thread.finished.load());
	EXPECT_FALSE(thread.isRunning());
	EXPECT_FALSE(thread.isExecuting());
	// and the thread can run again
	thread.start();
	ASSERT_TRUE(waitFor([&] { return thread.runs.load() == 2; }));
	// Ends the second run before the destructor, which would otherwise find the function still
	// polling and log a warning.
	thread.stop();
}

namespace
{
	std::atomic<int> selfStops{0};

	void stopsItself(Thread* thread)
	{
		// This call comes from the thread itself, which cannot wait for its own end. stop()
		// therefore has to return here with isRunning() already false, and only then is the stop
		// counted.
		thread->stop();
		if (!thread->isRunning())
		{
			++selfStops;
		}
	}
} // namespace

TEST(Thread, functionCanStopItsOwnThread)
{
	selfStops = 0;
	Thread thread(&stopsItself, "self");
	for (int run = 1; run <= 2; ++run)
	{
		thread.start();
		// isRunning() turns false inside stop(), before the function counts, so the count has to
		// be awaited as well. The second start() may even arrive while the first function is still
		// returning.
		ASSERT_TRUE(waitFor([&] { return selfStops.load() == run && !thread.isRunning(); }));
	}
}

TEST(Thread, stopOfAThreadThatIsNotRunningDoesNothing)
{
	TestThread thread;
	// Stopping before the first start must not keep the thread from running later; the count of 1
	// below shows that neither stop() caused or blocked a run.
	thread.stop();
	thread.start();
	ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
	thread.stop();
	EXPECT_EQ(1, thread.runs.load());
}

namespace
{
	std::atomic<bool> pollerStarted{false};
	std::atomic<bool> pollerFinished{false};

	// State outside the object: a subclass's members are gone before ~Thread runs.
	void pollUntilStopped(Thread* thread)
	{
		pollerStarted = true;
		while (thread->isRunning())
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		pollerFinished = true;
	}
} // namespace

TEST(Thread, destroyingARunningThreadWarnsAndJoins)
{
	// Declared outside the inner block so that it is still capturing when the thread's destructor
	// logs.
	support::LogCapture capture;
	pollerStarted = pollerFinished = false;
	{
		Thread thread(&pollUntilStopped, "busy");
		thread.start();
		// Without this wait the destructor could run before the function had begun, and
		// pollerFinished would prove nothing.
		ASSERT_TRUE(waitFor([] { return pollerStarted.load(); }));
	}
	EXPECT_TRUE(pollerFinished.load());
	EXPECT_EQ(std::vector<std::string>{"[dorvik] WARNING: Thread still executing in destructor! Attempting 'stop', but this may be "
	                                   "unsafe. The thread should be joined before deleting it."},
	          capture.lines());
}

TEST(Thread, destroyingAFinishedThreadSaysNothing)
{
	support::LogCapture capture;
	{
		TestThread thread("done");
		thread.start();
		ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
	}
	EXPECT_TRUE(capture.lines().empty());
}

TEST(Thread, operatingSystemNameIsCutToFifteenBytes)
{
	struct Case
	{
		const char* name;
		const char* osName;
	};
	// The third name is cut from 23 bytes to 15. The last has nine characters in 18 bytes; byte 15
	// would be half of the eighth, so seven characters, 14 bytes, remain.
	const Case cases[] = {
	    {"audio", "audio"},
	    {"exactly-15-byte", "exactly-15-byte"},
	    {"a-very-long-thread-name", "a-very-long-thr"},
	    // 2-byte characters: the cut never splits one
	    {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
	     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Thread thread(&readOsName, c.name);
		thread.start();
		ASSERT_TRUE(waitFor([&] { return !thread.isRunning(); }));
		thread.stop(); // joins, so osName is safe to read
		EXPECT_EQ(c.osName, osName);
		// Only the system's copy is shortened; getName() still gives the full name.
		EXPECT_EQ(c.name, thread.getName());
	}
}

namespace
{
	// Throws from a thread's function what the thread's name says.
	void throwsByName(Thread* thread)
	{
		if (thread->getName() == "ours")
		{
			throw dorvik::_Exception("broken", "Loader.cpp", 42);
		}
		if (thread->getName() == "standard")
		{
			throw std::runtime_error("out of range somewhere");
		}
		// An int is neither a dorvik exception nor a std::exception, so it reaches the "unknown
		// exception" report.
		throw 42;
	}
} // namespace

TEST(Thread, usableProcessorsAreThoseTheAffinityAllows)
{
	// On a thread of its own: a changed mask stays with this thread and never reaches the other tests.
	std::thread([]()
	            {
		            cpu_set_t original;
		            // Process id 0 means the calling thread. A failing ASSERT leaves only this
		            // lambda, not the whole test.
		            ASSERT_EQ(::sched_getaffinity(0, sizeof(original), &original), 0);
		            EXPECT_EQ(Thread::getUsableProcessorCount(), CPU_COUNT(&original));
		            std::vector<int> allowed;
		            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
		            {
			            if (CPU_ISSET(cpu, &original))
			            {
				            allowed.push_back(cpu);
			            }
		            }
		            // The first one, the first two and the last one of the allowed processors.
		            const std::vector<std::vector<int>> masks = {
		                {allowed.front()},
		                std::vector<int>(allowed.begin(), allowed.begin() + std::min<size_t>(2, allowed.size())),
		                {allowed.back()},
		            };
		            for (const std::vector<int>& mask : masks)
		            {
			            cpu_set_t set;
			            CPU_ZERO(&set);
			            for (int cpu : mask)
			            {
				            CPU_SET(cpu, &set);
			            }
			            ASSERT_EQ(::sched_setaffinity(0, sizeof(set), &set), 0);
			            EXPECT_EQ(Thread::getUsableProcessorCount(), (int)mask.size());
		            }
		            ASSERT_EQ(::sched_setaffinity(0, sizeof(original), &original), 0);
		            // Going from one processor to two, back to one and then to the original set
		            // shows that the count follows the current mask and is not remembered from the
		            // first call.
		            EXPECT_EQ(Thread::getUsableProcessorCount(), CPU_COUNT(&original));
	            })
	    .join();
}

TEST(ThreadDeathTest, AnEscapingExceptionOfAnyKindIsReportedAndStopsTheProgram)
{
	// The threadsafe style starts the test program afresh for the child process instead of only
	// forking, which matters because the statement starts threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct Case
	{
		const char* name;
		const char* report;
	};
	// These are regular expressions matched against the child's error output, hence the escaped
	// brackets.
	const Case cases[] = {
	    {"ours", "\\[FATAL\\] Thread: ours\n\\[Loader.cpp:42\\] broken"},
	    {"standard", "\\[FATAL\\] Thread: standard\nout of range somewhere"},
	    {"other", "\\[FATAL\\] Thread: other\nunknown exception"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_DEATH(
		    {
			    Thread thread(&throwsByName, c.name);
			    thread.start();
			    // Never set: the thread ends the program first.
			    std::promise<void>().get_future().wait();
		    },
		    c.report);
	}
}
