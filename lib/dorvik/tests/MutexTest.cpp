/*
 * Checks the mutex, which its owner may lock again at the price of a report, and the ScopeLock
 * guard that locks on construction and unlocks on destruction. Blocking is observed with a second
 * thread, the Contender, that tries to get in while the test holds the mutex. Reports of re-entry
 * are read from captured stdout, whereas the guard's warnings are read through LogCapture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

using dorvik::Mutex;

namespace
{
	// What action prints to stdout (the platform output); its stderr copy is kept out of the test output.
	std::string platformOutputOf(const std::function<void()>& action)
	{
		// Googletest allows one capture per stream at a time, so calls of this function can't be
		// nested. Fetching the stderr text also ends that capture, which is why it is called
		// although its result is dropped.
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		action();
		testing::internal::GetCapturedStderr();
		return testing::internal::GetCapturedStdout();
	}

	// Another thread that locks the mutex once and lets it go; joined at the end of the scope,
	// so the test must have let the mutex go by then.
	class Contender
	{
	public:
		explicit Contender(Mutex& mutex)
		    : thread(
		          [this, &mutex]
		          {
			          mutex.lock();
			          // Set while the mutex is held, so a true value proves that lock() has
			          // returned.
			          entered = true;
			          mutex.unlock();
		          })
		{
		}
		~Contender() { thread.join(); }

		bool enteredWithin(std::chrono::milliseconds timeout)
		{
			return support::waitFor([this] { return this->entered.load(); }, timeout);
		}

	private:
		// Has to stand before the thread member: members are built in the order of declaration,
		// and the new thread may write this flag at once.
		std::atomic<bool> entered{false};
		std::thread thread;
	};

	// SHORT serves the waits that are expected to run out, LONG those expected to succeed, where
	// ten seconds leave room for a slow machine.
	constexpr std::chrono::milliseconds SHORT{30};
	constexpr std::chrono::milliseconds LONG{10000};
} // namespace

TEST(Mutex, secondThreadWaitsUntilUnlock)
{
	Mutex mutex("m");
	std::string out = platformOutputOf(
	    [&]
	    {
		    mutex.lock();
		    // Created after the lock, so it must wait. Its destructor joins at the end of the
		    // lambda, by which time the unlock below has let it through.
		    Contender other(mutex);
		    EXPECT_FALSE(other.enteredWithin(SHORT));
		    mutex.unlock();
		    EXPECT_TRUE(other.enteredWithin(LONG));
	    });
	EXPECT_EQ("", out);
}

TEST(Mutex, reentryIsReportedAndLetsTheOwnerIn)
{
	Mutex mutex("textures");
	std::string out = platformOutputOf(
	    [&]
	    {
		    mutex.lock();
		    // The same thread locks again. This has to return instead of blocking, or the test
		    // would hang here; afterwards the owner owes two unlocks.
		    mutex.lock();
	    });
	EXPECT_EQ("[dmutex] 'textures' is deadlocked!\n", out);
	EXPECT_TRUE(mutex.isLocked());
	// Held until the owner unlocked as often as it locked.
	mutex.unlock();
	// One of two unlocks is done, so other threads must still be kept out.
	EXPECT_TRUE(mutex.isLocked());
	Contender other(mutex);
	EXPECT_FALSE(other.enteredWithin(SHORT));
	mutex.unlock();
	EXPECT_TRUE(other.enteredWithin(LONG));
}

TEST(Mutex, reentryOfAnUnnamedMutexShowsItsAddress)
{
	Mutex mutex;
	std::string out = platformOutputOf(
	    [&]
	    {
		    mutex.lock();
		    mutex.lock();
	    });
	mutex.unlock();
	mutex.unlock();
	// The cast to unsigned long long matches the %llX in the format, whatever the pointer size of
	// the platform.
	EXPECT_EQ(dorvik::format("[dmutex] '<0x%016llX>' is deadlocked!\n", (unsigned long long)(uintptr_t)&mutex), out);
}

TEST(Mutex, reentryReportIgnoresTheLogSwitches)
{
	Mutex mutex("m");
	// The switches are static and outlive this test, so they are turned on again below before
	// anything is checked.
	dorvik::Log::outputEnabled = false;
	dorvik::Log::levelWrite = dorvik::Log::levelError = dorvik::Log::levelWarn = false;
	std::string out = platformOutputOf(
	    [&]
	    {
		    mutex.lock();
		    mutex.lock();
	    });
	dorvik::Log::outputEnabled = true;
	dorvik::Log::levelWrite = dorvik::Log::levelError = dorvik::Log::levelWarn = true;
	mutex.unlock();
	mutex.unlock();
	EXPECT_EQ("[dmutex] 'm' is deadlocked!\n", out);
}

TEST(Mutex, unlockByAThreadThatDoesNotHoldItIsIgnored)
{
	Mutex mutex("m");
	mutex.lock();
	// Joined in the same statement, so the foreign unlock is over before the state is checked.
	std::thread([&mutex] { mutex.unlock(); }).join();
	EXPECT_TRUE(mutex.isLocked());
	mutex.unlock();
	EXPECT_FALSE(mutex.isLocked());
}

TEST(Mutex, displayName)
{
	Mutex named("audio");
	Mutex unnamed;
	EXPECT_EQ("audio", named.getDisplayName());
	EXPECT_EQ("audio", named.getName());
	EXPECT_EQ("", unnamed.getName());
	EXPECT_EQ(dorvik::format("<0x%016llX>", (unsigned long long)(uintptr_t)&unnamed), unnamed.getDisplayName());
}

TEST(Mutex, countersStayExactUnderContention)
{
	Mutex mutex("counter");
	int counter = 0; // guarded by mutex only
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
	{
		threads.emplace_back(
		    [&]
		    {
			    for (int i = 0; i < 5000; ++i)
			    {
				    // The guard lives for one pass of the loop, so each increment has its own lock
				    // and unlock. Four threads with 5000 passes make 20000; a lost update would
				    // leave less.
				    Mutex::ScopeLock lock(&mutex);
				    ++counter;
			    }
		    });
	}
	for (std::thread& t : threads)
	{
		t.join();
	}
	EXPECT_EQ(20000, counter);
}

TEST(MutexScopeLock, withoutMutexHoldsNothing)
{
	support::LogCapture capture;
	{
		// The report is asked for, but without a mutex there is nothing to unlock and so nothing
		// to report.
		Mutex::ScopeLock lock(nullptr, true);
		EXPECT_FALSE(lock.release());
	}
	EXPECT_TRUE(capture.lines().empty());
}

TEST(MutexScopeLock, constructionLocksAndDestructionUnlocks)
{
	Mutex mutex("m");
	// Kept on the heap so that reset() can destroy the guard at a chosen moment, while the
	// contender is still waiting.
	auto lock = std::make_unique<Mutex::ScopeLock>(&mutex);
	EXPECT_TRUE(mutex.isLocked());
	Contender other(mutex);
	EXPECT_FALSE(other.enteredWithin(SHORT));
	lock.reset();
	EXPECT_TRUE(other.enteredWithin(LONG));
}

TEST(MutexScopeLock, acquireRules)
{
	Mutex first("first");
	Mutex second("second");
	// Declared after both mutexes and so destroyed before them: the guard still holds the second
	// one at the end of the test and must unlock it while it exists.
	Mutex::ScopeLock lock;
	EXPECT_FALSE(lock.acquire(nullptr));
	EXPECT_TRUE(lock.acquire(&first));
	// A second acquire changes nothing: the first stays locked, the second untouched.
	EXPECT_FALSE(lock.acquire(&second));
	EXPECT_TRUE(first.isLocked());
	EXPECT_FALSE(second.isLocked());
	EXPECT_TRUE(lock.release());
	EXPECT_FALSE(first.isLocked());
	EXPECT_FALSE(lock.release());
	// Free again after a release.
	EXPECT_TRUE(lock.acquire(&second));
	EXPECT_TRUE(second.isLocked());
}

TEST(MutexScopeLock, unhandledUnlockIsReportedOnlyWhenAsked)
{
	struct Case
	{
		bool logUnhandled;
		bool releaseFirst;
		std::vector<std::string> lines;
	};
	// A line is expected only if reporting is on and the guard still holds the mutex when its
	// scope ends.
	const Case cases[] = {
	    {false, false, {}},
	    {true, true, {}},
	    {true, false, {"[dmutex] WARNING: 'queue' has been scope-unlocked automatically!"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.logUnhandled << c.releaseFirst);
		Mutex mutex("queue");
		// Created outside the inner scope, so it is still listening when the guard's destructor
		// writes the warning.
		support::LogCapture capture;
		{
			Mutex::ScopeLock lock(&mutex, c.logUnhandled);
			if (c.releaseFirst)
			{
				EXPECT_TRUE(lock.release());
			}
		}
		EXPECT_FALSE(mutex.isLocked());
		EXPECT_EQ(c.lines, capture.lines());
	}
}

TEST(MutexScopeLock, unhandledUnlockOfAnUnnamedMutexShowsItsAddress)
{
	Mutex mutex;
	support::LogCapture capture;
	{
		Mutex::ScopeLock lock(&mutex, true);
	}
	std::vector<std::string> expected = {
	    dorvik::format("[dmutex] WARNING: '<0x%016llX>' has been scope-unlocked automatically!", (unsigned long long)(uintptr_t)&mutex)};
	EXPECT_EQ(expected, capture.lines());
}
