#include <gtest/gtest.h>

#include "Menu/Levels.h"
#include "Menu/PlayLevel.h"

namespace
{
	struct BarCase
	{
		darray<int> thresholds;
		int best;
		darray<float> positions;
		float value;
	};
} // namespace

TEST(ScoreBarTest, FillsBetweenTheThresholdsAndIsEmptyBeforeTheFirstStar)
{
	const BarCase cases[] = {
	    {{1000, 2000, 3000}, 1500, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 0.5f},
	    {{1000, 2000, 3000}, 900, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 0.0f},
	    {{1000, 2000, 3000}, 1000, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 0.3333333f},
	    {{1000, 2000, 3000}, 2999, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 0.6666667f + 999.0f / 3000.0f},
	    {{1000, 2000, 3000}, 3000, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 1.0f},
	    {{1000, 2000, 3000}, 50000, {0.0f, 0.3333333f, 0.6666667f, 1.0f}, 1.0f},
	    // Bonus levels: one mark per threshold, the last one at the end of the bar.
	    {{500}, 499, {0.0f, 1.0f}, 0.0f},
	    {{500}, 500, {0.0f, 1.0f}, 1.0f},
	    {{400, 800}, 600, {0.0f, 0.5f, 1.0f}, 0.5f + 200.0f * 0.5f / 400.0f},
	    {{400, 800}, 300, {0.0f, 0.5f, 1.0f}, 0.0f},
	    {{400, 800}, 800, {0.0f, 0.5f, 1.0f}, 1.0f},
	    // More thresholds than the bubble shows still get a position each.
	    {{100, 200, 300, 400}, 250, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 0.5f + 50.0f * 0.25f / 100.0f},
	};
	for (const BarCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.thresholds.size() << " thresholds, best " << c.best);
		Menu::ScoreBar bar = Menu::computeScoreBar(c.thresholds, c.best);
		ASSERT_EQ(c.positions.size(), bar.positions.size());
		for (int i = 0; i < c.positions.size(); ++i)
		{
			EXPECT_NEAR(c.positions[i], bar.positions[i], 1e-6f) << i;
		}
		EXPECT_NEAR(c.value, bar.value, 1e-5f);
	}
}

TEST(ScoreBarTest, ALevelWithoutThresholdsShowsAFullBarWithoutMarks)
{
	Menu::ScoreBar bar = Menu::computeScoreBar(darray<int>(), 0);
	EXPECT_EQ(2, bar.positions.size());
	EXPECT_FLOAT_EQ(1.0f, bar.value);
}

TEST(LevelMapScrollTest, ClampsIntoTheContentAndToZeroWhenTheContentIsNarrower)
{
	struct Case
	{
		float offset, content, parent, expected;
	};
	const Case cases[] = {
	    {500.0f, 4000.0f, 1366.0f, 500.0f}, {-20.0f, 4000.0f, 1366.0f, 0.0f},  {9000.0f, 4000.0f, 1366.0f, 2634.0f},
	    {100.0f, 1000.0f, 1366.0f, 0.0f},   {-100.0f, 1000.0f, 1366.0f, 0.0f}, {0.0f, 1366.0f, 1366.0f, 0.0f},
	};
	for (const Case& c : cases)
	{
		EXPECT_FLOAT_EQ(c.expected, Menu::clampScroll(c.offset, c.content, c.parent)) << c.offset << " " << c.content;
	}
}

