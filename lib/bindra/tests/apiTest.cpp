/*
 * Checks the functions of the Lua table bindra as a script sees them: random numbers, arithmetic,
 * comparisons, clocks and include. Most tests give expectCases pairs of a Lua expression and its
 * expected text, where "error: " marks an expression that must raise. Random draws, clocks and
 * included files need values prepared in C++ first. Several integer functions cut fractions off
 * their arguments before calculating, while modf, hypotf and hypotfSquared keep them, and many
 * cases exist to pin that difference.
 */
#include <time.h>

#include <cstdint>

#include "dorvik/Random.h"
#include "support/ModuleFixture.h"
#include "support/TempDir.h"

namespace bindra::test
{
	namespace
	{
		using ApiTest = ModuleTest;

		TEST_F(ApiTest, RandomIntegersStayInTheirBounds)
		{
			// The upper bound is excluded, and an empty range gives the lower bound, so rand(7, 3)
			// is 7. The span from -2147483648 to 2147483647 does not fit a signed 32-bit number
			// and also ends at the lower bound. rand(2.9) works as rand(2) and gives 0 or 1. The
			// loops return the first value out of range, so a failure shows it.
			this->expectCases({
			    {"bindra.rand(1)", "0"},
			    {"bindra.rand(0)", "0"},
			    {"bindra.rand(-3)", "0"},
			    {"bindra.rand(5, 5)", "5"},
			    {"bindra.rand(7, 3)", "7"},
			    {"bindra.rand(-2147483648, 2147483647)", "-2147483648"},
			    {"do for i = 1, 2000 do local r = bindra.rand(3) if r < 0 or r > 2 or r % 1 ~= 0 then return r end end return 'ok' end",
			     "ok"},
			    {"do for i = 1, 2000 do local r = bindra.rand(2.9) if r < 0 or r > 1 then return r end end return 'ok' end", "ok"},
			    {"do for i = 1, 2000 do local r = bindra.rand(-4, 3) if r < -4 or r > 2 or r % 1 ~= 0 then return r end end return 'ok' "
			     "end",
			     "ok"},
			    {"do local seen = {} for i = 1, 2000 do seen[bindra.rand(-2, 2)] = true end return seen[-2] and seen[-1] and seen[0] and "
			     "seen[1] end",
			     "true"},
			});
		}

		TEST_F(ApiTest, RandomNumbersUseThirtyBitsOfTheSharedGenerator)
		{
			// One draw of 30 bits per call, scaled as a 64-bit product and quotient.
			dorvik::srand(1234);
			// The same seed is set again below, so the script calls must consume these draws in
			// exactly this order.
			int64_t first = dorvik::rand30();
			int64_t second = dorvik::rand30();
			int64_t third = dorvik::rand30();
			double fourth = dorvik::rand30();
			dorvik::srand(1234);
			// The product needs 64 bits: 1000 times a 30-bit draw exceeds 32. A draw of 2^29 would
			// give 1000 * 2^29 / 2^30 = 500.
			EXPECT_EQ(this->value("bindra.rand(1000)"), dstr((int)(1000 * first / (INT64_C(1) << 30))));
			EXPECT_EQ(this->value("bindra.rand(-500, 500)"), dstr((int)(-500 + 1000 * second / (INT64_C(1) << 30))));
			// An empty range must not consume a draw; otherwise the next call would get the fourth
			// value instead of the third.
			EXPECT_EQ(this->value("bindra.rand(0)"), "0");
			// The comparison is made inside Lua, because a displayed number shows too few
			// decimals. 17 significant digits restore a double exactly, and 1073741824 is 2^30.
			EXPECT_EQ(this->value("bindra.randf(2) == " + dorvik::format("%.17g", (double)third * 2.0 / 1073741824.0)), "true");
			EXPECT_EQ(this->value("bindra.randf(1, 3) == " + dorvik::format("%.17g", 1.0 + fourth * 2.0 / 1073741824.0)), "true");
		}

