/*
 * Checks the functions added to Lua's string and table libraries, mostly by running Lua
 * expressions and comparing their text or error. The string cases fix where positions start, when
 * bytes or UTF-8 characters are counted, and what empty or out-of-range input does. The table
 * cases cover lookup by equality and two ways of turning a table into text. Several tests let a
 * metamethod call back into the same function, because each call must still return only its own
 * result. The last test calls the C++ function directly to watch the Lua stack.
 */
#include "support/ModuleFixture.h"

namespace bindra::test
{
	namespace
	{
		using ExtensionsTest = ModuleTest;

		TEST_F(ExtensionsTest, TrimmingTakesOneCharacter)
		{
			// The second argument names one character, a space by default, and the whole run of it
			// is removed at the chosen end. The added '|' makes trailing blanks visible in the
			// result.
			this->expectCases({
			    {"('  a  '):trim()", "a"},
			    {"string.trim('xxaxx', 'x')", "a"},
			    {"string.trimLeft('xxaxx', 'x')", "axx"},
			    {"string.trimRight('  a  ') .. '|'", "  a|"},
			    {"string.trim('a', '')", "error: Argument in 'bindra__string__trim' must be a single character string!"},
			    {"string.trim('a', 'xy')", "error: Argument in 'bindra__string__trim' must be a single character string!"},
			    {"string.trimLeft('a', 'xy')", "error: Argument in 'bindra__string__trimLeft' must be a single character string!"},
			    {"string.trimRight('a', '')", "error: Argument in 'bindra__string__trimRight' must be a single character string!"},
			    {"string.trim('a', 5)", "error: passed argument 2 as a number, expected string"},
			});
			// The two trim calls with '' and 'xy' each log this line. The left and right variants
			// log their own names, and the wrong-type call logs a different text.
			EXPECT_EQ(this->countLogged("ERROR: Argument in 'bindra__string__trim' must be a single character string!"), 2);
		}

		TEST_F(ExtensionsTest, SubstringsAndInsertion)
		{
			// Positions for subString start at 1, and a length of -1 means up to the end. Start 6
			// in 'hello' is just past the last character and gives empty text; 7 is an error. The
			// UTF-8 variant counts the two-byte é as one character. For insertAt the number says
			// how many characters stay in front, so 3 appends to 'abc'; 1.7 is cut to 1, and a
			// position out of range returns the text unchanged.
			this->expectCases({
			    {"string.subString('hello', 2, 3)", "ell"},
			    {"string.subString('hello', 2, -1)", "ello"},
			    {"string.subString('hello', 1, 0) .. '|'", "|"},
			    {"string.subString('hello', 6, 2) .. '|'", "|"},
			    {"string.subString('hello', 7, 1)", "error: Start position in 'bindra__string__subString' is out of range!"},
			    {"string.subString('hello', 0, 1)", "error: Start position in 'bindra__string__subString' is out of range!"},
			    {"string.subString('hello', -2147483648, 1)", "error: Start position in 'bindra__string__subString' is out of range!"},
			    {"string.utf8SubString('h\xc3\xa9llo', 2, 2)", "\xc3\xa9l"},
			    {"string.utf8SubString('h\xc3\xa9llo', 0, 2)", "error: Start position in 'bindra__string__utf8SubString' is out of range!"},
			    {"string.insertAt('abc', 0, 'X')", "Xabc"},
			    {"string.insertAt('abc', 3, 'X')", "abcX"},
			    {"string.insertAt('abc', 4, 'X')", "abc"},
			    {"string.insertAt('abc', -1, 'X')", "abc"},
			    {"string.insertAt('abc', 1.7, 'X')", "aXbc"},
			});
		}

		TEST_F(ExtensionsTest, SplittingIntoArrays)
		{
			// The third argument limits the number of cuts, with -1 for no limit: one cut gives a
			// and 'b,c', while rsplit cuts from the right and gives 'a,b' and c. The fourth drops
			// empty pieces. It may be left out, but an explicit nil is an error.
			this->expectCases({
			    {"table.concat(string.split('a,b,,c', ','), '|')", "a|b||c"},
			    {"#string.split('a,b,,c', ',')", "4"},
			    {"table.concat(string.split('a,b,,c', ',', -1, true), '|')", "a|b|c"},
			    {"table.concat(('a,b,c'):split(',', 1), '|')", "a|b,c"},
			    {"table.concat(string.rsplit('a,b,c', ',', 1), '|')", "a,b|c"},
			    {"string.split('a,b', ',', 1, nil)", "error: passed argument 4 as a nil, expected bool"},
			    {"string.split('a,b', ',', '1')", "error: passed argument 3 as a string, expected number"},
			    {"string.split('a')", "error: not in allowed arguments set: 2, 3, 4"},
			    // Each piece is stored as a zero-terminated text.
			    {"#string.split('ab\\0cd,e', ',')[1]", "2"},
			});
		}

