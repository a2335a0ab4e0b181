/*
 * Checks the integer pair Position2: making it from directions and vectors, its arithmetic, its
 * directions, its text and its use through the serialisation. Much of it concerns the edges:
 * vectors are floored and saturated, integer arithmetic wraps, and a division by zero changes
 * nothing but logs an error. Results are compared through isAt(), whose failure text shows both
 * pairs, which tells what went wrong in a row of a table.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "dorvik/Log.h"
#include "ludra/Position2.h"
#include "strova/Factory.h"
#include "strova/Type.h"
#include "strova/Variable.h"
#include "support/LogCapture.h"

namespace ludra::test
{
	namespace
	{
		::testing::AssertionResult isAt(const Position2& position, int x, int y)
		{
			if (position.x == x && position.y == y)
			{
				return ::testing::AssertionSuccess();
			}
			return ::testing::AssertionFailure() << "(" << position.x << "," << position.y << "), expected (" << x << "," << y << ")";
		}

		// The y axis points down, so Down is +1 and Up is -1. None, Neutral and Max have no
		// offset.
		TEST(Position2Test, FromDirections)
		{
			struct Case
			{
				Direction direction;
				int x;
				int y;
			};
			for (const Case& c : {
			         Case{Direction::None, 0, 0},
			         Case{Direction::DownLeft, -1, 1},
			         Case{Direction::Down, 0, 1},
			         Case{Direction::DownRight, 1, 1},
			         Case{Direction::Left, -1, 0},
			         Case{Direction::Neutral, 0, 0},
			         Case{Direction::Right, 1, 0},
			         Case{Direction::UpLeft, -1, -1},
			         Case{Direction::Up, 0, -1},
			         Case{Direction::UpRight, 1, -1},
			         Case{Direction::Max, 0, 0},
			     })
			{
				EXPECT_TRUE(isAt(Position2(c.direction), c.x, c.y)) << c.direction.getName().c_str();
			}
		}

		TEST(Position2Test, FromVectorsFloors)
		{
			const float nan = std::numeric_limits<float>::quiet_NaN();
			const float inf = std::numeric_limits<float>::infinity();
			struct Case
			{
				float vx;
				float vy;
				int x;
				int y;
			};
			// Rounding goes towards minus infinity, not towards zero: -0.5 becomes -1 and -3.001
			// becomes -4. The last row's -2147483648 is exact as a float and is the lowest value
			// that still fits.
			for (const Case& c : {
			         Case{1.7f, 0.0f, 1, 0},
			         Case{-0.5f, 2.7f, -1, 2},
			         Case{3.999f, -3.001f, 3, -4},
			         Case{-2.0f, 0.0f, -2, 0},
			         // Beyond the 32-bit range: saturated; NaN: 0.
			         Case{3e9f, -3e9f, INT_MAX, INT_MIN},
			         Case{inf, -inf, INT_MAX, INT_MIN},
			         Case{nan, -2147483648.0f, 0, INT_MIN},
			     })
			{
				EXPECT_TRUE(isAt(Position2(mvec2(c.vx, c.vy)), c.x, c.y)) << c.vx << ", " << c.vy;
			}
		}

		TEST(Position2Test, Arithmetic)
		{
			Position2 a(2, 3);
			EXPECT_TRUE(isAt(a + Position2(1, -1), 3, 2));
			EXPECT_TRUE(isAt(a - Position2(5, 1), -3, 2));
			EXPECT_TRUE(isAt(-a, -2, -3));
			EXPECT_TRUE(isAt(a * -3, -6, -9));
			// Integer division drops the fraction towards zero, so -7 / 2 is -3, where the
			// flooring of a vector would give -4.
			EXPECT_TRUE(isAt(Position2(7, -7) / 2, 3, -3));
			EXPECT_TRUE(isAt(Position2(-9, 9) / -4, 2, -2));
			// The operators above return new positions and leave their operand as it was.
			EXPECT_TRUE(isAt(a, 2, 3));

			// The operator changes a and also yields the new value.
			Position2 result = (a += Position2(1, -1));
			EXPECT_TRUE(isAt(a, 3, 2));
			EXPECT_TRUE(isAt(result, 3, 2));

			EXPECT_TRUE(Position2(1, 2) == Position2(1, 2));
			EXPECT_FALSE(Position2(1, 2) == Position2(2, 1));
			Position2 copy;
			copy = Position2(4, 5);
			EXPECT_TRUE(isAt(copy, 4, 5));
		}

		TEST(Position2Test, ArithmeticWrapsAtTheIntegerRange)
		{
			EXPECT_TRUE(isAt(Position2(INT_MAX, INT_MIN) + Position2(1, -1), INT_MIN, INT_MAX));
			EXPECT_TRUE(isAt(-Position2(INT_MIN, 0), INT_MIN, 0));
			// INT_MAX * 65536 is 2^47 - 65536, whose lower 32 bits read as -65536; 65536 * 65536
			// is 2^32, whose lower 32 bits are 0.
			EXPECT_TRUE(isAt(Position2(INT_MAX, 65536) * 65536, -65536, 0));
		}

		TEST(Position2Test, DivisionByZeroLeavesThePositionAndLogs)
		{
			support::DebugLogCapture log;
			EXPECT_TRUE(isAt(Position2(7, -7) / 0, 7, -7));
			EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"ERROR: Position2 (7,-7) divided by zero, left unchanged!"}));
			// The machine traps on this quotient; it wraps to itself instead.
			EXPECT_TRUE(isAt(Position2(INT_MIN, 6) / -1, INT_MIN, -6));
			// Still the one line from the division by zero: the wrapping quotient is not reported
			// as an error.
			EXPECT_EQ(log.lines("ludra").size(), 1u);
		}

		TEST(Position2Test, Directions)
		{
			// A position without a direction counts as Down.
			EXPECT_EQ(Position2(0, 0).getDir8(), Direction::Down);
			EXPECT_EQ(Position2(0, 0).getDir4(), Direction::Down);
			// On an exact diagonal the four-way answer takes the horizontal side, while the
			// eight-way answer names the diagonal.
			EXPECT_EQ(Position2(-3, 3).getDir4(), Direction::Left);
			EXPECT_EQ(Position2(-3, 3).getDir8(), Direction::DownLeft);
			EXPECT_EQ(Position2(2, 1).getDir8(), Direction::DownRight);
			EXPECT_EQ(Position2(1, -5).getDir4(), Direction::Up);
		}

		TEST(Position2Test, Text)
		{
			EXPECT_EQ(Position2().toString(), "0,0");
			EXPECT_EQ(Position2(-12, 7).toString(), "-12,7");
			EXPECT_EQ(Position2(INT_MIN, INT_MAX).toString(), "-2147483648,2147483647");
		}

		TEST(Position2Test, Serialisable)
		{
			Position2 position(-4, 9);
			EXPECT_EQ(position.getClassName(), "ludra::Position2");
			darray<strova::Variable*> variables = position.getVariables();
			// ASSERT, because the lines below index both elements.
			ASSERT_EQ(variables.size(), 2);
			EXPECT_EQ(variables[0]->name, "x");
			EXPECT_EQ(variables[1]->name, "y");
			EXPECT_EQ(variables[0]->type->getCode(), strova::code::Int32);
			EXPECT_EQ(variables[1]->type->getCode(), strova::code::Int32);
			// Deleted after the checks, which still read the names and types.
			for (strova::Variable* variable : variables)
			{
				delete variable;
			}

			// The factory makes an object from the class name alone, at 0,0, whereas clone() below
			// carries the values over. The caller deletes both.
			strova::Serializable* created = strova::Factory::create("ludra::Position2");
			auto* fresh = dynamic_cast<Position2*>(created);
			ASSERT_NE(fresh, nullptr);
			EXPECT_TRUE(isAt(*fresh, 0, 0));
			delete created;

			strova::Serializable* copy = position.clone();
			auto* cloned = dynamic_cast<Position2*>(copy);
			ASSERT_NE(cloned, nullptr);
			EXPECT_TRUE(isAt(*cloned, -4, 9));
			delete copy;
		}
	} // namespace
} // namespace ludra::test
