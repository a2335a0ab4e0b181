/*
 * Checks the vertices that the two sequence types produce for glyphs and for lining bars. Each
 * rectangle becomes six vertices, and the first test fixes the corner order that the bars() helper
 * and the last checks rely on. The second test feeds pieces one after another and expects a piece
 * to extend the previous quad when top and thickness match.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lettra/Font.h"
#include "lettra/RenderText.h"

namespace
{
	struct Corner
	{
		float x, y, u, v;
	};

	struct Bar
	{
		float x, y, right, bottom;
	};

	// Quads of a lining sequence as (left, top, right, bottom), read from the corners each quad is built of.
	std::vector<Bar> bars(const lettra::RenderLiningSequence& sequence)
	{
		std::vector<Bar> result;
		// Six vertices make one quad: the first is its top left corner and the sixth its bottom
		// right. The i + 5 bound keeps the last read inside the list.
		for (int i = 0; i + 5 < sequence.vertices.size(); i += 6)
		{
			result.push_back({sequence.vertices[i].x, sequence.vertices[i].y, sequence.vertices[i + 5].x, sequence.vertices[i + 5].y});
		}
		return result;
	}
} // namespace

TEST(RenderTextTest, AGlyphQuadIsTwoTrianglesInCornerOrder)
{
	lettra::RenderSequence sequence;
	// The texture area comes first and the target rectangle second. Right and bottom are sums,
	// such as 10 + 8 = 18 and 0.25 + 0.25 = 0.5; these fractions are exact in binary, so plain
	// equality works.
	sequence.addRenderRectangle({mrect(0.25f, 0.5f, 0.25f, 0.125f), mrect(10, 20, 8, 4)});
	const Corner expected[] = {{10, 20, 0.25f, 0.5f}, {18, 20, 0.5f, 0.5f},    {10, 24, 0.25f, 0.625f},
	                           {18, 20, 0.5f, 0.5f},  {10, 24, 0.25f, 0.625f}, {18, 24, 0.5f, 0.625f}};
	ASSERT_EQ(sequence.vertices.size(), 6);
	for (int i = 0; i < 6; ++i)
	{
		const vessa::TexturedVertex& v = sequence.vertices[i];
		EXPECT_EQ(v.x, expected[i].x) << i;
		EXPECT_EQ(v.y, expected[i].y) << i;
		EXPECT_EQ(v.z, 0.0f) << i;
		EXPECT_EQ(v.u, expected[i].u) << i;
		EXPECT_EQ(v.v, expected[i].v) << i;
	}
}

TEST(RenderTextTest, BarsAtTheSameHeightBecomeOneQuad)
{
	struct Case
	{
		const char* name;
		std::vector<mrect> pieces;
		std::vector<Bar> expected;
	};
	const Case cases[] = {
	    {"one piece", {mrect(0, 10, 5, 1)}, {{0, 10, 5, 11}}},
	    {"adjacent pieces", {mrect(0, 10, 5, 1), mrect(5, 10, 4, 1), mrect(9, 10, 3, 1)}, {{0, 10, 12, 11}}},
	    {"another top", {mrect(0, 10, 5, 1), mrect(5, 11, 4, 1)}, {{0, 10, 5, 11}, {5, 11, 9, 12}}},
	    {"another thickness", {mrect(0, 10, 5, 1), mrect(5, 10, 4, 2)}, {{0, 10, 5, 11}, {5, 10, 9, 12}}},
	    {"next line", {mrect(0, 10, 5, 1), mrect(0, 30, 5, 1), mrect(5, 30, 2, 1)}, {{0, 10, 5, 11}, {0, 30, 7, 31}}},
	};
	for (const Case& c : cases)
	{
		// A new sequence for each case, because a piece may be merged into whatever quad was added
		// last.
		lettra::RenderLiningSequence sequence;
		for (const mrect& piece : c.pieces)
		{
			sequence.addRectangle(piece);
		}
		std::vector<Bar> result = bars(sequence);
		ASSERT_EQ(result.size(), c.expected.size()) << c.name;
		ASSERT_EQ(sequence.vertices.size(), (int)c.expected.size() * 6) << c.name;
		for (size_t i = 0; i < result.size(); ++i)
		{
			EXPECT_EQ(result[i].x, c.expected[i].x) << c.name << " " << i;
			EXPECT_EQ(result[i].y, c.expected[i].y) << c.name << " " << i;
			EXPECT_EQ(result[i].right, c.expected[i].right) << c.name << " " << i;
			EXPECT_EQ(result[i].bottom, c.expected[i].bottom) << c.name << " " << i;
		}
		// All three right-hand corners of the last quad follow an extension.
		int n = sequence.vertices.size();
		// bars() reads just two corners of a quad, so the others are checked here. Counted from
		// the end, 5, 3 and 1 are the right-hand corners, and 2 is the bottom left one, which must
		// stay put.
		EXPECT_EQ(sequence.vertices[n - 5].x, c.expected.back().right) << c.name;
		EXPECT_EQ(sequence.vertices[n - 3].x, c.expected.back().right) << c.name;
		EXPECT_EQ(sequence.vertices[n - 1].x, c.expected.back().right) << c.name;
		EXPECT_EQ(sequence.vertices[n - 2].x, c.expected.back().x) << c.name;
	}
}
