#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/LevelPlay.h"

// Where each level hides the kitchen mouse, held against the picture a player sees: inside the part of
// the map every window shape shows above the level's bar, clear of the stations, tables, upgrades and the
// counters the floor's art draws, and at a spot of its own.
namespace olvena::test
{
	namespace
	{
		using MouseSpotTest = LevelPlay;

		struct Box
		{
			std::string what;
			int x = 0;
			int y = 0;
			int w = 0;
			int h = 0;

			bool overlaps(const Box& other) const
			{
				return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
			}

			bool inside(const Box& other) const
			{
				return x >= other.x && y >= other.y && x + w <= other.x + other.w && y + h <= other.y + other.h;
			}
		};

		std::ostream& operator<<(std::ostream& out, const Box& box)
		{
			return out << box.what << " (" << box.x << "," << box.y << " " << box.w << "x" << box.h << ")";
		}

		// The map's part every window shows: its left 1365 units (a 4:3 window crops the right, as the GUI's
		// root is 1365 wide) above the level's bar, which covers the map from y 904 down.
		const Box seen = {"the view above the level's bar", 0, 0, 1365, 904};

		// What the floor's picture draws that the mouse cannot hide under (content/art/kitchen.py's floor):
		// the work counter the stations stand on, the pass counter and the regular's little table.
		const std::vector<Box> drawnOnTheFloor = {
		    {"the work counter", 200, 318, 1440, 56},
		    {"the pass counter", 750, 650, 740, 76},
		    {"the regular's table", 313, 760, 64, 52},
		};

		Box boxOf(const tarvos::game::MapObject* object)
		{
			const ludra::Position2 topLeft = object->getMapPositionTopLeft();
			const ludra::Position2 size = object->getMapSize();
			return {object->id.c_str(), topLeft.x, topLeft.y, size.x, size.y};
		}

		const char* const levels[] = {"bertin_restaurant_1", "bertin_restaurant_2",  "bertin_restaurant_3",  "bertin_restaurant_4",
		                              "bertin_restaurant_5", "bertin_restaurant_6",  "bertin_restaurant_7",  "bertin_restaurant_8",
		                              "bertin_restaurant_9", "bertin_restaurant_10", "bertin_restaurant_x1", "bertin_restaurant_x2",
		                              "bertin_restaurant_x3", "bertin_restaurant_x4", "bertin_restaurant_x5"};
	} // namespace

	TEST_F(MouseSpotTest, EachLevelHidesTheMouseInSightClearOfWhatStandsOnTheMapAndAtASpotOfItsOwn)
	{
		std::map<std::pair<int, int>, std::string> spots;
		for (const char* level : levels)
		{
			SCOPED_TRACE(level);
			this->enter(level);
			tarvos::game::Interactable* mouse = this->object("mouse");
			ASSERT_NE(mouse, nullptr);
			ASSERT_TRUE(mouse->visible);
			const Box hidden = boxOf(mouse);
			EXPECT_TRUE(hidden.inside(seen)) << hidden << " lies outside " << seen;
			std::vector<Box> standing = drawnOnTheFloor;
			for (tarvos::game::MapObject* object : this->map->mapObjects)
			{
				const bool walks = (object == this->map->player || dynamic_cast<kelda::game::Customer*>(object) != nullptr);
				if (object != mouse && object->visible && !walks)
				{
					standing.push_back(boxOf(object));
				}
			}
			for (const Box& other : standing)
			{
				EXPECT_FALSE(hidden.overlaps(other)) << hidden << " lies under " << other;
			}
			const auto spot = std::make_pair(hidden.x, hidden.y);
			EXPECT_EQ(spots.count(spot), 0u) << "the mouse hides where " << spots[spot] << " hides it";
			spots[spot] = level;
			this->state->_clear();
		}
	}
} // namespace olvena::test
