/*
 * Checks the mvec2 script class in the same way, as snippets with expected text on a fresh state
 * for each test. Beyond values and messages it fixes which operations change the receiver and
 * which return a new vector, how vectors cross between native code and Lua, and that receivers
 * held only by a running call outlive the collector.
 */
#include "support/ModuleFixture.h"

namespace bindra::test
{
	namespace
	{
		using Mvec2Test = ModuleTest;

		// Components are stored in single precision, so 1.1 comes back as a slightly different
		// double and the comparison is false, while 1.5 is exact. As with mrect, counts and
		// positions include the class table, which makes the '1' in mvec2('1', 2) argument 2. That
		// numeric string is refused here, although assigning one to a component converts it.
		TEST_F(Mvec2Test, ConstructionAndComponents)
		{
			this->expectCases({
			    {"tostring(mvec2())", "0.000000,0.000000"},
			    {"mvec2(1, 2).y", "2"},
			    {"mvec2(1.5, -2).x", "1.5"},
			    {"tostring(mvec2(1, 2))", "1.000000,2.000000"},
			    {"mvec2(1.1, 0).x == 1.1", "false"},
			    {"mvec2(1).x",
			     "error: Cannot call mvec2__alloc(table, [number, number])! 2 arguments received, not in allowed arguments set: 1, 3"},
			    {"mvec2(1, 2, 3)", "error: 4 arguments received, not in allowed arguments set: 1, 3"},
			    {"mvec2('1', 2)",
			     "error: Error calling mvec2__alloc(table, [number, number]), passed argument 2 as a string, expected number"},
			    {"mvec2.__class_name", "mvec2"},
			    {"mvec2(1, 2).__class_name", "mvec2"},
			});
		}

		// Writing a method name such as length is accepted but does not replace the method. The
		// result 2.2360680103302 is the single-precision root of 5 shown with Lua's 14 digits, so
		// computing it in double precision would break the case. A bad value given to set names
		// the argument, whereas the same value assigned to a component reads as a missing
		// property.
		TEST_F(Mvec2Test, PropertiesAndTheirErrors)
		{
			this->expectCases({
			    {"local v = mvec2(1, 2) v:set(3, 4) return tostring(v)", "3.000000,4.000000"},
			    {"local v = mvec2(1, 2) v.x = '5' return v.x", "5"},
			    {"local v = mvec2(1, 2) v.y = -0.5 return v.y", "-0.5"},
			    {"local v = mvec2(1, 2) v.x = true return v.x", "error: Cannot find property: mvec2.x"},
			    {"local v = mvec2(1, 2) v.x = 'five' return v.x", "error: Cannot find property: mvec2.x"},
			    {"local v = mvec2(1, 2) v.length = 5 return v:length()", "2.2360680103302"},
			    {"mvec2(1, 2).z", "error: Cannot find property: mvec2.z"},
			    {"local v = mvec2(1, 2) v.z = 1 return v", "error: Cannot find property: mvec2.z"},
			    {"mvec2(1, 2)[1]", "error: Error calling __index(string), passed argument 1 as a number, expected string"},
			    {"type(mvec2(1, 2).length)", "function"},
			    {"local v = mvec2(1, 2) v:set(true, 2) return v",
			     "error: Error calling set(number, number), passed argument 1 as a boolean, expected number"},
			    {"local v = mvec2(1, 2) v:set(3) return v", "error: Cannot call set(number, number)! 1 arguments received"},
			});
		}

		// The last two cases guard against results that share storage with an operand, even where
		// adding a zero vector leaves the value unchanged.
		TEST_F(Mvec2Test, OperatorsMakeNewVectors)
		{
			this->expectCases({
			    {"mvec2(1, 2) == mvec2(1, 2)", "true"},
			    {"mvec2(1, 2) == mvec2(1, 3)", "false"},
			    {"mvec2(1, 2) ~= mvec2(2, 1)", "true"},
			    {"mvec2(1, 2) == 5", "false"},
			    {"tostring(-mvec2(1, 2))", "-1.000000,-2.000000"},
			    {"tostring(mvec2(1, 2) + mvec2(3, 5))", "4.000000,7.000000"},
			    {"tostring(mvec2(1, 2) - mvec2(3, 5))", "-2.000000,-3.000000"},
			    {"tostring(mvec2(1, 2) * 2)", "2.000000,4.000000"},
			    {"tostring(mvec2(1, 2) * '2')", "2.000000,4.000000"},
			    {"tostring(mvec2(1, 2) * mvec2(2, 3))", "2.000000,6.000000"},
			    {"tostring(mvec2(1, 2) / 2)", "0.500000,1.000000"},
			    {"tostring(mvec2(6, 2) / mvec2(2, 4))", "3.000000,0.500000"},
			    {"local v = mvec2(1, 0) / 0 return tostring(v.x) .. ' ' .. tostring(v.y ~= v.y)", "inf true"},
			    {"local a = mvec2(1, 2) local c = a + mvec2(0, 0) c.x = 9 return a.x", "1"},
			    {"local a = mvec2(1, 2) local b = -a b.x = 9 return a.x", "1"},
			});
		}

