/*
 * Checks how Lua values, chunks and errors are turned into text, and how scripts run from strings,
 * streams and files. Tests usually set up globals with run(), then compare the results of
 * display() or messageOf() with exact texts. They work on the Lua state L of the fixture and on
 * the global maxChunkDescriptionLength. Many end with a lua_gettop check, because the functions
 * under test must leave the stack balanced after a failure too. Expected errors contain position
 * tags such as Utility:54, which must change together with the tags of the code that throws.
 */
#include "dorvik/Stream.h"
#include "support/LuaFixture.h"
#include "support/TempDir.h"

namespace bindra::test
{
	namespace
	{
		class UtilityTest : public LuaTest
		{
		protected:
			void TearDown() override
			{
				// The limit is a global and outlives the Lua state, so a test that changes it and
				// leaves early would otherwise alter the descriptions seen by later tests.
				maxChunkDescriptionLength = 200;
				LuaTest::TearDown();
			}

			// The display text of the first value the expression returns.
			dstr display(const dstr& expression)
			{
				int top = lua_gettop(L);
				dstr code = "return " + expression;
				// A failed load and a failed call both leave one message on top, so a single
				// branch serves both. Asking for exactly one result drops extra values and fills
				// in nil for none, so index -1 is valid below.
				if (luaL_loadbuffer(L, code.data(), code.size(), "display") != 0 || lua_pcall(L, 0, 1, 0) != 0)
				{
					// The message has to be read before lua_settop removes it.
					dstr failure = "error: " + _getErrorMessage(L, -1);
					lua_settop(L, top);
					return failure;
				}
				dstr text = toDisplayString(-1);
				// Only the value itself may be above the old top here; the conversion must not
				// leave helpers behind.
				EXPECT_EQ(lua_gettop(L), top + 1);
				lua_settop(L, top);
				return text;
			}

			// The exception executeString throws, or a default one when it throws none.
			template <class F> dstr messageOf(F run, dstr* type = nullptr)
			{
				// Only dorvik exceptions are turned into text; others travel on to the test
				// framework. The type is written only when something was caught, so it stays
				// untouched after a run without an exception.
				try
				{
					run();
				}
				catch (const dorvik::_Exception& e)
				{
					if (type != nullptr)
					{
						*type = e.getType();
					}
					return e.getMessage();
				}
				return "no exception";
			}

			static dstr bytes(const dorvik::StreamBase& stream)
			{
				// Reading moves the position, hence the cast, which is valid only while the stream
				// object itself is not declared const. The rewind makes the result independent of
				// where writing stopped.
				auto& mutableStream = const_cast<dorvik::StreamBase&>(stream);
				mutableStream.rewind();
				return mutableStream.read();
			}
		};
	} // namespace

	TEST_F(UtilityTest, DisplayTextsOfPlainValues)
	{
		// newproxy(true) creates a userdata with a metatable of its own, which gives __tostring a
		// place. The one that raises must end as plain "unknown" and not as an error.
		ASSERT_EQ(run("proxy = newproxy(true); getmetatable(proxy).__tostring = function() return 'proxied' end\n"
		              "failing = newproxy(true); getmetatable(failing).__tostring = function() error('no') end"),
		          "");
		struct Case
		{
			const char* expression;
			const char* expected;
		};
		// Strings that hold a number are shown like numbers, so '12.50' gains six decimals. 2^40
		// is whole but too large for 32 bits, and it takes the decimal form as well.
		const Case cases[] = {
		    {"3", "3"},
		    {"-7", "-7"},
		    {"'7'", "7"},
		    {"0.5", "0.500000"},
		    {"'12.50'", "12.500000"},
		    {"2^40", "1099511627776.000000"},
		    {"'abc'", "abc"},
		    {"''", ""},
		    {"true", "true"},
		    {"false", "false"},
		    {"nil", "nil"},
		    {"print", "function"},
		    {"function() end", "function"},
		    {"newproxy()", "unknown"},
		    {"proxy", "proxied"},
		    {"failing", "unknown"},
		    {"coroutine.create(function() end)", "unknown"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.expression);
			EXPECT_EQ(display(c.expression), c.expected);
		}
	}

