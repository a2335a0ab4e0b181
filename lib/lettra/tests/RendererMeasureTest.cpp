/*
 * Measures text with one registered font of fixed metrics and checks the lines cache that
 * measuring shares with line creation. Expected sizes can be worked out by hand: at scale 1 a
 * letter is 10 wide but advances 6, a space advances 4, and a line is 12 high with 2 added once
 * per text. Measuring stores its laid-out lines, so a later call with an equal key reuses them.
 */
#include <gtest/gtest.h>

#include "lettra/Renderer.h"
#include "support/LettraFixture.h"
#include "support/MonoFont.h"

namespace
{
	class RendererMeasureTest : public support::LettraTest
	{
	protected:
		lettra::Renderer renderer;

		void SetUp() override
		{
			support::LettraTest::SetUp();
			this->renderer.registerFont(new support::MonoFont("Mono"));
		}
	};
} // namespace

TEST_F(RendererMeasureTest, WidthIsTheWidestLine)
{
	struct Case
	{
		const char* font;
		const char* text;
		float width;
		float advance;
	};
	// Width ends at the right edge of the last glyph, advance at the point where the next glyph
	// would start. For "ab" that is 6 + 10 = 16 against 12. In "ab c" the last letter starts at 12
	// + 4 = 16 and ends at 26. A missing font measures 0.
	const Case cases[] = {
	    {"Mono", "", 0, 0},
	    {"Mono", "ab", 16, 12},
	    {"Mono", "ab c", 26, 22},
	    {"Mono", "abc\nab", 22, 18},
	    {"Mono", "a\nabcd\nab", 28, 24},
	    // Tags take no room.
	    {"Mono", "[c:FF0000]ab[/c]", 16, 12},
	    {"Mono:2", "ab", 32, 24},
	    {"Missing", "ab", 0, 0},
	};
	for (const Case& c : cases)
	{
		EXPECT_FLOAT_EQ(this->renderer.getTextWidth(c.font, c.text), c.width) << c.font << " '" << c.text << "'";
		EXPECT_FLOAT_EQ(this->renderer.getTextAdvanceX(c.font, c.text), c.advance) << c.font << " '" << c.text << "'";
	}
}

TEST_F(RendererMeasureTest, HeightIsLinesTimesLineHeightPlusInternalOffset)
{
	struct Case
	{
		const char* text;
		float maxWidth;
		float height;
	};
	// A maximum width of zero or less gives height 0 even for text that has a line.
	const Case cases[] = {
	    {"", 100, 0},
	    {"ab", 0, 0},
	    {"ab", -5, 0},
	    {"ab", 100, 12 + 2},
	    // "ab" + " " + "cd" is 28 wide: wrapped at 20 into three lines.
	    {"ab cd ef", 20, 3 * 12 + 2},
	    {"ab\ncd\nef", 100, 3 * 12 + 2},
	};
	for (const Case& c : cases)
	{
		EXPECT_FLOAT_EQ(this->renderer.getTextHeight("Mono", c.text, c.maxWidth), c.height) << "'" << c.text << "' " << c.maxWidth;
	}
}

TEST_F(RendererMeasureTest, MeasuringFillsTheLinesCacheOnce)
{
	EXPECT_EQ(this->renderer.getCacheLines().getSize(), 0);
	float width = this->renderer.getTextWidth("Mono", "abc");
	// getTextWidth stores its lines under a 100000 × 100000 rectangle at the origin, left and
	// vertically centred. The createRenderLines call below has to repeat these values to hit the
	// entry.
	EXPECT_EQ(this->renderer.getCacheLines().getSize(), 1);
	EXPECT_FLOAT_EQ(this->renderer.getTextWidth("Mono", "abc"), width);
	EXPECT_EQ(this->renderer.getCacheLines().getSize(), 1);
	// Same rectangle and alignment: the lines come from the cache, even at another alpha.
	darray<lettra::RenderLine> lines =
	    this->renderer.createRenderLines("Mono", mrect(0, 0, 100000, 100000), "abc", vessa::Color(255, 255, 255, 9), mvec2(),
	                                     lettra::Horizontal::Left, lettra::Vertical::Center);
	EXPECT_EQ(this->renderer.getCacheLines().getSize(), 1);
	EXPECT_EQ(this->renderer.getCacheLines().getOrder().size(), 1);
	ASSERT_EQ(lines.size(), 1);
	EXPECT_EQ(lines[0].text, "abc");
}

TEST_F(RendererMeasureTest, UnformattedLinesKeepTheBrackets)
{
	darray<lettra::RenderLine> formatted = this->renderer.createRenderLines("Mono", mrect(0, 0, 500, 100), "[c:FF0000]ab", vessa::Color(),
	                                                                        mvec2(), lettra::Horizontal::Left, lettra::Vertical::Top);
	darray<lettra::RenderLine> unformatted = this->renderer.createRenderLinesUnformatted(
	    "Mono", mrect(0, 0, 500, 100), "[c:FF0000]ab", vessa::Color(), mvec2(), lettra::Horizontal::Left, lettra::Vertical::Top);
	ASSERT_EQ(formatted.size(), 1);
	ASSERT_EQ(unformatted.size(), 1);
	EXPECT_EQ(formatted[0].text, "ab");
	EXPECT_EQ(unformatted[0].text, "[c:FF0000]ab");
	// Both calls have equal arguments but different results, which is why formatted and
	// unformatted lines are kept in separate caches.
	EXPECT_EQ(this->renderer.getCacheLines().getSize(), 1);
	EXPECT_EQ(this->renderer.getCacheLinesUnformatted().getSize(), 1);
}
