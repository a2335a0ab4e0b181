/*
 * Checks mrect, a rectangle stored as position x, y and size w, h, together with its conversion to
 * and from text. Negative and zero sizes are legal and are not normalised, so right and bottom are
 * plain sums that may lie before left and top; many expected values below follow from this. Larger
 * groups of inputs stand in tables of cases, and the failing input is printed with the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dorvik/Rectangle.h"

namespace
{
	constexpr float infinity = std::numeric_limits<float>::infinity();
	const float qnan = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(Rectangle, constructorsAndSetAgree)
{
	mrect expected(1.0f, 2.0f, 3.0f, 4.0f);
	EXPECT_EQ(mrect(0, 0, 0, 0), mrect());
	EXPECT_EQ(expected, mrect(mvec2(1.0f, 2.0f), mvec2(3.0f, 4.0f)));
	EXPECT_EQ(expected, mrect(1.0f, 2.0f, mvec2(3.0f, 4.0f)));
	EXPECT_EQ(expected, mrect(mvec2(1.0f, 2.0f), 3.0f, 4.0f));
	mrect r;
	r.set(1.0f, 2.0f, 3.0f, 4.0f);
	EXPECT_EQ(expected, r);
	r.set(mvec2(5.0f, 6.0f), mvec2(7.0f, 8.0f));
	EXPECT_EQ(mrect(5, 6, 7, 8), r);
	r.set(1.0f, 1.0f, mvec2(2.0f, 2.0f));
	EXPECT_EQ(mrect(1, 1, 2, 2), r);
	r.set(mvec2(3.0f, 3.0f), 4.0f, 4.0f);
	EXPECT_EQ(mrect(3, 3, 4, 4), r);

	float raw[4];
	// Reads the object's bytes as four floats: x has to come first and h last, with no padding
	// between.
	std::memcpy(raw, &expected, sizeof(raw));
	EXPECT_EQ(1.0f, raw[0]);
	EXPECT_EQ(4.0f, raw[3]);
}

TEST(Rectangle, cornersEdgesAndCentre)
{
	// The negative height puts the bottom above the top: 20 + -40 = -20. The centre is at 20 + -40
	// / 2 = 0, and the aspect is 30 / -40 = -0.75.
	mrect r(10.0f, 20.0f, 30.0f, -40.0f);
	EXPECT_EQ(mvec2(10, 20), r.getPosition());
	EXPECT_EQ(mvec2(10, 20), r.getTopLeft());
	EXPECT_EQ(mvec2(30, -40), r.getSize());
	EXPECT_EQ(mvec2(25, 0), r.getCenter());
	EXPECT_EQ(mvec2(40, 20), r.getTopRight());
	EXPECT_EQ(mvec2(10, -20), r.getBottomLeft());
	EXPECT_EQ(mvec2(40, -20), r.getBottomRight());
	EXPECT_EQ(10.0f, r.left());
	EXPECT_EQ(20.0f, r.top());
	EXPECT_EQ(40.0f, r.right());
	EXPECT_EQ(-20.0f, r.bottom());
	EXPECT_EQ(25.0f, r.centerX());
	EXPECT_EQ(0.0f, r.centerY());
	EXPECT_EQ(-0.75f, r.getAspect());

	r.setPosition(mvec2(1, 2));
	r.setSize(3, 4);
	EXPECT_EQ(mrect(1, 2, 3, 4), r);
	r.setPosition(5, 6);
	r.setSize(mvec2(7, 8));
	EXPECT_EQ(mrect(5, 6, 7, 8), r);
}

TEST(Rectangle, aspectOfZeroHeightIsInfiniteOrNan)
{
	// With IEEE floats 2 / 0 is infinity and 0 / 0 is NaN. NaN equals nothing, itself included, so
	// the second check needs isnan.
	EXPECT_EQ(infinity, mrect(0, 0, 2, 0).getAspect());
	EXPECT_TRUE(std::isnan(mrect(0, 0, 0, 0).getAspect()));
}

TEST(Rectangle, operatorsMoveOrScale)
{
	mrect r(1.0f, 2.0f, 4.0f, 8.0f);
	// A vector added or subtracted moves the position; factors and divisors touch only the size.
	// With (0.5, 3) the size 4 by 8 becomes 2 by 24.
	EXPECT_EQ(mrect(2, 4, 4, 8), r + mvec2(1, 2));
	EXPECT_EQ(mrect(0, 0, 4, 8), r - mvec2(1, 2));
	EXPECT_EQ(mrect(1, 2, 8, 16), r * 2.0f);
	EXPECT_EQ(mrect(1, 2, 2, 24), r * mvec2(0.5f, 3.0f));
	EXPECT_EQ(mrect(1, 2, 2, 4), r / 2.0f);
	EXPECT_EQ(mrect(1, 2, 1, 2), r / mvec2(4.0f, 4.0f));
}

TEST(Rectangle, divisionIsPlainNotByReciprocal)
{
	// 10 / 3 and 10 * (1/3) differ in the last bit of a float.
	float f = 3.0f;
	// Makes sure that 3 is a divisor for which the two ways differ; otherwise the next check would
	// prove nothing.
	ASSERT_NE(10.0f / f, 10.0f * (1.0f / f));
	EXPECT_EQ(10.0f / f, (mrect(0, 0, 10, 10) / f).w);
}

TEST(Rectangle, divisionByZeroKeepsThePosition)
{
	mrect r = mrect(1, 2, 3, 0) / 0.0f;
	EXPECT_EQ(1.0f, r.x);
	EXPECT_EQ(2.0f, r.y);
	EXPECT_EQ(infinity, r.w);
	EXPECT_TRUE(std::isnan(r.h));
}

TEST(Rectangle, equalityComparesAllFourComponents)
{
	mrect r(1, 2, 3, 4);
	EXPECT_TRUE(r == mrect(1, 2, 3, 4));
	EXPECT_FALSE(r != mrect(1, 2, 3, 4));
	// Each of these differs from r in one component only, so a comparison that left one out would
	// fail.
	const mrect others[] = {{0, 2, 3, 4}, {1, 0, 3, 4}, {1, 2, 0, 4}, {1, 2, 3, 0}};
	for (const mrect& o : others)
	{
		EXPECT_FALSE(r == o);
		EXPECT_TRUE(r != o);
	}
	mrect withNan(qnan, 0, 0, 0);
	// Components compare as floats, not as bytes, so a NaN makes a rectangle unequal even to
	// itself.
	EXPECT_FALSE(withNan == withNan);
}

TEST(Rectangle, clipCutsToTheOtherWithoutClampingTheSize)
{
	// The result runs from the larger left and top to the smaller right and bottom. For {10, 0, 5,
	// 5} in {0, 0, 8, 8} the left is 10 and the right is min(15, 8) = 8, hence the width -2.
	// Callers can recognise an empty result by a size that is not positive.
	struct Case
	{
		mrect r, to, expected;
	} cases[] = {
	    {{10, 0, 5, 5}, {0, 0, 8, 8}, {10, 0, -2, 5}},  // outside to the right: negative width
	    {{-2, -2, 5, 5}, {0, 0, 8, 8}, {0, 0, 3, 3}},   // over the top-left corner
	    {{2, 2, 3, 3}, {0, 0, 8, 8}, {2, 2, 3, 3}},     // inside: unchanged
	    {{-5, -5, 20, 20}, {0, 0, 8, 8}, {0, 0, 8, 8}}, // around: becomes the other
	    {{6, 6, 5, 5}, {0, 0, 8, 8}, {6, 6, 2, 2}},     // over the bottom-right corner
	    {{0, 20, 4, 4}, {0, 0, 8, 8}, {0, 20, 4, -12}}, // below: negative height
	    {{-10, 0, 4, 4}, {0, 0, 8, 8}, {0, 0, -6, 4}},  // left of it: negative width
	    {{8, 0, 4, 4}, {0, 0, 8, 8}, {8, 0, 0, 4}},     // touching the right edge: zero width
	    {{0, 0, -4, 5}, {0, 0, 8, 8}, {0, 0, -4, 5}},   // already negative
	    {{1, 1, 10, 10}, {2, 3, -4, 8}, {2, 3, -4, 8}}, // clipped to a negative rectangle
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, c.r.clipped(c.to)) << c.r.x << "," << c.r.y << "," << c.r.w << "," << c.r.h;
		// clip() changes the rectangle itself while clipped() returns the result, so a copy is cut
		// here and must agree.
		mrect inPlace = c.r;
		inPlace.clip(c.to);
		EXPECT_EQ(c.expected, inPlace);
	}
}

TEST(Rectangle, intersectsOnlyWhenTheOpenAreasOverlap)
{
	mrect r(0, 0, 10, 10);
	// Edges that only touch don't count, but an empty rectangle strictly inside does. {5, 5, -1,
	// -1} ends at 4, still past the left edge 0, and overlaps; {5, 5, -6, -6} ends at -1 and does
	// not. Comparisons with NaN are false.
	struct Case
	{
		mrect o;
		bool expected;
	} cases[] = {
	    {{5, 5, 10, 10}, true}, {{10, 0, 5, 5}, false},   {{-5, 0, 5, 5}, false},         {{0, 10, 5, 5}, false},  {{0, -5, 5, 5}, false},
	    {{2, 2, 1, 1}, true},   {{-5, -5, 20, 20}, true}, {{9.999f, 9.999f, 1, 1}, true}, {{20, 20, 1, 1}, false}, {{5, 5, 0, 0}, true},
	    {{5, 5, -1, -1}, true}, {{5, 5, -6, -6}, false},  {{qnan, 0, 5, 5}, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, r.intersects(c.o)) << c.o.x << "," << c.o.y << "," << c.o.w << "," << c.o.h;
		// The answer must not depend on which of the two is asked.
		EXPECT_EQ(c.expected, c.o.intersects(r)) << c.o.x << "," << c.o.y << "," << c.o.w << "," << c.o.h;
	}
}

TEST(Rectangle, containsWithEdgesIncluded)
{
	mrect r(0, 0, 10, 10);
	// Shared edges are allowed, so even the empty rectangle at the corner (10, 10) is contained.
	// {5, 5, 6, 1} reaches 11 and is not.
	struct Case
	{
		mrect o;
		bool expected;
	} cases[] = {
	    {{0, 0, 10, 10}, true}, {{2, 2, 3, 3}, true},   {{0, 0, 0, 0}, true},  {{10, 10, 0, 0}, true},    {{5, 5, 6, 1}, false},
	    {{-1, 0, 5, 5}, false}, {{0, -1, 5, 5}, false}, {{5, 5, 1, 6}, false}, {{-5, -5, 20, 20}, false}, {{qnan, 0, 1, 1}, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, r.contains(c.o)) << c.o.x << "," << c.o.y << "," << c.o.w << "," << c.o.h;
	}
}

TEST(Rectangle, pointInsideIsHalfOpen)
{
	mrect r(0, 0, 10, 10);
	// The left and top edges belong to the rectangle, the right and bottom ones don't, so a point
	// on the border of two adjoining rectangles lies in just one.
	struct Case
	{
		mvec2 p;
		bool expected;
	} cases[] = {
	    {{0, 0}, true},   {{5, 5}, true},    {{0, 5}, true},        {{5, 0}, true},           {{10, 5}, false},
	    {{5, 10}, false}, {{10, 10}, false}, {{-0.001f, 5}, false}, {{9.999f, 9.999f}, true}, {{qnan, 5}, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, r.isPointInside(c.p)) << c.p.x << "," << c.p.y;
	}
	// The right edge is at -10 here, and no x is both at least 0 and below -10.
	EXPECT_FALSE(mrect(0, 0, -10, 10).isPointInside(mvec2(-5, 5)));
}

TEST(Rectangle, textFormPrintsFourComponentsWithPercentF)
{
	EXPECT_EQ(std::string("1.000000,2.000000,3.000000,4.000000"), mivra::rectangleToString(mrect(1, 2, 3, 4)));
	EXPECT_EQ(std::string("0.000000,0.000000,0.000000,0.000000"), mivra::rectangleToString(mrect()));
	EXPECT_EQ(std::string("-1.500000|0.250000|-3.000000|1000000.000000"), mivra::rectangleToString(mrect(-1.5f, 0.25f, -3.0f, 1e6f), '|'));
}

TEST(Rectangle, parseNeedsExactlyFourParts)
{
	// The number of parts decides: ",,," has four empty parts, each read as 0, while three or five
	// parts are refused.
	struct Case
	{
		const char* text;
		bool ok;
		mrect expected;
	} cases[] = {
	    {"1,2,3,4", true, {1, 2, 3, 4}}, {" 1 ,2, 3 ,-4", true, {1, 2, 3, -4}}, {"1.000000,2.000000,3.000000,4.000000", true, {1, 2, 3, 4}},
	    {",,,", true, {0, 0, 0, 0}},     {"1,2,3", false, {5, 5, 5, 5}},        {"1,2,3,4,5", false, {5, 5, 5, 5}},
	    {"", false, {5, 5, 5, 5}},
	};
	for (const Case& c : cases)
	{
		// Filled with fives first, so that a refused text which still changed a component would
		// show.
		mrect r(5, 5, 5, 5);
		EXPECT_EQ(c.ok, mivra::parseRectangle(c.text, r)) << c.text;
		EXPECT_EQ(c.expected, r) << c.text;
	}
}

TEST(Rectangle, parseReadsEachPartAsItsOwnTextWould)
{
	// Plain decimals and every other form of number, mixed in one text, and separators that can be part of a number.
	struct Case
	{
		// Exponents, a plus sign and hexadecimal are read, and letters after a number are dropped:
		// "4x" gives 4. A float can't hold 16777217, so the expected literal is rounded as well.
		const char* text;
		// Splitting comes before reading numbers. "-1-2-3-4" at '-' starts with an empty part,
		// which makes five and fails; "1525354" at '5' gives 1, 2, 3 and 4.
		char separator;
		bool ok;
		mrect expected;
	} cases[] = {
	    {"-12.5,768,0.25,-0.125", ',', true, {-12.5f, 768, 0.25f, -0.125f}},
	    {"1e2,+2,0x10,4x", ',', true, {100, 2, 16, 4}},
	    {"16777217,0.1,3.14159,100000000000", ',', true, {16777217.0f, 0.1f, 3.14159f, 1e11f}},
	    {"1,2,,4", ',', true, {1, 2, 0, 4}},
	    {"1,2,3,4,", ',', false, {5, 5, 5, 5}},
	    {"1,2,3,4 ", ',', true, {1, 2, 3, 4}},
	    {"1,2,3,", ',', true, {1, 2, 3, 0}},
	    {"1.2.3.4", '.', true, {1, 2, 3, 4}},
	    {"1-2-3-4", '-', true, {1, 2, 3, 4}},
	    {"-1-2-3-4", '-', false, {5, 5, 5, 5}},
	    {"1525354", '5', true, {1, 2, 3, 4}},
	    {"1;-2.5;3;4", ';', true, {1, -2.5f, 3, 4}},
	};
	for (const Case& c : cases)
	{
		mrect r(5, 5, 5, 5);
		EXPECT_EQ(c.ok, mivra::parseRectangle(c.text, r, c.separator)) << c.text;
		EXPECT_EQ(c.expected, r) << c.text;
	}
	// -0 and 0 compare equal, so only signbit can show that the sign was kept.
	mrect negativeZero;
	ASSERT_TRUE(mivra::parseRectangle("-0,0,-0.0,1", negativeZero));
	EXPECT_TRUE(std::signbit(negativeZero.x));
	EXPECT_FALSE(std::signbit(negativeZero.y));
	EXPECT_TRUE(std::signbit(negativeZero.w));
}
