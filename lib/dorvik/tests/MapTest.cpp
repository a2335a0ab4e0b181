/*
 * Checks dmap on small literal maps: key order, lookups, removal by key or value, merging,
 * conversion and copying. Most tests compare through text(), which flattens a map into one string
 * in iteration order, so a single comparison covers the pairs, their count and their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "support/ThrownMessage.h"

using support::thrownMessage;

namespace
{
	// {a: 1, b: 2} -> "a=1,b=2", in the map's own order.
	template <class K, class V> std::string text(const dmap<K, V>& map)
	{
		std::string result;
		for (const auto& [key, value] : map)
		{
			// A comma goes in only once there is text before it: "" grows to "a=1" and then to
			// "a=1,b=2". An empty map gives "".
			result += (result.empty() ? "" : ",") + dstr(key) + "=" + dstr(value);
		}
		return result;
	}

	dmap<dstr, int> textMap(std::initializer_list<std::pair<const dstr, int>> pairs)
	{
		return dmap<dstr, int>(pairs);
	}
} // namespace

TEST(MapTest, KeysAscendByBytes)
{
	dmap<dstr, int> map;
	// Inserted out of order. The byte of 'B' (0x42) is below that of 'a' (0x61), and "a" comes
	// before "ab" because a prefix sorts first.
	map["b"] = 1;
	map["a"] = 2;
	map["B"] = 3;
	map["ab"] = 4;
	darray<dstr> keys = map.keys();
	ASSERT_EQ(keys.size(), 4);
	EXPECT_EQ(keys[0], "B");
	EXPECT_EQ(keys[1], "a");
	EXPECT_EQ(keys[2], "ab");
	EXPECT_EQ(keys[3], "b");
	// Values come in the order of their keys, not of insertion: B=3, a=2, ab=4, b=1.
	EXPECT_EQ(map.values(), darray<int>({3, 2, 4, 1}));
	EXPECT_EQ((dmap<int, int>().keys().size()), 0);
}

TEST(MapTest, KeyQueriesNeverThrowOrChangeTheMap)
{
	dmap<dstr, int> map = textMap({{"a", 0}, {"b", 2}});
	EXPECT_TRUE(map.hasKey("a"));
	EXPECT_FALSE(map.hasKey("c"));
	EXPECT_EQ(map.tryGet("a", 7), 0); // the stored value even when it equals a default
	EXPECT_EQ(map.tryGet("b", 0), 2);
	EXPECT_EQ(map.tryGet("c", 7), 7);
	EXPECT_EQ(text(map), "a=0,b=2");

	EXPECT_FALSE(map.removeKey("c"));
	EXPECT_EQ(text(map), "a=0,b=2");
	EXPECT_TRUE(map.removeKey("a"));
	EXPECT_FALSE(map.hasKey("a"));
	EXPECT_EQ(text(map), "b=2");
}

TEST(MapTest, RemoveKeysCountsWhatItRemoved)
{
	struct Case
	{
		darray<dstr> keys;
		int removed;
		const char* left;
	};
	// A repeated key counts once, as its second removal finds nothing: {"a", "z", "a"} gives 1.
	const Case cases[] = {
	    {{"a", "z", "a"}, 1, "b=2"},
	    {{}, 0, "a=1,b=2"},
	    {{"b", "a"}, 2, ""},
	    {{"z"}, 0, "a=1,b=2"},
	};
	for (const Case& c : cases)
	{
		dmap<dstr, int> map = textMap({{"a", 1}, {"b", 2}});
		EXPECT_EQ(map.removeKeys(c.keys), c.removed);
		EXPECT_EQ(text(map), c.left);
	}
}

TEST(MapTest, MergeAddsAndReplaces)
{
	dmap<dstr, int> map = textMap({{"a", 1}, {"b", 2}});
	map.merge(textMap({{"a", 5}, {"c", 7}}));
	EXPECT_EQ(text(map), "a=5,b=2,c=7");
	// Here the source is the very map being written to, which must come out unchanged.
	map.merge(map);
	EXPECT_EQ(text(map), "a=5,b=2,c=7");
	map.merge(dmap<dstr, int>());
	EXPECT_EQ(text(map), "a=5,b=2,c=7");
}

TEST(MapTest, ValueQueriesWalkInKeyOrder)
{
	dmap<dstr, int> map = textMap({{"b", 2}, {"a", 2}, {"c", 3}});
	EXPECT_EQ(map.keyOf(2), "a");
	EXPECT_EQ(map.keyOf(3), "c");
	EXPECT_EQ(map.keyOf(9), ""); // no pair holds it: a default key

	// Both "a" and "b" hold 2; only the first in key order goes.
	EXPECT_TRUE(map.removeValue(2));
	EXPECT_EQ(text(map), "b=2,c=3");
	EXPECT_FALSE(map.removeValue(9));
	EXPECT_EQ(text(map), "b=2,c=3");

	std::string visited;
	EXPECT_TRUE(map.matchesAny(
	    [&visited](const dstr& key, int value)
	    {
		    visited += key;
		    return value == 3;
	    }));
	// "a" was removed above, so the walk sees "b" and then "c", whose value 3 matches.
	EXPECT_EQ(visited, "bc");
	EXPECT_FALSE(map.matchesAny([](const dstr&, int value) { return value > 3; }));
	EXPECT_FALSE((dmap<int, int>().matchesAny([](int, int) { return true; })));
}

TEST(MapTest, CastConvertsKeysAndValues)
{
	dmap<int, int> numbers = {{1, 10}, {2, 20}};
	dmap<dstr, dstr> texts = numbers.cast<dstr, dstr>();
	EXPECT_EQ(text(texts), "1=10,2=20");
	EXPECT_EQ((texts.cast<int, int>()), numbers);

	// Keys that convert to the same number: the later pair's value wins.
	dmap<dstr, int> colliding = textMap({{"01", 1}, {"1", 2}, {"x", 3}});
	// "x" holds no number and becomes key 0. "01" and "1" both become 1, and "1" is walked later,
	// so its 2 stays.
	EXPECT_EQ(text(colliding.cast<int, int>()), "0=3,1=2");

	dmap<int, darray<int>> lists = {{1, {4, 5}}};
	dmap<dstr, darray<dstr>> listTexts = lists.cast<dstr, darray<dstr>>();
	EXPECT_EQ(listTexts["1"], darray<dstr>({"4", "5"}));
}

namespace
{
	struct Animal
	{
		// A virtual method makes the class polymorphic, which a dynamic_cast down from Animal*
		// requires.
		virtual ~Animal() = default;
	};
	struct Cat : Animal
	{
	};
	struct Dog : Animal
	{
	};
} // namespace

TEST(MapTest, DynamicCastKeepsPairsOfTheTargetClass)
{
	Cat tom;
	Dog rex;
	Cat felix;
	dmap<int, Animal*> animals = {{1, &tom}, {2, &rex}, {3, nullptr}, {4, &felix}};
	// The Dog at 2 and the null pointer at 3 are both dropped, while the kept keys become text.
	dmap<dstr, Cat*> cats = animals.dynamicCast<dstr, Cat*>();
	ASSERT_EQ(cats.size(), 2u);
	EXPECT_EQ(cats["1"], &tom);
	EXPECT_EQ(cats["4"], &felix);
}

TEST(MapTest, CopiesAreIndependentAndPointerValuesAreNotOwned)
{
	int target = 5;
	dmap<dstr, int*> map;
	map["p"] = &target;
	dmap<dstr, int*> copy = map;
	copy.removeKey("p");
	EXPECT_TRUE(map.hasKey("p"));
	// Removes the pair only. The pointer leads to a local variable, which a map must not delete.
	map.removeValue(&target);
	EXPECT_EQ(target, 5);
	EXPECT_EQ(map.size(), 0u);
}
