/*
 * Checks how formatted text is taken apart and how its tags then steer layout. A table drives
 * _parseFormatTags and compares the plain text, the tag list and the logged warnings; the next
 * test covers the tags that _analyzeText puts in front for the caller. The last one runs the chain
 * in the order it needs: analyze the text, initialize the tags, then process them position by
 * position. The renderer carries the current font and scale from one position to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FixedFont.h"
#include "support/LettraFixture.h"

using lettra::FormatTag;
using Type = lettra::FormatTag::Type;

namespace
{
	struct ExpectedTag
	{
		Type type;
		std::string data;
		// Filled only for icons in this table, where data names the font and value is the text
		// between the tags.
		std::string value;
		// A byte offset into the plain text, not the formatted one, while count is the byte length
		// of the tag as written. In "a[i:icons]star[/i]b" the icon has start 1 and count 9; its
		// closing tag has start 3 because the U+00A0 that replaces the icon takes two bytes.
		int start;
		int count;
	};

	struct ParseCase
	{
		const char* name;
		std::string text;
		std::string plain;
		std::vector<ExpectedTag> tags;
		// Empty when no warning is expected.
		std::string warning;
	};

	class FormatTagTest : public support::LettraTest
	{
	protected:
		std::unique_ptr<support::LayoutRenderer> renderer = std::make_unique<support::LayoutRenderer>();
	};
} // namespace

TEST_F(FormatTagTest, ParsingSplitsPlainTextAndTags)
{
	// In the ignore span the inner tag and brackets stay literal, so [/-] closes at 14: ten bytes
	// of [c:FF0000], then one for a, two for [] and one for b.
	const std::vector<ParseCase> cases = {
	    {"escape then plain brackets", "[]x]", "[x]", {}, ""},
	    {"colour span", "[c:FF0000]word[/c]", "word", {{Type::Color, "FF0000", "", 0, 10}, {Type::Close, "", "", 4, 4}}, ""},
	    {"any separator", "[b=000000]a[c=FFFF00]b", "ab", {{Type::Border, "000000", "", 0, 10}, {Type::Color, "FFFF00", "", 1, 10}}, ""},
	    {"no parameter", "[u]a[/u]", "a", {{Type::Underline, "", "", 0, 3}, {Type::Close, "", "", 1, 4}}, ""},
	    {"third character ignored", "[sx]a", "a", {{Type::Shadow, "", "", 0, 4}}, ""},
	    {"third character skipped", "[cFF0000]a", "a", {{Type::Color, "F0000", "", 0, 9}}, ""},
	    {"ignore span",
	     "[-][c:FF0000]a[]b[/-]c",
	     "[c:FF0000]a[]bc",
	     {{Type::IgnoreFormatting, "", "", 0, 3}, {Type::Close, "", "", 14, 4}},
	     ""},
	    {"icon", "[i:icons]star[/i]", "\xC2\xA0", {{Type::Icon, "icons", "star", 0, 9}, {Type::CloseConsume, "", "", 2, 4}}, ""},
	    {"icon inside text",
	     "a[i:icons]star[/i]b",
	     "a\xC2\xA0"
	     "b",
	     {{Type::Icon, "icons", "star", 1, 9}, {Type::CloseConsume, "", "", 3, 4}},
	     ""},
	    {"unmatched close", "a[/c]b", "a[/c]b", {}, "Closing tag that was not opened ('[/c]' in 'a[/c]b')!"},
	    {"close of another letter",
	     "[c:FF0000]a[/f]",
	     "a[/f]",
	     {{Type::Color, "FF0000", "", 0, 10}},
	     "Closing tag that was not opened ('[/f]' in '[c:FF0000]a[/f]')!"},
	    {"letters are case-sensitive", "[F:big]a", "[F:big]a", {}, ""},
	    {"no closing bracket", "a[c:FF0000", "a[c:FF0000", {}, ""},
	    {"multi-byte text",
	     "\xC3\xBC[x:2]\xC3\xA9[/x]",
	     "\xC3\xBC\xC3\xA9",
	     {{Type::Scale, "2", "", 2, 5}, {Type::Close, "", "", 4, 4}},
	     ""},
	    {"nested",
	     "[f:a][c:red]x[/c]y[/f]",
	     "xy",
	     {{Type::Font, "a", "", 0, 5}, {Type::Color, "red", "", 0, 7}, {Type::Close, "", "", 1, 4}, {Type::Close, "", "", 2, 4}},
	     ""},
	    {"unclosed tag stays open", "[t]ab", "ab", {{Type::StrikeThrough, "", "", 0, 3}}, ""},
	};
	for (const ParseCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// All cases share one log, so it is emptied here to make the warning count below belong to
		// this case alone.
		this->log.clear();
		darray<FormatTag> tags;
		dstr plain = this->renderer->_parseFormatTags(c.text, tags);
		EXPECT_EQ(std::string(plain), c.plain);
		// Asserted rather than expected, because the loop below indexes both lists by the same i.
		ASSERT_EQ(tags.size(), c.tags.size());
		for (size_t i = 0; i < c.tags.size(); ++i)
		{
			EXPECT_EQ(tags[i].type, c.tags[i].type) << i;
			EXPECT_EQ(std::string(tags[i].data), c.tags[i].data) << i;
			EXPECT_EQ(std::string(tags[i].value), c.tags[i].value) << i;
			EXPECT_EQ(tags[i].start, c.tags[i].start) << i;
			EXPECT_EQ(tags[i].count, c.tags[i].count) << i;
		}
		std::vector<std::string> warnings = this->linesWith("Closing tag");
		if (c.warning.empty())
		{
			EXPECT_TRUE(warnings.empty());
		}
		else
		{
			ASSERT_EQ(warnings.size(), 1u);
			EXPECT_NE(warnings[0].find("WARNING: " + c.warning), std::string::npos) << warnings[0];
		}
	}
}

TEST_F(FormatTagTest, AnalyzingPutsTheCallersFontAndColourFirst)
{
	dstr text = "[c:FF0000]word[/c]";
	darray<FormatTag> tags;
	this->renderer->_analyzeText("big:2", vessa::Color(255, 128, 0, 64), text, tags);
	EXPECT_EQ(text, "word");
	ASSERT_EQ(tags.size(), 4u);
	EXPECT_EQ(tags[0].type, Type::Font);
	EXPECT_EQ(tags[0].data, "big:2");
	EXPECT_EQ(tags[1].type, Type::Color);
	// The channels 255, 128, 0 and 64 become two hex digits each, in the order given.
	EXPECT_EQ(tags[1].data, "FF800040");
	// The two added tags have count 0, as no characters of the text were spent on them.
	for (int i = 0; i < 2; ++i)
	{
		EXPECT_EQ(tags[i].start, 0);
		EXPECT_EQ(tags[i].count, 0);
	}
	EXPECT_EQ(tags[2].type, Type::Color);
	EXPECT_EQ(tags[3].type, Type::Close);

	dstr raw = "[c:FF0000]word";
	// The list still holds four tags from the call above, so the size of 2 below shows that they
	// are replaced, not appended to.
	this->renderer->_analyzeTextUnformatted("big", vessa::Color(1, 2, 3, 255), raw, tags);
	EXPECT_EQ(raw, "[c:FF0000]word");
	ASSERT_EQ(tags.size(), 2u);
	EXPECT_EQ(tags[1].data, "010203FF");
}

TEST_F(FormatTagTest, LayoutTagsChangeAndRestoreFontAndScale)
{
	this->renderer->registerFont(new support::FixedFont("first"));
	this->renderer->registerFont(new support::FixedFont("second"));
	dstr text = "[x:2]a[f:second]b[/f]c[/x]d[f:none]e[/f]";
	darray<FormatTag> tags;
	this->renderer->_analyzeText("first", vessa::Color(255, 255, 255, 255), text, tags);
	this->renderer->_initializeFormatTags(tags);
	// The plain text is "abcde", so position 5 is its end, where the last [/f] sits. The missing
	// font at 4 leaves "first" in place, and its closing tag returns to "first" as well.
	const std::vector<std::tuple<int, float, std::string>> steps = {{0, 2.0f, "first"}, {1, 2.0f, "second"}, {2, 2.0f, "first"},
	                                                                {3, 1.0f, "first"}, {4, 1.0f, "first"},  {5, 1.0f, "first"}};
	// Positions must go up one by one, since each step builds on the font and scale left by the
	// one before.
	for (const auto& [position, scale, font] : steps)
	{
		SCOPED_TRACE(position);
		this->renderer->_processFormatTagsLayout(position);
		EXPECT_EQ(this->renderer->_textScale, scale);
		EXPECT_EQ(std::string(this->renderer->_fontName), font);
	}
	EXPECT_EQ(this->linesWith("Font 'none' does not exist!").size(), 1u);
}
