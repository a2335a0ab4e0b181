/*
 * Checks the Lua class for integer grid positions: construction from coordinates or a direction,
 * property access, operators and distance or direction methods. Each test gets its own Lua state,
 * and each case pairs a snippet of Lua with its expected text or error. Many cases pin down how
 * Lua's floating-point numbers become integers: cut toward zero, and held within the 32-bit range.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <lualib.h>

#include "api/Position2.h"
#include "bindra/Modules.h"
#include "bindra/bindra.h"
#include "support/LogCapture.h"
#include "support/LuaCases.h"

namespace ludra::api::test
{
	namespace
	{
		using support::LuaCase;

		// A fresh main state with Lua's libraries, "mvec2" and the position class.
		class Position2LuaTest : public ::testing::Test
		{
		protected:
			// GoogleTest builds a new fixture object for each test, so the lines counted in
			// OperatorErrors do not include those of another test.
			support::DebugLogCapture log;

			void SetUp() override
			{
				bindra::L = luaL_newstate();
				luaL_openlibs(bindra::L);
				// The mvec2 class is needed too: toMvec2() returns one, and several error cases
				// pass one where a position is expected.
				bindra::lib_mvec2::registerClasses();
				lib_Position2::registerClasses();
			}

			void TearDown() override
			{
				lua_close(bindra::L);
				// Cleared so that the global does not keep pointing at a closed state.
				bindra::L = nullptr;
			}

			void expectCases(std::initializer_list<LuaCase> cases) { support::expectLuaCases(bindra::L, cases); }
		};

		TEST_F(Position2LuaTest, Construction)
		{
			// The class table counts as the first argument when the class is called, which is why
			// an empty call reports 1 argument and three coordinates report 4. A single number is
			// a direction: 8.7 is cut to 8, which is Up and gives 0,-1, so y grows downward.
			// Numbers outside 0 to 10 are rejected.
			this->expectCases({
			    {"ludra.Position2(3, 4).x", "3"},
			    {"ludra.Position2(3, 4).y", "4"},
			    {"ludra.Position2(2.9, -2.9)", "<ludra.Position2 '2,-2'>"},
			    {"ludra.Position2(ludra.Direction.Up)", "<ludra.Position2 '0,-1'>"},
			    {"ludra.Position2(ludra.Direction.DownLeft)", "<ludra.Position2 '-1,1'>"},
			    {"ludra.Position2(ludra.Direction.Neutral)", "<ludra.Position2 '0,0'>"},
			    {"ludra.Position2(8.7)", "<ludra.Position2 '0,-1'>"},
			    {"ludra.Position2(11)", "error: enum value does not exist: 11"},
			    {"ludra.Position2(-1)", "error: enum value does not exist: -1"},
			    {"ludra.Position2()",
			     "error: Cannot call Position2__alloc(table, number, [number])! 1 arguments received, not in allowed arguments set: 2, 3"},
			    {"ludra.Position2(1, 2, 3)", "error: 4 arguments received, not in allowed arguments set: 2, 3"},
			    {"ludra.Position2('1', 2)", "error: passed argument 2 as a string, expected number"},
			    // Beyond the integer range: saturated; NaN: 0.
			    {"ludra.Position2(1e300, -1e300)", "<ludra.Position2 '2147483647,-2147483648'>"},
			    {"ludra.Position2(0/0, 1/0)", "<ludra.Position2 '0,2147483647'>"},
			    {"ludra.Position2.__class_name", "ludra.Position2"},
			    {"ludra.Position2(1, 2).__class_name", "ludra.Position2"},
			});
		}

		TEST_F(Position2LuaTest, DirectionTable)
		{
			// The values from 1 to 9 follow the layout of a numeric keypad, with 5 as the centre,
			// 8 above it and 2 below. None and Max sit at either end, making 11 entries, and the
			// table has no metatable.
			this->expectCases({
			    {"local n = 0 for k, v in pairs(ludra.Direction) do n = n + 1 end return n", "11"},
			    {"getmetatable(ludra.Direction)", "nil"},
			    {"ludra.Direction.None", "0"},
			    {"ludra.Direction.DownLeft", "1"},
			    {"ludra.Direction.Down", "2"},
			    {"ludra.Direction.DownRight", "3"},
			    {"ludra.Direction.Left", "4"},
			    {"ludra.Direction.Neutral", "5"},
			    {"ludra.Direction.Right", "6"},
			    {"ludra.Direction.UpLeft", "7"},
			    {"ludra.Direction.Up", "8"},
			    {"ludra.Direction.UpRight", "9"},
			    {"ludra.Direction.Max", "10"},
			});
		}

		TEST_F(Position2LuaTest, Properties)
		{
			// Property writes are lenient where method calls are strict: p.x = '12' converts the
			// string and an unusable value stores 0, but p:set('3', 4) raises an error. Assigning
			// a position to another variable shares the object, so a change through q shows in p;
			// building a new position from the coordinates separates them.
			this->expectCases({
			    {"local p = ludra.Position2(1, 2) p.x = '12' return p.x", "12"},
			    {"local p = ludra.Position2(1, 2) p.y = -3.9 return p.y", "-3"},
			    {"local p = ludra.Position2(1, 2) p.x = {} return p.x", "0"},
			    {"local p = ludra.Position2(1, 2) p.x = nil return p.x", "0"},
			    {"local p = ludra.Position2(1, 2) p.x = 'twelve' return p.x", "0"},
			    {"local p = ludra.Position2(1, 2) p.x = 1e20 return p.x", "2147483647"},
			    {"local p = ludra.Position2(1, 2) p.z = 1 return p", "error: Cannot find property: ludra.Position2.z"},
			    {"ludra.Position2(1, 2).z", "error: Cannot find property: ludra.Position2.z"},
			    {"ludra.Position2(1, 2)[1]", "error: Error calling __index(string), passed argument 1 as a number, expected string"},
			    {"local p = ludra.Position2(1, 2) p.set = 5 return type(p.set)", "function"},
			    {"local p = ludra.Position2(1, 2) p.set = 5 return p", "<ludra.Position2 '1,2'>"},
			    {"local p = ludra.Position2(1, 2) local q = p q:set(5, 6) return p", "<ludra.Position2 '5,6'>"},
			    {"local p = ludra.Position2(1, 2) local q = p q.x = 7 return p.x", "7"},
			    {"local p = ludra.Position2(1, 2) local q = ludra.Position2(p.x, p.y) q:set(5, 6) return p", "<ludra.Position2 '1,2'>"},
			    {"local p = ludra.Position2(1, 2) p:set(2.9, -2.9) return p", "<ludra.Position2 '2,-2'>"},
			    {"local p = ludra.Position2(1, 2) p:set(3) return p", "error: Cannot call set(number, number)! 1 arguments received"},
			    {"local p = ludra.Position2(1, 2) p:set('3', 4) return p", "error: passed argument 1 as a string, expected number"},
			});
		}

		TEST_F(Position2LuaTest, Operators)
		{
			// The factor or divisor is cut to an integer before it is applied. For * 2.9 the
			// factor becomes 2, giving 2,4, where multiplying first would turn y into 5. For /
			// -2.5 the divisor becomes -2, and 7 / -2 is cut to -3. The ordering results fit a
			// comparison of x + y: 0,3 sums to 3 and comes before 2,2 with 4, while 1,2 and 2,1
			// tie, so each is <= the other although == says they differ.
			this->expectCases({
			    {"-ludra.Position2(3, -4)", "<ludra.Position2 '-3,4'>"},
			    {"ludra.Position2(1, 2) + ludra.Position2(10, 20)", "<ludra.Position2 '11,22'>"},
			    {"ludra.Position2(1, 2) - ludra.Position2(10, 20)", "<ludra.Position2 '-9,-18'>"},
			    {"ludra.Position2(1, 2) * 2.9", "<ludra.Position2 '2,4'>"},
			    {"ludra.Position2(1, 2) * -2", "<ludra.Position2 '-2,-4'>"},
			    {"ludra.Position2(7, -7) / 2", "<ludra.Position2 '3,-3'>"},
			    {"ludra.Position2(7, -7) / -2.5", "<ludra.Position2 '-3,3'>"},
			    {"ludra.Position2(1, 2) == ludra.Position2(1, 2)", "true"},
			    {"ludra.Position2(1, 2) == ludra.Position2(2, 1)", "false"},
			    {"ludra.Position2(1, 2) ~= ludra.Position2(2, 1)", "true"},
			    {"ludra.Position2(1, 2) == 3", "false"},
			    {"ludra.Position2(0, 3) < ludra.Position2(2, 2)", "true"},
			    {"ludra.Position2(2, 2) <= ludra.Position2(1, 3)", "true"},
			    {"ludra.Position2(2, 2) < ludra.Position2(1, 3)", "false"},
			    {"ludra.Position2(1, 2) < ludra.Position2(2, 1)", "false"},
			    {"ludra.Position2(2, 1) < ludra.Position2(1, 2)", "false"},
			    {"ludra.Position2(1, 2) <= ludra.Position2(2, 1) and ludra.Position2(2, 1) <= ludra.Position2(1, 2)", "true"},
			    {"ludra.Position2(3, 3) > ludra.Position2(1, 2)", "true"},
			    {"ludra.Position2(1, 2) >= ludra.Position2(2, 2)", "false"},
			    {"tostring(ludra.Position2(3, -4))", "<ludra.Position2 '3,-4'>"},
			    // Results are new objects.
			    {"local a = ludra.Position2(1, 2) local b = a + ludra.Position2(0, 0) b.x = 9 return a.x", "1"},
			    {"local a = ludra.Position2(1, 2) local b = -a b.x = 9 return a.x", "1"},
			});
		}

		TEST_F(Position2LuaTest, OperatorErrors)
		{
			// With a plain number on the left, Lua falls back to the right operand's handler but
			// still passes the number first, so it lands in the self position and is rejected. A
			// divisor of 0.5 is cut to 0 and fails like a real zero. Dividing -2147483648 by -1
			// would give 2147483648, one above the integer maximum, and the expected x stays at
			// -2147483648.
			this->expectCases({
			    {"ludra.Position2(1, 2) * ludra.Position2(1, 1)",
			     "error: Error calling __mul(number), passed argument 1 as a table, expected number"},
			    {"ludra.Position2(1, 2) * '2'", "error: passed argument 1 as a string, expected number"},
			    {"2 * ludra.Position2(1, 2)", "error: WrapMethod self-object is NULL!"},
			    {"1 + ludra.Position2(1, 2)", "error: WrapMethod self-object is NULL!"},
			    {"10 - ludra.Position2(1, 2)", "error: WrapMethod self-object is NULL!"},
			    {"ludra.Position2(1, 2) + 1", "error: passed argument 1 as a number, expected lua wrap object"},
			    {"ludra.Position2(1, 2) + {}", "error: passed argument 1 as a table, expected ludra.Position2"},
			    {"ludra.Position2(1, 2) - mvec2(1, 2)", "error: passed argument 1 as a mvec2, expected ludra.Position2"},
			    {"ludra.Position2(1, 2) < 3", "error: attempt to compare"},
			    {"ludra.Position2(1, 2) / 0", "error: division by zero"},
			    {"ludra.Position2(1, 2) / 0.5", "error: division by zero"},
			    {"ludra.Position2(-2147483648, 4) / -1", "<ludra.Position2 '-2147483648,-4'>"},
			    {"ludra.Position2.isValid(5)", "error: WrapMethod self-object is NULL!"},
			    {"ludra.Position2.isValid(mvec2(1, 2))", "error: WrapMethod self-object is NULL!"},
			});
			// Division by zero is also written to the log; the two matches belong to the / 0 and /
			// 0.5 cases.
			int logged = 0;
			for (const std::string& line : this->log.lines("bindra"))
			{
				logged += (line.starts_with("ERROR: division by zero") ? 1 : 0);
			}
			EXPECT_EQ(logged, 2);
		}

		TEST_F(Position2LuaTest, Methods)
		{
			// A position is valid when neither coordinate is negative. Position 0,0 has no
			// direction of its own and yields Down, and the exact diagonal -3,3 resolves to Left
			// in the four-way form. From 1,1 to 4,-3 the differences are 3 and -4, so the squared
			// distance is 9 + 16 = 25 and the coordinate distance 3 + 4 = 7. The nine digits
			// 1.41421354 show single precision, as a double would print 1.41421356. Unlike the
			// constructor, a method call does not count its receiver among the arguments.
			this->expectCases({
			    {"ludra.Position2(-1, 0):isValid()", "false"},
			    {"ludra.Position2(0, -1):isValid()", "false"},
			    {"ludra.Position2(0, 0):isValid()", "true"},
			    {"ludra.Position2(2, 1):getDir8() == ludra.Direction.DownRight", "true"},
			    {"ludra.Position2(0, 0):getDir4() == ludra.Direction.Down", "true"},
			    {"ludra.Position2(-3, 3):getDir4() == ludra.Direction.Left", "true"},
			    {"ludra.Position2(0, 0):getDir8()", "2"},
			    {"ludra.Position2(0, 0):distance(ludra.Position2(3, 4))", "5"},
			    {"string.format('%.9g', ludra.Position2(0, 0):distance(ludra.Position2(1, 1)))", "1.41421354"},
			    {"ludra.Position2(1, 1):distanceSquared(ludra.Position2(4, -3))", "25"},
			    {"ludra.Position2(1, 1):distanceCoordinates(ludra.Position2(4, -3))", "7"},
			    {"ludra.Position2(1, 1):distance(mvec2(1, 1))", "error: passed argument 1 as a mvec2, expected ludra.Position2"},
			    {"ludra.Position2(1, 1):distanceSquared({x = 1, y = 1})", "error: passed argument 1 as a table, expected ludra.Position2"},
			    {"ludra.Position2(1, 1):distanceCoordinates()", "error: 0 arguments received"},
			    {"ludra.Position2(3, -4):toMvec2()", "3.000000,-4.000000"},
			    {"ludra.Position2(3, -4):toMvec2().__class_name", "mvec2"},
			    {"ludra.Position2(1, 2):getDir4(1)", "error: 1 arguments received"},
			});
		}
	} // namespace
} // namespace ludra::api::test
