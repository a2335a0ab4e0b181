/*
 * Checks the values and names of Direction, the exception for a number that is not registered, and
 * the mapping of a vector to eight or to four directions. The mapping tests are tables that run
 * through one helper, which takes the function under test as a pointer. In these vectors y grows
 * downwards, so (0, -1) is Up. Besides ordinary vectors the tables cover sector edges, vectors of
 * little or no length, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ludra/Direction.h"

namespace ludra::test
{
	namespace
	{
		struct VectorCase
		{
			float x;
			float y;
			Direction expected;
		};

		// The message adds the input and the resulting name, because a failure would otherwise
		// show two bare numbers without telling which row they belong to.
		void expectDirections(Direction (*function)(const mvec2&), std::initializer_list<VectorCase> cases)
		{
			for (const VectorCase& c : cases)
			{
				Direction result = function(mvec2(c.x, c.y));
				EXPECT_EQ(result.value, c.expected.value) << "(" << c.x << ", " << c.y << ") gave " << result.getName().c_str();
			}
		}

		const float nan = std::numeric_limits<float>::quiet_NaN();
		const float inf = std::numeric_limits<float>::infinity();

		TEST(DirectionTest, ValuesFollowTheKeypad)
		{
			darray<int> values = Direction::getValues().keys();
			EXPECT_EQ(values, (darray<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
			// On a keypad 7 sits at the top left and 3 at the bottom right, which fixes UpLeft and
			// DownRight.
			EXPECT_EQ(Direction::UpLeft.value, 7);
			EXPECT_EQ(Direction(5).getName(), "Neutral");
			EXPECT_EQ(Direction(10).getName(), "Max");
			EXPECT_EQ(Direction(3), Direction::DownRight);
		}

		TEST(DirectionTest, UnregisteredValuesThrow)
		{
			// The nearest neighbours of the registered range 0 to 10.
			for (int value : {11, -1})
			{
				try
				{
					Direction direction(value);
					// Reached when the constructor accepted the value, which is the failure here.
					ADD_FAILURE() << value << " made " << direction.value;
				}
				catch (const dorvik::_EnumerationValueNotExistsException& e)
				{
					// The end of the message is compared, so text in front of it may vary.
					EXPECT_TRUE(e.getMessage().endsWith(dorvik::format("enum value does not exist: %d", value))) << e.getMessage().c_str();
				}
			}
			// A refused number must not be added by the attempt, so the count stays at 11.
			EXPECT_EQ(Direction::getValues().size(), 11);
		}

		// Each direction owns 45 degrees around its axis, so a vector turns diagonal once its
		// slope passes tan(22.5), about 0.4142. (5, -2) has 0.4 and stays Right; (12, -5) has
		// 0.4167 and becomes UpRight. Large or infinite lengths do not disturb this, but a zero
		// vector, or one as short as 1e-30, falls back to Down. A NaN in either component gives
		// None.
		TEST(DirectionTest, FromVector8)
		{
			expectDirections(Direction::fromVector8, {
			                                             {1, 0, Direction::Right},       {1, -1, Direction::UpRight},
			                                             {0, -1, Direction::Up},         {-1, -1, Direction::UpLeft},
			                                             {-1, 0, Direction::Left},       {-1, 1, Direction::DownLeft},
			                                             {0, 1, Direction::Down},        {1, 1, Direction::DownRight},
			                                             {2, 1, Direction::DownRight},   {2, -1, Direction::UpRight},
			                                             {5, -2, Direction::Right},      {12, -5, Direction::UpRight},
			                                             {0, 0, Direction::Down},        {1e-30f, 0, Direction::Down},
			                                             {-0.0f, 0.0f, Direction::Down}, {1e30f, -1e30f, Direction::UpRight},
			                                             {-inf, 0, Direction::Left},     {0, -inf, Direction::Up},
			                                             {nan, 1, Direction::None},      {1, nan, Direction::None},
			                                         });
		}

		// Vectors at (and just past) each edge of the sectors: the edge itself goes to the axis direction.
		TEST(DirectionTest, FromVector8SectorEdges)
		{
			float t = 0.41421357f; // the angle of (1, -t) rounds to exactly 22.5 degrees
			// The next float after t, hence the smallest possible step over the edge.
			float past = 0.4142136f;
			// (1, -past) turns to UpRight at once. The rows with 0.42, about 22.8 degrees, lie
			// clear of the rounding, and there the diagonal must win.
			expectDirections(Direction::fromVector8, {
			                                             {1, -t, Direction::Right},
			                                             {1, -past, Direction::UpRight},
			                                             {t, -1, Direction::Up},
			                                             {-t, -1, Direction::Up},
			                                             {-1, -t, Direction::Left},
			                                             {-1, t, Direction::Left},
			                                             {-t, 1, Direction::Down},
			                                             {t, 1, Direction::Down},
			                                             {1, t, Direction::Right},
			                                             // Away from 0 degrees the single-precision remainder rounds these
			                                             // onto the edge (337.5, 157.5), so they stay on the axis.
			                                             {1, past, Direction::Right},
			                                             {-1, -past, Direction::Left},
			                                             {1, 0.42f, Direction::DownRight},
			                                             {-1, -0.42f, Direction::UpLeft},
			                                             {-0.42f, 1, Direction::DownLeft},
			                                         });
		}

		// The longer component decides and a tie goes to the horizontal one: (1, -2) is Up, (-3,
		// 2.9) is Left, (1, 1) and (inf, inf) are Right. Zero and tiny vectors fall back to Down,
		// as with eight directions. NaN does not give None here: (nan, 1) ends as Down and (1,
		// nan) as Up, so the result does not reveal it.
		TEST(DirectionTest, FromVector4)
		{
			expectDirections(Direction::fromVector4, {
			                                             {0, 0, Direction::Down},
			                                             {1, 1, Direction::Right},
			                                             {-1, -1, Direction::Left},
			                                             {1, -2, Direction::Up},
			                                             {0, 3, Direction::Down},
			                                             {-3, 2.9f, Direction::Left},
			                                             {0, -0.5f, Direction::Up},
			                                             {1e-30f, 0, Direction::Down},
			                                             {nan, 1, Direction::Down},
			                                             {1, nan, Direction::Up},
			                                             {inf, inf, Direction::Right},
			                                         });
		}
	} // namespace
} // namespace ludra::test
