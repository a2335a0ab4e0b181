/*
 * Checks the functions that manage the Lua state: tables named by dotted paths, environments,
 * registration of functions, registry references, popping and raising errors. Usually run()
 * prepares globals, a C++ function works on them and eval() reads the outcome back as text.
 * Failures show in different ways: functions that create or clear tables return false, pushSymbol
 * throws, and warn and error raise Lua errors, so those two run inside protect(). The name of the
 * open table and the reference map live in C++ beside the Lua state and must be kept in step with
 * it.
 */
#include "detail.h"
#include "support/LuaFixture.h"

namespace bindra::test
{
	namespace
	{
		class StateTest : public LuaTest
		{
		};

		// Only its presence in a table is checked, so it needs no behaviour; 0 tells Lua that
		// there are no results.
		int noop(lua_State*)
		{
			return 0;
		}
	} // namespace

	TEST_F(StateTest, MetamethodNamesAreTheSeventeen)
	{
		// The assertion stops the test before the list is indexed. Index -1 counts from the end.
		ASSERT_EQ(metamethodNames.size(), 17);
		EXPECT_EQ(metamethodNames[0], "__index");
		EXPECT_EQ(metamethodNames[-1], "__tostring");
		EXPECT_TRUE(metamethodNames.has("__concat"));
		EXPECT_EQ(logTag, "bindra");
	}

