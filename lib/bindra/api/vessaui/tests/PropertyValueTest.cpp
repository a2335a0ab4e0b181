/*
 * Checks the conversion between a property's text and its Lua value in both directions, driven
 * from Lua scripts. The fixture registers two C functions as globals, read and write; both take a
 * type name first, have typeNamed turn it into a Type, and pass the rest to vessaui::api. The
 * tests are tables that pair a Lua expression with the text its result must have, so the native
 * value classes are checked through their fields as a script sees them.
 */
#include <gtest/gtest.h>

#include "PropertyValue.h"
#include "support/ScriptUi.h"

namespace
{
	using Type = vessaui::PropertyDescription::Type;

	Type typeNamed(lua_State* state, int index)
	{
		const dstr name = lua_tostring(state, index);
		// A type has to be in this list before a case can name it; a name not found here ends in
		// the Lua error below.
		for (const Type& type : {Type::Int, Type::Float, Type::Char, Type::UChar, Type::Bool, Type::String, Type::Enum, Type::Mrect,
		                         Type::Mvec2, Type::Mvec3, Type::Color})
		{
			if (type.getName() == name)
			{
				return type;
			}
		}
		luaL_error(state, "no type %s", name.c_str());
		// luaL_error does not return, so this line is there just to satisfy the compiler.
		return Type::String;
	}

	// read(type, text): the Lua value a property's text gives.
	int read(lua_State* state)
	{
		vessaui::api::pushPropertyValue(state, typeNamed(state, 1), lua_tostring(state, 2));
		return 1;
	}

	// write(type, value): the text a Lua value gives, or the string "refused".
	int write(lua_State* state)
	{
		dstr text;
		if (!vessaui::api::propertyText(state, 2, typeNamed(state, 1), text))
		{
			// A refusal becomes ordinary text so that a case can compare it like a result.
			text = "refused";
		}
		lua_pushlstring(state, text.c_str(), text.size());
		return 1;
	}

	// Drives the conversion from Lua with the real value classes (mvec2, mrect, vessa.Color).
	class PropertyValueTest : public support::ScriptUiTest
	{
	protected:
		void SetUp() override
		{
			// The base set-up comes first because lua_register needs the Lua state to exist.
			ScriptUiTest::SetUp();
			lua_register(bindra::L, "read", read);
			lua_register(bindra::L, "write", write);
		}
	};

	TEST_F(PropertyValueTest, ReadingGivesEachTypesLuaValue)
	{
		// Numbers are read from the front of the text, so '-7xyz' gives -7 and 'abc' gives 0, and
		// missing rectangle parts become 0. In a colour the last two hex digits are alpha: 80 is
		// 128.
		expectCases({
		    {"read('Int', '42')", "42"},
		    {"read('Int', '-7xyz')", "-7"},
		    {"read('Int', 'abc')", "0"},
		    {"read('UChar', '200')", "200"},
		    {"read('Float', '1.5')", "1.5"},
		    {"read('Float', '')", "0"},
		    {"read('Bool', '1')", "true"},
		    {"read('Bool', 'yes')", "true"},
		    {"read('Bool', '0')", "false"},
		    {"read('Bool', 'FALSE')", "false"},
		    {"read('Bool', '')", "false"},
		    {"(function() local r = read('Mrect', '1,2, 3,4') return r.x..' '..r.y..' '..r.w..' '..r.h end)()", "1 2 3 4"},
		    {"(function() local r = read('Mrect', '1,2') return r.x..' '..r.y..' '..r.w..' '..r.h end)()", "1 2 0 0"},
		    {"(function() local v = read('Mvec2', '5.5,-2') return v.x..' '..v.y end)()", "5.5 -2"},
		    {"(function() local v = read('Mvec2', 'junk') return v.x..' '..v.y end)()", "0 0"},
		    {"read('Color', 'ff000080').__class_name", "vessa.Color"},
		    {"(function() local c = read('Color', 'ff000080') return c.r..' '..c.g..' '..c.b..' '..c.a end)()", "255 0 0 128"},
		    {"read('String', ' a b ')", " a b "},
		    {"read('Enum', 'Left')", "Left"},
		    {"read('Mvec3', '1,2,3')", "1,2,3"},
		    {"type(read('Char', '7'))", "string"},
		});
	}

	TEST_F(PropertyValueTest, WritingAcceptsEachTypesValuesAndFallsBackToTheLuaStringForm)
	{
		// Int cuts toward zero, so -3.9 gives -3, while UChar clamps to 0..255 and turns NaN into
		// 0. A string that is no number passes unchanged, as 'abc' does for Int.
		expectCases({
		    {"write('Int', 3.9)", "3"},
		    {"write('Int', -3.9)", "-3"},
		    {"write('Int', '12')", "12"},
		    {"write('Int', 'abc')", "abc"},
		    {"write('Int', true)", "refused"},
		    {"write('UChar', 300)", "255"},
		    {"write('UChar', -5)", "0"},
		    {"write('UChar', 1e300)", "255"},
		    {"write('UChar', 0/0)", "0"},
		    {"write('UChar', '17.8')", "17"},
		    {"write('Float', 0.1)", "0.100000"},
		    {"write('Float', '2')", "2.000000"},
		    {"write('Bool', true)", "1"},
		    {"write('Bool', false)", "0"},
		    {"write('Bool', 1)", "1"},
		    {"write('Bool', nil)", "refused"},
		    {"write('Mrect', mrect(1, 2, 3, 4))", "1.000000,2.000000,3.000000,4.000000"},
		    {"write('Mrect', mvec2(1, 2))", "refused"},
		    {"write('Mrect', '0,0,1,1')", "0,0,1,1"},
		    {"write('Mvec2', mvec2(0.5, -1))", "0.500000,-1.000000"},
		    {"write('Mvec2', {1, 2})", "refused"},
		    {"write('Color', 'ff0000')", "ff0000"},
		    {"write('Color', vessa.Color('ff0000'))", "refused"},
		    {"write('String', 12)", "12"},
		    {"write('String', 1.5)", "1.5"},
		    {"write('String', {})", "refused"},
		    {"write('String', nil)", "refused"},
		    {"write('String', false)", "refused"},
		    {"write('Enum', print)", "refused"},
		});
	}

	TEST_F(PropertyValueTest, WritingANumberLeavesTheScriptsValueANumber)
	{
		// lua_tostring rewrites a number in its stack slot as a string, so these cases look at the
		// script's own variable and table field after the call.
		expectCases({{"(function() local n = 5 write('String', n) return type(n) end)()", "number"},
		             {"(function() local t = {7} write('Int', t[1]) return type(t[1]) end)()", "number"}});
	}
} // namespace
