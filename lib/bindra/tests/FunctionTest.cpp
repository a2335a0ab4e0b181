/*
 * Drives bound functions from Lua code and straight from C++, checking argument counts, signature
 * letters, the placing of results and the way errors reach a script. Most tests wrap a small body
 * in a Probe, bind it to a global with expose, then read a result as text through eval or an error
 * text through run, which is empty on success. Functions that are classes of their own are
 * registered through entry instead. The Lua state L and the log come from the fixture and are
 * shared by the steps of a test, so stack indices and log counts depend on what ran before.
 */
#include "support/LuaFixture.h"
#include "support/Probe.h"

namespace bindra::test
{
	namespace
	{
		class FunctionTest : public LuaTest
		{
		};

		// Passes the list on as written, unsorted or with repeats, so that tidying it up is left
		// to the constructor under test.
		darray<int> counts(std::vector<int> values)
		{
			return darray<int>(values);
		}

		// Turns the argument count into the call's one result, so a script sees a number when the
		// call was let through and an error when it was refused.
		void returnArgumentCount(Probe& probe)
		{
			probe.pushNumber(probe.arguments());
		}

		// Counts two results but leaves one.
		void overcount(Probe& probe)
		{
			// Drops the arguments, so that the string is the sole value on the stack however the
			// function was called.
			lua_settop(probe.currentState(), 0);
			probe.pushString("only");
			// pushString has counted one result already; this makes it two with no second value
			// behind it.
			probe.addResults(1);
		}

		// The same body as overcount, written as a class because entry takes a type as its
		// template argument and not a callable.
		struct Overcount : Function
		{
			// Three letters with a minimum of 0 allow 0 to 3 arguments, so the tests can call it
			// with an empty and with a filled stack.
			Overcount() : Function("overcount", "", "???", 0) {}
			void execute() override
			{
				lua_settop(this->state, 0);
				this->pushString("only");
				++this->resultCount;
			}
		};

		// Where a Lua function calls the bound function, the error carries that line's position.
		const char* const AT = "[string \"test\"]:1: ";
	} // namespace

	TEST_F(FunctionTest, CallDescriptions)
	{
		struct Case
		{
			const char* signature;
			darray<int> counts;
			const char* expected;
		};
		// An allowed count opens a bracket wherever a call may stop before the next letter. For
		// "snb", counts 1, 2, 3 give two nested brackets, while 1, 3 put number and bool in one,
		// since they must come together. Letters past the largest count are left out, as the bool
		// is with count 2, and a letter without a known kind, such as x, shows as "?".
		const Case cases[] = {
		    {"snb", counts({1, 2, 3}), "name(string, [number, [bool]])"},
		    {"snb", counts({1, 3}), "name(string, [number, bool])"},
		    {"snb", counts({0, 2}), "name([string, number])"},
		    {"sn", counts({2}), "name(string, number)"},
		    {"sn", counts({1, 2}), "name(string, [number])"},
		    {"snb", counts({2}), "name(string, number)"},
		    {"", counts({0}), "name()"},
		    {"tf?x", counts({4}), "name(table, function, ?, ?)"},
		    {"cCwWlL", counts({6}),
		     "name(c++ object, c++ object (or nil), weak object, weak object (or nil), lua wrap object, lua wrap object "
		     "(or nil))"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.signature);
			Probe probe(returnArgumentCount, "name", "", c.signature, c.counts);
			EXPECT_EQ(probe.getCallDescription(), c.expected);
		}
	}

	TEST_F(FunctionTest, ConstructorFormsGiveTheirCounts)
	{
		// With no signature the set is just 0; the next form has a signature and no counts, which
		// allows exactly its number of letters.
		EXPECT_EQ(Probe(returnArgumentCount, "a", "").getAllowedArgumentCounts(), counts({0}));
		EXPECT_EQ(Probe(returnArgumentCount, "b", "", "snb").getAllowedArgumentCounts(), counts({3}));
		// A single number is the minimum, and the letters set the maximum: 1 with three letters
		// gives 1, 2, 3.
		EXPECT_EQ(Probe(returnArgumentCount, "c", "", "snb", 1).getAllowedArgumentCounts(), counts({1, 2, 3}));
		// The list comes out sorted and without repeats, so 3, 0, 3 becomes 0, 3.
		EXPECT_EQ(Probe(returnArgumentCount, "d", "lib", "snb", counts({3, 0, 3})).getAllowedArgumentCounts(), counts({0, 3}));
		EXPECT_EQ(Probe(returnArgumentCount, "e", "lib").getLibraryName(), "lib");
		// Valid counts must not warn, not even the repeated 3.
		EXPECT_EQ(logLines().size(), 0);
	}