TEST(LevelMapScrollTest, APageTurnGoesToTheNextPageOfTheWindowShapeAndStopsAtTheLast)
{
	// Three pages of 1366: a 16:9 window is 1820 wide, a 4:3 one 1365, the mobile pages 1152.
	struct Case
	{
		const char* window;
		float page, parent, from;
		int direction;
		float expected;
	};
	const Case cases[] = {
	    {"16:9", 1366.0f, 1820.0f, 0.0f, 1, 1139.0f},    {"16:9", 1366.0f, 1820.0f, 1139.0f, 1, 2278.0f},
	    {"16:9", 1366.0f, 1820.0f, 2278.0f, 1, 2278.0f}, {"16:9", 1366.0f, 1820.0f, 2278.0f, -1, 1139.0f},
	    {"16:9", 1366.0f, 1820.0f, 1139.0f, -1, 0.0f},   {"16:9", 1366.0f, 1820.0f, 0.0f, -1, 0.0f},
	    {"16:9", 1366.0f, 1820.0f, 30.0f, 1, 1139.0f},   {"16:9", 1366.0f, 1820.0f, 1500.0f, -1, 1139.0f},
	    {"4:3", 1366.0f, 1365.0f, 0.0f, 1, 1366.0f},     {"4:3", 1366.0f, 1365.0f, 1366.0f, 1, 2732.0f},
	    {"4:3", 1366.0f, 1365.0f, 2732.0f, 1, 2732.0f},  {"4:3", 1366.0f, 1365.0f, 2732.0f, -1, 1366.0f},
	    {"4:3", 1366.0f, 1365.0f, 30.0f, 1, 1366.0f},    {"4:3", 1366.0f, 1365.0f, 30.0f, -1, 0.0f},
	    {"4:3", 1366.0f, 1365.0f, 1366.3f, 1, 2732.0f},  {"mobile", 1152.0f, 1365.0f, 0.0f, 1, 1046.0f},
	};
	for (const Case& c : cases)
	{
		Menu::MapPages pages;
		pages.pageWidth = c.page;
		pages.contentWidth = 3.0f * c.page;
		pages.parentWidth = c.parent;
		EXPECT_FLOAT_EQ(c.expected, pages.turn(c.from, c.direction)) << c.window << " from " << c.from << " by " << c.direction;
	}
}

TEST(LevelMapScrollTest, APageEndsBeforeANamePlateItsRightEdgeWouldCutAndStartsWithOneItsLeftEdgeWould)
{
	// The map's plates: Bertin's, Marisel's, then four on the third page, two of them side by side.
	const darray<Menu::MapPages::Span> map = {{30.0f, 290.0f},    {1396.0f, 1632.0f}, {2760.0f, 3080.0f},
	                                          {3020.0f, 3340.0f}, {3280.0f, 3600.0f}, {3540.0f, 3860.0f}};
	// A plate across the 16:9 window's left edge on the second page, whole on the first.
	const darray<Menu::MapPages::Span> acrossTheLeft = {{1100.0f, 1200.0f}};
	struct Case
	{
		const char* window;
		const darray<Menu::MapPages::Span>& plates;
		float parent, from;
		int direction;
		float expected;
	};
	const Case cases[] = {
	    // 16:9: the second page would cut Tomaso's plate; it ends before it, the third page shows it whole.
	    {"16:9", map, 1820.0f, 0.0f, 1, 2760.0f - 16.0f - 1820.0f},
	    {"16:9", map, 1820.0f, 924.0f, 1, 2278.0f},
	    {"16:9", map, 1820.0f, 2278.0f, -1, 924.0f},
	    {"16:9", map, 1820.0f, 924.0f, -1, 0.0f},
	    // 4:3: no edge cuts a plate, the pages stay as they were.
	    {"4:3", map, 1365.0f, 0.0f, 1, 1366.0f},
	    {"4:3", map, 1365.0f, 1366.0f, 1, 2732.0f},
	    // 16:10: the second page's right edge also falls on Tomaso's plate.
	    {"16:10", map, 1638.0f, 0.0f, 1, 2760.0f - 16.0f - 1638.0f},
	    // Very wide: leaving out the market's plate brings Tomaso's to the edge; the page ends before both.
	    {"21:9", map, 2427.0f, 0.0f, 1, 2760.0f - 16.0f - 2427.0f},
	    {"21:9", map, 2427.0f, 317.0f, 1, 4098.0f - 2427.0f},
	    {"16:9 left", acrossTheLeft, 1820.0f, 0.0f, 1, 1100.0f - 16.0f},
	    {"16:9 left", acrossTheLeft, 1820.0f, 1084.0f, 1, 2278.0f},
	    {"16:9 left", acrossTheLeft, 1820.0f, 2278.0f, -1, 1084.0f},
	};
	for (const Case& c : cases)
	{
		Menu::MapPages pages;
		pages.pageWidth = 1366.0f;
		pages.contentWidth = 3.0f * 1366.0f;
		pages.parentWidth = c.parent;
		pages.plates = c.plates;
		EXPECT_FLOAT_EQ(c.expected, pages.turn(c.from, c.direction)) << c.window << " from " << c.from << " by " << c.direction;
	}
}
