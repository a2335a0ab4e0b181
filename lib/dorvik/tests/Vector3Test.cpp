#include <gtest/gtest.h>

#include <cstring>

#include "dorvik/Vector3.h"

TEST(Vector3, defaultsToZeroAndKeepsTheMemoryImageOfThreeFloats)
{
	mvec3 v;
	EXPECT_EQ(mvec3(0.0f, 0.0f, 0.0f), v);
	mvec3 w(1.0f, 2.0f, 3.0f);
	float raw[3];
	std::memcpy(raw, &w, sizeof(raw));
	EXPECT_EQ(1.0f, raw[0]);
	EXPECT_EQ(2.0f, raw[1]);
	EXPECT_EQ(3.0f, raw[2]);
}

TEST(Vector3, arithmeticIsComponentWise)
{
	mvec3 a(1.0f, 2.0f, 3.0f);
	mvec3 b(0.5f, -1.0f, 4.0f);
	EXPECT_EQ(mvec3(1.5f, 1.0f, 7.0f), a + b);
	EXPECT_EQ(mvec3(0.5f, 3.0f, -1.0f), a - b);
	EXPECT_EQ(mvec3(2.0f, 4.0f, 6.0f), a * 2.0f);
	EXPECT_EQ(mvec3(-1.0f, -2.0f, -3.0f), -a);
	EXPECT_NE(a, b);
	a.set(9.0f, 8.0f, 7.0f);
	EXPECT_EQ(mvec3(9.0f, 8.0f, 7.0f), a);
}