	TEST_F(FunctionTest, BadCountsAreCorrectedWithOneWarningEach)
	{
		// The signature has two letters, so -1 is raised to 0 and both 3s are lowered to 2, after
		// which the repeats merge into 0, 2. The warnings go by bad entry and not by final count:
		// one for -1 and two for the 3s, three lines in total.
		Probe probe(returnArgumentCount, "w", "", "ab", counts({-1, 3, 3}));
		EXPECT_EQ(probe.getAllowedArgumentCounts(), counts({0, 2}));
		EXPECT_EQ(countLogged("WARNING: Function 'w' cannot have number of args less than 0! Correcting to 0."), 1);
		EXPECT_EQ(countLogged("WARNING: Function 'w' cannot have minimum number of args 3, only 2 args available! Correcting to 2."), 2);
		EXPECT_EQ(logLines().size(), 3);
	}

	TEST_F(FunctionTest, ANameOnlyFunctionTakesNoArguments)
	{
		Probe probe(returnArgumentCount, "bare", "");
		expose(L, "bare", probe);
		EXPECT_EQ(eval("bare()"), "0");
		EXPECT_EQ(run("bare(5)"), dstr(AT) + "Cannot call bare()! 1 arguments received, not in allowed arguments set: 0\nargs: 5");
		// The refusal is written to the log as well as raised in Lua; the accepted call before it
		// adds no such line.
		EXPECT_EQ(countLogged("ERROR: Cannot call bare()!"), 1);
	}

	TEST_F(FunctionTest, CountErrorsListTheAllowedSetAndTheArguments)
	{
		Probe probe(returnArgumentCount, "two", "", "sn", 1);
		expose(L, "two", probe);
		EXPECT_EQ(eval("two('a')"), "1");
		EXPECT_EQ(eval("two('a', 2)"), "2");
		// With no arguments the "args: " label still appears, followed by nothing.
		EXPECT_EQ(run("two()"),
		          dstr(AT) + "Cannot call two(string, [number])! 0 arguments received, not in allowed arguments set: 1, 2\nargs: ");
		// Arguments are listed by their value where they have a text form; the table has none and
		// shows up as "Lua Internal Error".
		EXPECT_EQ(run("two('x', 2.5, {})"),
		          dstr(AT) +
		              "Cannot call two(string, [number])! 3 arguments received, not in allowed arguments set: 1, 2\nargs: x, 2.5, Lua "
		              "Internal Error");
	}

	// Allowed counts are kept as bits up to 63 and looked up in the list above that.
	TEST_F(FunctionTest, CountsOnBothSidesOfTheSixtyFourthArgumentAreTold)
	{
		// Seventy "?" letters make 70 the largest possible count and accept values of any type, so
		// the count alone decides. 63 is the last count kept as a bit and 64 the first one looked
		// up in the list.
		Probe probe(returnArgumentCount, "many", "", dstr(std::string(70, '?')), counts({0, 63, 64, 70}));
		expose(L, "many", probe);
		// 71 values are enough for the largest call, and unpack(t, 1, count) passes exactly count
		// of them, none for 0.
		ASSERT_EQ(run("t = {} for i = 1, 71 do t[i] = i end"), "");
		for (int count : {0, 1, 62, 63, 64, 65, 69, 70, 71})
		{
			bool allowed = (count == 0 || count == 63 || count == 64 || count == 70);
			dstr call = dorvik::format("many(unpack(t, 1, %d))", count);
			if (allowed)
			{
				EXPECT_EQ(eval(call), dstr(count)) << count;
			}
			else
			{
				EXPECT_TRUE(run(call).contains(dorvik::format("%d arguments received, not in allowed arguments set: 0, 63, 64, 70", count)))
				    << count;
			}
		}
	}