		TEST_F(ExtensionsTest, SearchingAndCounting)
		{
			// Matches do not overlap, so 'aaaa' holds 'aa' twice, not three times. An empty needle
			// counts 0 times, yet it is a prefix of and contained in the text. A prefix ends at
			// its first zero byte, so 'he\0zz' is compared as 'he'.
			this->expectCases({
			    {"string.count('aaaa', 'aa')", "2"},
			    {"string.count('abc', '')", "0"},
			    {"string.startsWith('hello', 'he')", "true"},
			    {"string.startsWith('hello', '')", "true"},
			    {"string.startsWith('he', 'hello')", "false"},
			    {"string.startsWith('hello', 'he\\0zz')", "true"},
			    {"string.endsWith('hello', 'llo')", "true"},
			    {"string.endsWith('hello', 'he')", "false"},
			    {"string.contains('hello', 'ell')", "true"},
			    {"string.contains('hello', '')", "true"},
			    {"string.contains('hello', 'elk')", "false"},
			    {"('hello'):contains('lo')", "true"},
			});
		}

		TEST_F(ExtensionsTest, SizesReversalAndHexadecimal)
		{
			// In 'héllo' the é takes two bytes, hence size 6 but 5 characters. unhex yields a
			// signed 32-bit number, so FFFFFFFF becomes -1, and text that is not hexadecimal gives
			// 0. Replacing an empty pattern leaves the text alone.
			this->expectCases({
			    {"string.size('h\xc3\xa9llo')", "6"},
			    {"string.utf8Size('h\xc3\xa9llo')", "5"},
			    {"string.size('a\\0b')", "3"},
			    {"string.reverse('abc')", "cba"},
			    {"string.utf8Reverse('h\xc3\xa9')", "\xc3\xa9h"},
			    {"string.unhex('ff')", "255"},
			    {"string.unhex('FFFFFFFF')", "-1"},
			    {"string.unhex('80000000')", "-2147483648"},
			    {"string.unhex('xyz')", "0"},
			    {"string.toHex('AB')", "4142"},
			    {"string.replace('a-b-c', '-', '+')", "a+b+c"},
			    {"string.replace('abc', '', 'x')", "abc"},
			    {"string.size(5)", "error: passed argument 1 as a number, expected string"},
			});
		}

		TEST_F(ExtensionsTest, ShufflingKeepsTheBytes)
		{
			// The order is random, so only what survives a shuffle is compared: the sorted
			// letters, the character count and the byte count.
			this->expectCases({
			    {"do local s = string.randomize('abcdef') local t = {} for c in s:gmatch('.') do t[#t + 1] = c end table.sort(t) return "
			     "table.concat(t) end",
			     "abcdef"},
			    {"string.utf8Size(string.utf8Randomize('h\xc3\xa9llo'))", "5"},
			    {"string.size(string.utf8Randomize('h\xc3\xa9llo'))", "6"},
			});
		}

		TEST_F(ExtensionsTest, TableQueries)
		{
			// Lookup does not convert types, so 1 never matches '1', but a stored false can be
			// found. Size counts named keys as well, giving 3 for {1, 2, x = 3}. An explicit nil
			// counts as an argument and is simply not found, whereas leaving the argument out is
			// an error.
			this->expectCases({
			    {"table.has({1, 2}, 2)", "true"},
			    {"table.has({1, 2}, '1')", "false"},
			    {"table.has({a = false}, false)", "true"},
			    {"table.keyOf({a = 5}, 5)", "a"},
			    {"table.keyOf({}, 5)", "nil"},
			    {"table.keyOf({10, 20, 30}, 30)", "3"},
			    {"table.size({})", "0"},
			    {"table.size({1, 2, x = 3})", "3"},
			    {"table.has({1}, nil)", "false"},
			    {"table.has(5, 1)", "error: passed argument 1 as a number, expected table"},
			    {"table.keyOf({})", "error: not in allowed arguments set: 2"},
			    // Lua's == on tables: a shared "__eq" counts.
			    {"do local mt = {__eq = function() return true end} local a = setmetatable({}, mt) return table.keyOf({x = "
			     "setmetatable({}, mt)}, a) end",
			     "x"},
			    {"table.has({mvec2(1, 2)}, mvec2(1, 2))", "true"},
			    {"table.has({mvec2(1, 2)}, mvec2(1, 3))", "false"},
			});
		}