		TEST_F(ApiTest, RandomFloats)
		{
			// As with rand, an empty range gives the lower bound and the upper bound is never
			// reached. Without arguments the range is 0 to 1.
			this->expectCases({
			    {"bindra.randf(0)", "0"},
			    {"bindra.randf(-1)", "0"},
			    {"bindra.randf(3, 3)", "3"},
			    {"bindra.randf(5, 2)", "5"},
			    {"do for i = 1, 2000 do local r = bindra.randf() if r < 0 or r >= 1 then return r end end return 'ok' end", "ok"},
			    {"do for i = 1, 2000 do local r = bindra.randf(-1, 1) if r < -1 or r >= 1 then return r end end return 'ok' end", "ok"},
			});
		}

		TEST_F(ApiTest, ModuloTakesTheSignOfTheDivisor)
		{
			// For a positive divisor the result is never negative: -7 leaves -1 in C++, and adding
			// 3 gives 2. A negative divisor does not make a positive remainder negative, as mod(7,
			// -3) shows. modf by zero gives NaN, which differs from itself, hence the comparison
			// of two equal calls.
			this->expectCases({
			    {"bindra.mod(7, 3)", "1"},
			    {"bindra.mod(-7, 3)", "2"},
			    {"bindra.mod(7.9, 3)", "1"},
			    {"bindra.mod(-1, 5)", "4"},
			    {"bindra.mod(-5, 5)", "0"},
			    {"bindra.mod(7, -3)", "1"},
			    {"bindra.mod(2147483647, -1)", "0"},
			    {"bindra.mod(-2147483647, 2)", "1"},
			    {"bindra.modf(-1.5, 1)", "0.5"},
			    {"bindra.modf(-2, 1)", "0"},
			    {"bindra.modf(5.5, 2)", "1.5"},
			    {"bindra.modf(1, 0) ~= bindra.modf(1, 0)", "true"},
			});
		}

		TEST_F(ApiTest, ModuloByZeroOrOverflowingIsAScriptError)
		{
			// The divisor 0.5 is cut to 0 before the check. -2147483648 divided by -1 would be
			// 2147483648, one more than a signed 32-bit number holds, so the remainder is refused
			// as well.
			this->expectCases({
			    {"bindra.mod(5, 0)", "error: Division by zero in 'api__mod'!"},
			    {"bindra.mod(5, 0.5)", "error: Division by zero in 'api__mod'!"},
			    {"bindra.mod(-5, 0)", "error: Division by zero in 'api__mod'!"},
			    {"bindra.mod(-2147483648, -1)", "error: Integer overflow in 'api__mod'!"},
			});
			// Each error is logged as well as raised. The overflow has a text of its own, which
			// leaves three.
			EXPECT_EQ(this->countLogged("ERROR: Division by zero in 'api__mod'!"), 3);
		}

		TEST_F(ApiTest, Hypotenuses)
		{
			// hypot cuts its arguments, so 1.9 counts as 1, and its root has float precision: the
			// expected value is a float widened to double. For hypotSquared, -3.7 and 4.2 become
			// -3 and 4, giving 9 + 16 = 25. 46341^2 is 2147488281, and subtracting 2^32 leaves
			// -2147479015.
			this->expectCases({
			    {"bindra.hypot(3, 4)", "5"},
			    {"bindra.hypot(1.9, 0)", "1"},
			    {"bindra.hypot(1, 1) == " + dorvik::format("%.17g", (double)std::sqrt(2.0f)), "true"},
			    {"bindra.hypotf(1.9, 0)", "1.9"},
			    {"bindra.hypotf(3, 4)", "5"},
			    {"bindra.hypotSquared(3, 4)", "25"},
			    {"bindra.hypotSquared(-3.7, 4.2)", "25"},
			    // 32-bit wrapping: 65536^2 is 2^32.
			    {"bindra.hypotSquared(65536, 0)", "0"},
			    {"bindra.hypotSquared(46341, 0)", "-2147479015"},
			    {"bindra.hypotfSquared(1.5, 2)", "6.25"},
			});
		}

		TEST_F(ApiTest, ToleranceComparisonsAreStrict)
		{
			// A difference equal to the tolerance counts as unequal: 1 and 2 match at 1.5 but not
			// at 1. The default lies above 0.00005 and not above 0.0001. cmpf gives 0 within the
			// tolerance, otherwise -1 or 1.
			this->expectCases({
			    {"bindra.eqf(1, 1.00005)", "true"},
			    {"bindra.eqf(0, 0.0001)", "false"},
			    {"bindra.eqf(1, 2, 1.5)", "true"},
			    {"bindra.eqf(1, 2, 1)", "false"},
			    {"bindra.cmpf(1, 1.00005)", "0"},
			    {"bindra.cmpf(0, 0.0001)", "-1"},
			    {"bindra.cmpf(2, 1)", "1"},
			    {"bindra.cmpf(1, 2)", "-1"},
			    {"bindra.cmpf(1, 2, 5)", "0"},
			});
		}