		// The last case builds a table with the right class name and metatable but a userdata that
		// the binding did not make; it is still refused, so neither of those is enough to make a
		// receiver.
		TEST_F(Mvec2Test, OperandsOfTheWrongKindAreRefused)
		{
			this->expectCases({
			    {"mvec2(1, 2) + 5", "error: Error calling __add(lua wrap object), passed argument 1 as a number, expected lua wrap object"},
			    {"mvec2(1, 2) + {}", "error: Error calling __add(lua wrap object), passed argument 1 as a table, expected mvec2"},
			    {"mvec2(1, 2) + mrect(1, 2, 3, 4)", "error: passed argument 1 as a mrect, expected mvec2"},
			    {"mvec2(1, 2) * mrect(1, 2, 3, 4)",
			     "error: Error calling __mul(?), passed argument 1 as a table, expected number,lua wrap object"},
			    {"mvec2(1, 2) * true", "error: passed argument 1 as a boolean, expected number,lua wrap object"},
			    {"mvec2(1, 2) / 'x'", "error: passed argument 1 as a string, expected number,lua wrap object"},
			    {"mvec2(1, 2):dot({x = 1, y = 2})", "error: passed argument 1 as a table, expected mvec2"},
			    {"2 * mvec2(1, 2)", "error: WrapMethod self-object is NULL!"},
			    {"5 - mvec2(1, 2)", "error: WrapMethod self-object is NULL!"},
			    {"mvec2.length(5)", "error: WrapMethod self-object is NULL!"},
			    {"mvec2.length(mrect(1, 2, 3, 4))", "error: WrapMethod self-object is NULL!"},
			    {"mvec2.length(setmetatable({__cptr = newproxy(), __class_name = 'mvec2'}, mvec2.__class_metatable))",
			     "error: WrapMethod self-object is NULL!"},
			});
		}

		// Angles are in degrees, and angle() has the opposite sign to rotation: (1, 0) rotated by
		// 90 becomes (0, 1), whose angle is -90. The cosine of 90 degrees is not exactly zero in
		// floating point, hence 6.12e-17. Normalizing a zero vector gives zero instead of dividing
		// by its length.
		TEST_F(Mvec2Test, Methods)
		{
			this->expectCases({
			    {"mvec2(3, 4):length()", "5"},
			    {"mvec2(3, 4):squaredLength()", "25"},
			    {"tostring(mvec2(0, 0):normalized())", "0.000000,0.000000"},
			    {"tostring(mvec2(3, 4):normalized())", "0.600000,0.800000"},
			    {"local v = mvec2(0, 5) v:normalize() return tostring(v)", "0.000000,1.000000"},
			    {"local v = mvec2(1, 0):rotated(90) return string.format('%.3g,%g', v.x, v.y)", "6.12e-17,1"},
			    {"mvec2(1, 0):rotated(90):angle()", "-90"},
			    {"local v = mvec2(1, 0) v:rotate(180) return string.format('%g', v.x)", "-1"},
			    {"local v = mvec2(1, 0) local w = v:rotated(90) return v.y", "0"},
			    {"mvec2(1, 2):dot(mvec2(3, 4))", "11"},
			    {"mvec2(1, 0):angle() == 0", "true"},
			    {"mvec2(0, -1):angle()", "90"},
			    {"mvec2(1, 2):length(1)", "error: Cannot call length()! 1 arguments received, not in allowed arguments set: 0"},
			    {"mvec2(1, 2):rotate('90')", "error: passed argument 1 as a string, expected number"},
			});
		}

		// The methods that work in place show through both names; 3 / 5 prints as 0.60000002384186
		// because the component is a float.
		TEST_F(Mvec2Test, HoldersShareOneCopy)
		{
			this->expectCases({
			    {"local a = mvec2(1, 2) local b = a b:set(3, 4) return tostring(a)", "3.000000,4.000000"},
			    {"local a = mvec2(1, 2) local b = a b.y = 7 return a.y", "7"},
			    {"local a = mvec2(3, 4) local b = a b:normalize() return a.x", "0.60000002384186"},
			});
		}

		TEST_F(Mvec2Test, NativeValuesCrossAsCopies)
		{
			// The native vector is a temporary that ends with this statement, so the cases below
			// can only work if Lua holds its own copy.
			pushVector2(L, mvec2(2.0f, 3.0f));
			lua_setglobal(L, "native");
			this->expectCases({
			    {"native.x", "2"},
			    {"tostring(native * 2)", "4.000000,6.000000"},
			});
			// The value stays on the stack until the end, which keeps the object reachable while
			// the raw pointer is in use.
			lua_getglobal(L, "native");
			mvec2* stored = getVector2(L, -1);
			ASSERT_NE(stored, nullptr);
			ASSERT_EQ(this->run("native:set(7, 8)"), "");
			// The pointer sees the script's write, so getVector2 gives access to the stored object
			// and not to a copy.
			EXPECT_EQ(*stored, mvec2(7.0f, 8.0f));
			lua_pop(L, 1);
		}

		TEST_F(Mvec2Test, TemporaryReceiversSurviveTheCollectorDuringTheCall)
		{
			// The collector runs at every allocation; a receiver only the call holds must stay readable and writable.
			ASSERT_EQ(this->run("collectgarbage('setpause', 0) collectgarbage('setstepmul', 100000)"), "");
			// dot reads its receiver, while set and normalize write to it. The first sum is 300 *
			// 301 / 2 = 45150; the last allows 0.001 for rounding in the normalized lengths.
			this->expectCases({
			    {"do local sum = 0 for i = 1, 300 do sum = sum + mvec2(i, 0):dot(mvec2(1, 0)) end return sum end", "45150"},
			    {"do for i = 1, 300 do mvec2(i, 0):set(1, 2) mvec2(i, 0):normalize() end return 'ok' end", "ok"},
			    {"do local n = 0 for i = 1, 300 do n = n + mvec2(i, 0):normalized().x end return bindra.eqf(n, 300, 0.001) end", "true"},
			});
		}
	} // namespace
} // namespace bindra::test
