/*
 * Checks that a timer gives the seconds since its previous diff() and zero when the clock goes
 * back, first on a clock moved by hand and then on the real one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/VirtualClock.h"
#include "vessa/Timer.h"

TEST(TimerTest, DiffMeasuresSincePreviousDiff)
{
	support::VirtualClock clock;
	vessa::Timer timer;
	EXPECT_TRUE(timer.isPerformanceTimer());
	clock.advance(0.016);
	EXPECT_NEAR(timer.diff(), 0.016f, 1e-6);
	clock.advance(0.5);
	timer.diff();
	EXPECT_NEAR(timer.getTimeDelta(), 0.5f, 1e-6);
	EXPECT_EQ(timer.diff(), 0.0f) << "no time passed";
}

TEST(TimerTest, AClockThatGoesBackGivesZero)
{
	support::VirtualClock clock;
	vessa::Timer timer;
	clock.advance(1.0);
	timer.diff();
	clock.now -= 500000000;
	EXPECT_EQ(timer.diff(), 0.0f);
}

TEST(TimerTest, SystemClockMoves)
{
	vessa::Timer timer;
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	float delta = timer.diff();
	EXPECT_GT(delta, 0.0f);
	// The limit is wide because a busy machine may sleep far longer than asked.
	EXPECT_LT(delta, 60.0f);
}
