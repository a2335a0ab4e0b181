/*
 * Checks how variables look from Lua, where a single value property stands for whichever slot the
 * type selects. The fixture makes one variable for each type code and publishes it as a global, so
 * tests can change it from either side and compare. On assignment the kind of the Lua value picks
 * the setter, and a setter that does not fit the variable's type logs a refusal instead of raising
 * an error. Arrays and positions come back as copies, and the type cannot be written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TarvosLua.h"
#include "tarvos/Variable.h"

namespace tarvos::test
{
	namespace
	{
		using Type = Variable::Type;
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// One variable of each type published as the global of its type name, owned here.
		class LuaVariableTest : public TarvosLuaTest
		{
		protected:
			darray<Variable*> variables;

			void SetUp() override
			{
				TarvosLuaTest::SetUp();
				for (const auto& [code, name] : Type::getValues())
				{
					// The variable's own name is in lower case while the global keeps the type
					// name, so Lua code says Int and messages say 'int'.
					auto* variable = new Variable(name.lowered(), Type(code));
					this->variables.add(variable);
					bindra::pushObject(bindra::L, variable);
					lua_setglobal(bindra::L, name.c_str());
				}
			}

			void TearDown() override
			{
				for (Variable* variable : this->variables)
				{
					delete variable;
				}
				TarvosLuaTest::TearDown();
			}

			// Finds the fixture's variable by type. There is one for each code, so the first match
			// is the right one, and a missing type throws because a reference cannot be empty.
			Variable& variable(const Type& type)
			{
				for (Variable* variable : this->variables)
				{
					if (variable->type == type)
					{
						return *variable;
					}
				}
				throw std::logic_error("no variable of that type");
			}
		};
	} // namespace

	TEST_F(LuaVariableTest, TypeTableAndTypeCodes)
	{
		// Lua sees types as plain numbers, both in the type table and in a variable's type
		// property.
		expectCases({
		    {"tarvos.Variable.Type.Invalid", "0"},
		    {"tarvos.Variable.Type.Int", "101"},
		    {"tarvos.Variable.Type.Float", "102"},
		    {"tarvos.Variable.Type.Bool", "103"},
		    {"tarvos.Variable.Type.String", "201"},
		    {"tarvos.Variable.Type.Mvec2", "301"},
		    {"tarvos.Variable.Type.Position2", "302"},
		    {"tarvos.Variable.Type.IntArray", "1101"},
		    {"tarvos.Variable.Type.FloatArray", "1102"},
		    {"tarvos.Variable.Type.StringArray", "1201"},
		    {"tarvos.Variable.Type.Mvec2Array", "1301"},
		    {"Mvec2Array.type", "1301"},
		    {"Invalid.type", "0"},
		});
	}

	TEST_F(LuaVariableTest, ValueReadsByType)
	{
		// The slots are filled from C++, so the cases below depend on the reading side alone.
		variable(Type::Int).valueInt = -4;
		variable(Type::Float).valueFloat = 2.5f;
		variable(Type::Bool).valueBool = true;
		variable(Type::String).valueString = "text";
		variable(Type::Mvec2).valueMvec2 = mvec2(1.5f, -2);
		variable(Type::Position2).valuePosition2 = ludra::Position2(3, -7);
		variable(Type::IntArray).valueIntArray = {1, 2, 3};
		variable(Type::FloatArray).valueFloatArray = {0.5f};
		variable(Type::StringArray).valueStringArray = {"a", "b"};
		variable(Type::Mvec2Array).valueMvec2Array = {mvec2(1, 2), mvec2(3, 4)};
		// An Invalid variable reads as an empty string, and the extra type() case tells that apart
		// from nil. Lua arrays start at 1, so Mvec2Array.value[2] is the second vector, (3, 4).
		expectCases({
		    {"Int.value", "-4"},
		    {"type(Int.value)", "number"},
		    {"Float.value", "2.5"},
		    {"Bool.value", "true"},
		    {"String.value", "text"},
		    {"Mvec2.value.x .. ' ' .. Mvec2.value.y", "1.5 -2"},
		    {"Position2.value.x .. ' ' .. Position2.value.y", "3 -7"},
		    {"table.concat(IntArray.value, ',')", "1,2,3"},
		    {"FloatArray.value[1]", "0.5"},
		    {"table.concat(StringArray.value, ',')", "a,b"},
		    {"Mvec2Array.value[2].x .. ' ' .. Mvec2Array.value[2].y", "3 4"},
		    {"Invalid.value", ""},
		    {"type(Invalid.value)", "string"},
		    {"tostring(Int)", "<Variable (Int) int = '-4'>"},
		    {"Int.nothing", "error: Cannot find property: tarvos.Variable.nothing"},
		});
	}

	TEST_F(LuaVariableTest, ArraysAreNewTablesEachTime)
	{
		variable(Type::IntArray).valueIntArray = {1, 2};
		// Changing and extending the table must not reach the variable, and a second read must
		// give a different table.
		EXPECT_EQ(value("local a = IntArray.value; a[1] = 99; a[3] = 5; return IntArray.value ~= a"), "true");
		EXPECT_EQ(variable(Type::IntArray).valueIntArray, (darray<int>{1, 2}));
		EXPECT_EQ(value("table.concat(IntArray.value, ',')"), "1,2");
		// The same holds for a position: the 8 goes into a copy, and a new read still gives the
		// default 0.
		EXPECT_EQ(value("local p = Position2.value; p.x = 8; return Position2.value.x"), "0");
	}

	TEST_F(LuaVariableTest, AssignmentsFollowTheValueKindAndNeverRaise)
	{
		// type selects the variable to inspect after the code has run, text is its expected value
		// text, and logged is the one expected line, or nullptr if nothing may be logged.
		struct Case
		{
			const char* code;
			Type type;
			const char* text;
			const char* logged;
		};
		// Numbers going into an Int are cut toward zero, held to the int range, and NaN becomes 0.
		// A string that reads as a number counts as one, so '7' sent to a String variable reaches
		// the float setter and is refused with 'Float', while 'seven' is stored. An array's
		// elements must fit one kind: {1, 'x'} is refused as a whole and leaves the array empty.
		// An empty table has no element to tell its kind, so it is reported as an incorrect value.
		const Case cases[] = {
		    {"Int.value = 3.9", Type::Int, "3", nullptr},
		    {"Int.value = -3.9", Type::Int, "-3", nullptr},
		    {"Int.value = '7'", Type::Int, "7", nullptr},
		    {"Int.value = 1e300", Type::Int, "2147483647", nullptr},
		    {"Int.value = -1e300", Type::Int, "-2147483648", nullptr},
		    {"Int.value = 0/0", Type::Int, "0", nullptr},
		    {"Float.value = 2.25", Type::Float, "2.250000", nullptr},
		    {"Float.value = '1.5'", Type::Float, "1.500000", nullptr},
		    {"String.value = 'seven'", Type::String, "seven", nullptr},
		    {"String.value = '7'", Type::String, "", "ERROR: Cannot set variable 'string', not of type 'Float'!"},
		    {"Int.value = true", Type::Int, "0", "ERROR: Cannot set variable 'int', not of type 'Bool'!"},
		    {"Bool.value = true", Type::Bool, "true", nullptr},
		    {"Bool.value = nil", Type::Bool, "false", "ERROR: Setting incorrect value type for variable 'bool'!"},
		    {"Bool.value = {}", Type::Bool, "false", "ERROR: Setting incorrect value type for variable 'bool'!"},
		    {"Bool.value = print", Type::Bool, "false", "ERROR: Setting incorrect value type for variable 'bool'!"},
		    {"Bool.value = Int", Type::Bool, "false", "ERROR: Setting incorrect value type for variable 'bool'!"},
		    {"Mvec2.value = mvec2(1, 2)", Type::Mvec2, "1.000000,2.000000", nullptr},
		    {"Position2.value = ludra.Position2(4, 5)", Type::Position2, "4,5", nullptr},
		    {"Mvec2.value = ludra.Position2(4, 5)", Type::Mvec2, "0.000000,0.000000",
		     "ERROR: Cannot set variable 'mvec2', not of type 'Position2'!"},
		    {"IntArray.value = {1.9, -2.9, '3'}", Type::IntArray, "1\t-2\t3", nullptr},
		    {"IntArray.value = {1, 'x'}", Type::IntArray, "", "ERROR: Setting incorrect value type for variable 'intarray'!"},
		    {"FloatArray.value = {1, 2}", Type::FloatArray, "1.000000\t2.000000", nullptr},
		    {"StringArray.value = {'a', 'b'}", Type::StringArray, "a\tb", nullptr},
		    {"Mvec2Array.value = {mvec2(1, 2)}", Type::Mvec2Array, "1.000000,2.000000", nullptr},
		    {"Mvec2Array.value = {mvec2(1, 2), 3}", Type::Mvec2Array, "", "ERROR: Setting incorrect value type for variable 'mvec2array'!"},
		    {"Invalid.value = 1", Type::Invalid, "", "ERROR: Cannot set variable 'invalid', not of type 'Float'!"},
		    {"Invalid.value = {}", Type::Invalid, "", "ERROR: Setting incorrect value type for variable 'invalid'!"},
		};
		for (const Case& c : cases)
		{
			// Gives each variable its default values back while keeping name and type. Assigning
			// into the existing object, not replacing it, keeps the Lua globals pointing at it.
			for (Variable* each : this->variables)
			{
				*each = Variable(each->name, each->type);
			}
			// Has to happen for each case, since the check below compares the complete log.
			clearLog();
			// An empty result means that no Lua error was raised, which must hold for refused
			// assignments too.
			EXPECT_EQ(run(c.code), "") << c.code;
			EXPECT_EQ(variable(c.type).valueToString(), c.text) << c.code;
			if (c.logged == nullptr)
			{
				EXPECT_THAT(tarvosLines(), IsEmpty()) << c.code;
			}
			else
			{
				EXPECT_THAT(tarvosLines(), ElementsAre(c.logged)) << c.code;
			}
		}
	}

	TEST_F(LuaVariableTest, OnlyValueCanBeWritten)
	{
		// Writing the type gives the same message as writing an unknown property, although reading
		// it works.
		expectCases({
		    {"do Int.type = 5 end", "error: Cannot find property: tarvos.Variable.type"},
		    {"do Int.other = 5 end", "error: Cannot find property: tarvos.Variable.other"},
		});
		// The raised error alone does not prove that the type was left alone, so the member is
		// checked as well.
		EXPECT_EQ(variable(Type::Int).type, Type::Int);
	}
} // namespace tarvos::test
