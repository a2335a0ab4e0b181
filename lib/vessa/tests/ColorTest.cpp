/*
 * Checks Color's text forms, named constants and channel arithmetic, the table of symbolic names,
 * and the parsing of rectangles from text. Most tests walk a local table of cases and compare
 * hex() output, so the tests that pin hex() to literal strings support the rest. The name table is
 * shared, mutable state reached through symbolicColors(); tests that depend on it use a fixture
 * that fills it beforehand and rebuilds it afterwards. Failures are compared by message text,
 * which thrownText extracts from the exception.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "vessa/Color.h"

using vessa::Color;

namespace
{
	const float notANumber = std::numeric_limits<float>::quiet_NaN();
	const float infinity = std::numeric_limits<float>::infinity();
	// Must match the library's message character for character, since the parsing tests compare
	// whole strings. It also differs from the "no exception" result of thrownText, so a parse that
	// wrongly succeeds cannot pass.
	const char* const formatMessage = "Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)";

	// The text of the dorvik exception action throws, without its "[file:line] " position.
	template <class F> std::string thrownText(F&& action)
	{
		try
		{
			action();
		}
		catch (const dorvik::_Exception& e)
		{
			std::string message = e.getMessage();
			size_t end = message.find("] ");
			// rfind with position 0 can match only at the start, so it acts as a prefix test.
			// "[a.cpp:7] Bad" gives "Bad": the cut lies two characters past the bracket, over "]
			// ". A message without the prefix comes back whole, even if it contains "] " later.
			return (message.rfind("[", 0) == 0 && end != std::string::npos ? message.substr(end + 2) : message);
		}
		return "no exception";
	}

	// Restores the table the library fills at start-up, whatever a test did to it.
	class ColorTableTest : public ::testing::Test
	{
	protected:
		void SetUp() override { vessa::_fillSymbolicColors(); }
		void TearDown() override
		{
			// Emptying first removes keys a test may have added; refilling would put back the
			// standard names but need not drop extra ones.
			vessa::symbolicColors().clear();
			vessa::_fillSymbolicColors();
		}
	};

	using ColorTextTest = ColorTableTest;
} // namespace

static_assert(sizeof(Color) == 4, "colours are passed and stored as four bytes");
// Compiles only while the constructor, the constant and operator== are all usable in constant
// expressions.
static_assert(Color::LightBlue == Color(0x7F, 0x7F, 0xFF, 0xFF), "named constants are compile-time values");

TEST(ColorTest, ConstructionDefaultsToOpaqueWhite)
{
	EXPECT_EQ(Color().hex(), "FFFFFFFF");
	// Three arguments leave alpha at 255, hence the trailing FF.
	EXPECT_EQ(Color(1, 2, 3).hex(), "010203FF");
	EXPECT_EQ(Color(1, 2, 3, 4).hex(), "01020304");
	// The two colours differ in alpha alone, so this proves that comparison includes alpha.
	EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

TEST(ColorTest, HexPrintsUpperCaseWithOrWithoutAlpha)
{
	EXPECT_EQ(Color::LightBlue.hex(), "7F7FFFFF");
	EXPECT_EQ(Color::LightBlue.hex(true), "7F7FFF");
	// Channels below 16 need a leading zero: 0x0c must print as "0C", or the digits after it would
	// shift.
	EXPECT_EQ(Color(0xab, 0x0c, 0xd0, 0x0e).hex(), "AB0CD00E");
	EXPECT_EQ(Color(0xab, 0x0c, 0xd0, 0x0e).hex(true), "AB0CD0");
}

TEST_F(ColorTableTest, HoldsTheFifteenHuesAndTheTwoTransparents)
{
	struct Case
	{
		const char* name;
		Color constant;
		const char* hex;
	};
	const Case cases[] = {
	    {"white", Color::White, "FFFFFFFF"},   {"black", Color::Black, "000000FF"},     {"grey", Color::Grey, "7F7F7FFF"},
	    {"red", Color::Red, "FF0000FF"},       {"green", Color::Green, "00FF00FF"},     {"blue", Color::Blue, "0000FFFF"},
	    {"yellow", Color::Yellow, "FFFF00FF"}, {"magenta", Color::Magenta, "FF00FFFF"}, {"cyan", Color::Cyan, "00FFFFFF"},
	    {"orange", Color::Orange, "FF7F00FF"}, {"pink", Color::Pink, "FF007FFF"},       {"teal", Color::Teal, "00FF7FFF"},
	    {"neon", Color::Neon, "7FFF00FF"},     {"purple", Color::Purple, "7F00FFFF"},   {"aqua", Color::Aqua, "007FFFFF"},
	    {"clear", Color::Clear, "00000000"},   {"blank", Color::Blank, "FFFFFF00"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.constant.hex(), c.hex);
		// The fallback Color(1, 2, 3, 4) equals none of the constants, so a name missing from the
		// table fails here.
		EXPECT_EQ(vessa::symbolicColors().tryGet(c.name, Color(1, 2, 3, 4)), c.constant);
	}
	// 17 plain names plus a light and a dark form of 13 hues: 17 + 26 = 43. Adding a name to the
	// table means changing this count and the one in the refill test.
	EXPECT_EQ(vessa::symbolicColors().size(), 43u);
}

TEST_F(ColorTableTest, LightAndDarkNamesHalveTowardWhiteAndBlack)
{
	// White and black are left out because they have no light or dark forms, as the end of this
	// test confirms.
	const char* const hues[] = {"grey",   "red",  "green", "blue", "yellow", "magenta", "cyan",
	                            "orange", "pink", "teal",  "neon", "purple", "aqua"};
	const dmap<dstr, Color>& table = vessa::symbolicColors();
	for (const char* hue : hues)
	{
		SCOPED_TRACE(hue);
		Color base = table.tryGet(hue, Color::Clear);
		// Asserting the keys first separates a missing name from a wrong value, which the fallback
		// would otherwise blur.
		ASSERT_TRUE(table.hasKey(dstr("light_") + hue));
		ASSERT_TRUE(table.hasKey(dstr("dark_") + hue));
		Color light = table.tryGet(dstr("light_") + hue, Color::Clear);
		Color dark = table.tryGet(dstr("dark_") + hue, Color::Clear);
		// Integer halves round down: grey's 127 gives (127 + 255) / 2 = 191, or BF, and 127 / 2 =
		// 63, or 3F. Alpha stays 255 in both forms and is not halved.
		EXPECT_EQ(light, Color((base.r + 255) / 2, (base.g + 255) / 2, (base.b + 255) / 2, 255));
		EXPECT_EQ(dark, Color(base.r / 2, base.g / 2, base.b / 2, 255));
	}
	EXPECT_FALSE(table.hasKey("light_white"));
	EXPECT_FALSE(table.hasKey("dark_black"));
}

TEST_F(ColorTableTest, ConstantsMatchTheirTableEntries)
{
	const std::pair<const char*, Color> named[] = {
	    {"light_grey", Color::LightGrey},     {"light_red", Color::LightRed},       {"light_green", Color::LightGreen},
	    {"light_blue", Color::LightBlue},     {"light_yellow", Color::LightYellow}, {"light_magenta", Color::LightMagenta},
	    {"light_cyan", Color::LightCyan},     {"light_orange", Color::LightOrange}, {"light_pink", Color::LightPink},
	    {"light_teal", Color::LightTeal},     {"light_neon", Color::LightNeon},     {"light_purple", Color::LightPurple},
	    {"light_aqua", Color::LightAqua},     {"dark_grey", Color::DarkGrey},       {"dark_red", Color::DarkRed},
	    {"dark_green", Color::DarkGreen},     {"dark_blue", Color::DarkBlue},       {"dark_yellow", Color::DarkYellow},
	    {"dark_magenta", Color::DarkMagenta}, {"dark_cyan", Color::DarkCyan},       {"dark_orange", Color::DarkOrange},
	    {"dark_pink", Color::DarkPink},       {"dark_teal", Color::DarkTeal},       {"dark_neon", Color::DarkNeon},
	    {"dark_purple", Color::DarkPurple},   {"dark_aqua", Color::DarkAqua},
	};
	for (const auto& [name, constant] : named)
	{
		SCOPED_TRACE(name);
		// Compares two separate sources of the same colours, the compile-time constants and the
		// run-time table, so a change to one alone is noticed.
		EXPECT_EQ(vessa::symbolicColors().tryGet(name, Color(1, 2, 3, 4)), constant);
	}
	EXPECT_EQ(Color::LightGrey.hex(), "BFBFBFFF");
	EXPECT_EQ(Color::DarkOrange.hex(), "7F3F00FF");
}

TEST_F(ColorTextTest, NamesAndHexadecimalTextGiveColoursAndAnythingElseThrows)
{
	struct Case
	{
		const char* text;
		const char* hex; // null: throws the format message
	};
	// Six digits get alpha FF and eight are taken as they stand. Names and the 0x prefix are
	// case-sensitive, digits are not. Some bad rows have a valid length on purpose: "-1FF00" has
	// six characters, and "0x0x123456" still has eight after one prefix is removed, so checking
	// the length alone would accept them.
	const Case cases[] = {
	    {"light_blue", "7F7FFFFF"},
	    {"clear", "00000000"},
	    {"00FF00", "00FF00FF"},
	    {"00FF0080", "00FF0080"},
	    {"0x00ff0080", "00FF0080"},
	    {"0xAbCdEf", "ABCDEFFF"},
	    {"abcdef01", "ABCDEF01"},
	    {"Light_Blue", nullptr},
	    {"LIGHT_BLUE", nullptr},
	    {"0X00FF00", nullptr},
	    {"#00FF00", nullptr},
	    {"FFF", nullptr},
	    {"1234567", nullptr},
	    {"123456789", nullptr},
	    {"", nullptr},
	    {"0x", nullptr},
	    {"0x0x123456", nullptr},
	    {"00FF0G", nullptr},
	    {" 00FF00", nullptr},
	    {"00FF00 ", nullptr},
	    {"-1FF00", nullptr},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		if (c.hex != nullptr)
		{
			// The dstr and the C string constructors are separate entry points and must agree.
			EXPECT_EQ(Color(dstr(c.text)).hex(), c.hex);
			EXPECT_EQ(Color(c.text).hex(), c.hex);
		}
		else
		{
			EXPECT_EQ(thrownText([&] { Color color{dstr(c.text)}; }), formatMessage);
		}
	}
}

TEST_F(ColorTextTest, SetReadsOnlyHexadecimalAndKeepsTheColourOnFailure)
{
	Color color(1, 2, 3, 4);
	// The constructor accepts this name, but set does not look names up.
	EXPECT_EQ(thrownText([&] { color.set("light_blue"); }), formatMessage);
	EXPECT_EQ(thrownText([&] { color.set(dstr("00FF0")); }), formatMessage);
	// Both failed calls left all four channels alone, so the text has to be checked in full before
	// anything is stored.
	EXPECT_EQ(color.hex(), "01020304");
	color.set("0x10203040");
	EXPECT_EQ(color.hex(), "10203040");
	color.set(dstr("A0B0C0"));
	// Alpha was 40 from the previous call; six digits reset it to FF instead of keeping it.
	EXPECT_EQ(color.hex(), "A0B0C0FF");
	// A zero byte inside the text is no digit.
	EXPECT_EQ(thrownText([&] { color.set(dstr(std::string("A0B0\0C0", 7))); }), formatMessage);
}

TEST_F(ColorTextTest, BeforeTheTableIsFilledEveryNameThrows)
{
	// Recreates the state before start-up filling; the fixture's TearDown puts the names back for
	// later tests.
	vessa::symbolicColors().clear();
	EXPECT_EQ(thrownText([] { Color color{dstr("white")}; }), formatMessage);
	dstr text = "unchanged";
	EXPECT_FALSE(vessa::findSymbolicColor("white", text));
	EXPECT_EQ(text, "unchanged");
	// Hexadecimal text does not need the table, so it still parses while the table is empty.
	EXPECT_EQ(Color(dstr("FFFFFF")), Color::White);
}

TEST_F(ColorTextTest, FindSymbolicColorGivesEightDigitsForNamesOnly)
{
	dstr text = "unchanged";
	EXPECT_TRUE(vessa::findSymbolicColor("light_blue", text));
	EXPECT_EQ(text, "7F7FFFFF");
	EXPECT_TRUE(vessa::findSymbolicColor("blank", text));
	// Alpha is always written out, so a transparent colour keeps its 00 and is not mistaken for an
	// opaque six-digit one.
	EXPECT_EQ(text, "FFFFFF00");
	// Resetting once lets the final comparison cover all three misses: none may touch the output
	// argument.
	text = "unchanged";
	EXPECT_FALSE(vessa::findSymbolicColor("FF0000", text));
	EXPECT_FALSE(vessa::findSymbolicColor("Red", text));
	EXPECT_FALSE(vessa::findSymbolicColor("", text));
	EXPECT_EQ(text, "unchanged");
}

TEST(ColorTest, FillingTheTableTwiceKeepsItsValues)
{
	vessa::_fillSymbolicColors();
	// Damages one entry to show that filling overwrites existing keys. This test has no fixture,
	// so the second fill is also what repairs the table for later tests.
	vessa::symbolicColors()["red"] = Color::Clear;
	vessa::_fillSymbolicColors();
	EXPECT_EQ(vessa::symbolicColors().size(), 43u);
	// The fallback is the damaged value itself, so both a missing and an unrepaired entry fail.
	EXPECT_EQ(vessa::symbolicColors().tryGet("red", Color::Clear), Color::Red);
}

TEST(ColorTest, AddingAndSubtractingSaturatePerChannel)
{
	struct Case
	{
		Color left;
		char op;
		Color right;
		const char* hex;
	};
	// Alpha is added and subtracted like the other channels. In the second row 200 + 100 = 300
	// stops at FF, 55 + 200 reaches 255 exactly, and 1 + 2 gives alpha 03. Subtraction stops at 0,
	// so grey minus white is fully transparent, not opaque black.
	const Case cases[] = {
	    {Color::Grey, '+', Color::Grey, "FEFEFEFF"},
	    {Color(200, 0, 55, 1), '+', Color(100, 0, 200, 2), "FF00FF03"},
	    {Color::White, '+', Color::White, "FFFFFFFF"},
	    {Color::Clear, '+', Color::Clear, "00000000"},
	    {Color::Grey, '-', Color::White, "00000000"},
	    {Color::LightBlue, '-', Color::White, "00000000"},
	    {Color(10, 20, 30, 40), '-', Color(20, 10, 30, 50), "000A0000"},
	    {Color::White, '-', Color::Clear, "FFFFFFFF"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.left.hex()) + c.op + std::string(c.right.hex()));
		Color result = (c.op == '+' ? c.left + c.right : c.left - c.right);
		EXPECT_EQ(result.hex(), c.hex);
		// The compound operator works on a copy, so its stored value and its returned value can
		// each be compared with the plain operator's result.
		Color changed = c.left;
		Color returned = (c.op == '+' ? (changed += c.right) : (changed -= c.right));
		EXPECT_EQ(changed, result);
		EXPECT_EQ(returned, result);
	}
}

TEST(ColorTest, ColourProductIsTheFloorOfTheNormalisedProductForEveryPair)
{
	for (int left = 0; left < 256; ++left)
	{
		for (int right = 0; right < 256; ++right)
		{
			// One product tests four things: red takes the pair under test, green multiplies by 0,
			// blue multiplies 255 by right, and alpha multiplies left by 255. The last two must
			// return the other factor unchanged.
			Color product = Color(left, 0, 255, left) * Color(right, right, right, 255);
			// Integer division gives the exact floor, for example 127 * 127 / 255 = 63. ASSERT
			// stops at the first wrong pair rather than reporting up to 65536 of them.
			ASSERT_EQ(product.r, left * right / 255) << left << " * " << right;
			ASSERT_EQ(product.g, 0);
			ASSERT_EQ(product.b, right);
			ASSERT_EQ(product.a, left);
		}
	}
}

TEST(ColorTest, ColourProductKeepsWhiteAndBlackNeutral)
{
	const Color colours[] = {Color::Grey, Color(1, 2, 3, 4), Color::LightPink, Color::Blank};
	for (Color colour : colours)
	{
		SCOPED_TRACE(colour.hex());
		EXPECT_EQ(colour * Color::White, colour);
		// Black is opaque, so multiplying by it clears the colour channels but leaves alpha as it
		// was.
		EXPECT_EQ(colour * Color::Black, Color(0, 0, 0, colour.a));
		Color changed = colour;
		EXPECT_EQ(changed *= Color::Black, Color(0, 0, 0, colour.a));
		EXPECT_EQ(changed, Color(0, 0, 0, colour.a));
	}
}

TEST(ColorTest, FloatFactorsTruncateAndClampIncludingNaNAndInfinity)
{
	struct Case
	{
		Color colour;
		char op;
		float value;
		const char* hex;
	};
	// The factor applies to alpha too: grey times 0.5 gives 63.5 and 127.5, cut to 3F and 7F.
	// Results outside 0 to 255 are clamped, and NaN gives 0. Clear times infinity is 0 times
	// infinity, which is NaN, so it stays 0. Dividing by zero saturates non-zero channels, while
	// blank's zero alpha remains 0.
	const Case cases[] = {
	    {Color::Grey, '*', 2.0f, "FEFEFEFF"},      {Color::Grey, '*', -1.0f, "00000000"},
	    {Color::Grey, '*', 0.5f, "3F3F3F7F"},      {Color::Grey, '*', 1.0f, "7F7F7FFF"},
	    {Color::Grey, '*', 0.0f, "00000000"},      {Color::Grey, '*', 1e30f, "FFFFFFFF"},
	    {Color::Grey, '*', -1e30f, "00000000"},    {Color::Grey, '*', infinity, "FFFFFFFF"},
	    {Color::Grey, '*', -infinity, "00000000"}, {Color::Grey, '*', notANumber, "00000000"},
	    {Color::Clear, '*', infinity, "00000000"}, {Color(3, 3, 3, 3), '*', 0.34f, "01010101"},
	    {Color::Grey, '/', 2.0f, "3F3F3F7F"},      {Color::Grey, '/', 0.5f, "FEFEFEFF"},
	    {Color::Grey, '/', -1.0f, "00000000"},     {Color::Grey, '/', 0.0f, "FFFFFFFF"},
	    {Color::Blank, '/', 0.0f, "FFFFFF00"},     {Color::Grey, '/', notANumber, "00000000"},
	    {Color::Grey, '/', infinity, "00000000"},  {Color(200, 100, 50, 255), '/', 3.0f, "42211055"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.colour.hex()) + c.op + std::to_string(c.value));
		Color result = (c.op == '*' ? c.colour * c.value : c.colour / c.value);
		EXPECT_EQ(result.hex(), c.hex);
		Color changed = c.colour;
		Color returned = (c.op == '*' ? (changed *= c.value) : (changed /= c.value));
		EXPECT_EQ(changed, result);
		EXPECT_EQ(returned, result);
	}
}

TEST(ColorTest, ColourDivisionUndoesTheProductAndSaturatesOnZero)
{
	struct Case
	{
		Color left;
		Color right;
		const char* hex;
	};
	// Each channel is left * 255 / right, truncated and capped: 100 over 200 gives 127.5, so 7F,
	// and 200 over 100 gives 510, so FF. With a zero divisor, a non-zero channel becomes FF and 0
	// over 0 stays 0. Grey's 127 turns 64 into 128.5, so 80.
	const Case cases[] = {
	    {Color::White, Color::White, "FFFFFFFF"},
	    {Color(1, 2, 3, 4), Color::White, "01020304"},
	    {Color(100, 50, 0, 255), Color(200, 100, 0, 255), "7F7F00FF"},
	    {Color(10, 0, 200, 0), Color(0, 0, 100, 1), "FF00FF00"},
	    {Color(64, 32, 0, 255), Color::Grey, "804000FF"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.left.hex()) + "/" + std::string(c.right.hex()));
		EXPECT_EQ((c.left / c.right).hex(), c.hex);
		Color changed = c.left;
		EXPECT_EQ((changed /= c.right).hex(), c.hex);
	}
}

TEST(ColorTest, LerpClampsTheParameterAndTruncatesTheChannels)
{
	struct Case
	{
		Color from;
		Color to;
		float t;
		const char* hex;
	};
	// Alpha is interpolated as well. In the quarter-step row 10 to 20 gives 12.5, cut to 0C, 20 to
	// 10 gives 17.5, cut to 11, and alpha 40 to 0 gives 30, or 1E. Values of t outside 0 to 1
	// return an end colour exactly.
	const Case cases[] = {
	    {Color::Black, Color::White, 0.5f, "7F7F7FFF"},
	    {Color::Black, Color::White, 1.5f, "FFFFFFFF"},
	    {Color::Black, Color::White, 1.0f, "FFFFFFFF"},
	    {Color::Black, Color::White, 0.0f, "000000FF"},
	    {Color::Black, Color::White, -3.0f, "000000FF"},
	    {Color::White, Color::Black, 0.5f, "7F7F7FFF"},
	    {Color(10, 20, 30, 40), Color(20, 10, 30, 0), 0.25f, "0C111E1E"},
	    {Color::Black, Color::White, infinity, "FFFFFFFF"},
	    {Color::Black, Color::White, -infinity, "000000FF"},
	    // NaN fails both bounds; every channel becomes NaN and converts to 0.
	    {Color::Black, Color::White, notANumber, "00000000"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.from.hex()) + " to " + std::string(c.to.hex()) + " at " + std::to_string(c.t));
		EXPECT_EQ(c.from.lerp(c.to, c.t).hex(), c.hex);
	}
}

TEST(ColorTest, FloatViewsScaleByTheInverseOf255)
{
	const Color colour(0, 127, 255, 51);
	// The two ends are compared exactly, since callers can then test for 0 and 1; the values
	// between are not exact in binary and get a tolerance.
	EXPECT_EQ(colour.r_f(), 0.0f);
	EXPECT_EQ(colour.b_f(), 1.0f);
	EXPECT_NEAR(colour.g_f(), 127.0f / 255.0f, 1e-6f);
	EXPECT_NEAR(colour.a_f(), 0.2f, 1e-6f);
	for (int value = 1; value < 256; ++value)
	{
		// Strict growth between neighbours means no two channel values share the same float.
		ASSERT_LT(Color(value - 1, 0, 0).r_f(), Color(value, 0, 0).r_f()) << value;
	}
}

TEST(ColorTest, StringToRectangleNeedsExactlyFourParts)
{
	struct Case
	{
		const char* text;
		mrect expected;
		const char* error; // null: no exception
	};
	// Only the number of comma-separated parts decides failure. A part that is empty or not a
	// number reads as 0, and spaces around a part are ignored. Semicolons do not separate, so
	// "1;2;3;4" counts as one part.
	const Case cases[] = {
	    {"0, 0, 100, 50", mrect(0, 0, 100, 50), nullptr},
	    {"1,2,x,4", mrect(1, 2, 0, 4), nullptr},
	    {" 1.5 , -2 ,3,4 ", mrect(1.5f, -2, 3, 4), nullptr},
	    {"1,,3,4", mrect(1, 0, 3, 4), nullptr},
	    {"1,2,3", mrect(), "Cannot convert string '1,2,3' to mivra::Rectangle."},
	    {"1,2,3,4,5", mrect(), "Cannot convert string '1,2,3,4,5' to mivra::Rectangle."},
	    {"", mrect(), "Cannot convert string '' to mivra::Rectangle."},
	    {"1;2;3;4", mrect(), "Cannot convert string '1;2;3;4' to mivra::Rectangle."},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		if (c.error == nullptr)
		{
			EXPECT_EQ(vessa::stringToRectangle(c.text), c.expected);
		}
		else
		{
			EXPECT_EQ(thrownText([&] { vessa::stringToRectangle(c.text); }), c.error);
		}
	}
}
