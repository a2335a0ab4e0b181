/*
 * Binds two weak classes and a module from constant tables of rows, then checks them by running
 * short Lua expressions. A row gives a function's name, signature, allowed counts, body and flags,
 * and registerRows adds the rows to the table that was opened just before. Property rows hold a
 * reader and a writer, which the "__index" and "__newindex" bodies pick by name. The C++ objects
 * live in the fixtures and Lua receives them as weak objects, so what a script writes can be read
 * back in C++.
 */
#include "bindra/Rows.h"
#include "dorvik/StreamBase.h"
#include "support/LuaCases.h"
#include "support/LuaFixture.h"

namespace bindra::test
{
	namespace
	{
		// A weak class "rows.Meter" over a plain struct, and a module table "meters", written as rows.
		struct Meter
		{
			double value = 0.0;
		};

		// registerRows takes the address of these names as a template argument, so they have to be
		// objects with static storage and cannot be plain literals.
		const char* const meterClass = "rows.Meter";
		const char* const moduleName = "meters";

		using M = Call<WeakMethod<Meter>>;
		using F = Call<Function>;

		// The third column lists the allowed counts as digits, so "12" lets add take one or two
		// numbers.
		constexpr Row<WeakMethod<Meter>> meterRows[] = {
		    {"__index", "s", nullptr,
		     [](M& c)
		     {
			     // RowLookup searches the class's table first, so the body is not asked for
			     // methods such as add, just for names not found there.
			     if (c.string(1) != "value")
			     {
				     // Raises a Lua error and does not return, so the push below is reached for
				     // "value" alone.
				     c.propertyNotFound(c.string(1));
			     }
			     c.pushNumber(c.receiver()->value);
		     },
		     RowLookup},
		    {"add", "nn", "12",
		     [](M& c)
		     {
			     // The second number is read only if it was passed: add(2) adds 2, and add(1, 0.5)
			     // adds 1.5.
			     c.receiver()->value += c.number(1) + (c.count() == 2 ? c.number(2) : 0.0);
			     c.pushNumber(c.receiver()->value);
		     }},
		    // Counts its arguments itself.
		    {"count", "", nullptr, [](M& c) { c.pushNumber(c.count()); }, RowUnchecked},
		};

		// The last column is the key the function is stored under, "__index", while the first is
		// the name it carries itself. There is no receiver here, because the module is a plain
		// table.
		constexpr Row<Function> moduleRows[] = {
		    {"meters__index", "s", nullptr,
		     [](F& c)
		     {
			     if (c.string(1) != "unit")
			     {
				     c.propertyNotFound(c.string(1));
			     }
			     c.pushString("volt");
		     },
		     RowLookup, "__index"},
		};

		// A weak class "rows.Gauge" whose properties are a table of rows, with a method of optional arguments.
		struct Gauge
		{
			// These starting values differ from the fallbacks in configure, so a test can tell a
			// stored fallback from a field that was left alone.
			float level = 0.0f;
			float limit = 0.0f;
			dstr label;
			double amount = 0.0;
			bool on = false;

			// Setters are needed because writeNumber takes a pointer to a member function as its
			// template argument.
			void setLevel(float value) { level = value; }
			void setLimit(float value) { limit = value; }
		};

		const char* const gaugeClass = "rows.Gauge";

		using G = Call<WeakMethod<Gauge>>;

		// Each row is a name, a reader and a writer. A null writer makes label read-only and a
		// null reader makes limit write-only; using the absent side reports the property as not
		// found.
		constexpr PropertyRow<WeakMethod<Gauge>> gaugeProperties[] = {
		    {"level", [](G& c) { c.pushNumber(c.receiver()->level); }, &writeNumber<&Gauge::setLevel>},
		    {"label", [](G& c) { c.pushString("gauge"); }, nullptr},
		    {"limit", nullptr, &writeNumber<&Gauge::setLimit>},
		};

		// "__newindex" takes the key and a value of any type, because what a property accepts is
		// decided by its writer. "configure" may be called with zero to three arguments.
		constexpr Row<WeakMethod<Gauge>> gaugeRows[] = {
		    {"__index", "s", nullptr, [](G& c) { readProperty(c, gaugeProperties); }, RowLookup},
		    {"__newindex", "s?", nullptr, [](G& c) { writeProperty(c, gaugeProperties); }, RowLookup},
		    {"configure", "snb", "0123",
		     [](G& c)
		     {
			     // The second parameter is the fallback for an argument that was not passed.
			     c.receiver()->label = c.string(1, "none");
			     c.receiver()->amount = c.number(2, 7.0);
			     c.receiver()->on = c.flag(3, true);
		     }},
		};

		class RowsTest : public LuaTest
		{
		protected:
			// Held by the fixture and not by Lua, so its value carries over from one Lua case to
			// the next within a test.
			Meter meter;

			void SetUp() override
			{
				LuaTest::SetUp();
				declareWeakClass(meterClass, "bindra.WeakClass");
				// Must run between the declaration and endTable, as the rows go into the table
				// that is open at that moment.
				registerRows<WeakMethod<Meter>, meterRows, std::size(meterRows), &meterClass>();
				endTable();
				beginTable(moduleName);
				registerRows<Function, moduleRows, std::size(moduleRows), &moduleName>();
				endTable();
				// Links the module to its metatable. Without this step the "__index" function
				// would be registered but not consulted for meters.unit.
				setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");
				pushWeakObject(L, &this->meter, meterClass);
				lua_setglobal(L, "meter");
			}
		};

