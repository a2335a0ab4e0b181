/*
 * Checks how tagged text becomes words and then positioned lines inside a rectangle, covering
 * splitting, kerning, wrapping, alignment, justification and input that stops the layout. The
 * fixture gives each test a fresh renderer and a font with round advances, so expected coordinates
 * are plain sums. Its helpers first run _analyzeText, which strips the tags from the text and
 * fills the tag list, and then pass both to _createWords or _createLines. Settings and kerning
 * changed between two calls affect the layouts that follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FixedFont.h"
#include "support/LettraFixture.h"

using lettra::Horizontal;
using lettra::RenderLine;
using lettra::RenderWord;
using lettra::Vertical;

namespace
{
	// Letters: advance 10, width 10. Space: advance 5, no ink. Height 10, line height 12, descender 2.
	class RenderLineTest : public support::LettraTest
	{
	protected:
		std::unique_ptr<support::LayoutRenderer> renderer = std::make_unique<support::LayoutRenderer>();
		// Kept after registration so that tests can add kerning pairs to the font the renderer is
		// already using. The fixture itself never deletes it.
		support::FixedFont* font = nullptr;

		void SetUp() override
		{
			support::LettraTest::SetUp();
			this->font = new support::FixedFont("fixed");
			this->font->addAll(U"abcdefghijklmnopqrstuvwxyz", 10.0f, 10.0f);
			this->font->add(U' ', 5.0f, 0.0f);
			// Wider than the rectangles used here, for the tests where a glyph cannot fit.
			this->font->add(U'W', 200.0f, 200.0f);
			// Replaces the plain j from the alphabet above, so it has to come after it. Its ink
			// starts 2 units left of the origin.
			this->font->add(U'j', 8.0f, 8.0f, -2.0f);
			this->font->addAll(U"\u3042\u3002", 10.0f, 10.0f);
			this->font->addAll(U"ร้านอาหารของเ", 10.0f, 10.0f);
			this->renderer->registerFont(this->font);
		}
		void TearDown() override
		{
			// The renderer goes first, while whatever the base fixture set up is still in place.
			this->renderer.reset();
			support::LettraTest::TearDown();
		}

		darray<RenderLine> lay(const dstr& formatted, const mrect& rect, const Horizontal& horizontal,
		                       const Vertical& vertical = Vertical::Top, const mvec2& offset = mvec2())
		{
			// _analyzeText rewrites the text in place, so it works on a copy and the caller's
			// string stays as it was.
			dstr text = formatted;
			darray<lettra::FormatTag> tags;
			this->renderer->_analyzeText("fixed", vessa::Color(255, 255, 255, 255), text, tags);
			return this->renderer->_createLines(rect, text, tags, offset, horizontal, vertical);
		}

		// Stops one stage before lay(): words are split and measured but not yet arranged into
		// lines. The width still matters, because a word that overflows it is cut.
		darray<RenderWord> words(const dstr& formatted, float width)
		{
			dstr text = formatted;
			darray<lettra::FormatTag> tags;
			this->renderer->_analyzeText("fixed", vessa::Color(255, 255, 255, 255), text, tags);
			return this->renderer->_createWords(mrect(0.0f, 0.0f, width, 100.0f), text, tags);
		}

		static std::vector<std::string> texts(const darray<RenderLine>& lines)
		{
			std::vector<std::string> result;
			for (const RenderLine& line : lines)
			{
				result.push_back(std::string(line.text));
			}
			return result;
		}

		static std::vector<std::string> texts(const darray<RenderWord>& words)
		{
			std::vector<std::string> result;
			for (const RenderWord& word : words)
			{
				result.push_back(std::string(word.text));
			}
			return result;
		}

		// x of every non-whitespace word of a line.
		static std::vector<float> wordXs(const RenderLine& line)
		{
			std::vector<float> result;
			for (const RenderWord& word : line.words)
			{
				// Icons pass this check too, since they hold no spaces.
				if (word.spaces == 0)
				{
					result.push_back(word.rect.x);
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(RenderLineTest, WordsAlternateAndCarryTheirCharacterPositions)
{
	darray<RenderWord> result = this->words("ab  c", 100.0f);
	ASSERT_EQ(texts(result), (std::vector<std::string>{"ab", "  ", "c"}));
	// charXs holds left edges and charRights right edges, both measured from the start of the
	// word.
	EXPECT_EQ(result[0].charXs, (darray<float>{0.0f, 10.0f}));
	EXPECT_EQ(result[0].charAdvances, (darray<float>{10.0f, 10.0f}));
	EXPECT_EQ(result[0].charRights, (darray<float>{10.0f, 20.0f}));
	EXPECT_EQ(result[0].advanceX, 20.0f);
	EXPECT_EQ(result[1].spaces, 2);
	EXPECT_EQ(result[1].advanceX, 10.0f);
	// Counted from the start of the text: two letters and two spaces come before c.
	EXPECT_EQ(result[2].start, 4);
}

TEST_F(RenderLineTest, InkLeftOfTheOriginBecomesTheWordsBearing)
{
	darray<RenderWord> result = this->words("ja", 100.0f);
	ASSERT_EQ(result.size(), 1u);
	EXPECT_EQ(result[0].bearingX, -2.0f);
	// The j starts at -2 and advances by 8, which puts the a at 8. The advance is 8 + 10 = 18,
	// without the bearing.
	EXPECT_EQ(result[0].charXs, (darray<float>{-2.0f, 8.0f}));
	EXPECT_EQ(result[0].advanceX, 18.0f);
	EXPECT_EQ(result[0].rect.w, 18.0f);
}

TEST_F(RenderLineTest, KerningPairsACharacterWithThePreviousOne)
{
	// The key is the previous character followed by the current one. The -2 is taken from the
	// advance of v, so a keeps its 10 and v gets 8.
	this->font->kerning[{U'a', U'v'}] = -2.0f;
	darray<RenderWord> result = this->words("av", 100.0f);
	ASSERT_EQ(result.size(), 1u);
	EXPECT_EQ(result[0].charAdvances, (darray<float>{10.0f, 8.0f}));
	EXPECT_EQ(result[0].advanceX, 18.0f);
}

TEST_F(RenderLineTest, ACharacterCutToTheNextWordKeepsItsKerningPair)
{
	this->font->kerning[{U'a', U'b'}] = -1.0f;
	// Four letters fill 40 of the 45 units, and b would end at 49 even with kerning, so it opens a
	// new word. The pair with the last a still applies across the cut: 10 - 1 = 9.
	darray<RenderWord> result = this->words("aaaab", 45.0f);
	ASSERT_EQ(texts(result), (std::vector<std::string>{"aaaa", "b"}));
	EXPECT_EQ(result[1].advanceX, 9.0f);
	EXPECT_EQ(result[1].rect.w, 9.0f);
}

TEST_F(RenderLineTest, ScaleTagsScaleTheGlyphsOfTheirSpan)
{
	darray<RenderWord> result = this->words("a[x:2]b[/x]c", 100.0f);
	ASSERT_EQ(result.size(), 1u);
	// Only b is doubled: it starts at 10 and advances by 20, so c starts at 30 and the word ends
	// at 40. The tags do not split the word.
	EXPECT_EQ(result[0].charXs, (darray<float>{0.0f, 10.0f, 30.0f}));
	EXPECT_EQ(result[0].advanceX, 40.0f);
}

TEST_F(RenderLineTest, IdeographsBreakBetweenEachOtherButNeverBeforeABreakCharacter)
{
	const dstr text = "\u3042\u3042\u3042\u3002\u3042";
	this->renderer->setUseIdeographWords(true);
	// With the setting on, each ideograph is a word of its own, but the full stop joins the one
	// before it. With it off, the run is split only after the full stop.
	EXPECT_EQ(texts(this->words(text, 100.0f)), (std::vector<std::string>{"\u3042", "\u3042", "\u3042\u3002", "\u3042"}));
	this->renderer->setUseIdeographWords(false);
	EXPECT_EQ(texts(this->words(text, 100.0f)), (std::vector<std::string>{"\u3042\u3042\u3042\u3002", "\u3042"}));
	// A break character opening a word does not end it.
	EXPECT_EQ(texts(this->words("\u3002\u3042", 100.0f)), (std::vector<std::string>{"\u3002\u3042"}));
}

TEST_F(RenderLineTest, IdeographWordsWrapOneCharacterAtATime)
{
	this->renderer->setUseIdeographWords(true);
	darray<RenderLine> lines = this->lay("\u3042\u3042\u3042\u3002\u3042", mrect(0.0f, 0.0f, 25.0f, 100.0f), Horizontal::LeftWrapped);
	// Two characters take 20 of the 25 units and a third would need 30. The full stop stays
	// attached to its character, so that pair fills the second line by itself.
	EXPECT_EQ(texts(lines), (std::vector<std::string>{"\u3042\u3042", "\u3042\u3002", "\u3042"}));
}

// Greedy filling of five characters at width 40 would give four and one; the expected result moves
// one down to give three and two. The other cases mark the limits: only a paragraph's last line is
// helped, a line is never emptied to do it, and words separated by spaces are not moved.
TEST_F(RenderLineTest, AParagraphOfIdeographsDoesNotEndOnALoneCharacter)
{
	const std::string a = "\u3042";
	auto repeat = [&](int n)
	{
		std::string result;
		for (int i = 0; i < n; ++i)
		{
			result += a;
		}
		return result;
	};
	struct Case
	{
		const char* name;
		std::string text;
		float width;
		bool ideographs;
		std::vector<std::string> lines;
	};
	const std::vector<Case> cases = {
	    {"the line before hands down its last character", repeat(5), 40.0f, true, {repeat(3), repeat(2)}},
	    {"only the paragraph's last line", repeat(7), 30.0f, true, {repeat(3), repeat(2), repeat(2)}},
	    {"each paragraph on its own", repeat(5) + "\n" + repeat(2), 40.0f, true, {repeat(3), repeat(2), repeat(2)}},
	    {"a line before of one word keeps it", repeat(3) + "\u3002" + a, 25.0f, true, {repeat(2), a + "\u3002", a}},
	    {"a text of one line is left alone", repeat(3), 40.0f, true, {repeat(3)}},
	    {"words with spaces are left alone", "aaaa aaaa a", 95.0f, false, {"aaaa aaaa", "a"}},
	};
	for (const Case& c : cases)
	{
		// Set for every case, since the renderer is shared and would otherwise keep the mode of
		// the case before.
		this->renderer->setUseIdeographWords(c.ideographs);
		darray<RenderLine> lines = this->lay(c.text, mrect(0.0f, 0.0f, c.width, 100.0f), Horizontal::LeftWrapped);
		EXPECT_EQ(texts(lines), c.lines) << c.name;
	}
}

TEST_F(RenderLineTest, ThaiWrapsBetweenItsWordsThoughItHasNoSpaces)
{
	// Words of 4, 5, 3 and 3 characters (the tone mark counts as one here).
	darray<RenderLine> lines = this->lay("ร้านอาหารของเรา", mrect(0.0f, 0.0f, 95.0f, 100.0f), Horizontal::LeftWrapped);
	// The first two words need 40 + 50 = 90 of the 95 units, and the third would bring the line to
	// 120.
	EXPECT_EQ(texts(lines), (std::vector<std::string>{"ร้านอาหาร", "ของเรา"}));
	// Narrower than a word: the word is cut where it overflows, as any too-long word is.
	lines = this->lay("ร้านอาหารของเรา", mrect(0.0f, 0.0f, 35.0f, 100.0f), Horizontal::LeftWrapped);
	// Each line holds at most three characters of 10 units. A cut remainder such as the single
	// character on the second line is not joined with the next word, as that would exceed 35.
	EXPECT_EQ(texts(lines), (std::vector<std::string>{"ร้า", "น", "อาห", "าร", "ของ", "เรา"}));
}

TEST_F(RenderLineTest, WrappingTrimsOrKeepsTheSpacesAtTheBreak)
{
	const mrect rect(0.0f, 0.0f, 95.0f, 100.0f);
	darray<RenderLine> trimmed = this->lay("aaaa aaaa aaaa", rect, Horizontal::LeftWrapped);
	ASSERT_EQ(texts(trimmed), (std::vector<std::string>{"aaaa aaaa", "aaaa"}));
	// Two words and one space give 40 + 5 + 40 = 85. The box is 10 high, while the next line
	// starts 12 lower, at the line height.
	EXPECT_EQ(trimmed[0].rect, mrect(0.0f, 0.0f, 85.0f, 10.0f));
	EXPECT_EQ(trimmed[0].spaces, 1);
	// Nine characters are shown, but the count includes the trimmed space, so start plus count
	// leads to the start of the next line.
	EXPECT_EQ(trimmed[0].count, 10);
	EXPECT_EQ(trimmed[1].rect, mrect(0.0f, 12.0f, 40.0f, 10.0f));
	EXPECT_EQ(trimmed[1].start, 10);
	EXPECT_EQ(trimmed[1].words[0].rect.y, 12.0f);

	darray<RenderLine> untrimmed = this->lay("aaaa aaaa aaaa", rect, Horizontal::LeftWrappedUntrimmed);
	ASSERT_EQ(texts(untrimmed), (std::vector<std::string>{"aaaa aaaa ", "aaaa"}));
	// The space at the break is kept here and adds its 5 units to the 85.
	EXPECT_EQ(untrimmed[0].rect.w, 90.0f);

	// A wrapped line never starts with a space when trimmed.
	EXPECT_EQ(texts(this->lay("aaaa aaaa  aaaa", mrect(0.0f, 0.0f, 85.0f, 100.0f), Horizontal::LeftWrapped)),
	          (std::vector<std::string>{"aaaa aaaa", "aaaa"}));
}

TEST_F(RenderLineTest, LongWordsAreCutWhereTheyOverflow)
{
	const mrect rect(0.0f, 0.0f, 50.0f, 100.0f);
	// Five letters fill the width of 50 exactly, so reaching the edge is not yet an overflow.
	EXPECT_EQ(texts(this->lay("aaaaaaaaaaaa", rect, Horizontal::LeftWrapped)), (std::vector<std::string>{"aaaaa", "aaaaa", "aa"}));
	darray<RenderLine> single = this->lay("aaaaaaaaaaaa", rect, Horizontal::Left);
	ASSERT_EQ(single.size(), 1u);
	// Long words are cut even without wrapping. The pieces stay on one line, which may run past
	// the rectangle: 50 + 50 + 20 = 120.
	EXPECT_EQ(single[0].words.size(), 3u);
	EXPECT_EQ(single[0].rect.w, 120.0f);
	EXPECT_EQ(wordXs(single[0]), (std::vector<float>{0.0f, 50.0f, 100.0f}));
}

TEST_F(RenderLineTest, AlignmentsPlaceLinesInTheRectangle)
{
	struct Case
	{
		Horizontal horizontal;
		float x;
		float width;
	};
	// The text "aa " is 25 wide with its space and 20 without. Only the trimmed wrapping modes
	// drop the space, which also shifts the result: Center gives 10 + (100 - 25) / 2 = 47.5,
	// CenterWrapped 10 + (100 - 20) / 2 = 50.
	const std::vector<Case> cases = {
	    {Horizontal::Left, 10.0f, 25.0f},
	    {Horizontal::Center, 47.5f, 25.0f},
	    {Horizontal::Right, 85.0f, 25.0f},
	    {Horizontal::LeftWrapped, 10.0f, 20.0f},
	    {Horizontal::CenterWrapped, 50.0f, 20.0f},
	    {Horizontal::RightWrapped, 90.0f, 20.0f},
	    {Horizontal::LeftWrappedUntrimmed, 10.0f, 25.0f},
	    {Horizontal::CenterWrappedUntrimmed, 47.5f, 25.0f},
	    {Horizontal::RightWrappedUntrimmed, 85.0f, 25.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.horizontal.getName());
		darray<RenderLine> lines = this->lay("aa ", mrect(10.0f, 0.0f, 100.0f, 100.0f), c.horizontal);
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rect.x, c.x);
		EXPECT_EQ(lines[0].rect.w, c.width);
		EXPECT_EQ(lines[0].words[0].rect.x, c.x);
	}
}

TEST_F(RenderLineTest, JustifiedLinesSpreadToTheRightEdgeInWholeSteps)
{
	// 17 free units over two spaces: 8.5 each, so the words move by 3.5 -> 4 and 7.
	darray<RenderLine> lines = this->lay("aa aa aa aa", mrect(0.0f, 0.0f, 77.0f, 100.0f), Horizontal::Justified);
	ASSERT_EQ(texts(lines), (std::vector<std::string>{"aa aa aa", "aa"}));
	// Unjustified, the words would start at 0, 25 and 50; adding the rounded 4 and the full 7
	// gives 29 and 57.
	EXPECT_EQ(wordXs(lines[0]), (std::vector<float>{0.0f, 29.0f, 57.0f}));
	// A justified line keeps only its three words; the gaps between them live in the word
	// positions. The last line of the text is not spread.
	EXPECT_EQ(lines[0].words.size(), 3u);
	EXPECT_EQ(lines[0].rect.w, 77.0f);
	EXPECT_EQ(wordXs(lines[1]), (std::vector<float>{0.0f}));
}

TEST_F(RenderLineTest, JustifiedSpacesRunsSpreadLikeSingleSpaces)
{
	darray<RenderLine> lines = this->lay("aa  aa aa aa", mrect(0.0f, 0.0f, 85.0f, 100.0f), Horizontal::Justified);
	ASSERT_EQ(texts(lines), (std::vector<std::string>{"aa  aa aa", "aa"}));
	// 25 free units over three spaces: the double space takes two of them.
	EXPECT_EQ(wordXs(lines[0]), (std::vector<float>{0.0f, 37.0f, 65.0f}));
	EXPECT_EQ(lines[0].rect.w, 85.0f);
}

TEST_F(RenderLineTest, JustifiedSingleWordsAreCentredAndEndingLinesStayLeft)
{
	darray<RenderLine> lines = this->lay("aaaaaa aaaaaa", mrect(0.0f, 0.0f, 65.0f, 100.0f), Horizontal::Justified);
	ASSERT_EQ(lines.size(), 2u);
	// A single word has no space to stretch, so it is centred: (65 - 60) / 2 = 2.5. The second
	// line is also a single word, but it ends the text and stays left.
	EXPECT_EQ(lines[0].rect.x, 2.5f);
	EXPECT_EQ(lines[1].rect.x, 0.0f);

	darray<RenderLine> terminated = this->lay("aa aa\naa aa aa aa", mrect(0.0f, 0.0f, 77.0f, 100.0f), Horizontal::Justified);
	ASSERT_EQ(terminated.size(), 3u);
	// The line break ends this paragraph, so its words keep the normal space of 5 although the
	// width would allow more.
	EXPECT_EQ(wordXs(terminated[0]), (std::vector<float>{0.0f, 25.0f}));
	EXPECT_EQ(wordXs(terminated[1]), (std::vector<float>{0.0f, 29.0f, 57.0f}));

	// The scroll offset moves every line of justified text.
	darray<RenderLine> scrolled =
	    this->lay("aa aa aa aa", mrect(0.0f, 0.0f, 77.0f, 100.0f), Horizontal::Justified, Vertical::Top, mvec2(5.0f, 0.0f));
	EXPECT_EQ(wordXs(scrolled[0]), (std::vector<float>{-5.0f, 24.0f, 52.0f}));
	EXPECT_EQ(wordXs(scrolled[1]), (std::vector<float>{-5.0f}));
}

TEST_F(RenderLineTest, JustifiedIsLeftWrappedWhenTheDefaultSaysSo)
{
	const mrect rect(0.0f, 0.0f, 77.0f, 100.0f);
	darray<RenderLine> left = this->lay("aa aa aa aa", rect, Horizontal::LeftWrapped);
	// The setting changes what Justified means on this renderer, so the reference layout above can
	// be taken before it and compared as a whole.
	this->renderer->setJustifiedDefault(Horizontal::Left);
	darray<RenderLine> justified = this->lay("aa aa aa aa", rect, Horizontal::Justified);
	EXPECT_EQ(justified, left);
	ASSERT_EQ(justified.size(), 2u);
	EXPECT_EQ(wordXs(justified[0]), (std::vector<float>{0.0f, 25.0f, 50.0f}));
}

TEST_F(RenderLineTest, VerticalAlignmentMovesTheLinesBlock)
{
	struct Case
	{
		Vertical vertical;
		float firstY;
	};
	// Two lines of line height 12 in a rectangle 100 high at y 5; descender 2, internal offset 1.
	const std::vector<Case> cases = {{Vertical::Top, 5.0f}, {Vertical::Center, 5.0f + 37.0f}, {Vertical::Bottom, 5.0f + 75.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.vertical.getName());
		darray<RenderLine> lines = this->lay("aa\naa", mrect(0.0f, 5.0f, 100.0f, 100.0f), Horizontal::Left, c.vertical);
		ASSERT_EQ(lines.size(), 2u);
		EXPECT_EQ(lines[0].rect.y, c.firstY);
		EXPECT_EQ(lines[1].rect.y, c.firstY + 12.0f);
		EXPECT_EQ(lines[0].words[0].rect.y, c.firstY);
		// The first line ended at a line break and not at a wrap.
		EXPECT_TRUE(lines[0].terminated);
	}
}

TEST_F(RenderLineTest, EmptyLinesAndScrolledOutLinesAreDropped)
{
	EXPECT_TRUE(this->lay("", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::Left).empty());

	darray<RenderLine> lines = this->lay("aa\n\naa", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::Left);
	ASSERT_EQ(texts(lines), (std::vector<std::string>{"aa", "aa"}));
	// The empty line in the middle yields no RenderLine but still takes up its height, so the next
	// one is at 2 * 12 = 24.
	EXPECT_EQ(lines[1].rect.y, 24.0f);
	// Both line breaks count as characters: two letters and two breaks come before it.
	EXPECT_EQ(lines[1].start, 4);

	darray<RenderLine> scrolled =
	    this->lay("ab\ncd", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::Left, Vertical::Top, mvec2(0.0f, 12.0f));
	// An offset of 12 moves the first line to -12, fully above the rectangle, and it is dropped;
	// the second moves from 12 to 0.
	ASSERT_EQ(texts(scrolled), (std::vector<std::string>{"cd"}));
	EXPECT_EQ(scrolled[0].rect.y, 0.0f);
}

TEST_F(RenderLineTest, AGlyphWiderThanTheRectangleStopsTheLayoutWithAWarning)
{
	EXPECT_TRUE(this->lay("Wa", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::LeftWrapped).empty());
	std::vector<std::string> warnings = this->linesWith("String does not fit in rect: ");
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("WARNING: String does not fit in rect: Wa"), std::string::npos) << warnings[0];

	// The words before the glyph that cannot fit are kept.
	EXPECT_EQ(texts(this->lay("ab W", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::LeftWrapped)), (std::vector<std::string>{"ab"}));
}

TEST_F(RenderLineTest, ASpaceWiderThanTheRectangleStopsTheLayoutToo)
{
	// At scale 3 the space is 3 * 5 = 15 wide and exceeds 12, while each letter of 10 would fit.
	// Layout ends there, so the second a is missing too.
	darray<RenderLine> lines = this->lay("a[x:3] [/x]a", mrect(0.0f, 0.0f, 12.0f, 100.0f), Horizontal::LeftWrapped);
	EXPECT_EQ(texts(lines), (std::vector<std::string>{"a"}));
	EXPECT_EQ(this->linesWith("String does not fit in rect: ").size(), 1u);
}

TEST_F(RenderLineTest, IconsAreWordsOfTheirOwn)
{
	support::FixedIconFont* icons = new support::FixedIconFont("icons", 0.0f);
	icons->addIcon("star", 12.0f, 12.0f);
	this->renderer->registerFont(icons);
	darray<RenderLine> lines = this->lay("a[i:icons]star[/i]b", mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::Left);
	ASSERT_EQ(lines.size(), 1u);
	ASSERT_EQ(lines[0].words.size(), 3u);
	const RenderWord& icon = lines[0].words[1];
	EXPECT_TRUE(icon.icon);
	// An icon stands for none of the text in its word, so count is 0 and text is empty, yet it
	// advances the line: 10 + 12 = 22 for the b, and 32 in all.
	EXPECT_EQ(icon.count, 0);
	EXPECT_EQ(icon.text, "");
	EXPECT_EQ(icon.rect.x, 10.0f);
	EXPECT_EQ(icon.advanceX, 12.0f);
	EXPECT_EQ(lines[0].words[2].rect.x, 22.0f);
	EXPECT_EQ(lines[0].rect.w, 32.0f);
}

TEST_F(RenderLineTest, AZeroByteEndsTheText)
{
	// The explicit length is needed, as a string built from the bare literal would end at the zero
	// byte.
	const dstr text(std::string("ab\0cd", 5));
	ASSERT_EQ(text.size(), 5u);
	darray<lettra::FormatTag> tags;
	this->renderer->_analyzeTextUnformatted("fixed", vessa::Color(255, 255, 255, 255), text, tags);
	darray<RenderLine> lines =
	    this->renderer->_createLines(mrect(0.0f, 0.0f, 100.0f, 100.0f), text, tags, mvec2(), Horizontal::Left, Vertical::Top);
	EXPECT_EQ(texts(lines), (std::vector<std::string>{"ab"}));
	EXPECT_EQ(this->linesWith("has \\0 character before the actual end!").size(), 1u);

	// Formatted text keeps the zero byte through parsing, so it is reported too.
	EXPECT_EQ(texts(this->lay(dstr(std::string("[c:red]ab\0cd", 12)), mrect(0.0f, 0.0f, 100.0f, 100.0f), Horizontal::Left)),
	          (std::vector<std::string>{"ab"}));
	// The log is not cleared in between, so the second report adds to the first.
	EXPECT_EQ(this->linesWith("has \\0 character before the actual end!").size(), 2u);
}

TEST_F(RenderLineTest, ACallersFontThatDoesNotExistLaysOutNothing)
{
	// The tag list is built by hand with just the font tag, skipping _analyzeText, to reach
	// _createLines with a font that was never registered.
	EXPECT_TRUE(this->renderer
	                ->_createLines(mrect(0.0f, 0.0f, 100.0f, 100.0f), "ab",
	                               darray<lettra::FormatTag>{[]
	                                                         {
		                                                         lettra::FormatTag tag;
		                                                         tag.type = lettra::FormatTag::Type::Font;
		                                                         tag.data = "missing";
		                                                         return tag;
	                                                         }()},
	                               mvec2(), Horizontal::Left, Vertical::Top)
	                .empty());
	EXPECT_EQ(this->linesWith("Font 'missing' does not exist!").size(), 1u);
}

TEST_F(RenderLineTest, AZeroWidthSpaceIsWhitespaceOfThreeBytes)
{
	darray<RenderWord> result = this->words("ab\u200Bcd", 100.0f);
	ASSERT_EQ(texts(result), (std::vector<std::string>{"ab", "\u200B", "cd"}));
	// spaces counts bytes, and U+200B takes three in UTF-8.
	EXPECT_EQ(result[1].spaces, 3);
	// Not in the font: no advance, half the font's height as its box.
	EXPECT_EQ(result[1].advanceX, 0.0f);
	// The font is 10 high, so the box is 5 wide although the word does not move the line forward.
	EXPECT_EQ(result[1].rect.w, 5.0f);
}

TEST_F(RenderLineTest, AnIconPulledLeftByItsFontsOffsetKeepsItsInkInTheWord)
{
	support::FixedIconFont* icons = new support::FixedIconFont("icons", -3.0f);
	icons->addIcon("star", 12.0f, 12.0f);
	this->renderer->registerFont(icons);
	darray<RenderWord> result = this->words("[i:icons]star[/i]", 100.0f);
	ASSERT_EQ(result.size(), 1u);
	EXPECT_TRUE(result[0].icon);
	EXPECT_EQ(result[0].bearingX, -3.0f);
	// The offset of -3 shifts the ink but not the advance, which stays at the icon's own 12.
	EXPECT_EQ(result[0].charXs, (darray<float>{-3.0f}));
	EXPECT_EQ(result[0].advanceX, 12.0f);
	EXPECT_EQ(result[0].rect.w, 12.0f);
}