		TEST_F(ApiTest, PowersOfTwo)
		{
			// Fractions are cut first, so potCeil(2.5) is 2. Above 2^30 the next power is 2^31,
			// which reads as -2147483648 in a signed 32-bit result. That same input is already a
			// single bit and stays as it is, while -5 gives 0.
			this->expectCases({
			    {"bindra.potCeil(1)", "1"},
			    {"bindra.potCeil(5)", "8"},
			    {"bindra.potCeil(8)", "8"},
			    {"bindra.potCeil(0)", "0"},
			    {"bindra.potCeil(-5)", "0"},
			    {"bindra.potCeil(2.5)", "2"},
			    {"bindra.potCeil(1073741824)", "1073741824"},
			    {"bindra.potCeil(1073741825)", "-2147483648"},
			    {"bindra.potCeil(-2147483648)", "-2147483648"},
			    {"bindra.potFloor(5)", "4"},
			    {"bindra.potFloor(8)", "8"},
			    {"bindra.potFloor(1)", "1"},
			    {"bindra.potFloor(0)", "0"},
			    {"bindra.potFloor(-7)", "0"},
			    {"bindra.potFloor(1073741823)", "536870912"},
			});
		}

		TEST_F(ApiTest, SignAndRanges)
		{
			this->expectCases({
			    {"bindra.sgn(0)", "0"},
			    {"bindra.sgn(-0)", "0"},
			    {"bindra.sgn(0.25)", "1"},
			    {"bindra.sgn(-3)", "-1"},
			    {"bindra.sgn(0/0)", "-1"},
			    {"bindra.betweenII(5, 5, 10)", "1"},
			    {"bindra.betweenII(10, 5, 10)", "1"},
			    {"bindra.betweenII(11, 5, 10)", "0"},
			    {"bindra.betweenEE(5, 5, 10)", "0"},
			    {"bindra.betweenEE(7, 5, 10)", "1"},
			    {"bindra.betweenIE(5, 5, 10)", "1"},
			    {"bindra.betweenIE(10, 5, 10)", "0"},
			    {"bindra.betweenEI(5, 5, 10)", "0"},
			    {"bindra.betweenEI(10, 5, 10)", "1"},
			    {"bindra.betweenII(0/0, 5, 10)", "0"},
			    {"bindra.betweenII(7, 0/0, 10)", "0"},
			});
		}

		TEST_F(ApiTest, ArgumentsAreChecked)
		{
			// Strings are not converted: sgn('1') is refused although Lua arithmetic would accept
			// it. The number of arguments must be one of the listed counts, so surplus arguments
			// are an error too.
			this->expectCases({
			    {"bindra.time(1)", "error: Cannot call api__time()! 1 arguments received, not in allowed arguments set: 0"},
			    {"bindra.tickCount(1)", "error: not in allowed arguments set: 0"},
			    {"bindra.sgn('1')", "error: Error calling api__sgn(number), passed argument 1 as a string, expected number"},
			    {"bindra.rand()", "error: api__rand(number, [number])! 0 arguments received"},
			    {"bindra.mod(1)", "error: not in allowed arguments set: 2"},
			    {"bindra.eqf(1, 2, 3, 4)", "error: not in allowed arguments set: 2, 3"},
			    {"bindra.include()", "error: Cannot call api__include(string, [string])!"},
			});
		}

