/*
 * Checks the three-float vector mvec3: its layout in memory, its component-wise operators and its
 * conversion to and from separated text. Each test stands alone, and the arithmetic inputs are
 * exactly representable floats, so results are compared without tolerance.
 */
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

TEST(Vector3, textForm)
{
	EXPECT_EQ(std::string("1.000000,-2.500000,0.000000"), mivra::vector3ToString(mvec3(1.0f, -2.5f, 0.0f)));
	EXPECT_EQ(std::string("1.000000 2.000000 3.000000"), mivra::vector3ToString(mvec3(1.0f, 2.0f, 3.0f), ' '));

	// The vector starts at 7, 7, 7 so that a wrong part count is seen to leave it unchanged. A
	// part that is no number, such as x, becomes 0 without failing the parse.
	struct Case
	{
		const char* text;
		bool ok;
		mvec3 expected;
	} cases[] = {
	    {"1,2,3", true, {1.0f, 2.0f, 3.0f}},
	    {" 1 , x , -3.5 ", true, {1.0f, 0.0f, -3.5f}},
	    {"1,2", false, {7.0f, 7.0f, 7.0f}},
	    {"1,2,3,4", false, {7.0f, 7.0f, 7.0f}},
	};
	for (const Case& c : cases)
	{
		mvec3 v(7.0f, 7.0f, 7.0f);
		EXPECT_EQ(c.ok, mivra::parseVector3(c.text, v)) << c.text;
		EXPECT_EQ(c.expected, v) << c.text;
	}
}
