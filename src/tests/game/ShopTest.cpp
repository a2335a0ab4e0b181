#include <gtest/gtest.h>

#include "Menu/Game/Shop.h"

TEST(ShopChoiceTest, ANewInterchangeableReplacesTheSmallestIndexInPlace)
{
	struct Case
	{
		darray<int> current;
		int chosen;
		darray<int> expected;
	};
	const Case cases[] = {
	    {{2, 0, 1}, 3, {2, 3, 1}},
	    {{2, 0, 1}, 1, {2, 0, 1}}, // already in use: nothing changes
	    {{}, 3, {}},               // no current selection: nothing to replace
	    {{4, 1, 1}, 0, {4, 0, 1}}, // the first of two smallest entries
	    {{5}, 2, {2}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << " of " << c.current.size());
		EXPECT_EQ(c.expected, Menu::Game::takeInterchangeable(c.current, c.chosen));
	}
}