	TEST_F(UtilityTest, DisplayTextsOfTables)
	{
		// ten and eleven probe the limit of ten listed entries. twelveKeyed holds 1 + 1 + 11 = 13
		// entries: index 1, the key 0.5 and k1 to k11.
		ASSERT_EQ(run("selfKey = {}; selfKey[selfKey] = 1\n"
		              "a = {}; b = {}; a[b] = 1; b[a] = 2\n"
		              "eleven = {}; for i = 1, 11 do eleven[i] = i end\n"
		              "ten = {}; for i = 1, 10 do ten[i] = i end\n"
		              "twelveKeyed = { 0.5 }; twelveKeyed[0.5] = 'x'; for i = 1, 11 do twelveKeyed['k' .. i] = i end"),
		          "");
		struct Case
		{
			const char* expression;
			const char* expected;
		};
		// Exactly ten entries already end in "...", so the marker does not prove that something
		// was left out. A table as a value is shown as the bare word table, while a table as a key
		// is listed itself. For a, the key b is listed, finds a still open and writes {...} for
		// it, then "2"; after that a adds its own value "1".
		const Case cases[] = {
		    {"{}", "{  }"},
		    {"{1, 2}", "{ \"1\", \"2\" }"},
		    {"{'a', true}", "{ \"a\", true }"},
		    {"eleven", "{ \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\" ... }"},
		    {"ten", "{ \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\" ... }"},
		    {"{1, 2, 3, [0.5] = 'x'}", "{ \"1\": \"1\", \"2\": \"2\", \"3\": \"3\", \"0.500000\": \"x\" }"},
		    {"{[2] = 'b'}", "{ \"b\" }"},
		    {"{[-1] = 'a'}", "{ \"-1\": \"a\" }"},
		    {"{1, x = 2}", "{ \"1\", \"x\": \"2\" }"},
		    {"{t = {}}", "{ \"t\": table }"},
		    {"{f = print}", "{ \"f\": function }"},
		    {"{[true] = 'yes'}", "{ true: \"yes\" }"},
		    {"{[{}] = 1}", "{ {  }: \"1\" }"},
		    {"{['3'] = 'x'}", "{ \"x\" }"},
		    // A table already being listed is not listed again.
		    {"selfKey", "{ {...}: \"1\" }"},
		    {"a", "{ { {...}: \"2\" }: \"1\" }"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.expression);
			EXPECT_EQ(display(c.expression), c.expected);
		}
		// The order of hashed keys is not fixed, so only the start, the end and the number of
		// entries are compared.
		dstr keyed = display("twelveKeyed");
		EXPECT_TRUE(keyed.startsWith("{ \"1\": \"0.500000\", ")) << keyed;
		EXPECT_TRUE(keyed.endsWith(" ... }")) << keyed;
		// Each keyed entry contributes one closing quote followed by a colon, so ten of the
		// thirteen entries are shown.
		EXPECT_EQ(keyed.count("\": "), 10) << keyed;
	}

	TEST_F(UtilityTest, DisplayTextsOfObjects)
	{
		// The __tostring functions sit behind __index, not directly in the metatable, so they are
		// found by lookup through the object. plain has no metatable and the lookup of broken
		// raises; both must fall back to __class_name.
		ASSERT_EQ(run("function object(meta) return setmetatable({ __cptr = newproxy(), __class_name = 'kit.Thing' }, meta) end\n"
		              "named = object({ __index = { __tostring = function(self) return 'thing ' .. self.__class_name end } })\n"
		              "plain = object(nil)\n"
		              "broken = object({ __index = function() error('lookup fails') end })\n"
		              "twice = object({ __index = { __tostring = function() return 'a', 'b' end } })\n"
		              "odd = object({ __index = { __tostring = function() return {} end } })\n"
		              "nameless = setmetatable({ __cptr = newproxy(), x = 1 }, nil)"),
		          "");
		struct Case
		{
			const char* expression;
			const char* expected;
		};
		// The text for twice lacks the "error: " prefix that display() adds, so it is returned as
		// display text and not raised. A single result that is no string, as in odd, counts as no
		// text and gives the class name.
		const Case cases[] = {
		    {"named", "thing kit.Thing"},
		    {"plain", "kit.Thing"},
		    {"broken", "kit.Thing"},
		    {"twice", "Error in internal __tostring() call, the returned value should only be one string! Returned values: 2"},
		    {"odd", "kit.Thing"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.expression);
			EXPECT_EQ(display(c.expression), c.expected);
		}
		// Without __class_name the table is listed like an ordinary one. The order of its two keys
		// is open, so only one pair is searched for.
		dstr listing = display("nameless");
		EXPECT_TRUE(listing.contains("\"x\": \"1\"")) << listing;
	}

