/*
 * Checks the string class: conversions, comparison, searching, cutting, UTF-8 handling, shuffling,
 * splitting, formatting and hashing. Most tests are tables of inputs and expected results, run
 * through each overload so that text pointers, dstr and single characters agree. Two ideas recur:
 * a text may hold a zero byte but ends there for comparison and for the UTF-8 operations, and
 * plain operations count bytes while the utf8 ones count characters. Shuffles seed dorvik's
 * generator first, so a failure can be repeated. The float tests compare bits with the standard
 * library's results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dorvik/Log.h"
#include "dorvik/Random.h"
#include "dorvik/String.h"

namespace
{
	// Strings with bytes that are not valid on their own, built from explicit lengths.
	dstr bytes(const char* data, int length)
	{
		// The length is needed because a plain text pointer would end at the first zero byte.
		return dstr(data, length);
	}

	// Copies into standard strings, so expected parts can be written as simple lists and compared
	// with the vector's own equality.
	std::vector<std::string> partsOf(const darray<dstr>& parts)
	{
		return std::vector<std::string>(parts.begin(), parts.end());
	}

	using Parts = std::vector<std::string>;
} // namespace

// Conversions to numbers and truth values never happen behind the caller's back.
static_assert(!std::is_convertible_v<dstr, bool>);
// Not convertible but constructible means the conversion operators are explicit:
// static_cast<int>(s) compiles, while passing a dstr where an int is expected does not.
static_assert(!std::is_convertible_v<dstr, int>);
static_assert(!std::is_convertible_v<dstr, float>);
static_assert(std::is_constructible_v<bool, dstr>);
static_assert(std::is_constructible_v<int, dstr>);
static_assert(std::is_constructible_v<float, dstr>);
// A pointer of another kind must not slip in as a truth value.
static_assert(!std::is_constructible_v<dstr, const void*>);
// Without this, a wide text pointer could convert to bool by the standard rules and silently
// become "1".
static_assert(!std::is_constructible_v<dstr, const wchar_t*>);

TEST(String, constructionFromNumbersAndCharacters)
{
	EXPECT_EQ("", dstr());
	EXPECT_EQ("abc", dstr("abc"));
	EXPECT_EQ("ab", dstr("abcdef", 2));
	EXPECT_EQ("x", dstr('x'));
	// Construction writes a bool as a digit, while assignment writes it as a word, as the next
	// test shows.
	EXPECT_EQ("1", dstr(true));
	EXPECT_EQ("0", dstr(false));
	EXPECT_EQ("0", dstr(0));
	EXPECT_EQ("-42", dstr(-42));
	EXPECT_EQ("-2147483648", dstr(INT32_MIN));
	EXPECT_EQ("4294967295", dstr(UINT32_MAX));
	EXPECT_EQ("7", dstr(size_t(7)));
	EXPECT_EQ("-9000000000", dstr(int64_t(-9000000000LL)));
	// An 8-bit number gives its digits, not the character with that code; only char itself is
	// taken as a character.
	EXPECT_EQ("200", dstr(uint8_t(200)));
	// Floats and doubles are written with six decimals, so 0.1f, which is not exactly 0.1, still
	// gives "0.100000".
	EXPECT_EQ("1.500000", dstr(1.5f));
	EXPECT_EQ("0.100000", dstr(0.1f));
	EXPECT_EQ("-2.250000", dstr(-2.25));
	EXPECT_EQ("abc", dstr(std::string("abc")));
}

TEST(String, assignmentOfTruthValueDiffersFromConstruction)
{
	dstr s;
	// Assignment has its own overload for bool, which must win over the number overloads.
	s = true;
	EXPECT_EQ("true", s);
	s = false;
	EXPECT_EQ("false", s);
	s = 12;
	EXPECT_EQ("12", s);
	s = 3u;
	EXPECT_EQ("3", s);
	s = 1.5f;
	EXPECT_EQ("1.500000", s);
	s = 'q';
	EXPECT_EQ("q", s);
	s = "text";
	EXPECT_EQ("text", s);
	s = std::string("std");
	EXPECT_EQ("std", s);
}

TEST(String, toBool)
{
	// Empty, "0" and "false" in any mix of case are false, and the comparison is exact: "00" and
	// "false " with a trailing space are true.
	const struct
	{
		const char* text;
		bool expected;
	} cases[] = {
	    {"", false},  {"0", false}, {"false", false}, {"FALSE", false}, {"False", false}, {"false ", true},
	    {"no", true}, {"1", true},  {"00", true},     {"true", true},   {" ", true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.expected, dstr(c.text).toBool());
		EXPECT_EQ(c.expected, static_cast<bool>(dstr(c.text)));
	}
}

TEST(String, toIntAndToFloat)
{
	// Parsing skips leading spaces and stops at the first character that does not fit, giving 0 if
	// nothing fits. That is why "1e3" is 1 as an integer but 1000 as a float.
	const struct
	{
		const char* text;
		int integer;
		float real;
	} cases[] = {
	    {"42", 42, 42.0f}, {"-7", -7, -7.0f}, {" 5", 5, 5.0f},    {"12abc", 12, 12.0f}, {"1.75", 1, 1.75f},
	    {"abc", 0, 0.0f},  {"", 0, 0.0f},     {"-0.5", 0, -0.5f}, {"1e3", 1, 1000.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.integer, dstr(c.text).toInt());
		EXPECT_EQ(c.integer, static_cast<int>(dstr(c.text)));
		EXPECT_FLOAT_EQ(c.real, dstr(c.text).toFloat());
		EXPECT_FLOAT_EQ(c.real, static_cast<float>(dstr(c.text)));
	}
}

// toFloat reads plain decimals on a path of its own: it must give strtof's float to the bit, and leave
// every other text to strtof.
TEST(String, toFloatIsStrtofToTheBit)
{
	// Besides plain forms the list holds values at the float limits, rounding cases and texts for
	// strtof. 1.00000005960464477539062 lies just below the midpoint between 1 and the next float,
	// so it must round down to 1.
	std::vector<std::string> texts = {"0", "-0", "768", "-12.5", ".5", "5.", "-.25", "0.1", "3.4028235e38", "340282356779733661637539395458142568448",
	                                  "3402823567797336616375393954581425684480000", "0.000000000000000000000000000000000000000000001",
	                                  "0.00000000000000000000000000000000000000000000000001", "1.00000005960464477539062", "16777217",
	                                  "0.30000001192092896", "123456789012345678901234567890", "+5", " 7", "0x10", "inf", "-nan", "1e3",
	                                  "1,5", "12px", "-", ".", "", "9.999999999999999999999999"};
	// Random decimals of every length up to the precision the layout files use and beyond.
	uint32_t seed = 12345;
	// A small generator with a fixed seed, wrapping at 32 bits, so each run tests the same texts.
	auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
	for (int i = 0; i < 2000; ++i)
	{
		std::string text = (next() % 2 == 0 ? "-" : "");
		text += std::to_string(next() % 100000);
		// Two thirds of the texts on average get a point, followed by 0 to 11 digits; with 0 the
		// text ends in the point, which must parse too.
		if (next() % 3 != 0)
		{
			text += ".";
			for (int digits = (int)(next() % 12); digits > 0; --digits)
			{
				text += (char)('0' + next() % 10);
			}
		}
		texts.push_back(text);
	}
	for (const std::string& text : texts)
	{
		SCOPED_TRACE(text);
		const float expected = std::strtof(text.c_str(), nullptr);
		const float actual = dstr(text).toFloat();
		// Comparing bytes tells -0 from 0, which == would treat as equal, and lets a NaN match an
		// identical NaN, which == would reject.
		EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(float)));
	}
}

// The plain-decimal path divides an exact mantissa by an exact power of ten; at and past the edges of what it
// takes (2^24, ten fraction digits, nineteen digits) the float must still be from_chars' to the bit.
TEST(String, toFloatIsFromCharsToTheBitAtTheEdgesOfPlainDecimals)
{
	// 2^24 = 16777216 is where a float stops holding each whole number, so 16777217 has to be
	// rounded. 18446744073709551616 is 2^64, one more than a 64-bit mantissa can hold. Long runs
	// of leading zeros have many digits but a small value.
	std::vector<std::string> texts = {"16777216", "16777217", "16777215", "-16777216", "-16777217", "1677721.6", "1677721.7",
	                                  "0.0000000001", "0.00000000001", "0.0000000016777216", "0.0000000016777217", "1.6777216",
	                                  "000000000000000000001", "0000000000000000000.5", "00000000000000000000.5",
	                                  "9999999999999999999", "99999999999999999999", "18446744073709551616", "0.9999999999",
	                                  "-0.0", "-0.", "0.", "-.0", "8388608.5", "8388609.5", "4194304.25", "0.3", "2.675", "-0.1"};
	// Mantissas around 2^24 and small ones, with every count of fraction digits up to one past the path's.
	for (uint64_t mantissa : {1ull, 3ull, 7ull, 99ull, 12345ull, 999999ull, 8388607ull, 8388609ull, 16777213ull, 16777214ull,
	                          16777215ull, 16777216ull, 16777217ull, 16777218ull, 33554431ull})
	{
		for (int fraction = 0; fraction <= 11; ++fraction)
		{
			std::string digits = std::to_string(mantissa);
			// Pads with zeros until at least one digit remains before the point: mantissa 7 with
			// three fraction digits becomes "0007" and then "0.007".
			while ((int)digits.size() <= fraction)
			{
				digits.insert(digits.begin(), '0');
			}
			std::string text = (fraction > 0 ? digits.substr(0, digits.size() - fraction) + "." + digits.substr(digits.size() - fraction) : digits);
			texts.push_back(text);
			texts.push_back("-" + text);
		}
	}
	for (const std::string& text : texts)
	{
		SCOPED_TRACE(text);
		float expected = 0.0f;
		std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), expected);
		// These two checks guard the reference value: if from_chars failed or stopped early, the
		// comparison below would prove nothing.
		ASSERT_EQ(std::errc(), result.ec);
		ASSERT_EQ(text.data() + text.size(), result.ptr);
		const float actual = dstr(text).toFloat();
		EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(float)));
	}
}

TEST(String, numbersRoundTrip)
{
	for (int value : {0, 1, -1, 123456, INT32_MAX, INT32_MIN})
	{
		EXPECT_EQ(value, dstr(value).toInt());
	}
	// Values that six decimals represent exactly, so writing them out loses nothing.
	for (float value : {0.0f, 1.5f, -3.25f, 1024.0f})
	{
		EXPECT_FLOAT_EQ(value, dstr(value).toFloat());
	}
}

TEST(String, numbersBesideAStringMeanTheirText)
{
	const dstr s("x");
	EXPECT_EQ("x1", s + 1);
	// A literal 0 could also be a null pointer; it has to act as the number and append "0".
	EXPECT_EQ("x0", s + 0);
	EXPECT_EQ("x2.500000", s + 2.5f);
	EXPECT_EQ("xy", s + 'y');
	EXPECT_TRUE(dstr("0") == 0);
	// The number is turned into text and compared as text, so an empty string does not equal 0
	// although toInt would give 0.
	EXPECT_TRUE(dstr("") != 0);
	EXPECT_TRUE(0 == dstr("0"));
	EXPECT_TRUE(dstr("17") == 17u);
	dstr t("n=");
	t += 5;
	t += '!';
	EXPECT_EQ("n=5!", t);
}

TEST(String, concatenation)
{
	const dstr ab("ab");
	EXPECT_EQ("abcd", ab + "cd");
	EXPECT_EQ("abab", ab + ab);
	EXPECT_EQ("abcd", ab + std::string("cd"));
	EXPECT_EQ("cdab", "cd" + ab);
	EXPECT_EQ("abab", dstr(ab) + dstr(ab));
	dstr s("a");
	s += "b";
	s += dstr("c");
	s += std::string("d");
	EXPECT_EQ("abcd", s);
	// The other operand ends at its first zero byte.
	const dstr zero = bytes("x\0y", 3);
	EXPECT_EQ("abx", ab + zero);
	EXPECT_EQ("cdx", "cd" + zero);
	// As the left operand the text keeps its bytes behind the zero, so the expected result has
	// four bytes.
	EXPECT_EQ(std::string("x\0yz", 4), zero + "z");
}

TEST(String, comparisonEndsAtTheFirstZeroByte)
{
	EXPECT_TRUE(dstr("abc") == "abc");
	EXPECT_TRUE(dstr("abc") == dstr("abc"));
	EXPECT_TRUE(dstr("abc") == std::string("abc"));
	EXPECT_TRUE(std::string("abc") == dstr("abc"));
	EXPECT_TRUE(dstr("abc") != "abd");
	EXPECT_TRUE(dstr("abc") != dstr("ab"));
	EXPECT_TRUE(bytes("ab\0c", 4) == "ab");
	EXPECT_TRUE(bytes("ab\0c", 4) == bytes("ab\0d", 4));
	// Against a terminated text: which side is longer, where they differ, empty sides.
	const struct
	{
		dstr text;
		const char* other;
		bool equal;
	} cases[] = {
	    {"ab", "abc", false}, {"abc", "ab", false}, {"abc", "abd", false}, {"abc", "xbc", false},
	    {"", "", true},       {"", "a", false},     {"a", "", false},      {bytes("\0a", 2), "", true},
	    {bytes("ab\0", 3), "ab", true}, {bytes("ab\0", 3), "abc", false}, {"text_offset", "text_offset_x", false},
	};
	// Rows where one side is a prefix of the other catch a comparison that stops at the shorter
	// length. A text starting with a zero byte equals the empty text.
	for (const auto& c : cases)
	{
		// The size is printed because a text with a zero byte would otherwise look shorter than it
		// is.
		EXPECT_EQ(c.equal, c.text == c.other) << c.text.size() << " '" << c.other << "'";
	}
	EXPECT_TRUE(dstr("a") < dstr("b"));
	EXPECT_STREQ("abc", dstr("abc").toCString());
}

// A text written in the code is compared in place (its length is known there); a pointer the compiler cannot see
// through takes the general way. Both must give the same answers.
TEST(String, aTextWrittenInTheCodeComparesAsThroughAPointer)
{
	const dstr texts[] = {"", "a", "ab", "abc", "abd", bytes("ab\0", 3), bytes("\0a", 2), bytes("a\0b", 3), "hover_image",
	                      "hover_imagex"};
	for (const dstr& text : texts)
	{
		SCOPED_TRACE(std::string(text.data(), text.size()));
		// Being volatile, the pointers must be loaded at run time, so the compiler cannot replace
		// them with the literals and the length stays unknown to it.
		const char* volatile empty = "";
		const char* volatile ab = "ab";
		const char* volatile zero = "a\0b";
		const char* volatile name = "hover_image";
		EXPECT_EQ(text == "", text == (const char*)empty);
		EXPECT_EQ(text == "ab", text == (const char*)ab);
		// The literal's array is longer than its text: it contains a zero after 'a', so only "a"
		// may count, as it does through the pointer.
		EXPECT_EQ(text == "a\0b", text == (const char*)zero);
		EXPECT_EQ(text == "hover_image", text == (const char*)name);
		EXPECT_EQ(text != "ab", !(text == (const char*)ab));
	}
	// Both sides end after 'a', so the differing last bytes do not matter.
	EXPECT_TRUE(bytes("a\0b", 3) == "a\0c");
	EXPECT_TRUE(dstr("hover_image") == "hover_image");
	EXPECT_FALSE(dstr("hover_imag") == "hover_image");
	EXPECT_FALSE(dstr("hover_imagex") == "hover_image");
}

TEST(String, caseMappingTouchesOnlyAsciiLetters)
{
	// The bytes behind the 'z' are an upper and a lower case e-acute; neither may change, as a
	// mapping per byte would break the sequences.
	const dstr mixed("AbC 1-z\xC3\x89\xC3\xA9");
	EXPECT_EQ("abc 1-z\xC3\x89\xC3\xA9", mixed.lowered());
	EXPECT_EQ("ABC 1-Z\xC3\x89\xC3\xA9", mixed.uppered());
}

TEST(String, reverse)
{
	EXPECT_EQ("cba", dstr("abc").reverse());
	EXPECT_EQ("", dstr().reverse());
	// Bytes, not characters: a two-byte sequence comes out backwards.
	EXPECT_EQ("\xA9\xC3", dstr("\xC3\xA9").reverse());
}

TEST(String, utf8Reverse)
{
	const struct
	{
		const char* text;
		// Some literals are split because a following 'a' or 'b' is a hex digit and would be read
		// as part of the \x escape.
		const char* expected;
	} cases[] = {
	    {"", ""},
	    {"abc", "cba"},
	    {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9"
	                                              "a"},
	    // A sequence cut short at the end becomes U+FFFD.
	    {"ab\xE2\x82", "\xEF\xBF\xBD"
	                   "ba"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.expected, dstr(c.text).utf8Reverse());
	}
}

TEST(String, trim)
{
	const struct
	{
		const char* text;
		// Just this one character is trimmed, and only at the ends: inner spaces stay, and a tab
		// is untouched when a space is given.
		char c;
		const char* both;
		const char* left;
		const char* right;
	} cases[] = {
	    {"  a b  ", ' ', "a b", "a b  ", "  a b"},
	    {"", ' ', "", "", ""},
	    {"   ", ' ', "", "", ""},
	    {"xxaxx", 'x', "a", "axx", "xxa"},
	    {"\ta\t", ' ', "\ta\t", "\ta\t", "\ta\t"},
	    {"abc", ' ', "abc", "abc", "abc"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.both, dstr(c.text).trim(c.c));
		EXPECT_EQ(c.left, dstr(c.text).trimLeft(c.c));
		EXPECT_EQ(c.right, dstr(c.text).trimRight(c.c));
	}
}

TEST(String, replaceNeverSearchesInsertedText)
{
	const struct
	{
		const char* text;
		const char* what;
		const char* with;
		// The search runs from left to right and continues behind each inserted text. So "aaa"
		// with a to aa ends at six letters, and "aaaa" with aa to a gives "aa", which is not
		// replaced again.
		const char* expected;
	} cases[] = {
	    {"aaa", "a", "aa", "aaaaaa"},
	    {"aaaa", "aa", "a", "aa"},
	    {"abab", "ab", "ba", "baba"},
	    {"hello world", "o", "0", "hell0 w0rld"},
	    {"abcabc", "abc", "", ""},
	    {"abc", "x", "y", "abc"},
	    {"", "a", "b", ""},
	    {"a.b.c", ".", "::", "a::b::c"},
	    {"xyz", "xyz", "xyzxyz", "xyzxyz"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.what + " / " + c.with);
		EXPECT_EQ(c.expected, dstr(c.text).replace(c.what, c.with));
		EXPECT_EQ(c.expected, dstr(c.text).replace(dstr(c.what), dstr(c.with)));
		dstr inPlace(c.text);
		// Changes the string itself, where replace returns a new one; both must give the same
		// text.
		inPlace._replaceInPlace(c.what, c.with);
		EXPECT_EQ(c.expected, inPlace);
	}
}

TEST(String, replaceOtherForms)
{
	const dstr s("a-b-c");
	// Without a replacement text the matches are removed.
	EXPECT_EQ("abc", s.replace("-"));
	EXPECT_EQ("abc", s.replace(dstr("-")));
	EXPECT_EQ("a+b+c", s.replace('-', '+'));
	dstr inPlace(s);
	inPlace._replaceInPlace("-", '_');
	EXPECT_EQ("a_b_c", inPlace);
	inPlace._replaceInPlace('_', '.');
	EXPECT_EQ("a.b.c", inPlace);
	// The receiver is left alone.
	EXPECT_EQ("a-b-c", s);
}

TEST(String, replaceOfEmptyTextChangesNothingAndWarns)
{
	std::vector<std::pair<std::string, std::string>> lines;
	// The callback refers to the local vector, so it has to be taken out again before the test
	// ends. That happens ahead of the checks below.
	dorvik::Log::setCallback([&lines](const dstr& tag, const dstr& message) { lines.emplace_back(tag, message); });
	const dstr unchanged = dstr("abc").replace("", "x");
	const dstr removed = dstr("abc").replace(dstr());
	dorvik::Log::setCallback(nullptr);
	EXPECT_EQ("abc", unchanged);
	EXPECT_EQ("abc", removed);
	const std::pair<std::string, std::string> expected("dorvik", "WARNING: Cannot replace empty string in string: abc");
	// Both calls must warn, the replacing and the removing one, with the whole text quoted.
	EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{expected, expected}), lines);
}

TEST(String, insertAt)
{
	const struct
	{
		// Positions from 0 to the length are valid, so 3 appends to "abc". Anything outside
		// returns the text unchanged and does not throw.
		int position;
		const char* expected;
	} cases[] = {
	    {0, "Xabc"}, {1, "aXbc"}, {3, "abcX"}, {-1, "abc"}, {4, "abc"}, {-100, "abc"},
	};
	const dstr s("abc");
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.position);
		EXPECT_EQ(c.expected, s.insertAt(c.position, "X"));
		EXPECT_EQ(c.expected, s.insertAt(c.position, dstr("X")));
	}
	EXPECT_EQ("abc", s);
}

TEST(String, indexOf)
{
	const struct
	{
		const char* text;
		const char* search;
		// An empty search text is found at the start position up to and including the length, so 3
		// is valid for "abc" and 4 is not. A negative start finds nothing and is not treated as 0.
		int start;
		int expected;
	} cases[] = {
	    {"abcabc", "c", 0, 2}, {"abcabc", "c", 3, 5}, {"abcabc", "c", 6, -1}, {"abcabc", "bc", 0, 1}, {"abc", "x", 0, -1},
	    {"abc", "", 0, 0},     {"abc", "", 1, 1},     {"abc", "", 3, 3},      {"abc", "", 4, -1},     {"abc", "c", -1, -1},
	    {"", "a", 0, -1},      {"", "", 0, 0},        {"abc", "abcd", 0, -1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.search + " / " + std::to_string(c.start));
		EXPECT_EQ(c.expected, dstr(c.text).indexOf(c.search, c.start));
		EXPECT_EQ(c.expected, dstr(c.text).indexOf(dstr(c.search), c.start));
	}
	EXPECT_EQ(3, dstr("a.b.c").indexOf('.', 2));
}

TEST(String, countFindsNonOverlappingOccurrences)
{
	// After a match the search goes on behind it, so "aaa" holds "aa" once. An empty search text
	// counts as 0, although indexOf finds it.
	const struct
	{
		const char* text;
		const char* search;
		int expected;
	} cases[] = {
	    {"aaaa", "aa", 2}, {"aaa", "aa", 1}, {"abcabc", "bc", 2}, {"abc", "x", 0},
	    {"", "a", 0},      {"abc", "", 0},   {"a,b,,c", ",", 3},  {"abc", "abc", 1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.search);
		EXPECT_EQ(c.expected, dstr(c.text).count(c.search));
		EXPECT_EQ(c.expected, dstr(c.text).count(dstr(c.search)));
	}
	EXPECT_EQ(2, dstr("a.b.c").count('.'));
}

TEST(String, startsWithEndsWithContains)
{
	// An empty search text is a match for all three questions, even in an empty text, while a
	// search longer than the text never is.
	const struct
	{
		const char* text;
		const char* search;
		bool starts;
		bool ends;
		bool contains;
	} cases[] = {
	    {"abcdef", "abc", true, false, true}, {"abcdef", "def", false, true, true}, {"abcdef", "cd", false, false, true},
	    {"abcdef", "", true, true, true},     {"", "", true, true, true},           {"", "a", false, false, false},
	    {"abc", "abcd", false, false, false}, {"abc", "abc", true, true, true},     {"abcabc", "x", false, false, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.search);
		EXPECT_EQ(c.starts, dstr(c.text).startsWith(c.search));
		EXPECT_EQ(c.ends, dstr(c.text).endsWith(c.search));
		EXPECT_EQ(c.contains, dstr(c.text).contains(c.search));
		EXPECT_EQ(c.starts, dstr(c.text).startsWith(dstr(c.search)));
		EXPECT_EQ(c.ends, dstr(c.text).endsWith(dstr(c.search)));
		EXPECT_EQ(c.contains, dstr(c.text).contains(dstr(c.search)));
	}
	EXPECT_TRUE(dstr("abc").contains('b'));
	EXPECT_FALSE(dstr("abc").contains('d'));
}

TEST(String, subString)
{
	const struct
	{
		int start;
		// A negative count leaves characters off the end: -1 takes everything, and from start 0,
		// -2 drops one character and -7 drops all six. Going below that, as with -8, gives the
		// whole text again.
		int count;
		const char* expected;
	} cases[] = {
	    {2, -1, "cdef"}, {0, -2, "abcde"}, {1, 2, "bc"},      {2, 100, "cdef"}, {6, 1, ""},
	    {6, -1, ""},     {0, -7, ""},      {0, -8, "abcdef"}, {0, 0, ""},       {5, -1, "f"},
	};
	const dstr s("abcdef");
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.start) + " / " + std::to_string(c.count));
		EXPECT_EQ(c.expected, s.subString(c.start, c.count));
		// The call operator is a short form of subString.
		EXPECT_EQ(c.expected, s(c.start, c.count));
	}
}

TEST(String, subStringOutsideTheTextThrows)
{
	// 6, the length itself, is still a valid start, as the table above shows, so 7 is the first
	// one that throws.
	for (int start : {-1, 7, 100})
	{
		SCOPED_TRACE(start);
		// Caught by hand because the message is checked as well as the type.
		try
		{
			(void)dstr("abcdef").subString(start, 1);
			FAIL() << "no exception";
		}
		catch (const std::out_of_range& e)
		{
			EXPECT_STREQ("invalid string position", e.what());
		}
	}
}

TEST(String, utf8SizeAndSubString)
{
	// 'a', e-acute, euro sign, grinning face: 1 + 2 + 3 + 4 bytes.
	const dstr text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
	EXPECT_EQ(4, text.utf8Size());
	const struct
	{
		int start;
		// Unlike subString, a negative start counts as 0, a negative count gives an empty text,
		// and a start behind the end gives an empty text instead of an exception.
		int count;
		const char* expected;
	} cases[] = {
	    {0, 1, "a"},
	    {1, 1, "\xC3\xA9"},
	    {1, 2, "\xC3\xA9\xE2\x82\xAC"},
	    {3, 1, "\xF0\x9F\x98\x80"},
	    {2, 100, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
	    {-3, 2, "a\xC3\xA9"},
	    {1, 0, ""},
	    {1, -1, ""},
	    {4, 1, ""},
	    {10, 1, ""},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.start) + " / " + std::to_string(c.count));
		EXPECT_EQ(c.expected, text.utf8SubString(c.start, c.count));
	}
	EXPECT_EQ(2, dstr("a\xC3\xA9").utf8Size());
	EXPECT_EQ("\xC3\xA9", dstr("a\xC3\xA9").utf8SubString(1, 1));
	EXPECT_EQ(0, dstr().utf8Size());
}

TEST(String, utf8OperationsStopAtTheEndOfMalformedText)
{
	// Bytes after the end are left in the buffer so that reading past the end would show.
	dstr truncated = bytes("a\xF0\x9F\x98\x80", 5);
	// Leaves "a" and the first two bytes of a four-byte sequence, whose lead byte still announces
	// all four.
	truncated.resize(3);
	const struct
	{
		dstr text;
		// The lead byte alone decides how many bytes a character takes, cut at the end of the
		// text. In "\x80" followed by "abcd", the first character therefore swallows "abc" and 'd'
		// is the second.
		int size;
		const char* lastCharacter;
	} cases[] = {
	    {truncated, 2, "\xF0\x9F"},
	    {dstr("a\xE2"), 2, "\xE2"},
	    {dstr("\xC3"), 1, "\xC3"},
	    {dstr("ab\xE2\x82"), 3, "\xE2\x82"},
	    // A stray continuation byte announces four bytes.
	    {dstr("\x80"
	          "ab"),
	     1,
	     "\x80"
	     "ab"},
	    {dstr("\x80"
	          "abcd"),
	     2, "d"},
	    // The text ends at its first zero byte.
	    {bytes("a\xC3\0\xA9xyz", 7), 2, "\xC3"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text.toHex());
		EXPECT_EQ(c.size, c.text.utf8Size());
		// Asks for more characters than remain, so a count that ran past the end would show in the
		// result.
		EXPECT_EQ(c.lastCharacter, c.text.utf8SubString(c.size - 1, 5));
		// The 32-bit form and the reversed text must have as many characters as utf8Size reports,
		// so the functions agree on where a broken character ends.
		EXPECT_EQ(static_cast<size_t>(c.size), c.text.toUtf32().size());
		EXPECT_EQ(static_cast<size_t>(c.size), c.text.utf8Reverse().toUtf32().size());
	}
	EXPECT_EQ(U"a\uFFFD", truncated.toUtf32());
	EXPECT_EQ(u"a\uFFFD", truncated.toWide());
}

TEST(String, decodeCodePoint)
{
	const struct
	{
		dstr text;
		int position;
		// Following bytes contribute their low six bits unchecked: 'a', 'b' and 'c' are 0x61 to
		// 0x63 and give 0x21 to 0x23. A sequence cut by the end gives U+FFFD with the number of
		// bytes that were there.
		char32_t codePoint;
		int length;
	} cases[] = {
	    {dstr("A"), 0, U'A', 1},
	    {dstr("a\xC3\xA9"), 1, 0xE9, 2},
	    {dstr("\xE2\x82\xAC"), 0, 0x20AC, 3},
	    {dstr("\xF0\x9F\x98\x80"), 0, 0x1F600, 4},
	    // Overlong forms decode as they are.
	    {dstr("\xC0\x81"), 0, 0x01, 2},
	    {dstr("\xE0\x80\x80"
	          "x"),
	     0, 0x00, 3},
	    // Following bytes are taken whatever they are.
	    {dstr("\x80"
	          "abc"),
	     0, (0x21u << 12) | (0x22u << 6) | 0x23u, 4},
	    {dstr("\xC3"
	          "A"),
	     0, (0x03u << 6) | 0x01u, 2},
	    // Cut short by the end of the text.
	    {dstr("x\xE2\x82"), 1, 0xFFFD, 2},
	    {dstr("\xF0"), 0, 0xFFFD, 1},
	    // Outside the text.
	    {dstr("abc"), 3, 0, 0},
	    {dstr("abc"), -1, 0, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text.toHex() + " @ " + dstr(c.position));
		// A value no call returns, so a length left unset is noticed, also for positions outside
		// the text, where 0 must be written.
		int length = -5;
		EXPECT_EQ(c.codePoint, c.text.decodeCodePoint(c.position, &length));
		EXPECT_EQ(c.length, length);
		// The length pointer may be left out.
		EXPECT_EQ(c.codePoint, c.text.decodeCodePoint(c.position));
	}
}

TEST(String, hexForms)
{
	const struct
	{
		dstr text;
		const char* hex;
		// Only hex digits in either case count, at least one of them; a "0x" prefix or a trailing
		// space makes the text no number, and unhex then gives 0. "1A2b" gives 0x1A2B, which is
		// 6699.
		bool isHex;
		unsigned int unhex;
	} cases[] = {
	    {dstr("\xFF"), "FF", false, 0},
	    {dstr("\x4F\xE9"), "4FE9", false, 0},
	    {dstr(""), "", false, 0},
	    {bytes("\0", 1), "00", false, 0},
	    {dstr("ff"), "6666", true, 255},
	    {dstr("1A2b"), "31413262", true, 0x1A2B},
	    {dstr("FFFFFFFF"), "4646464646464646", true, 0xFFFFFFFF},
	    {dstr("0x1"), "307831", false, 0},
	    {dstr("g"), "67", false, 0},
	    {dstr("12 "), "313220", false, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.hex);
		EXPECT_EQ(c.hex, c.text.toHex());
		EXPECT_EQ(c.isHex, c.text.isHexNumber());
		EXPECT_EQ(c.unhex, c.text.unhex());
	}
}

TEST(String, wideFormUsesSurrogatePairs)
{
	const struct
	{
		const char* text;
		// Code points above 0xFFFF become two units. For U+1F600, subtracting 0x10000 leaves
		// 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower ten, 0x200, to
		// 0xDC00, giving D83D DE00.
		std::u16string wide;
	} cases[] = {
	    {"", u""},
	    {"abc", u"abc"},
	    {"a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
	    {"\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
	    {"\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
	    {"\xF0\x90\x80\x80"
	     "x",
	     std::u16string{0xD800, 0xDC00, u'x'}},
	    {"\xEF\xBF\xBF", std::u16string{0xFFFF}},
	    // Beyond U+10FFFF there is no 16-bit form.
	    {"\xF7\xBF\xBF\xBF", u"\uFFFD"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(dstr(c.text).toHex());
		EXPECT_EQ(c.wide, dstr(c.text).toWide());
	}
}

TEST(String, fromSixteenBitUnitsJoinsSurrogatePairs)
{
	const struct
	{
		// A high unit joins only with a low unit directly behind it. A lone D83D is encoded like
		// any other 16-bit value and becomes ED A0 BD.
		std::u16string units;
		const char* expected;
	} cases[] = {
	    {u"", ""},
	    {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
	    {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
	    {std::u16string{u'x', 0xD83D, 0xDE00, u'y'}, "x\xF0\x9F\x98\x80y"},
	    // Lone or reversed surrogates stay single units of three bytes.
	    {std::u16string{0xD83D, u'a'}, "\xED\xA0\xBD"
	                                   "a"},
	    {std::u16string{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
	    {std::u16string{0xD83D}, "\xED\xA0\xBD"},
	    // The units end at the first zero.
	    {std::u16string{u'a', 0, u'b'}, "a"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(dstr(c.expected).toHex());
		EXPECT_EQ(c.expected, dstr::fromCodePoints(c.units));
		EXPECT_EQ(c.expected, dstr::fromCodePoints(c.units.c_str()));
	}
	// A null pointer gives an empty text; the cast is needed to choose between the pointer
	// overloads.
	EXPECT_EQ("", dstr::fromCodePoints(static_cast<const char16_t*>(nullptr)));
}

TEST(String, fromCodePoints)
{
	const struct
	{
		// The values sit on both sides of each change in length: two bytes from 0x80, three from
		// 0x800, four from 0x10000, five from 0x200000 and six from 0x4000000. 0x80 gives C2 80,
		// its upper bits going into the lead byte. From 0x80000000 on there is no form and the
		// result is empty.
		uint32_t codePoint;
		const char* expected;
	} cases[] = {
	    {0x41, "A"},
	    {0x7F, "\x7F"},
	    {0x80, "\xC2\x80"},
	    {0x7FF, "\xDF\xBF"},
	    {0x800, "\xE0\xA0\x80"},
	    {0xFFFF, "\xEF\xBF\xBF"},
	    {0x10000, "\xF0\x90\x80\x80"},
	    {0x1F600, "\xF0\x9F\x98\x80"},
	    {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
	    {0x200000, "\xF8\x88\x80\x80\x80"},
	    {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
	    {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
	    {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
	    {0x80000000, ""},
	    {0xFFFFFFFF, ""},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.codePoint);
		EXPECT_EQ(c.expected, dstr::fromCodePoints(c.codePoint));
		EXPECT_EQ(c.expected, dstr::fromCodePoints(std::u32string{c.codePoint}));
	}
	EXPECT_EQ("A", dstr::fromCodePoints(0x41));
	EXPECT_EQ("", dstr::fromCodePoints(-1));
	EXPECT_EQ(bytes("\0", 1), dstr::fromCodePoints(0));
	EXPECT_EQ("ab", dstr::fromCodePoints(U"ab"));
	EXPECT_EQ("a", dstr::fromCodePoints(std::u32string{U'a', 0, U'b'}));
	// A code point without a form is skipped and the rest still follows, whereas a zero ends the
	// text.
	EXPECT_EQ("ab", dstr::fromCodePoints(std::u32string{U'a', 0x80000000, U'b'}));
	EXPECT_EQ("", dstr::fromCodePoints(static_cast<const char32_t*>(nullptr)));
}

TEST(String, sixteenAndThirtyTwoBitFormsRoundTrip)
{
	const char* texts[] = {
	    "",
	    "plain ascii",
	    "caf\xC3\xA9 \xE2\x82\xAC 5",
	    "\xF0\x9F\x98\x80\xF0\x9F\x8D\xB3 cooking",
	    "\xE4\xB8\xAD\xE6\x96\x87\xF0\xA0\x80\x80",
	    "\xF4\x8F\xBF\xBF",
	};
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		EXPECT_EQ(text, dstr::fromCodePoints(dstr(text).toWide()));
		// The pointer overload has to find the end by the terminating zero, while the string
		// overload is given a length.
		EXPECT_EQ(text, dstr::fromCodePoints(dstr(text).toWide().c_str()));
		EXPECT_EQ(text, dstr::fromCodePoints(dstr(text).toUtf32()));
		EXPECT_EQ(text, dstr::fromCodePoints(dstr(text).toUtf32().c_str()));
	}
	EXPECT_EQ((std::u32string{U'a', 0x1F600, 0xE9}), dstr("a\xF0\x9F\x98\x80\xC3\xA9").toUtf32());
}

TEST(String, randomizeIsAPermutationFollowingTheSeed)
{
	const dstr text("abcdefghijklmnopqrstuvwxyz0123456789");
	// Sorting both sides shows whether any character was lost or doubled, whatever order the
	// shuffle produced.
	std::string sorted(text);
	std::sort(sorted.begin(), sorted.end());
	for (uint32_t seed = 0; seed < 2000; ++seed)
	{
		dorvik::srand(seed);
		std::string shuffled(text.randomize());
		std::sort(shuffled.begin(), shuffled.end());
		// Stops at the first failing seed, so one fault does not fill the log with 2000 messages.
		ASSERT_EQ(sorted, shuffled) << "seed " << seed;
	}
	dorvik::srand(77);
	const dstr first = text.randomize();
	dorvik::srand(77);
	// Seeding again with the same number must repeat the order. The next check needs seed 77 to
	// give an order other than the original.
	EXPECT_EQ(first, text.randomize());
	EXPECT_NE(text, first);
	EXPECT_EQ("", dstr().randomize());
	EXPECT_EQ("x", dstr("x").randomize());
}

TEST(String, randomizeDrawsEveryPermutationEvenly)
{
	std::map<std::string, int> seen;
	dorvik::srand(5);
	const int rounds = 6000;
	for (int i = 0; i < rounds; ++i)
	{
		++seen[dstr("abc").randomize()];
	}
	// Three letters have 3! = 6 orders, and each must turn up.
	ASSERT_EQ(6u, seen.size());
	for (const auto& [permutation, times] : seen)
	{
		SCOPED_TRACE(permutation);
		// Each order is expected 6000 / 6 = 1000 times, with 200 allowed either way. As the seed
		// is fixed, the counts do not vary between runs.
		EXPECT_NEAR(rounds / 6, times, rounds / 30);
	}
}

TEST(String, utf8RandomizeKeepsCharactersWhole)
{
	const dstr text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
	                "bcdef");
	std::u32string sorted = text.toUtf32();
	std::sort(sorted.begin(), sorted.end());
	for (uint32_t seed = 0; seed < 500; ++seed)
	{
		dorvik::srand(seed);
		// Compared as code points: a shuffle of single bytes would tear the longer characters
		// apart and give other values.
		std::u32string shuffled = text.utf8Randomize().toUtf32();
		std::sort(shuffled.begin(), shuffled.end());
		ASSERT_EQ(sorted, shuffled) << "seed " << seed;
	}
}

TEST(String, split)
{
	const struct
	{
		const char* text;
		const char* delimiter;
		// The largest number of cuts, counted from the left: 0 leaves the text whole, -1 has no
		// limit, and the uncut rest becomes the last part. With 1, "a,,b," gives "a" and ",b,".
		int n;
		// Drops empty parts from the result, so an empty text then gives no parts at all.
		bool removeEmpty;
		Parts expected;
	} cases[] = {
	    {"a,,b,", ",", -1, false, {"a", "", "b", ""}},
	    {"a,,b,", ",", -1, true, {"a", "b"}},
	    {"a,,b,", ",", 1, false, {"a", ",b,"}},
	    {"a,,b,", ",", 2, false, {"a", "", "b,"}},
	    {"a,,b,", ",", 0, false, {"a,,b,"}},
	    {"a,,b,", ",", 0, true, {"a,,b,"}},
	    {"", ",", 0, false, {""}},
	    {"", ",", -1, false, {""}},
	    {"", ",", -1, true, {}},
	    {"abc", ",", -1, false, {"abc"}},
	    {",", ",", -1, false, {"", ""}},
	    {"a::b::c", "::", -1, false, {"a", "b", "c"}},
	    {"a:::b", "::", -1, false, {"a", ":b"}},
	    {"a,b,c", ",", 5, false, {"a", "b", "c"}},
	    {"abc", "", -1, false, {"a", "b", "c"}},
	    {"abc", "", 1, false, {"a", "bc"}},
	    {"abc", "", 2, false, {"a", "b", "c"}},
	    {"abc", "", 3, false, {"a", "b", "c"}},
	    {"abc", "", 10, false, {"a", "b", "c"}},
	    {"", "", -1, false, {}},
	    {"", "", 0, false, {""}},
	};
	// An empty delimiter cuts behind each character, and no empty part follows the last one. An
	// empty text then gives no parts, but with a limit of 0 it comes back as one empty part.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter + " / " + std::to_string(c.n) + " / " + std::to_string(c.removeEmpty));
		EXPECT_EQ(c.expected, partsOf(dstr(c.text).split(c.delimiter, c.n, c.removeEmpty)));
		EXPECT_EQ(c.expected, partsOf(dstr(c.text).split(dstr(c.delimiter), c.n, c.removeEmpty)));
	}
	EXPECT_EQ((Parts{"a", "b", "c"}), partsOf(dstr("a b c").split(' ')));
	EXPECT_EQ((Parts{"a", "b c"}), partsOf(dstr("a b c").split(' ', 1)));
}

TEST(String, rsplit)
{
	const struct
	{
		const char* text;
		const char* delimiter;
		// Cuts are counted from the right, but the parts keep the order of the text, so 1 gives
		// "a.b" and "c". A limit of -1 gives the same parts as split.
		int n;
		bool removeEmpty;
		Parts expected;
	} cases[] = {
	    {"a.b.c", ".", 1, false, {"a.b", "c"}},
	    {"a.b.c", ".", 2, false, {"a", "b", "c"}},
	    {"a.b.c", ".", 5, false, {"a", "b", "c"}},
	    {".a.b", ".", 2, false, {"", "a", "b"}},
	    {".a.b", ".", 2, true, {"a", "b"}},
	    {"ab", "abc", 1, false, {"ab"}},
	    {"abc", ".", 1, false, {"abc"}},
	    {"a.b.", ".", 1, false, {"a.b", ""}},
	    {"a.b.", ".", 1, true, {"a.b"}},
	    {"a..b", ".", 1, false, {"a.", "b"}},
	    {"a::b::c", "::", 1, false, {"a::b", "c"}},
	    // The backward scan and the forward cut may see different occurrences.
	    {"aaa", "aa", 1, false, {"a", ""}},
	    {"a.b.c", ".", 0, false, {"a.b.c"}},
	    {"a.b.c", ".", 0, true, {"a.b.c"}},
	    {"a,,b,", ",", -1, false, {"a", "", "b", ""}},
	    {"a,,b,", ",", -1, true, {"a", "b"}},
	    {"abc", "", 3, false, {"", "a", "b", "c"}},
	    {"abc", "", 1, false, {"ab", "c"}},
	    {"abc", "", 2, true, {"a", "b", "c"}},
	    {"abc", "", 4, false, {"a", "b", "c"}},
	    {"", "", 1, false, {}},
	    {"", ".", 1, false, {""}},
	};
	// With an empty delimiter, a limit of 3 on "abc" puts the third cut in front of 'a' and so
	// gives a leading empty part; a limit of 4 gives just the three characters.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter + " / " + std::to_string(c.n) + " / " + std::to_string(c.removeEmpty));
		EXPECT_EQ(c.expected, partsOf(dstr(c.text).rsplit(c.delimiter, c.n, c.removeEmpty)));
		EXPECT_EQ(c.expected, partsOf(dstr(c.text).rsplit(dstr(c.delimiter), c.n, c.removeEmpty)));
	}
	EXPECT_EQ((Parts{"a b", "c"}), partsOf(dstr("a b c").rsplit(' ', 1)));
}

TEST(String, splitOnce)
{
	const struct
	{
		const char* text;
		const char* delimiter;
		// Without a match the outputs must keep their old values, hence the marker texts below. An
		// empty delimiter matches at the very start, leaving the left side empty.
		bool found;
		const char* left;
		const char* right;
	} cases[] = {
	    {"key=value", "=", true, "key", "value"},
	    {"a=b=c", "=", true, "a", "b=c"},
	    {"=x", "=", true, "", "x"},
	    {"x=", "=", true, "x", ""},
	    {"a::b", "::", true, "a", "b"},
	    {"abc", "", true, "", "abc"},
	    {"abc", "=", false, "untouched-left", "untouched-right"},
	    {"", "=", false, "untouched-left", "untouched-right"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
		dstr left("untouched-left");
		dstr right("untouched-right");
		EXPECT_EQ(c.found, dstr(c.text).splitOnce(c.delimiter, left, right));
		EXPECT_EQ(c.left, left);
		EXPECT_EQ(c.right, right);
		// A fresh pair, because the first call may already have filled the other one.
		dstr left2("untouched-left");
		dstr right2("untouched-right");
		EXPECT_EQ(c.found, dstr(c.text).splitOnce(dstr(c.delimiter), left2, right2));
		EXPECT_EQ(c.left, left2);
		EXPECT_EQ(c.right, right2);
	}
	dstr left;
	dstr right;
	EXPECT_TRUE(dstr("a b c").splitOnce(' ', left, right));
	EXPECT_EQ("a", left);
	EXPECT_EQ("b c", right);
}

namespace
{
	// The attribute lets the compiler check the arguments against the format text. It sits on a
	// separate declaration because GCC does not accept it in this place on a definition.
	dstr formatThrough(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

	dstr formatThrough(const char* fmt, ...)
	{
		va_list args;
		va_start(args, fmt);
		// The result is stored first, since va_end has to run before the function returns.
		dstr result = dorvik::vformat(fmt, args);
		va_end(args);
		return result;
	}
} // namespace

TEST(String, format)
{
	EXPECT_EQ("5-x-1.50", dorvik::format("%d-%s-%.2f", 5, "x", 1.5));
	EXPECT_EQ("100%", dorvik::format("%d%%", 100));
	EXPECT_EQ("", dorvik::format("%s", ""));
	EXPECT_EQ("0x1f", formatThrough("0x%x", 31));
	// The C locale: a point, never a comma.
	EXPECT_EQ("0.5", dorvik::format("%g", 0.5));
}

TEST(String, formatOfLongTexts)
{
	// Lengths just below, at and above 256, where 255 characters plus the terminator fill 256
	// bytes exactly, then around 32768 and far beyond. A result cut at a buffer size would differ.
	for (size_t length : {255u, 256u, 257u, 300u, 32767u, 32768u, 40000u, 100000u})
	{
		SCOPED_TRACE(length);
		const std::string text(length, 'k');
		const dstr result = dorvik::format("%s", text.c_str());
		EXPECT_EQ(text, result);
		// Text behind the long argument must survive too, so a cut at the very end shows.
		EXPECT_EQ(text + "!7", formatThrough("%s!%d", text.c_str(), 7));
	}
}

TEST(String, hashMatchesTheBytes)
{
	// Equal hashes for the same text in both string types.
	EXPECT_EQ(std::hash<std::string>()("abc"), std::hash<dstr>()(dstr("abc")));
}
