#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/LevelPlay.h"

// Where each level of each kitchen hides the kitchen mouse, held against the picture a player sees: inside the
// part of the map every window shape shows above the level's bar, clear of the stations, tables, upgrades and the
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

		// A kitchen's map as a player sees it: the part every window shape shows above the level's bar, and
		// what its floor's picture draws that the mouse cannot hide under.
		const std::vector<std::string> wholeRegion = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"};

		struct Kitchen
		{
			const char* region;
			Box seen;
			std::vector<Box> drawnOnTheFloor;
			// The region's levels (by their number) built so far.
			std::vector<std::string> levels = wholeRegion;
		};

		const std::vector<Kitchen>& kitchens()
		{
			static const std::vector<Kitchen> table = {
			    // Its left 1365 units (a 4:3 window crops the right, as the GUI's root is 1365 wide) above the bar,
			    // which covers the map from y 904 down; the work counter, the pass counter and the regular's table
			    // (content/art/kitchen.py's floor).
			    {"bertin_restaurant",
			     {"the view above the level's bar", 0, 0, 1365, 904},
			     {{"the work counter", 200, 318, 1440, 56},
			      {"the pass counter", 750, 650, 740, 76},
			      {"the regular's table", 313, 760, 64, 52}}},
			    // The whole width at 4:3, above the bar at 16:9; the back counters, the pass, the bar and the door's
			    // post (content/art/fish_house.py's floor).
			    {"marisel_restaurant",
			     {"the view above the level's bar", 0, 0, 1820, 904},
			     {{"the hot counter", 190, 300, 920, 54},
			      {"the drinks counter", 1190, 300, 400, 54},
			      {"the pass counter", 540, 650, 580, 72},
			      {"the bar", 1210, 650, 380, 72},
			      {"the door's post", 1770, 620, 50, 330}}},
			    // The trattoria's kitchen is the fish house's in its shape; its back counters either side of the
			    // oven's brick arch, the pass and the door's post (content/art/trattoria.py's floor).
			    {"tomaso_restaurant",
			     {"the view above the level's bar", 0, 0, 1820, 904},
			     {{"the stove counter", 190, 300, 646, 54},
			      {"the oven's arch", 836, 110, 148, 244},
			      {"the cold counter", 984, 300, 606, 54},
			      {"the pass counter", 540, 650, 580, 72},
			      {"the door's post", 1770, 620, 50, 330}}},
			    // The market's square is as wide; the stalls' counter wood, the stall counter, the juice window's
			    // booth, the fountain and the hand cart of pumpkins (content/art/market.py's floor).
			    {"farmer_market",
			     {"the view above the level's bar", 0, 0, 1820, 904},
			     {{"the stalls' counter", 20, 300, 1780, 58},
			      {"the stall counter", 540, 640, 590, 76},
			      {"the juice window's booth", 1126, 540, 140, 176},
			      {"the fountain", 1560, 540, 260, 230},
			      {"the hand cart", 790, 870, 220, 90}},
			     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"}},
			};
			return table;
		}

		Box boxOf(const tarvos::game::MapObject* object)
		{
			const ludra::Position2 topLeft = object->getMapPositionTopLeft();
			const ludra::Position2 size = object->getMapSize();
			return {object->id.c_str(), topLeft.x, topLeft.y, size.x, size.y};
		}

	} // namespace

	TEST_F(MouseSpotTest, EachLevelHidesTheMouseInSightClearOfWhatStandsOnTheMapAndAtASpotOfItsOwn)
	{
		for (const Kitchen& kitchen : kitchens())
		{
			std::map<std::pair<int, int>, std::string> spots;
			for (const std::string& number : kitchen.levels)
			{
				const std::string level = std::string(kitchen.region) + "_" + number;
				SCOPED_TRACE(level);
				this->enter(level.c_str());
				tarvos::game::Interactable* mouse = this->object("mouse");
				ASSERT_NE(mouse, nullptr);
				ASSERT_TRUE(mouse->visible);
				const Box hidden = boxOf(mouse);
				EXPECT_TRUE(hidden.inside(kitchen.seen)) << hidden << " lies outside " << kitchen.seen;
				std::vector<Box> standing = kitchen.drawnOnTheFloor;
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
	}
} // namespace olvena::test
