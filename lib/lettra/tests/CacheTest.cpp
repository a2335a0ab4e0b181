#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lettra/Cache.h"

using lettra::CacheEntryBasicText;
using lettra::CacheEntryLines;

namespace
{
	CacheEntryLines entry(const dstr& text, const lettra::Horizontal& horizontal = lettra::Horizontal::Left,
	                      vessa::Color color = vessa::Color(1, 2, 3, 255))
	{
		CacheEntryLines result;
		result.set(text, "", mrect(), horizontal, lettra::Vertical::Top, color, mvec2());
		return result;
	}
} // namespace

TEST(CacheTest, NewKeysHaveTheirDefaults)
{
	CacheEntryBasicText key;
	EXPECT_EQ(key.text, "");
	EXPECT_EQ(key.fontName, "");
	EXPECT_EQ(key.rect, mrect());
	EXPECT_EQ(key.horizontal, lettra::Horizontal::CenterWrapped);
	EXPECT_EQ(key.vertical, lettra::Vertical::Center);
	EXPECT_EQ(key.color, vessa::Color(255, 255, 255, 255));
	EXPECT_EQ(key.offset, mvec2());
}

TEST(CacheTest, HashValues)
{
	struct Case
	{
		const char* name;
		dstr text;
		dstr fontName;
		mrect rect;
		lettra::Vertical vertical;
		vessa::Color color;
		uint32_t hash;
	};
	const Case cases[] = {
	    // colour ((3 * 256 ^ 2) * 256 ^ 1) * 256 = 0x03020100
	    {"one byte", "A", "", mrect(), lettra::Vertical::Top, vessa::Color(1, 2, 3), 0xFFFFFFFFu ^ 0x41u ^ 0x03020100u},
	    {"bytes by position", "ABCDE", "", mrect(), lettra::Vertical::Top, vessa::Color(0, 0, 0),
	     0xFFFFFFFFu ^ 0x41u ^ 0x4200u ^ 0x430000u ^ 0x44000000u ^ 0x45u},
	    {"font name restarts at 0", "A", "B", mrect(), lettra::Vertical::Top, vessa::Color(0, 0, 0), 0xFFFFFFFFu ^ 0x41u ^ 0x42u},
	    {"high bytes sign-extended", "\xC3", "", mrect(), lettra::Vertical::Top, vessa::Color(0, 0, 0), 0x3Cu},
	    {"rect and vertical", "", "", mrect(1.0f, 0, 0, 0), lettra::Vertical::Bottom, vessa::Color(0, 0, 0),
	     0xFFFFFFFFu ^ 0x3F800000u ^ 2u},
	};
	for (const Case& c : cases)
	{
		CacheEntryBasicText key;
		key.set(c.text, c.fontName, c.rect, lettra::Horizontal::Left, c.vertical, c.color, mvec2());
		EXPECT_EQ(key.hash(), c.hash) << c.name;
	}
}

TEST(CacheTest, KeysIgnoreAlphaButNotAlignment)
{
	CacheEntryLines opaque = entry("text", lettra::Horizontal::Left, vessa::Color(1, 2, 3, 255));
	CacheEntryLines faded = entry("text", lettra::Horizontal::Left, vessa::Color(1, 2, 3, 40));
	CacheEntryLines centered = entry("text", lettra::Horizontal::Center);
	EXPECT_EQ(faded.color.a, 255);
	EXPECT_TRUE(opaque == faded);
	EXPECT_EQ(opaque.hash(), faded.hash());
	EXPECT_FALSE(opaque == centered);
	EXPECT_EQ(opaque.hash(), centered.hash()) << "the alignment is not hashed";
	EXPECT_FALSE(opaque == entry("text", lettra::Horizontal::Left, vessa::Color(1, 2, 4)));
}

TEST(CacheTest, GetCopiesTheValueOfTheEqualEntry)
{
	lettra::Cache<CacheEntryLines> cache(10);
	CacheEntryLines left = entry("text");
	left.value.add(lettra::RenderLine());
	left.value[0].text = "left";
	CacheEntryLines centered = entry("text", lettra::Horizontal::Center);
	centered.value.add(lettra::RenderLine());
	centered.value[0].text = "centered";
	cache.add(left);
	cache.add(centered);
	EXPECT_EQ(cache.getSize(), 1) << "one bucket for both";
	CacheEntryLines key = entry("text", lettra::Horizontal::Center, vessa::Color(1, 2, 3, 9));
	ASSERT_TRUE(cache.get(key));
	ASSERT_EQ(key.value.size(), 1);
	EXPECT_EQ(key.value[0].text, "centered");
	CacheEntryLines miss = entry("other");
	EXPECT_FALSE(cache.get(miss));
	CacheEntryLines sameBucketMiss = entry("text", lettra::Horizontal::Right);
	EXPECT_FALSE(cache.get(sameBucketMiss));
}

TEST(CacheTest, TrimmingIsFirstInFirstOutByBuckets)
{
	lettra::Cache<CacheEntryLines> cache(2);
	cache.add(entry("one"));
	cache.update();
	cache.add(entry("two"));
	cache.update();
	CacheEntryLines key = entry("one");
	ASSERT_TRUE(cache.get(key));
	cache.add(entry("three"));
	cache.update();
	EXPECT_EQ(cache.getSize(), 2);
	CacheEntryLines first = entry("one");
	EXPECT_FALSE(cache.get(first)) << "a hit does not renew an entry";
	CacheEntryLines second = entry("two");
	EXPECT_TRUE(cache.get(second));
	CacheEntryLines third = entry("three");
	EXPECT_TRUE(cache.get(third));
}

TEST(CacheTest, ATrimThatHitsASharedBucketCanLeaveTheCacheAboveItsSize)
{
	lettra::Cache<CacheEntryLines> cache(-1);
	cache.add(entry("a", lettra::Horizontal::Left));
	cache.add(entry("a", lettra::Horizontal::Center));
	cache.add(entry("b"));
	cache.update();
	EXPECT_EQ(cache.getSize(), 2) << "unbounded";
	cache.setMaxSize(1);
	cache.update();
	EXPECT_EQ(cache.getSize(), 2) << "the oldest entry shared its bucket";
	EXPECT_EQ(cache.getOrder().size(), 2);
	cache.update();
	EXPECT_EQ(cache.getSize(), 1);
	CacheEntryLines key = entry("b");
	EXPECT_TRUE(cache.get(key));
	cache.clear();
	EXPECT_EQ(cache.getSize(), 0);
	EXPECT_EQ(cache.getOrder().size(), 0);
}