	TEST_F(UtilityTest, DisplayTextTakesNegativeIndicesAndLeavesTheStack)
	{
		lua_pushinteger(L, 1);
		lua_pushstring(L, "two");
		// A relative index must be resolved before anything is pushed: after one push, -2 would
		// name "two" instead of the number.
		EXPECT_EQ(_toDisplayString(L, -2), "1");
		EXPECT_EQ(_toDisplayString(L, -1), "two");
		// Index 5 lies above the top of two values and reads as nil.
		EXPECT_EQ(_toDisplayString(L, 5), "nil");
		EXPECT_EQ(lua_gettop(L), 2);
		// lua_tolstring would turn a number into a string in its own slot, so the type shows that
		// the conversion did not touch the original.
		EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
	}

	TEST_F(UtilityTest, ChunkDescriptions)
	{
		EXPECT_EQ(describeChunk("data/a.lua", "x = 1"), "data/a.lua");
		EXPECT_EQ(describeChunk("", "x = 1"), "string 'x = 1'");
		// Four signature bytes mark compiled code. With only three of them the chunk is still
		// quoted as text.
		EXPECT_EQ(describeChunk("", "\x1bLua\x51"), "pre-compiled code");
		EXPECT_EQ(describeChunk("", "\x1bLu"), "string '\x1bLu'");

		dstr source(std::string(1500, 'y'));
		maxChunkDescriptionLength = 1000;
		EXPECT_EQ(describeChunk("", source), "string '" + dstr(std::string(1000, 'y')) + "...'");
		// A source of exactly the limit is quoted whole; the dots appear only when something was
		// cut.
		EXPECT_EQ(describeChunk("", source.subString(0, 1000)), "string '" + dstr(std::string(1000, 'y')) + "'");
		maxChunkDescriptionLength = 200;
		// The twelve extra characters are the 8 of "string '", the 3 dots and the closing quote.
		EXPECT_EQ(describeChunk("", source).size(), 200u + 12u);
	}