	TEST_F(FunctionTest, SignatureErrorsNameThePositionAndBothTypes)
	{
		Probe probe(returnArgumentCount, "typed", "", "sn");
		expose(L, "typed", probe);
		EXPECT_EQ(run("typed(1, 2)"), dstr(AT) + "Error calling typed(string, number), passed argument 1 as a number, expected string");
		// A numeric string is not converted for "n": '2' is refused, and the message names its
		// position and its actual type.
		EXPECT_EQ(run("typed('a', '2')"), dstr(AT) + "Error calling typed(string, number), passed argument 2 as a string, expected number");
		EXPECT_EQ(eval("typed('a', 2)"), "2");
	}

	TEST_F(FunctionTest, LetterAcceptance)
	{
		// Lua code cannot create a light userdata, so it is made here. The fixture's address
		// merely serves as some pointer value.
		lua_pushlightuserdata(L, this);
		lua_setglobal(L, "light");
		ASSERT_EQ(run("values = { n = 1, ns = '1', s = 'x', b = true, t = {}, f = print, lf = function() end, u = newproxy(), "
		              "l = light, th = coroutine.create(function() end) }"),
		          "");
		struct Case
		{
			char letter;
			// Keys of the values that must pass, separated by spaces. Userdata, light userdata and
			// threads pass for every letter in the table, a plain table passes for the object
			// letters, and the capital letters add nil.
			const char* accepted;
		};
		// Value keys: nil, n (number), ns (numeric string), s, b, t, f (native), lf (Lua), u (userdata), l (light), th (thread).
		const Case cases[] = {
		    {'s', "s ns u l th"},  {'n', "n u l th"}, {'b', "b u l th"},     {'t', "t u l th"},
		    {'f', "f lf u l th"},  {'c', "t u l th"}, {'C', "nil t u l th"}, {'w', "t u l th"},
		    {'W', "nil t u l th"}, {'l', "t u l th"}, {'L', "nil t u l th"}, {'?', "nil n ns s b t f lf u l th"},
		};
		// "nil" is not a key of the values table, so looking it up yields the nil that is wanted.
		const char* keys[] = {"nil", "n", "ns", "s", "b", "t", "f", "lf", "u", "l", "th"};
		for (const Case& c : cases)
		{
			// One letter means exactly one argument. An explicit nil counts as an argument, so the
			// call gets past the count check and is judged by type.
			Probe probe(returnArgumentCount, "letter", "", dstr(c.letter));
			expose(L, "letter", probe);
			// Splitting into whole keys keeps "n" from matching inside "ns".
			darray<dstr> accepted = dstr(c.accepted).split(" ");
			for (const char* key : keys)
			{
				SCOPED_TRACE(dstr(c.letter) + " with " + key);
				dstr result = run(dstr("letter(values['") + key + "'])");
				// The text is empty exactly when the call went through, so this catches a value
				// wrongly refused as well as one wrongly accepted.
				EXPECT_EQ(result.empty(), accepted.has(key)) << result;
			}
		}
	}

	TEST_F(FunctionTest, VariadicFunctionsSkipTheChecks)
	{
		// The declared count of 0 would refuse the five arguments below if the checks were still
		// on.
		Probe loose(returnArgumentCount, "loose", "", "", counts({0}));
		loose.withoutChecks();
		expose(L, "loose", loose);
		EXPECT_EQ(eval("loose(1, 'two', {}, nil, false)"), "5");
	}

