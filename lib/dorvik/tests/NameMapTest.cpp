#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dorvik/NameMap.h"
#include "dorvik/String.h"

namespace
{
	// The pairs as begin/end walk them.
	std::vector<std::pair<std::string, int>> walked(const dorvik::NameMap<int>& map)
	{
		std::vector<std::pair<std::string, int>> result;
		for (const auto& [key, value] : map)
		{
			result.emplace_back(key, value);
		}
		return result;
	}

	std::vector<std::pair<std::string, int>> walked(const std::map<std::string, int>& map)
	{
		return std::vector<std::pair<std::string, int>>(map.begin(), map.end());
	}
} // namespace

// Adds, replacements and removals mixed at random, checked against an ordered tree after every step: lookups, size
// and the key order (keys sharing their first eight bytes, keys that are prefixes of others, empty keys, zero bytes).
TEST(NameMapTest, AgreesWithAnOrderedTreeThroughAddsAndRemovals)
{
	std::mt19937 random(7);
	std::vector<std::string> keys = {"", "a", "ab", std::string("ab\0", 3), "abcdefgh", "abcdefghi", "abcdefgh0", "b", "r1", "r10", "r2"};
	for (int i = 0; i < 3000; ++i)
	{
		keys.push_back((i % 3 == 0 ? "longcommonprefix_" : "r") + std::to_string(i));
	}
	dorvik::NameMap<int> map;
	std::map<std::string, int> model;
	for (int step = 0; step < 20000; ++step)
	{
		const std::string& key = keys[random() % keys.size()];
		if (random() % 3 == 0)
		{
			ASSERT_EQ(map.removeKey(key), model.erase(key) > 0) << key;
		}
		else
		{
			map.set(dstr(key), step);
			model[key] = step;
		}
		const std::string& probe = keys[random() % keys.size()];
		auto found = model.find(probe);
		ASSERT_EQ(map.tryGet(probe, -1), found != model.end() ? found->second : -1) << probe;
		ASSERT_EQ(map.size(), model.size());
		if (step % 997 == 0)
		{
			ASSERT_EQ(walked(map), walked(model)) << step;
		}
	}
	ASSERT_EQ(walked(map), walked(model));
	for (const std::string& key : keys)
	{
		ASSERT_EQ(map.hasKey(key), model.count(key) > 0) << key;
	}
}

// A walk whose visits remove and add pairs goes on with the first key after the visited one, as a tree's walk does:
// removed pairs are not visited, added ones after the current key are.
TEST(NameMapTest, WalkInKeyOrderFollowsChangesMadeByTheVisits)
{
	dorvik::NameMap<int> map;
	for (const char* key : {"a", "b", "c", "d", "e"})
	{
		map.set(key, 0);
	}
	std::string seen;
	map.forEachInKeyOrder(
	    [&](const dstr& key, int)
	    {
		    seen += key;
		    if (key == "b")
		    {
			    map.removeKey("b");
			    map.removeKey("c");
			    map.set("a0", 0);
			    map.set("cc", 0);
		    }
	    });
	EXPECT_EQ(seen, "abccde");
}

// Many keys, most removed again: the pairs that stay are still found, and the table still answers absent keys.
TEST(NameMapTest, ManyKeysRemovedAndLookedUp)
{
	dorvik::NameMap<int> map;
	const int count = 50000;
	for (int i = 0; i < count; ++i)
	{
		map.set("r" + std::to_string(i), i);
	}
	for (int i = 0; i < count; ++i)
	{
		if (i % 5 != 0)
		{
			ASSERT_TRUE(map.removeKey("r" + std::to_string(i)));
		}
	}
	ASSERT_EQ(map.size(), (size_t)(count / 5));
	for (int i = 0; i < count; ++i)
	{
		ASSERT_EQ(map.tryGet("r" + std::to_string(i), -1), i % 5 == 0 ? i : -1) << i;
	}
	EXPECT_FALSE(map.hasKey("r"));
}

// The key order for counts on both sides of where the sort changes its method, with keys of random bytes (zero bytes,
// bytes above 127, lengths about eight, many sharing their first bytes), against an ordered tree.
TEST(NameMapTest, KeyOrderOfRandomBytesAtManySizes)
{
	std::mt19937 random(11);
	for (int count : {1, 2, 200, 255, 256, 257, 1000, 20000})
	{
		dorvik::NameMap<int> map;
		std::map<std::string, int> model;
		for (int i = 0; i < count; ++i)
		{
			std::string key(random() % 12, '\0');
			for (char& byte : key)
			{
				// A small alphabet makes shared beginnings common.
				const unsigned char alphabet[] = {0, 1, 'a', 'b', 0x7F, 0x80, 0xC3, 0xFF};
				byte = (char)alphabet[random() % std::size(alphabet)];
			}
			map.set(dstr(key), i);
			model[key] = i;
		}
		ASSERT_EQ(walked(map), walked(model)) << count;
	}
}