	TEST_F(StateTest, CreateTablesMakesNestedTablesOnceAndKeepsContents)
	{
		EXPECT_TRUE(createTables("a.b.c"));
		ASSERT_EQ(run("a.b.marker = 7"), "");
		// A second call must walk through the existing tables and not replace them, or the marker
		// would be lost.
		EXPECT_TRUE(createTables("a.b.c"));
		EXPECT_EQ(eval("a.b.marker"), "7");
		EXPECT_EQ(eval("type(a.b.c)"), "table");
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(StateTest, CreateTablesDropsEmptySegmentsAtTheEnds)
	{
		// Only dots at the ends are forgiven; an empty segment in the middle makes the whole name
		// invalid.
		EXPECT_TRUE(createTables(".x.y."));
		EXPECT_EQ(eval("type(x.y)"), "table");
	}

	TEST_F(StateTest, CreateTablesRefusesInvalidNames)
	{
		EXPECT_FALSE(createTables("a..b"));
		EXPECT_EQ(countLogged("ERROR: Cannot create tables 'a..b', it has an invalid name!"), 1);
		// The name is checked before anything is created, so not even the valid first segment
		// exists afterwards.
		EXPECT_EQ(eval("a"), "nil");

		clearLog();
		// An empty name is refused as well, but without a log line.
		EXPECT_FALSE(createTables(""));
		EXPECT_EQ(logLines().size(), 0);
	}

	TEST_F(StateTest, CreateTablesCannotWalkThroughAValueThatIsNoTable)
	{
		ASSERT_EQ(run("a = { b = 5 }"), "");
		// b holds a number, so c has nowhere to go. The number must stay and not be replaced by a
		// table.
		EXPECT_FALSE(createTables("a.b.c"));
		EXPECT_EQ(countLogged("ERROR: Cannot create tables 'a.b.c'"), 1);
		EXPECT_EQ(eval("a.b"), "5");
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(StateTest, PushSymbolNamesTheFailingSegment)
	{
		// A value below the call shows that the exception removes what pushSymbol had pushed, and
		// nothing else.
		lua_pushinteger(L, 42);
		try
		{
			pushSymbol(L, "a.b");
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			// a is missing, but b is the segment named: looking up a gives nil, and the failure
			// comes only when b is looked up in that nil.
			EXPECT_EQ(e.getMessage(), "[bindra:1667] Lua symbol not found: 'a.b', failed at 'b'");
		}
		EXPECT_EQ(lua_gettop(L), 1);
	}

	TEST_F(StateTest, PushSymbolPushesExactlyOneValue)
	{
		ASSERT_EQ(run("a = { b = { c = 'deep' } }"), "");
		pushSymbol(L, "a.b.c");
		// The tables passed on the way, a and a.b, must be gone, leaving only the result.
		ASSERT_EQ(lua_gettop(L), 1);
		EXPECT_STREQ(lua_tostring(L, 1), "deep");

		// A missing last segment is nil, not an error.
		pushSymbol(L, "a.missing");
		ASSERT_EQ(lua_gettop(L), 2);
		EXPECT_TRUE(lua_isnil(L, 2));

		// No segment at all pushes nothing.
		pushSymbol(L, "..");
		// A caller that pops one value afterwards has to rule out such names first, or it removes
		// something of its own.
		pushSymbol(L, "");
		EXPECT_EQ(lua_gettop(L), 2);
	}

	TEST_F(StateTest, PushSymbolUsesTheNormalLookup)
	{
		// The path is resolved through metamethods, so a lookup can run script code and give
		// values the table does not hold.
		ASSERT_EQ(run("proxy = setmetatable({}, { __index = function(t, k) return k .. '!' end })"), "");
		pushSymbol(L, "proxy.hello");
		EXPECT_STREQ(lua_tostring(L, -1), "hello!");
	}

	TEST_F(StateTest, IsFunctionLogsAFailedLookup)
	{
		ASSERT_EQ(run("f = function() end; t = { n = 1 }"), "");
		EXPECT_TRUE(isFunction("f"));
		EXPECT_TRUE(isFunction("print"));
		// The path resolves to a number, which is simply not a function, so nothing is logged.
		// Looking up x in that number fails, and the text pushSymbol throws becomes a log line.
		EXPECT_FALSE(isFunction("t.n"));
		EXPECT_FALSE(isFunction(""));
		EXPECT_EQ(logLines().size(), 0);
		EXPECT_FALSE(isFunction("t.n.x"));
		EXPECT_EQ(countLogged("ERROR: [bindra:1667] Lua symbol not found: 't.n.x', failed at 'x'"), 1);
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(StateTest, EnvironmentsReadGlobalsAndKeepTheirOwnDefinitions)
	{
		ASSERT_EQ(run("shared = 'global'"), "");
		ASSERT_TRUE(createEnvironment("envs.one"));
		// The function reads shared through to the globals but writes own into the environment.
		ASSERT_EQ(run("local f = loadstring('own = shared .. \"!\"'); setfenv(f, envs.one); f()"), "");
		EXPECT_EQ(eval("envs.one.own"), "global!");
		EXPECT_EQ(eval("own"), "nil");

		// Clearing removes the environment's own definitions, while reading globals through it
		// still works.
		ASSERT_TRUE(clearEnvironment("envs.one"));
		EXPECT_EQ(eval("envs.one.own"), "nil");
		EXPECT_EQ(eval("envs.one.shared"), "global");

		ASSERT_EQ(run("plain = { x = 1 }"), "");
		// A plain table works too: it is emptied and can read globals afterwards, which it could
		// not do before.
		ASSERT_TRUE(clearEnvironment("plain"));
		EXPECT_EQ(eval("plain.x"), "nil");
		EXPECT_EQ(eval("plain.shared"), "global");
	}

	TEST_F(StateTest, ClearEnvironmentRefusesInvalidNames)
	{
		// The trailing dot is refused by clearEnvironment itself, although createTables would drop
		// it. The double dot gets the message of createTables instead.
		EXPECT_FALSE(clearEnvironment("a."));
		EXPECT_EQ(countLogged("ERROR: Cannot clear environment, invalid name: a."), 1);
		EXPECT_FALSE(clearEnvironment("a..b"));
		EXPECT_EQ(countLogged("ERROR: Cannot create tables 'a..b', it has an invalid name!"), 1);
	}

	TEST_F(StateTest, EnumerationValuesAreUnsigned)
	{
		dmap<dstr, unsigned int> values;
		values["Left"] = 0;
		values["Right"] = 2;
		// -1 becomes 4294967295 as an unsigned value. Passing it on as a signed int would show -1
		// to scripts.
		values["Invalid"] = (unsigned int)-1;
		ASSERT_TRUE(registerEnumeration("test.Align", values));
		EXPECT_EQ(eval("test.Align.Right"), "2");
		EXPECT_EQ(eval("test.Align.Invalid"), "4294967295");
		EXPECT_FALSE(registerEnumeration("bad..name", values));
	}

	TEST_F(StateTest, CopyTableAssignsThroughTheDestinationsNewindex)
	{
		ASSERT_EQ(run("src = { a = 1, b = 2 }; seen = {}\n"
		              "dst = setmetatable({}, { __newindex = function(t, k, v) seen[k] = v * 10 end })"),
		          "");
		// The entries go through __newindex, which stores ten times each value: 10 + 20 = 30. The
		// raw read shows that nothing reached dst itself.
		copyTable("src", "dst");
		EXPECT_EQ(eval("seen.a + seen.b"), "30");
		EXPECT_EQ(eval("rawget(dst, 'a')"), "nil");

		// A destination that does not exist yet is created with the tables on its path. A missing
		// source is only logged.
		copyTable("src", "fresh.copy");
		EXPECT_EQ(eval("fresh.copy.b"), "2");

		copyTable("nothing.here", "other");
		EXPECT_EQ(countLogged("Cannot copy table 'nothing.here'"), 1);
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(StateTest, SetMetatableJoinsTwoPaths)
	{
		ASSERT_EQ(run("obj = {}; meta = { __index = { greeting = 'hi' } }"), "");
		setMetatable("obj", "meta");
		EXPECT_EQ(eval("obj.greeting"), "hi");
	}

	TEST_F(StateTest, BeginTableWritesTheClassNameAndMetatable)
	{
		beginTable("mod.sub");
		EXPECT_EQ(currentTableName, "mod.sub");
		EXPECT_EQ(currentMetatableName, "mod.sub.__class_metatable");
		// Neither call names a table: both use the one opened by beginTable, the first for the
		// table and the second for its metatable. endTable has to follow, since it resets both
		// names.
		registerFunction(&noop, "f");
		registerMetaFunction(&noop, "__index");
		endTable();
		EXPECT_EQ(currentTableName, "");
		EXPECT_EQ(currentMetatableName, "");
		EXPECT_EQ(eval("mod.sub.__class_name"), "mod.sub");
		EXPECT_EQ(eval("type(mod.sub.f)"), "function");
		EXPECT_EQ(eval("type(mod.sub.__class_metatable.__index)"), "function");
	}

	TEST_F(StateTest, RefusedTableNamesRegisterNothing)
	{
		struct Case
		{
			const char* name;
			const char* probe;
		};
		for (const Case& c : {Case{"bad..name", "bad"}, Case{"trail.", "trail"}})
		{
			SCOPED_TRACE(c.name);
			beginTable(c.name);
			// The refused name still counts as the open table, so the registrations below are
			// skipped without a log line until endTable. A trailing dot is refused here although
			// createTables accepts it.
			EXPECT_EQ(currentTableName, c.name);
			registerFunction(&noop, "f");
			registerMetaFunction(&noop, "__index");
			endTable();
			EXPECT_EQ(eval(c.probe), "nil");
		}
		EXPECT_EQ(logLines().size(), 0);
	}

	TEST_F(StateTest, RegisteringWithoutANameOrAnOpenTableIsLogged)
	{
		beginTable("mod");
		registerFunction(&noop, "");
		registerMetaFunction(&noop, "");
		endTable();
		// One line comes from each of the two registering functions.
		EXPECT_EQ(countLogged("ERROR: Cannot register function without a name!"), 2);
		registerFunction(&noop, "late");
		EXPECT_EQ(countLogged("no table is open"), 1);
	}

	TEST_F(StateTest, ReferencesKeepValuesInTheRegistry)
	{
		lua_pushstring(L, "kept");
		// The value on top is taken off the stack and kept in the registry; the returned id is the
		// only way back to it.
		int id = registerReference("first");
		EXPECT_EQ(lua_gettop(L), 0);
		EXPECT_EQ(detail::refMap[id], "first");
		pushReference(id);
		EXPECT_STREQ(lua_tostring(L, -1), "kept");
		lua_pop(L, 1);

		unregisterReference(id);
		EXPECT_FALSE(detail::refMap.hasKey(id));
		pushReference(id);
		// A freed registry slot can hold a number, which lua_isstring accepts, so the text is
		// compared as well. The type check comes first because lua_tostring gives null for other
		// types.
		EXPECT_FALSE(lua_isstring(L, -1) && dstr(lua_tostring(L, -1)) == "kept");
		lua_pop(L, 1);

		clearLog();
		// A second release finds no entry in the map, so it is logged instead of freeing the slot
		// twice.
		unregisterReference(id);
		EXPECT_EQ(countLogged(dorvik::format("ERROR: Failed unregistering lua reference %d, not found in refMap!", id)), 1);
	}

	TEST_F(StateTest, AReferenceHeldAtTearDownDoesNotReachTheNextTestsState)
	{
		lua_pushstring(L, "left behind");
		int held = registerReference("held");
		// Calling both by hand stands for the change to the next test. The new state gives out the
		// same id again, so an entry left in the map would be reported as already registered.
		TearDown();
		SetUp();
		lua_pushstring(L, "fresh");
		EXPECT_EQ(registerReference("fresh"), held);
		EXPECT_EQ(countLogged("already registered"), 0);
		EXPECT_EQ(detail::refMap[held], "fresh");
	}

	TEST_F(StateTest, NilReferencesShareTheNilId)
	{
		lua_pushnil(L);
		// Lua stores nothing for nil and returns the fixed id -1. A second nil therefore meets the
		// first entry, logs the clash and replaces its name.
		EXPECT_EQ(registerReference("one"), -1);
		EXPECT_EQ(detail::refMap[-1], "one");
		lua_pushnil(L);
		EXPECT_EQ(registerReference("two"), -1);
		EXPECT_EQ(countLogged("ERROR: Registering already registered lua reference ID -1, previous name: one, new name: two"), 1);
		EXPECT_EQ(detail::refMap[-1], "two");
		pushReference(-1);
		EXPECT_TRUE(lua_isnil(L, -1));
		detail::refMap.removeKey(-1);
	}

	TEST_F(StateTest, PopNeverTakesMoreThanTheFrameHolds)
	{
		// protect gives the code a frame of its own, so the tops counted here do not include
		// values from outside.
		EXPECT_EQ(protect(
		              [this]
		              {
			              lua_State* state = L;
			              for (int i = 0; i < 3; ++i)
			              {
				              lua_pushinteger(state, i);
			              }
			              pop(state, 0);
			              EXPECT_EQ(lua_gettop(state), 3);
			              // Zero and negative counts change nothing and are not logged.
			              pop(state, -1);
			              EXPECT_EQ(lua_gettop(state), 3);
			              pop(state, 2);
			              EXPECT_EQ(lua_gettop(state), 1);
			              EXPECT_EQ(logLines().size(), 0);
			              lua_pushinteger(state, 5);
			              lua_pushinteger(state, 6);
			              // The frame holds the one value left over and two new ones. Asked for
			              // five, pop takes those three and logs a single warning.
			              pop(state, 5);
			              EXPECT_EQ(lua_gettop(state), 0);
		              }),
		          "");
		EXPECT_EQ(countLogged("WARNING: Popping too many elements from Lua stack! C++ stacktrace:\n"), 1);
	}

	TEST_F(StateTest, WarnAndErrorLogThenRaiseTheTextLiterally)
	{
		// The percent sign must come through unchanged, so the text may not be used as a format.
		EXPECT_EQ(protect([] { warn(L, "100% sure"); }), "100% sure");
		EXPECT_EQ(countLogged("WARNING: 100% sure"), 1);

		EXPECT_EQ(protect(
		              []
		              {
			              lua_pushstring(L, "top value");
			              error(L, "failed %d");
		              }),
		          "failed %d");
		// error also logs the values on the stack, here the one string pushed before.
		EXPECT_EQ(countLogged("ERROR: failed %d\nstack:top value"), 1);
	}

	TEST_F(StateTest, ErrorMessagesOfValues)
	{
		lua_pushstring(L, "text");
		lua_pushnumber(L, 2.5);
		lua_pushboolean(L, 1);
		lua_newtable(L);
		EXPECT_EQ(_getErrorMessage(L, 1), "text");
		EXPECT_EQ(_getErrorMessage(L, 2), "2.5");
		// The number was not turned into a string where it stands.
		EXPECT_EQ(lua_type(L, 2), LUA_TNUMBER);
		EXPECT_EQ(_getErrorMessage(L, 3), "Lua Internal Error");
		// Without an index the value on top is used, here the table.
		EXPECT_EQ(getErrorMessage(), "Lua Internal Error");
	}

	TEST_F(StateTest, NextWalksATable)
	{
		ASSERT_EQ(run("t = { 'only' }"), "");
		pushSymbol(L, "t");
		lua_pushnil(L);
		ASSERT_TRUE(bindra::next(L, 1));
		EXPECT_STREQ(lua_tostring(L, -1), "only");
		// Only the value is removed. The key has to stay, because the following call continues
		// from it and, at the end of the table, takes it off.
		lua_pop(L, 1);
		EXPECT_FALSE(bindra::next(L, 1));
	}
} // namespace bindra::test
