/*
 * Pins the behaviour of the two-float vector mvec2, from memory layout and float arithmetic to
 * angles, rotation and the text conversion in mivra. The tests share no changing state, so they
 * can run in any order. Several loop over a local table and stream part of the input into the
 * failure message. Comparisons are exact where the precise bits or the sign of zero matter, and
 * tolerant where rounding is expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dorvik/Vector2.h"

namespace
{
	constexpr float infinity = std::numeric_limits<float>::infinity();
	const float qnan = std::numeric_limits<float>::quiet_NaN();

	// EXPECT_FLOAT_EQ accepts a difference of up to 4 ULPs and treats 0 and -0 as equal, so tests
	// that care about exact bits or the sign of zero compare directly instead.
	void expectVector(mvec2 expected, mvec2 actual)
	{
		EXPECT_FLOAT_EQ(expected.x, actual.x);
		EXPECT_FLOAT_EQ(expected.y, actual.y);
	}
} // namespace

TEST(Vector2, defaultsToZeroAndKeepsTheMemoryImageOfTwoFloats)
{
	mvec2 v;
	EXPECT_EQ(0.0f, v.x);
	EXPECT_EQ(0.0f, v.y);
	mvec2 w(1.5f, -2.0f);
	float raw[2];
	std::memcpy(raw, &w, sizeof(raw));
	EXPECT_EQ(1.5f, raw[0]);
	EXPECT_EQ(-2.0f, raw[1]);
}

TEST(Vector2, arithmeticIsComponentWise)
{
	mvec2 a(3.0f, -4.0f);
	mvec2 b(2.0f, 8.0f);
	expectVector({5.0f, 4.0f}, a + b);
	expectVector({1.0f, -12.0f}, a - b);
	expectVector({6.0f, -8.0f}, a * 2.0f);
	expectVector({6.0f, -32.0f}, a * b);
	expectVector({1.5f, -0.5f}, a / b);
	expectVector({1.5f, -2.0f}, a / 2.0f);
	expectVector({-3.0f, 4.0f}, -a);
}

TEST(Vector2, unaryMinusFlipsTheSignOfZero)
{
	mvec2 v = -mvec2();
	// -0 == 0 holds, so only signbit can tell a real negation from 0 - v, which would give +0.
	EXPECT_TRUE(std::signbit(v.x));
	EXPECT_TRUE(std::signbit(v.y));
}

TEST(Vector2, divisionByNumberUsesTheFloatReciprocal)
{
	// 1/3 is rounded to float first, so 3 * (1/3) is not exactly 1 but the float product.
	float r = 1.0f / 3.0f;
	mvec2 v = mvec2(3.0f, 10.0f) / 3.0f;
	EXPECT_EQ(3.0f * r, v.x);
	// This component tells the two methods apart: 10 * r rounds to about 3.3333335, while a direct
	// 10 / 3 rounds to 3.3333333.
	EXPECT_EQ(10.0f * r, v.y);
}

TEST(Vector2, divisionByZeroFollowsTheFloatRules)
{
	// Through the reciprocal, 1 / 0 is infinity, so 2 * infinity stays infinity and 0 * infinity
	// is NaN. Dividing by a vector gives the same kinds of result.
	mvec2 v = mvec2(2.0f, 0.0f) / 0.0f;
	EXPECT_EQ(infinity, v.x);
	EXPECT_TRUE(std::isnan(v.y));
	mvec2 w = mvec2(-2.0f, 0.0f) / mvec2(0.0f, 0.0f);
	EXPECT_EQ(-infinity, w.x);
	EXPECT_TRUE(std::isnan(w.y));
}

TEST(Vector2, compoundMultiplyChangesInPlaceAndYieldsTheNewValue)
{
	mvec2 v(1.0f, 2.0f);
	mvec2 result = (v *= 3.0f);
	expectVector({3.0f, 6.0f}, v);
	expectVector({3.0f, 6.0f}, result);
	v += mvec2(1.0f, 1.0f);
	v -= mvec2(0.0f, 3.0f);
	expectVector({4.0f, 4.0f}, v);
	v /= 2.0f;
	expectVector({2.0f, 2.0f}, v);
}

TEST(Vector2, equalityIsExactAndNanNeverEqual)
{
	// 2.0000002f is the next float above 2, so a comparison with any tolerance would fail the
	// second row. The NaN row also requires != to be true for a vector compared with its own copy.
	struct Case
	{
		mvec2 a, b;
		bool equal;
	} cases[] = {
	    {{1.0f, 2.0f}, {1.0f, 2.0f}, true},
	    {{1.0f, 2.0f}, {1.0f, 2.0000002f}, false},
	    {{0.0f, 0.0f}, {-0.0f, -0.0f}, true},
	    {{qnan, 1.0f}, {qnan, 1.0f}, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.equal, c.a == c.b) << c.a.x << "," << c.a.y;
		EXPECT_EQ(!c.equal, c.a != c.b) << c.a.x << "," << c.a.y;
	}
}

TEST(Vector2, lengthAndDot)
{
	mvec2 v(3.0f, 4.0f);
	EXPECT_EQ(25.0f, v.squaredLength());
	EXPECT_EQ(5.0f, v.length());
	EXPECT_EQ(0.0f, mvec2().length());
	EXPECT_EQ(-5.0f, v.dot(mvec2(1.0f, -2.0f)));
}

TEST(Vector2, angleIsCounterClockwiseOnTheScreenInDegrees)
{
	// Screen y grows downwards, so y is negated before atan2: (0, -1) points up and gives atan2(1,
	// 0), which is 90 degrees.
	struct Case
	{
		mvec2 v;
		float degrees;
	} cases[] = {
	    {{1.0f, 0.0f}, 0.0f},   {{0.0f, -1.0f}, 90.0f},   {{0.0f, 1.0f}, -90.0f}, {{-1.0f, 0.0f}, -180.0f},
	    {{1.0f, -1.0f}, 45.0f}, {{-1.0f, 1.0f}, -135.0f}, {{5.0f, 0.0f}, 0.0f},   {{0.0f, 0.0f}, -0.0f},
	};
	for (const Case& c : cases)
	{
		EXPECT_FLOAT_EQ(c.degrees, c.v.angle()) << c.v.x << "," << c.v.y;
	}
	// y = 0 becomes -0 before atan2, so the negative x axis is -180, not 180.
	EXPECT_EQ(-180.0f, mvec2(-1.0f, 0.0f).angle());
}

TEST(Vector2, normalizeScalesToUnitLengthAndLeavesZeroAlone)
{
	mvec2 v(3.0f, 4.0f);
	mvec2 n = v.normalized();
	expectVector({3.0f, 4.0f}, v);
	expectVector({0.6f, 0.8f}, n);
	v.normalize();
	EXPECT_EQ(n, v);

	mvec2 zero;
	// Dividing by the zero length would give NaN. The negative zero below shows that the
	// components are left as they were, not overwritten with +0.
	zero.normalize();
	EXPECT_EQ(0.0f, zero.x);
	EXPECT_FALSE(std::signbit(zero.x));
	EXPECT_EQ(mvec2(), mvec2().normalized());

	mvec2 negativeZero(-0.0f, 0.0f);
	negativeZero.normalize();
	EXPECT_TRUE(std::signbit(negativeZero.x));
}

TEST(Vector2, rotateTurnsInTheMathematicalSense)
{
	mvec2 v(1.0f, 0.0f);
	v.rotate(90.0f);
	// cos(pi/2) in double is not zero and survives the rounding to float.
	EXPECT_EQ((float)std::cos(90.0 * 0.017453292519943295), v.x);
	EXPECT_NEAR(6.123234e-17f, v.x, 1e-22f);
	EXPECT_EQ(1.0f, v.y);

	// A turn gives x * cos - y * sin and x * sin + y * cos, so (0, 2) by 90 degrees becomes (-2,
	// 0). Sine and cosine leave tiny remainders, hence the tolerance.
	struct Case
	{
		mvec2 v;
		float degrees;
		mvec2 expected;
	} cases[] = {
	    {{1.0f, 0.0f}, 180.0f, {-1.0f, 0.0f}}, {{1.0f, 0.0f}, -90.0f, {0.0f, -1.0f}}, {{0.0f, 2.0f}, 90.0f, {-2.0f, 0.0f}},
	    {{3.0f, 4.0f}, 360.0f, {3.0f, 4.0f}},  {{3.0f, 4.0f}, 0.0f, {3.0f, 4.0f}},
	};
	for (const Case& c : cases)
	{
		mvec2 r = c.v.rotated(c.degrees);
		EXPECT_NEAR(c.expected.x, r.x, 1e-6f) << c.degrees;
		EXPECT_NEAR(c.expected.y, r.y, 1e-6f) << c.degrees;
	}
}

TEST(Vector2, rotatingLowersTheScreenAngle)
{
	mvec2 v(2.0f, -1.0f);
	float before = v.angle();
	// Rotation works with y upwards and angle() with y downwards, so their signs oppose: about
	// 26.57 degrees becomes -3.43. The subtraction holds only while the result does not wrap past
	// -180.
	EXPECT_NEAR(before - 30.0f, v.rotated(30.0f).angle(), 1e-4f);
	EXPECT_NEAR(2.2360680f, v.rotated(30.0f).length(), 1e-6f);
}

TEST(Vector2, textFormPrintsBothComponentsWithPercentF)
{
	struct Case
	{
		mvec2 v;
		char separator;
		const char* text;
	} cases[] = {
	    {{1.0f, 2.0f}, ',', "1.000000,2.000000"},   {{-0.5f, 1e7f}, ',', "-0.500000,10000000.000000"},
	    {{-0.0f, 0.0f}, ',', "-0.000000,0.000000"}, {{0.1f, 1e-7f}, ',', "0.100000,0.000000"},
	    {{3.0f, 4.0f}, ';', "3.000000;4.000000"},   {{infinity, -infinity}, ',', "inf,-inf"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(std::string(c.text), mivra::vector2ToString(c.v, c.separator));
	}
}

TEST(Vector2, parseNeedsExactlyTwoParts)
{
	// Empty parts count, so "," yields two zeros while "1,2," has three parts and fails. Text
	// without a leading number reads as 0, and trailing text is ignored. The 9s show that a failed
	// parse leaves the output untouched.
	struct Case
	{
		const char* text;
		bool ok;
		mvec2 expected;
	} cases[] = {
	    {"1,2", true, {1.0f, 2.0f}},
	    {" 1.5 ,  -2 ", true, {1.5f, -2.0f}},
	    {"1.000000,2.000000", true, {1.0f, 2.0f}},
	    {"a,2", true, {0.0f, 2.0f}},
	    {",", true, {0.0f, 0.0f}},
	    {"3px,4", true, {3.0f, 4.0f}},
	    {"", false, {9.0f, 9.0f}},
	    {"1", false, {9.0f, 9.0f}},
	    {"1,2,3", false, {9.0f, 9.0f}},
	    {"1,,2", false, {9.0f, 9.0f}},
	    {"1,2,", false, {9.0f, 9.0f}},
	};
	for (const Case& c : cases)
	{
		mvec2 v(9.0f, 9.0f);
		EXPECT_EQ(c.ok, mivra::parseVector2(c.text, v)) << c.text;
		EXPECT_EQ(c.expected, v) << c.text;
	}
	mvec2 v;
	EXPECT_TRUE(mivra::parseVector2("5;6", v, ';'));
	EXPECT_EQ(mvec2(5.0f, 6.0f), v);
}

TEST(Vector2, textFormReadsBack)
{
	// Only values that fit six decimals exactly survive the round trip; 0.015625 is 1/64 and needs
	// all six.
	const mvec2 values[] = {{1.25f, -3.5f}, {0.0f, 0.0f}, {-100.0f, 0.015625f}};
	for (const mvec2& value : values)
	{
		mvec2 back;
		ASSERT_TRUE(mivra::parseVector2(mivra::vector2ToString(value), back));
		EXPECT_EQ(value, back);
	}
}