		TEST_F(RowsTest, RowsBecomeBoundFunctionsWithTheirNamesCountsAndFlags)
		{
			// The cases run in order on one meter: add(2) makes the value 2, add(1, 0.5) raises it
			// to 3.5, and the refused calls leave it there. An expected error gives just the
			// beginning of the message. The nil passed to count is counted, hence 4.
			support::expectLuaCases(L, {
			                               {"meter:add(2)", "2"},
			                               {"meter:add(1, 0.5)", "3.5"},
			                               {"meter.value", "3.5"},
			                               {"meter:add()", "error: Cannot call add(number, [number])! 0 arguments received"},
			                               {"meter:add('x')", "error: Error calling add(number, [number]), passed argument 1 as a string"},
			                               {"meter:count(1, {}, nil, true)", "4"},
			                               {"type(meter.add)", "function"},
			                               {"meter.other", "error: Cannot find property: rows.Meter.other"},
			                               {"getmetatable(meters).__index ~= nil", "true"},
			                               {"meters.unit", "volt"},
			                               {"meters.other", "error: Cannot find property: meters.other"},
			                           });
		}

		class PropertyRowsTest : public LuaTest
		{
		protected:
			Gauge gauge;

			void SetUp() override
			{
				LuaTest::SetUp();
				declareWeakClass(gaugeClass, "bindra.WeakClass");
				registerRows<WeakMethod<Gauge>, gaugeRows, std::size(gaugeRows), &gaugeClass>();
				endTable();
				pushWeakObject(L, &this->gauge, gaugeClass);
				lua_setglobal(L, "gauge");
			}
		};

		TEST_F(PropertyRowsTest, PropertiesReadAndWriteThroughTheirRowsAndRefuseWhatTheyDoNotTake)
		{
			// The order matters, since the level is carried along: 0, then 2.5, then 4 from the
			// numeric string '4'. Values the writer cannot take, 'high' and true, give the same
			// error as an unknown property.
			support::expectLuaCases(L, {
			                               {"gauge.level", "0"},
			                               {"do gauge.level = 2.5 return gauge.level end", "2.5"},
			                               {"do gauge.level = '4' return gauge.level end", "4"},
			                               {"do gauge.level = 'high' end", "error: Cannot find property: rows.Gauge.level"},
			                               {"do gauge.level = true end", "error: Cannot find property: rows.Gauge.level"},
			                               {"gauge.label", "gauge"},
			                               {"do gauge.label = 1 end", "error: Cannot find property: rows.Gauge.label"},
			                               {"do gauge.limit = 3 return 0 end", "0"},
			                               {"gauge.limit", "error: Cannot find property: rows.Gauge.limit"},
			                               {"gauge.other", "error: Cannot find property: rows.Gauge.other"},
			                               {"do gauge.other = 1 end", "error: Cannot find property: rows.Gauge.other"},
			                               {"type(gauge.configure)", "function"},
			                           });
			// A refused value stores nothing.
			EXPECT_EQ(this->gauge.level, 4.0f);
			// Lua cannot read the limit, so the write is confirmed on the C++ object.
			EXPECT_EQ(this->gauge.limit, 3.0f);
		}

		TEST_F(PropertyRowsTest, OptionalArgumentsTakeTheirFallbackOnlyWhenAbsent)
		{
			struct Case
			{
				const char* code;
				const char* label;
				double amount;
				bool on;
			};
			// Each argument falls back by its own absence: configure('a', 2) keeps both values and
			// takes true for the flag. In the last case the empty string and the 0 are stored as
			// given, not replaced by "none" and 7.
			const Case cases[] = {
			    {"gauge:configure()", "none", 7.0, true},
			    {"gauge:configure('a')", "a", 7.0, true},
			    {"gauge:configure('a', 2)", "a", 2.0, true},
			    {"gauge:configure('a', 2, false)", "a", 2.0, false},
			    // An argument given is used even where it reads as empty or zero.
			    {"gauge:configure('', 0)", "", 0.0, true},
			};
			for (const Case& luaCase : cases)
			{
				// Starts each case from a fresh object, so that a value stored by the case before
				// cannot pass for a fallback.
				this->gauge = Gauge();
				// Returns the error text, which is empty when the call succeeded.
				ASSERT_EQ(std::string(support::luaRun(L, luaCase.code)), "") << luaCase.code;
				EXPECT_EQ(std::string(this->gauge.label), luaCase.label) << luaCase.code;
				EXPECT_EQ(this->gauge.amount, luaCase.amount) << luaCase.code;
				EXPECT_EQ(this->gauge.on, luaCase.on) << luaCase.code;
			}
		}

		TEST_F(RowsTest, EnumerationNumbersListEveryValueByName)
		{
			using SeekMode = dorvik::StreamBase::SeekMode;
			// The expected numbers come from the enumeration itself, so the test ties names to
			// values without fixing what the values are.
			EXPECT_EQ(enumerationNumbers<SeekMode>(), (dmap<dstr, unsigned int>{{"Current", (unsigned int)SeekMode::Current.value},
			                                                                    {"Start", (unsigned int)SeekMode::Start.value},
			                                                                    {"End", (unsigned int)SeekMode::End.value}}));
		}
	} // namespace
} // namespace bindra::test
