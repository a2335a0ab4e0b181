/*
 * Checks the Lua type dversion: building, reading, changing and comparing four-part versions. The
 * cases run Lua text and compare the result, or the raised error, with an expected string. One
 * test pushes a version from C++ instead, to reach a part too large for a signed 32-bit number.
 */
#include "support/ModuleFixture.h"

namespace bindra::test
{
	namespace
	{
		using DversionTest = ModuleTest;

		TEST_F(DversionTest, ConstructorForms)
		{
			this->expectCases({
			    {"tostring(dversion())", "0.0.0.0"},
			    {"dversion():isValid()", "false"},
			    {"tostring(dversion(1, 2))", "1.2.0.0"},
			    {"tostring(dversion(1, 2, 0, 7))", "1.2.0.7"},
			    {"tostring(dversion(1, 2, 3))", "1.2.3.0"},
			    {"tostring(dversion('1.2.3'))", "1.2.3.0"},
			    {"tostring(dversion(7))", "7.0.0.0"},
			    {"tostring(dversion(1.5))", "1.5.0.0"},
			    {"tostring(dversion({2, 1}))", "2.1.0.0"},
			    {"tostring(dversion({1, 2, 3, 4, 5}))", "1.2.3.4"},
			    {"tostring(dversion('not a version'))", "0.0.0.0"},
			    {"tostring(dversion(2.9, 1))", "2.1.0.0"},
			    {"dversion(0, 0, 0, 1):isValid()", "true"},
			    {"dversion.__class_name", "dversion"},
			});
		}

		TEST_F(DversionTest, ConstructorErrors)
		{
			// The count includes the dversion table being called, so five values are reported as 6
			// arguments and the first value is argument 2. Text is accepted only as the sole
			// value; with several values each must be a number.
			this->expectCases({
			    {"dversion(1, 2, 3, 4, 5)", "error: 6 arguments received, not in allowed arguments set: 1, 2, 3, 4, 5"},
			    {"dversion(true)", "error: passed argument 2 as a boolean, expected number,string,table"},
			    {"dversion(nil)", "error: passed argument 2 as a nil, expected number,string,table"},
			    {"dversion(print)", "error: passed argument 2 as a function, expected number,string,table"},
			    {"dversion('1', 2)", "error: passed argument 2 as a string, expected number"},
			    {"dversion(1, '2')", "error: passed argument 3 as a string, expected number"},
			    {"dversion({1, 'x'})", "error: number expected, got string"},
			});
		}

		TEST_F(DversionTest, PartsAsProperties)
		{
			// Parts are stored unsigned but read back signed: revision = -1 reads as -1, yet
			// prints as 4294967295. Numeric text such as '3' is converted, while 'x' gives the
			// same error as an unknown property. Assigning to the method name set raises nothing
			// and changes nothing. Copying the variable shares the object, so w.build = 9 shows
			// through v.
			this->expectCases({
			    {"dversion(1, 2, 3, 4).major", "1"},
			    {"dversion(1, 2, 3, 4).build", "4"},
			    {"local v = dversion(1, 2) v.minor = 2.9 return v.minor", "2"},
			    {"local v = dversion(1, 2) v.major = '3' return tostring(v)", "3.2.0.0"},
			    {"local v = dversion(1, 2) v.revision = -1 return v.revision .. ' ' .. tostring(v)", "-1 1.2.4294967295.0"},
			    {"local v = dversion(1, 2) v.patch = 1 return v", "error: Cannot find property: dversion.patch"},
			    {"dversion(1, 2).patch", "error: Cannot find property: dversion.patch"},
			    {"local v = dversion(1, 2) v.major = 'x' return v", "error: Cannot find property: dversion.major"},
			    {"local v = dversion(1, 2) v.set = 5 return tostring(v)", "1.2.0.0"},
			    {"local v = dversion(1, 2) local w = v w.build = 9 return tostring(v)", "1.2.0.9"},
			    {"dversion(1, 2)[1]", "error: passed argument 1 as a number, expected string"},
			    {"type(dversion(1).isVersionString)", "function"},
			});
		}

