/*
 * Checks the four-part version number dversion: layout, validity, reading from text or an array,
 * printing and ordering. Most checks go through the printed form, so a fault in toString would
 * show up in many tests at once. The system macro header has to stay above Version.h, because the
 * last test relies on that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/sysmacros.h>

#include "dorvik/Array.h"
#include "dorvik/Version.h"

namespace
{
	std::string text(const dversion& v)
	{
		return v.toString(4);
	}
} // namespace

TEST(Version, defaultsToZeroAndKeepsTheMemoryImageOfFourParts)
{
	dversion v;
	EXPECT_EQ("0.0.0.0", text(v));
	EXPECT_FALSE(v.isValid());
	dversion w(1, 2, 3, 4);
	uint32_t raw[4];
	std::memcpy(raw, &w, sizeof(raw));
	EXPECT_EQ(1u, raw[0]);
	EXPECT_EQ(2u, raw[1]);
	EXPECT_EQ(3u, raw[2]);
	EXPECT_EQ(4u, raw[3]);
}

TEST(Version, isValidWhenAnyPartIsNotZero)
{
	EXPECT_FALSE(dversion(0, 0, 0, 0).isValid());
	EXPECT_TRUE(dversion(0, 0, 0, 1).isValid());
	EXPECT_TRUE(dversion(0, 1).isValid());
	EXPECT_TRUE(dversion(7, 0).isValid());
}

TEST(Version, recognisesVersionStrings)
{
	// Empty parts are skipped, but at least one non-empty part is needed and more than four are
	// refused. A minus passes only at the start of a part with nothing or zeros after it: "-00.1"
	// is accepted, "1.-2" is not.
	struct Case
	{
		const char* text;
		bool valid;
	} cases[] = {
	    {"1", true},    {"1.2", true},        {"1.2.3", true},    {"1.2.3.4", true},    {"1..2", true},    {".1.2.", true}, {"-0.3", true},
	    {"-", true},    {"1.-", true},        {"-00.1", true},    {"4294967295", true}, {"007.010", true}, {"", false},     {".", false},
	    {"...", false}, {"1.2.3.4.5", false}, {"a.b", false},     {"1.-2", false},      {"1.2a", false},   {"1. 2", false}, {"+1", false},
	    {"--0", false}, {"0-", false},        {"1.2.3.4.", true}, {"1,2", false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.valid, dversion::_isValidString(c.text)) << c.text;
	}
}

TEST(Version, setFromTextReplacesTheGivenPartsOnly)
{
	// Refused text changes nothing, not even the parts before the bad one: "1.x" keeps the 5.
	// Skipped empty parts use up no position, so "1..2" sets the second part. 4294967296 is one
	// above the 32-bit maximum and is stored as 0.
	struct Case
	{
		const char* text;
		const char* expected;
	} cases[] = {
	    {"1.2", "1.2.7.8"},        {"1..2", "1.2.7.8"},      {"9", "9.6.7.8"},
	    {"1.2.3", "1.2.3.8"},      {"1.2.3.4", "1.2.3.4"},   {"-0.3", "0.3.7.8"},
	    {"-", "0.6.7.8"},          {"010.02", "10.2.7.8"},   {"4294967295", "4294967295.6.7.8"},
	    {"4294967296", "0.6.7.8"}, {"1.2.3.4.5", "5.6.7.8"}, {"a.b", "5.6.7.8"},
	    {"1.-2", "5.6.7.8"},       {"", "5.6.7.8"},          {"1.x", "5.6.7.8"},
	};
	for (const Case& c : cases)
	{
		dversion v(5, 6, 7, 8);
		v.set(c.text);
		EXPECT_EQ(c.expected, text(v)) << c.text;
	}
}

TEST(Version, setFromArrayTakesTheFirstFourEntries)
{
	struct Case
	{
		darray<unsigned int> parts;
		const char* expected;
	} cases[] = {
	    {{}, "5.6.7.8"},        {{1}, "1.6.7.8"},          {{1, 2}, "1.2.7.8"},
	    {{1, 2, 3}, "1.2.3.8"}, {{1, 2, 3, 4}, "1.2.3.4"}, {{1, 2, 3, 4, 9, 9}, "1.2.3.4"},
	};
	for (const Case& c : cases)
	{
		dversion v(5, 6, 7, 8);
		v.set(c.parts);
		EXPECT_EQ(c.expected, text(v)) << c.parts.size();
	}
}

TEST(Version, toStringGivesAtLeastTwoParts)
{
	dversion v(1, 2, 0, 7);
	// The count is clamped to 2 to 4, so -3 prints two parts and 5 prints four.
	struct Case
	{
		int parts;
		const char* expected;
	} cases[] = {{4, "1.2.0.7"}, {5, "1.2.0.7"}, {3, "1.2.0"}, {2, "1.2"}, {1, "1.2"}, {0, "1.2"}, {-3, "1.2"}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, v.toString(c.parts)) << c.parts;
	}
	EXPECT_EQ("1.2.0.7", v.toString());
	EXPECT_EQ("4000000000.0.0.0", dversion(4000000000u, 0, 0, 0).toString());
}

TEST(Version, ordersPartByPart)
{
	struct Case
	{
		dversion a, b;
		bool less, equal;
	} cases[] = {
	    {{1, 3, 0, 1}, {1, 5, 0, 0}, true, false}, {{1, 5, 0, 0}, {1, 3, 0, 1}, false, false}, {{1, 2, 3, 4}, {1, 2, 3, 4}, false, true},
	    {{1, 2, 3, 4}, {1, 2, 3, 5}, true, false}, {{1, 2, 4, 0}, {1, 2, 3, 9}, false, false}, {{0, 9, 9, 9}, {1, 0, 0, 0}, true, false},
	    {{4000000000u, 0}, {1, 0}, false, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(text(c.a) + " vs " + text(c.b));
		EXPECT_EQ(c.less, c.a < c.b);
		EXPECT_EQ(c.less || c.equal, c.a <= c.b);
		EXPECT_EQ(c.equal, c.a == c.b);
		EXPECT_EQ(!c.equal, c.a != c.b);
		EXPECT_EQ(!c.less && !c.equal, c.a > c.b);
		EXPECT_EQ(!c.less, c.a >= c.b);
	}
}

TEST(Version, survivesTheSystemMajorMinorMacros)
{
	// <sys/sysmacros.h> is included above this header's users on purpose.
	dversion v(3, 4);
	// The system macros take an argument and expand only before a parenthesis, so these plain
	// reads are left alone, whereas an initialiser written major(...) would be replaced.
	EXPECT_EQ(3u, v.major);
	EXPECT_EQ(4u, v.minor);
}
