#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dorvik/Random.h"
#include "dorvik/Util.h"

namespace
{
	constexpr float infinity = std::numeric_limits<float>::infinity();
	const float qnan = std::numeric_limits<float>::quiet_NaN();

	uint32_t crcOf(const std::string& text) { return dorvik::crc32(text.data(), text.size()); }
}

TEST(Util, floorFloat)
{
	struct Case
	{
		float x, expected;
	} cases[] = {
		{-1.5f, -2.0f}, {2.7f, 2.0f}, {-3.0f, -3.0f}, {3.0f, 3.0f},   {0.0f, 0.0f},       {0.25f, 0.0f},
		{-0.25f, -1.0f}, {-1e-8f, -1.0f}, {1e-8f, 0.0f}, {-2.5f, -3.0f}, {16777216.0f, 16777216.0f}, {-8388607.5f, -8388608.0f},
		{infinity, infinity}, {-infinity, -infinity},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::floorFloat(c.x)) << c.x;
	}
	EXPECT_TRUE(std::isnan(dorvik::floorFloat(qnan)));
}

TEST(Util, ceilInt)
{
	struct Case
	{
		float x;
		int expected;
	} cases[] = {
		{1.2f, 2},   {-1.2f, -1}, {2.0f, 2},   {-2.0f, -2},  {0.0f, 0},   {1e-8f, 1},   {-0.9f, 0},
		{0.5f, 1},   {-0.5f, 0},  {99.99f, 100}, {3e9f, std::numeric_limits<int>::max()},
		{-3e9f, std::numeric_limits<int>::min()}, {-2147483648.0f, std::numeric_limits<int>::min()},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::ceilInt(c.x)) << c.x;
	}
	EXPECT_EQ(0, dorvik::ceilInt(qnan));
}

TEST(Util, roundIntSendsHalvesUp)
{
	struct Case
	{
		float x;
		int expected;
	} cases[] = {
		{0.5f, 1},   {-0.5f, 0},  {-1.5f, -1}, {-2.5f, -2}, {1.5f, 2},     {2.5f, 3},
		{0.49999997f, 0}, {-0.50000006f, -1}, {1.4f, 1}, {-1.6f, -2}, {0.0f, 0}, {-7.0f, -7},
		{3e9f, std::numeric_limits<int>::max()}, {-3e9f, std::numeric_limits<int>::min()},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, dorvik::roundInt(c.x)) << c.x;
	}
	EXPECT_EQ(0, dorvik::roundInt(qnan));
}

TEST(Util, randomFloatUsesThirtyBitsFromTwoDraws)
{
	struct Case
	{
		float min, max;
	} cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {100.0f, 100.5f}, {-3.0f, -2.0f}};
	for (const Case& c : cases)
	{
		dorvik::srand(4242);
		float r = (float)((dorvik::rand() << 15) | dorvik::rand());
		float expected = r * (c.max - c.min) * (1.0f / 1073741824.0f) + c.min;
		dorvik::srand(4242);
		EXPECT_EQ(expected, dorvik::randomFloat(c.min, c.max)) << c.min << " " << c.max;

		if (c.max > 0.0f)
		{
			dorvik::srand(4242);
			EXPECT_EQ(r * c.max * (1.0f / 1073741824.0f), dorvik::randomFloat(c.max)) << c.max;
		}
	}
}

TEST(Util, randomFloatWithAnEmptyRangeReturnsWithoutDrawing)
{
	struct Case
	{
		float min, max, expected;
	} cases[] = {{2.0f, 2.0f, 2.0f}, {3.0f, 2.0f, 3.0f}, {-1.0f, -infinity, -1.0f}};
	for (const Case& c : cases)
	{
		dorvik::srand(77);
		int firstDraw = dorvik::rand();
		dorvik::srand(77);
		EXPECT_EQ(c.expected, dorvik::randomFloat(c.min, c.max));
		EXPECT_EQ(firstDraw, dorvik::rand()) << "the generator moved";
	}
	const float maxima[] = {-1.0f, 0.0f, -0.0f};
	for (float max : maxima)
	{
		dorvik::srand(77);
		int firstDraw = dorvik::rand();
		dorvik::srand(77);
		EXPECT_EQ(0.0f, dorvik::randomFloat(max));
		EXPECT_EQ(firstDraw, dorvik::rand()) << "the generator moved";
	}
}

TEST(Util, randomFloatStaysInItsRange)
{
	dorvik::srand(3);
	for (int i = 0; i < 5000; ++i)
	{
		float a = dorvik::randomFloat(-2.0f, 6.0f);
		ASSERT_GE(a, -2.0f);
		ASSERT_LT(a, 6.0f);
		float b = dorvik::randomFloat(10.0f);
		ASSERT_GE(b, 0.0f);
		ASSERT_LT(b, 10.0f);
	}
}

TEST(Util, crc32OfKnownTexts)
{
	struct Case
	{
		std::string text;
		uint32_t expected;
	} cases[] = {
		{"123456789", 0xCBF43926u},
		{"", 0u},
		{"a", 0xE8B7BE43u},
		{"The quick brown fox jumps over the lazy dog", 0x414FA339u},
		{std::string(1, '\0'), 0xD202EF8Du},
		{std::string("\xFF\xFF\xFF\xFF", 4), 0xFFFFFFFFu},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, crcOf(c.text)) << c.text;
	}
	EXPECT_EQ(0u, dorvik::crc32(nullptr, 0));
}

TEST(Util, crc32ContinuesOverSeveralBuffers)
{
	const std::string text = "The quick brown fox jumps over the lazy dog";
	const uint32_t whole = crcOf(text);
	for (size_t cut = 0; cut <= text.size(); ++cut)
	{
		uint32_t crc = dorvik::crc32(text.data(), cut);
		crc = dorvik::crc32(text.data() + cut, text.size() - cut, crc);
		ASSERT_EQ(whole, crc) << cut;
	}
	uint32_t bytewise = 0;
	for (char c : text)
	{
		bytewise = dorvik::crc32(&c, 1, bytewise);
	}
	EXPECT_EQ(whole, bytewise);
	// An empty continuation changes nothing.
	EXPECT_EQ(whole, dorvik::crc32(text.data(), 0, whole));
}

TEST(Util, crc32DetectsEverySingleBitFlip)
{
	std::string text = "checksum companion";
	const uint32_t original = crcOf(text);
	for (size_t i = 0; i < text.size(); ++i)
	{
		for (int bit = 0; bit < 8; ++bit)
		{
			text[i] = (char)(text[i] ^ (1 << bit));
			ASSERT_NE(original, crcOf(text)) << i << ":" << bit;
			text[i] = (char)(text[i] ^ (1 << bit));
		}
	}
}