	TEST_F(FunctionTest, ResultsSitDirectlyAboveTheEntryValues)
	{
		// Removes one of three arguments, so the stack is a slot short when the results are
		// pushed. That slot must be filled with nil for the results to start above the three entry
		// values.
		Probe gap(
		    [](Probe& p)
		    {
			    p._removeFirstArgument();
			    p.pushString("r1");
			    p.pushString("r2");
		    },
		    "gap", "", "???");
		// Leaves a table that is not counted as a result underneath the one that is; the table has
		// to be gone after the call.
		Probe extra(
		    [](Probe& p)
		    {
			    lua_newtable(p.currentState());
			    p.pushString("only");
		    },
		    "extra", "", "???");
		// The functions are called directly and not from a script, so protect supplies the
		// protected call that a Lua error would need, and returns an empty text if none was
		// raised.
		EXPECT_EQ(protect(
		              [&]
		              {
			              for (const char* value : {"a1", "a2", "a3"})
			              {
				              lua_pushstring(L, value);
			              }
			              ASSERT_EQ(gap.call(L), 2);
			              // Three entry slots and two results: a2, a3, nil, r1, r2.
			              ASSERT_EQ(lua_gettop(L), 5);
			              EXPECT_STREQ(lua_tostring(L, 1), "a2");
			              EXPECT_STREQ(lua_tostring(L, 2), "a3");
			              EXPECT_TRUE(lua_isnil(L, 3));
			              EXPECT_STREQ(lua_tostring(L, 4), "r1");
			              EXPECT_STREQ(lua_tostring(L, 5), "r2");

			              // Empties the stack so that the second case can count its slots from 1
			              // again.
			              lua_settop(L, 0);
			              for (const char* value : {"a1", "a2", "a3"})
			              {
				              lua_pushstring(L, value);
			              }
			              ASSERT_EQ(extra.call(L), 1);
			              // Three entry values and one result make 4; a 5 would mean that the
			              // uncounted table had stayed.
			              ASSERT_EQ(lua_gettop(L), 4);
			              EXPECT_STREQ(lua_tostring(L, 3), "a3");
			              EXPECT_STREQ(lua_tostring(L, 4), "only");
		              }),
		          "");
	}

	TEST_F(FunctionTest, ResultsCountedButNotLeftAreNil)
	{
		// The same body is reached through a Probe and through entry, since both ways must fill up
		// the missing result.
		Probe probe(&overcount, "overcount", "", "???", 0);
		expose(L, "probed", probe);
		lua_pushcfunction(L, &entry<Overcount>);
		lua_setglobal(L, "registered");
		for (const char* function : {"probed", "registered"})
		{
			for (const char* arguments : {"", "1, 2, 3"})
			{
				dstr code = dstr("local a, b = ") + function + "(" + arguments + ") return tostring(a) .. ',' .. tostring(b)";
				// The statements are wrapped in a function that is called at once, because eval
				// needs an expression. The nil in b shows that none of the arguments 1, 2, 3
				// slipped in as the second result.
				EXPECT_EQ(eval("(function() " + code + " end)()"), "only,nil") << code;
			}
		}
	}

	TEST_F(FunctionTest, LookupAnswersFromTheLibraryTableBeforeTheBody)
	{
		// The "body:" prefix tells a result of the body from a value found in the table. With the
		// receiver removed, argument 1 is the key, which is why the signature has just one letter.
		Probe probe([](Probe& p) { p.pushString("body:" + p.getString(1)); }, "lib__index", "lib", "s");
		probe.withLookup();
		ASSERT_EQ(run("lib = { known = 'stored' }"), "");
		expose(L, "lookup", probe);
		// The receiver (argument 1) is removed first, as for "__index".
		EXPECT_EQ(eval("lookup(lib, 'known')"), "stored");
		EXPECT_EQ(eval("lookup(lib, 'other')"), "body:other");
		// select('#') counts the returned values, so the table lookup must hand back the value
		// alone, without the key or the receiver.
		EXPECT_EQ(eval("select('#', lookup(lib, 'known'))"), "1");
	}

	TEST_F(FunctionTest, PropertyErrorsNameTheLibrary)
	{
		struct Missing : Function
		{
			// The error joins the library name and the property with a dot; the function's own
			// name does not appear in it.
			Missing() : Function("lib__index", "my.lib", "s") {}
			void execute() override { this->_errorPropertyNotFound(this->getString(1)); }
		} missing;
		expose(L, "missing", missing);
		EXPECT_EQ(run("missing('speed')"), dstr(AT) + "Cannot find property: my.lib.speed");
	}