		TEST_F(DversionTest, LargePartsReadAsSignedNumbers)
		{
			// 4000000000 lies above the signed 32-bit limit, so reading it subtracts 4294967296
			// and gives -294967296. The text form keeps the unsigned value.
			pushVersion(L, dversion(4000000000u, 1, 0, 0));
			lua_setglobal(L, "big");
			this->expectCases({
			    {"big.major", "-294967296"},
			    {"tostring(big)", "4000000000.1.0.0"},
			});
		}

		TEST_F(DversionTest, Set)
		{
			this->expectCases({
			    {"local v = dversion(1, 2, 3, 4) v:set(9) return tostring(v)", "9.2.3.4"},
			    {"local v = dversion(1, 2, 3, 4) v:set(9, 8) return tostring(v)", "9.8.0.0"},
			    {"local v = dversion(1, 2, 3, 4) v:set('5.6') return tostring(v)", "5.6.3.4"},
			    {"local v = dversion(1, 2, 3, 4) v:set({7, 7, 7}) return tostring(v)", "7.7.7.4"},
			    {"local v = dversion(1, 2, 3, 4) v:set('nonsense') return tostring(v)", "1.2.3.4"},
			    {"local v = dversion(1, 2, 3, 4) return select('#', v:set(1))", "0"},
			    {"local v = dversion(1, 2) v:set() return v", "error: 0 arguments received, not in allowed arguments set: 1, 2, 3, 4"},
			    {"local v = dversion(1, 2) v:set(true) return v", "error: passed argument 1 as a boolean, expected number,string,table"},
			    {"local v = dversion(1, 2) v:set('1', 2) return v", "error: passed argument 1 as a string, expected number"},
			    {"local v = dversion(1, 2) pcall(v.set, v, {3, 'x'}) return tostring(v)", "1.2.0.0"},
			    {"dversion(1, 2):isValid(1)", "error: Cannot call isValid()! 1 arguments received"},
			    {"dversion.isValid(5)", "error: WrapMethod self-object is NULL!"},
			    {"dversion.isValid(mvec2(1, 2))", "error: WrapMethod self-object is NULL!"},
			    {"dversion.set(mrect(1, 2, 3, 4), 5)", "error: WrapMethod self-object is NULL!"},
			});
		}

		TEST_F(DversionTest, Order)
		{
			this->expectCases({
			    {"dversion(1, 5, 0, 1) < dversion(1, 3, 0, 2)", "false"},
			    {"dversion(1, 3, 0, 2) < dversion(1, 5, 0, 1)", "true"},
			    {"dversion(1, 3) == dversion(1, 3)", "true"},
			    {"dversion(1, 3) <= dversion(1, 3)", "true"},
			    {"dversion(1, 3) < dversion(1, 3)", "false"},
			    {"dversion(2) > dversion(1, 9)", "true"},
			    {"dversion(2) >= dversion(2, 0, 0, 1)", "false"},
			    {"dversion(1) == 1", "false"},
			    {"dversion(1) == mvec2(1, 0)", "false"},
			    {"dversion(4000000000) > dversion(1)", "true"},
			    {"dversion(1) < 2", "error: attempt to compare"},
			    {"dversion(1) < mvec2(1, 2)", "error: attempt to compare"},
			});
		}

		TEST_F(DversionTest, VersionStrings)
		{
			// Four parts are accepted and five are not. A plain number is refused rather than
			// converted to text.
			this->expectCases({
			    {"dversion.isVersionString('1.2.3.4')", "true"},
			    {"dversion.isVersionString('1.2')", "true"},
			    {"dversion.isVersionString('1.2.3.4.5')", "false"},
			    {"dversion.isVersionString('a.b')", "false"},
			    {"dversion.isVersionString(1)", "error: passed argument 1 as a number, expected string"},
			});
		}
	} // namespace
} // namespace bindra::test