	TEST_F(UtilityTest, SyntaxErrorsCarryTheCompilerTextAndTheirPosition)
	{
		dstr type;
		EXPECT_EQ(
		    messageOf([] { executeString("x = = 1", "", "data/lib/a.lua"); }, &type),
		    "[Utility:54] Syntax Error: <data/lib/a.lua>:1: unexpected symbol near '='\nContext: data/lib/a.lua\nC++ file: Utility:54");
		EXPECT_EQ(type, "LuaException");
		EXPECT_EQ(messageOf([] { executeString("\n\nx = = 1"); }),
		          "[Utility:54] Syntax Error: <>:3: unexpected symbol near '='\nContext: string '\n\nx = = 1'\nC++ file: Utility:54");
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(UtilityTest, RuntimeErrorsCarryTheTraceback)
	{
		// This value must survive the failure below. It shows that the cleanup removes only what
		// executeString pushed and does not empty the stack.
		lua_pushstring(L, "below");
		dstr message = messageOf([] { executeString("local function inner() error('went wrong') end\ninner()", "", "run.lua"); });
		EXPECT_TRUE(message.startsWith("[bindra:188] <run.lua>:1: went wrong\nstack traceback:\n")) << message;
		EXPECT_TRUE(message.contains("<run.lua>:2: in main chunk")) << message;
		EXPECT_TRUE(message.endsWith("\nContext: run.lua\nC++ file: bindra:188")) << message;
		EXPECT_EQ(lua_gettop(L), 1);

		// An error value that is a table has no text, so a fixed message replaces it and no
		// traceback follows.
		EXPECT_EQ(messageOf([] { executeString("error({})", "", "t.lua"); }),
		          "[bindra:188] Lua Internal Error\nContext: t.lua\nC++ file: bindra:188");
		EXPECT_EQ(lua_gettop(L), 1);
	}

	TEST_F(UtilityTest, ScriptsRunInTheirEnvironment)
	{
		ASSERT_TRUE(createEnvironment("envs.a"));
		// print is found although the environment does not define it, while the assignment to own
		// stays inside the environment.
		executeString("own = 1; seen = print ~= nil", "envs.a", "env.lua");
		EXPECT_EQ(eval("envs.a.own"), "1");
		EXPECT_EQ(eval("envs.a.seen"), "true");
		EXPECT_EQ(eval("own"), "nil");
		EXPECT_EQ(eval("bindra.script_name"), "env.lua");

		EXPECT_TRUE(
		    messageOf([] { executeString("x = 1", "envs.missing", "m.lua"); }).contains("Lua environment 'envs.missing' is not a table"));
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(UtilityTest, EvaluateLeavesTheResults)
	{
		dstr code = "return 1, 2";
		dorvik::Stream chunk(code.data(), (int)code.size());
		// The return value is the number of results, which stay on the stack for the caller to
		// remove.
		ASSERT_EQ(evaluateStream(chunk, "", "eval.lua"), 2);
		ASSERT_EQ(lua_gettop(L), 2);
		EXPECT_EQ(lua_tonumber(L, 1), 1.0);
		EXPECT_EQ(lua_tonumber(L, 2), 2.0);
		lua_settop(L, 0);

		dstr failing = "error('bare')";
		dorvik::Stream bad(failing.data(), (int)failing.size());
		// The exact match shows that no traceback is added here, unlike the runtime errors of
		// executeString.
		EXPECT_EQ(messageOf([&] { evaluateStream(bad, "", "e.lua"); }),
		          "[bindra:277] <e.lua>:1: bare\nContext: e.lua\nC++ file: bindra:277");
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(UtilityTest, PrecompiledChunksAreRefused)
	{
		ASSERT_EQ(run("dumped = string.dump(function() ran = true end)"), "");
		lua_getglobal(L, "dumped");
		size_t length = 0;
		const char* data = lua_tolstring(L, -1, &length);
		// Compiled code can contain zero bytes, so the length is passed along. The copy comes
		// before the pop, because the pointer is only guaranteed while the string is on the stack.
		dstr code(std::string(data, length));
		lua_pop(L, 1);
		EXPECT_EQ(messageOf([&] { executeString(code); }),
		          "[Utility:54] Syntax Error: cannot load pre-compiled code\nContext: pre-compiled code\nC++ file: Utility:54");
		EXPECT_EQ(eval("ran"), "nil");
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(UtilityTest, CopySkippingBom)
	{
		struct Case
		{
			dstr source;
			dstr expected;
		};
		// The mark is dropped only when all three bytes are there. In the second and third case
		// the first bytes match, so what was read for the comparison must still reach the
		// destination.
		const Case cases[] = {
		    {dstr("\xEF\xBB\xBFx = 1"), "x = 1"},
		    {dstr("\xEF\x41\x42rest"), dstr("\xEF\x41\x42rest")},
		    {dstr("\xEF\xBB"), dstr("\xEF\xBB")},
		    {dstr("\xEF\xBB\xBF"), ""},
		    {"", ""},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.source);
			dorvik::Stream source(c.source.data(), (int)c.source.size());
			dorvik::Stream destination;
			_copySkippingBom(source, destination);
			EXPECT_EQ(bytes(destination), c.expected);
		}
	}

	TEST_F(UtilityTest, ExecuteFileReadsScriptResources)
	{
		support::TempDir folder{support::TempDir::belowWorkingFolder};
		// The literal is split because f is a hexadecimal digit: written together, it would become
		// part of the escape before it.
		folder.write(folder.path("bom.lua"), "\xEF\xBB\xBF"
		                        "fromFile = bindra.script_name");
		folder.write(folder.path("broken.lua"), "x = = 1");
		EXPECT_TRUE(executeFile(folder.path("bom.lua")));
		EXPECT_EQ(eval("fromFile"), folder.path("bom.lua"));

		// executeFile reports failure by its result and a log line, where executeString throws.
		EXPECT_FALSE(executeFile(folder.path("broken.lua")));
		EXPECT_EQ(countLogged("ERROR: [Utility:54] Syntax Error: <" + folder.path("broken.lua") + ">:1:"), 1);

		clearLog();
		EXPECT_FALSE(executeFile("no/such/script.lua"));
		EXPECT_EQ(countLogged("ERROR: [bindra:1796] Lua resource 'no/such/script.lua' not found"), 1);
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(UtilityTest, ReadResourceRefusesMissingFiles)
	{
		dorvik::Stream stream;
		// This message carries no context lines, since the failure happens before any chunk is
		// run.
		EXPECT_EQ(messageOf([&] { _readResource("missing.lua", stream); }), "[bindra:1796] Lua resource 'missing.lua' not found");
	}
} // namespace bindra::test