	TEST_F(FunctionTest, BaseExceptionsBecomeLuaErrorsCatchableByPcall)
	{
		Probe probe([](Probe&) { throw dorvik::_Exception("boom", "Native.cpp", 12); }, "thrower", "");
		expose(L, "thrower", probe);
		ASSERT_EQ(run("ok, message = pcall(function() thrower() end)"), "");
		EXPECT_EQ(eval("ok"), "false");
		// The script's position comes first, then the native file and line that the exception was
		// given.
		EXPECT_EQ(eval("message"), dstr(AT) + "[Native.cpp:12] boom");
		// The exception is logged even though the script catches the error with pcall.
		EXPECT_EQ(countLogged("ERROR: [Native.cpp:12] boom\nstack:"), 1);
		EXPECT_EQ(lua_gettop(L), 0);
	}

	TEST_F(FunctionTest, ALuaErrorUnwindsTheBodysNativeFrames)
	{
		bool destroyed = false;
		// Its destructor is the proof: an error that jumped out of the body without unwinding
		// would leave the flag false.
		struct Guard
		{
			bool& flag;
			~Guard() { flag = true; }
		};
		Probe probe(
		    [&destroyed](Probe& p)
		    {
			    Guard guard{destroyed};
			    dstr owned = "a string that lives on the heap for a while";
			    // The first eight characters are "a string", which is what the expected message
			    // ends with.
			    error(p.currentState(), "stop: " + owned.subString(0, 8));
		    },
		    "unwinder", "");
		expose(L, "unwinder", probe);
		EXPECT_EQ(run("unwinder()"), dstr(AT) + "stop: a string");
		EXPECT_TRUE(destroyed);
	}

	TEST_F(FunctionTest, ArgumentTypeErrorListsTheKindsAccepted)
	{
		// The body raises this error itself, since two "?" letters let any type through. The
		// minimum of 0 allows a call with one argument, where position 2 is reported as "no
		// value".
		Probe probe([](Probe& p) { p.argumentTypeError(2, "sn"); }, "either", "", "??", 0);
		expose(L, "either", probe);
		EXPECT_EQ(run("either(1)"), dstr(AT) + "Error calling either([?, [?]]), passed argument 2 as a no value, expected string,number");
		EXPECT_EQ(run("either(1, true)"),
		          dstr(AT) + "Error calling either([?, [?]]), passed argument 2 as a boolean, expected string,number");
	}

	TEST_F(FunctionTest, BodyOperations)
	{
		Probe probe(
		    [](Probe& p)
		    {
			    // Returns the table's stack index, so the field writes below find it while a
			    // boolean lies on top. The table also counts as the first result, which the script
			    // receives as t.
			    int table = p.pushNewTable();
			    lua_pushboolean(p.currentState(), p.getBool(1));
			    // lua_setfield pops the boolean, so nothing is left between the table and the
			    // second result.
			    lua_setfield(p.currentState(), table, "first");
			    lua_pushboolean(p.currentState(), p.getBool(2));
			    lua_setfield(p.currentState(), table, "second");
			    p.pushBool(p.getBool(3));
		    },
		    "ops", "", "???");
		expose(L, "ops", probe);
		// The values follow Lua's idea of truth: nil and false read as false, but 0 reads as true.
		ASSERT_EQ(run("t, b = ops(nil, 0, false)"), "");
		EXPECT_EQ(eval("t.first"), "false");
		EXPECT_EQ(eval("t.second"), "true");
		EXPECT_EQ(eval("b"), "false");
	}

	TEST_F(FunctionTest, EntryUsesOneInstancePerClass)
	{
		struct Counter : Function
		{
			// Kept in the instance and not in the Lua state, so it can reach 2 only if both calls
			// use the same object, the one that instance returns.
			int calls = 0;
			Counter() : Function("counter", "") {}
			void execute() override { this->pushNumber(++this->calls); }
		};
		lua_pushcfunction(L, &entry<Counter>);
		lua_setglobal(L, "counter");
		EXPECT_EQ(eval("counter()"), "1");
		EXPECT_EQ(eval("counter()"), "2");
		EXPECT_EQ(instance<Counter>().calls, 2);
	}
} // namespace bindra::test