		TEST_F(ApiTest, ClocksAndStackHeight)
		{
			timespec boot{};
			clock_gettime(CLOCK_BOOTTIME, &boot);
			// The milliseconds are narrowed to 32 bits like the value the script receives. They
			// turn negative after 2^31 ms, about 24.8 days of uptime, so the plain 64-bit number
			// would not match then.
			int32_t before = (int32_t)(uint32_t)((uint64_t)boot.tv_sec * 1000u + (uint64_t)boot.tv_nsec / 1000000u);
			double ticks = std::stod(this->value("bindra.tickCount()"));
			// The clock was read before the call, so the difference cannot be negative while
			// neither value wraps. Five seconds leave room for a slow machine.
			EXPECT_GE(ticks - before, 0.0);
			EXPECT_LT(ticks - before, 5000.0);

			double now = std::stod(this->value("bindra.time()"));
			EXPECT_NEAR(now, (double)(int32_t)(uint32_t)::time(nullptr), 5.0);

			// Always the main state's frame: from a coroutine, that of coroutine.resume, which holds the coroutine.
			EXPECT_EQ(this->value("bindra.top()"), "0");
			// select drops the success flag of resume. The coroutine's own frame holds three
			// arguments, so a result of 1 can only come from the main state.
			EXPECT_EQ(this->value("select(2, coroutine.resume(coroutine.create(function(a, b, c) return bindra.top() end), 1, 2, 3))"),
			          "1");
		}

		TEST_F(ApiTest, IncludeRunsAScriptAndReportsItsOutcome)
		{
			support::TempDir folder{support::TempDir::belowWorkingFolder};
			folder.write(folder.path("ok.lua"), "included = (included or 0) + 1");
			folder.write(folder.path("env.lua"), "inEnvironment = true");
			folder.write(folder.path("broken.lua"), "this is not lua");
			folder.write(folder.path("fails.lua"), "error('boom')");
			// One include succeeds and one fails inside this script; the inner failure must not
			// make the outer include fail.
			folder.write(folder.path("outer.lua"), "innerResult = bindra.include('" + folder.path("ok.lua") + "')\nmissingResult = bindra.include('" +
			                              folder.path("missing.lua") + "')");
			// The order matters, because ok.lua counts its runs: one direct call gives 1, and the
			// two runs of outer.lua raise it to 3. The select call shows that include returns a
			// single value.
			this->expectCases({
			    {"bindra.include('" + folder.path("ok.lua") + "')", "true"},
			    {"included", "1"},
			    {"select('#', bindra.include('" + folder.path("outer.lua") + "'))", "1"},
			    {"bindra.include('" + folder.path("outer.lua") + "')", "true"},
			    {"innerResult", "true"},
			    {"missingResult", "false"},
			    {"included", "3"},
			    {"bindra.include('" + folder.path("missing.lua") + "')", "false"},
			    {"bindra.include('" + folder.path("broken.lua") + "')", "false"},
			    {"bindra.include('" + folder.path("fails.lua") + "')", "false"},
			});
			// Five errors: missing.lua twice through outer.lua and once directly, then broken.lua
			// and fails.lua.
			EXPECT_EQ(this->countLogged("ERROR: "), 5);
			EXPECT_EQ(this->countLogged("Syntax Error: "), 1);
			EXPECT_EQ(this->countLogged("Lua resource '" + folder.path("missing.lua") + "' not found"), 3);
			EXPECT_EQ(this->countLogged("boom"), 1);

			ASSERT_TRUE(createEnvironment("sandbox"));
			// The second argument names the environment, so the script's assignment lands there
			// and not among the globals.
			EXPECT_EQ(this->value("bindra.include('" + folder.path("env.lua") + "', 'sandbox')"), "true");
			EXPECT_EQ(this->value("sandbox.inEnvironment"), "true");
			EXPECT_EQ(this->value("inEnvironment"), "nil");
		}

		TEST_F(ApiTest, RegistersItsFunctionsInTheBindraTable)
		{
			const char* names[] = {"include", "top",      "time",   "tickCount",    "rand",          "randf",     "mod",
			                       "modf",    "hypot",    "hypotf", "hypotSquared", "hypotfSquared", "eqf",       "cmpf",
			                       "potCeil", "potFloor", "sgn",    "betweenII",    "betweenEE",     "betweenIE", "betweenEI"};
			for (const char* name : names)
			{
				EXPECT_EQ(this->value(dstr("type(bindra.") + name + ")"), "function") << name;
			}
			EXPECT_EQ(this->value("bindra.__class_name"), "bindra");
			EXPECT_EQ(this->value("type(bindra.__class_metatable)"), "table");
		}
	} // namespace
} // namespace bindra::test
