/*
 * Checks the lengths a path reports and the members it is serialised with. The helper builds paths
 * whose start and target lie away from the listed positions, so a length that wrongly included
 * either would stand out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ludra/pather/Path.h"
#include "strova/Variable.h"

namespace ludra::pather::test
{
	namespace
	{
		// The positions are allocated here and handed to the path, and the tests do not delete
		// them afterwards.
		std::unique_ptr<Path> pathThrough(std::initializer_list<Position2> positions)
		{
			darray<Position2*> owned;
			for (const Position2& position : positions)
			{
				owned.add(new Position2(position));
			}
			return std::make_unique<Path>(Position2(-100, -100), Position2(7, 7), owned);
		}

		TEST(PathTest, DistancesRunAlongThePositionsOnly)
		{
			struct Case
			{
				std::initializer_list<Position2> positions;
				float distance;
				Position2 coordinates;
			};
			for (const Case& c : {
			         // Lengths are summed leg by leg, and coordinates as absolute differences, so
			         // a way there and back does not cancel out: (0,0), (3,-4), (0,0) gives 5 + 5
			         // = 10 and (6, 8). Fewer than two positions give zero.
			         Case{{}, 0.0f, Position2(0, 0)},
			         Case{{Position2(3, 3)}, 0.0f, Position2(0, 0)},
			         Case{{Position2(0, 0), Position2(3, 4)}, 5.0f, Position2(3, 4)},
			         Case{{Position2(0, 0), Position2(3, -4), Position2(0, 0)}, 10.0f, Position2(6, 8)},
			         Case{{Position2(1, 1), Position2(2, 2)}, 1.41421354f, Position2(1, 1)},
			     })
			{
				auto path = pathThrough(c.positions);
				EXPECT_FLOAT_EQ(path->getDistance(), c.distance) << c.positions.size();
				EXPECT_EQ(path->getDistanceCoordinates(), c.coordinates) << c.positions.size();
			}
		}

		TEST(PathTest, SerialisedMembers)
		{
			auto path = pathThrough({Position2(1, 2)});
			EXPECT_EQ(path->getClassName(), "ludra::pather::Path");
			darray<strova::Variable*> variables = path->getVariables();
			darray<dstr> names;
			for (strova::Variable* variable : variables)
			{
				names.add(variable->name);
				// The caller owns the variables, so the name is copied before its object is
				// deleted.
				delete variable;
			}
			EXPECT_EQ(names, (darray<dstr>{"start", "target", "positions"}));

			std::unique_ptr<strova::Serializable> copy(path->clone());
			auto* cloned = dynamic_cast<Path*>(copy.get());
			ASSERT_NE(cloned, nullptr);
			EXPECT_EQ(cloned->start, Position2(-100, -100));
			EXPECT_EQ(cloned->target, Position2(7, 7));
			ASSERT_EQ(cloned->positions.size(), 1);
			EXPECT_EQ(*cloned->positions[0], Position2(1, 2));
		}
	} // namespace
} // namespace ludra::pather::test
