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

		const char* const meterClass = "rows.Meter";
		const char* const moduleName = "meters";

		using M = Call<WeakMethod<Meter>>;
		using F = Call<Function>;

		constexpr Row<WeakMethod<Meter>> meterRows[] = {
		    {"__index", "s", nullptr,
		     [](M& c)
		     {
			     if (c.string(1) != "value")
			     {
				     c.propertyNotFound(c.string(1));
			     }
			     c.pushNumber(c.receiver()->value);
		     },
		     RowLookup},
		    {"add", "nn", "12",
		     [](M& c)
		     {
			     c.receiver()->value += c.number(1) + (c.count() == 2 ? c.number(2) : 0.0);
			     c.pushNumber(c.receiver()->value);
		     }},
		    // Counts its arguments itself.
		    {"count", "", nullptr, [](M& c) { c.pushNumber(c.count()); }, RowUnchecked},
		};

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

		class RowsTest : public LuaTest
		{
		protected:
			Meter meter;

			void SetUp() override
			{
				LuaTest::SetUp();
				declareWeakClass(meterClass, "bindra.WeakClass");
				registerRows<WeakMethod<Meter>, meterRows, std::size(meterRows), &meterClass>();
				endTable();
				beginTable(moduleName);
				registerRows<Function, moduleRows, std::size(moduleRows), &moduleName>();
				endTable();
				setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");
				pushWeakObject(L, &this->meter, meterClass);
				lua_setglobal(L, "meter");
			}
		};

		TEST_F(RowsTest, RowsBecomeBoundFunctionsWithTheirNamesCountsAndFlags)
		{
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

		TEST_F(RowsTest, EnumerationNumbersListEveryValueByName)
		{
			using SeekMode = dorvik::StreamBase::SeekMode;
			EXPECT_EQ(enumerationNumbers<SeekMode>(), (dmap<dstr, unsigned int>{{"Current", (unsigned int)SeekMode::Current.value},
			                                                                    {"Start", (unsigned int)SeekMode::Start.value},
			                                                                    {"End", (unsigned int)SeekMode::End.value}}));
		}
	} // namespace
} // namespace bindra::test
