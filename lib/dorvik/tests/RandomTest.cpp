/*
 * Checks the seeded generator behind rand() and rand30(). The calls share one state, so each test
 * seeds it first.
 */
#include <gtest/gtest.h>

#include "dorvik/Random.h"

TEST(Random, sequenceFollowsTheFifteenBitGenerator)
{
	// Seed 1 gives the classic sequence of this generator.
	dorvik::srand(1);
	const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
	for (int value : expected)
	{
		EXPECT_EQ(value, dorvik::rand());
	}
}

TEST(Random, sameSeedSameSequence)
{
	dorvik::srand(12345);
	int first[16];
	for (int& v : first)
	{
		v = dorvik::rand();
	}
	dorvik::srand(12345);
	for (int v : first)
	{
		EXPECT_EQ(v, dorvik::rand());
	}
}

TEST(Random, resultsStayWithinFifteenAndThirtyBits)
{
	dorvik::srand(7);
	for (int i = 0; i < 10000; ++i)
	{
		int r = dorvik::rand();
		ASSERT_GE(r, 0);
		ASSERT_LE(r, dorvik::RAND_MAX15);
		int32_t r30 = dorvik::rand30();
		ASSERT_GE(r30, 0);
		ASSERT_LT(r30, 1 << 30);
	}
}

TEST(Random, rand30JoinsTwoDrawsHighFirst)
{
	dorvik::srand(99);
	// Seeding again with 99 makes rand30() use the same two draws. Draws of 1 and 2, for example,
	// would join to (1 << 15) | 2 = 32770.
	int high = dorvik::rand();
	int low = dorvik::rand();
	dorvik::srand(99);
	EXPECT_EQ((high << 15) | low, dorvik::rand30());
}