		TEST_F(ExtensionsTest, NestedCallsFromEqualityKeepTheirOwnResults)
		{
			// An "__eq" that calls the same function again: each call returns exactly its own one value.
			ASSERT_EQ(this->run("mt = {__eq = function(a, b) inner = table.keyOf({'x', 'y'}, 'y') return true end}"), "");
			// The cases share one state and their order matters: inner is set only while the first
			// two compare their tables. It becomes 2, the place of 'y', while the outer call still
			// returns k.
			this->expectCases({
			    {"select('#', table.keyOf({k = setmetatable({}, mt)}, setmetatable({}, mt)))", "1"},
			    {"table.keyOf({k = setmetatable({}, mt)}, setmetatable({}, mt))", "k"},
			    {"inner", "2"},
			    {"do local n = select('#', table.has({setmetatable({}, mt)}, setmetatable({}, mt))) return n .. "
			     "tostring(table.has({setmetatable({}, mt)}, setmetatable({}, mt))) end",
			     "1true"},
			});
		}

		TEST_F(ExtensionsTest, DisplayTextAsTableMetamethod)
		{
			// Entries are quoted even when they are numbers, and an empty table leaves two spaces
			// between the braces. In the last case the object's own __tostring supplies the text;
			// the leading 1 is the number of values returned.
			this->expectCases({
			    {"tostring(setmetatable({1, 2}, table.__class_metatable))", "{ \"1\", \"2\" }"},
			    {"table.__class_name", "table"},
			    {"string.__class_name", "string"},
			    {"table.__class_metatable.__tostring({})", "{  }"},
			    // A nested call from an object's text leaves one result per call.
			    {"do local mt = {__tostring = function() return table.__class_metatable.__tostring({}) .. '!' end} mt.__index = mt "
			     "local object = setmetatable({__cptr = newproxy()}, mt) "
			     "return select('#', table.__class_metatable.__tostring(object)) .. table.__class_metatable.__tostring(object) end",
			     "1{  }!"},
			});
		}

		TEST_F(ExtensionsTest, InspectRendersValuesOnly)
		{
			// Keys are not printed, so x = 2.5 appears as a bare value. Numbers get six decimals,
			// and text that reads as a number is printed as one: '12' becomes 12.000000. Quotes
			// inside text are not escaped. Booleans, functions and objects carrying __cptr come
			// out as nil.
			this->expectCases({
			    {"table.inspect({})", "{}"},
			    {"table.inspect({1, 'a', {true}, x = 2.5})", "{1.000000, \"a\", {nil}, 2.500000}"},
			    {"table.inspect({'12', 'x\"y'})", "{12.000000, \"x\"y\"}"},
			    {"table.inspect({print, 0.1})", "{nil, 0.100000}"},
			    {"table.inspect({{}, {{}}})", "{{}, {{}}}"},
			    {"table.inspect({mvec2(1, 2), 3})", "{nil, 3.000000}"},
			    {"table.inspect({1, setmetatable({__cptr = newproxy()}, {}), 2})", "{1.000000, nil, 2.000000}"},
			    {"table.inspect(nil)", "error: passed argument 1 as a nil, expected table"},
			});
		}

		TEST_F(ExtensionsTest, InspectOfATableThatContainsItself)
		{
			// A table met again while it is still being rendered prints as {...}. With a holding b
			// and b holding a, the third level is a again, which gives {{{...}}}.
			this->expectCases({
			    {"do local t = {1} t[2] = t return table.inspect(t) end", "{1.000000, {...}}"},
			    {"do local a, b = {}, {} a[1] = b b[1] = a return table.inspect(a) end", "{{{...}}}"},
			    // The same table twice beside itself is no cycle.
			    {"do local shared = {7} return table.inspect({shared, shared}) end", "{{7.000000}, {7.000000}}"},
			});
		}

		TEST_F(ExtensionsTest, InspectLeavesTheStackAsItFoundIt)
		{
			ASSERT_EQ(this->run("nested = {1, {2, mvec2(1, 2), {3}}, 'x'}"), "");
			lua_getglobal(L, "nested");
			// The number on top puts the table at -2. A relative index shifts with every push, so
			// a walk that reused it unadjusted would read the wrong slot.
			lua_pushnumber(L, 42);
			int top = lua_gettop(L);
			EXPECT_EQ(_inspectTable(L, -2), "{1.000000, {2.000000, nil, {3.000000}}, \"x\"}");
			EXPECT_EQ(_inspectTable(L, -1), "nil");
			EXPECT_EQ(lua_gettop(L), top);
			lua_settop(L, 0);
		}
	} // namespace
} // namespace bindra::test
