/*
 * Converts single values and flat lists between C++ and the Lua stack. The array readers share one
 * table walk, which hands over each value at index -1 for the matching single-value reader to
 * convert. The array writers do the reverse, filling a new table that stays on top of the stack.
 */
#include <climits>
#include <string>

#include "bindra/Marshal.h"
#include "bindra/Utility.h"
#include "detail.h"

// Strings, numbers and tables of values between Lua and C++.
namespace bindra
{
	void pushString(lua_State* state, const dstr& text)
	{
		lua_pushlstring(state, text.data(), text.size());
	}

	void pushInt(lua_State* state, int value)
	{
		lua_pushnumber(state, (lua_Number)value);
	}

	void pushFloat(lua_State* state, float value)
	{
		lua_pushnumber(state, (lua_Number)value);
	}

	int toInt(lua_Number value)
	{
		// Written as a negated range test so that NaN, which fails both comparisons, also yields
		// INT_MIN. The bounds are exclusive and one beyond the int range: with a 32-bit int and
		// double numbers, 2147483647.5 passes and truncates to 2147483647, while 2147483648 gives
		// INT_MIN.
		if (!(value > (lua_Number)INT_MIN - 1.0 && value < (lua_Number)INT_MAX + 1.0))
		{
			return INT_MIN;
		}
		return (int)value;
	}

	dstr _getString(lua_State* state, int index)
	{
		size_t length = 0;
		// A number is converted to a string in its own slot. During a table walk that slot holds
		// the value, not the key, so lua_next is not confused.
		const char* text = luaL_checklstring(state, index, &length);
		return dstr(std::string(text, length));
	}

	dstr getString(int index)
	{
		return _getString(L, index);
	}

	namespace
	{
		// Walks the table at index; element is called with the value on top and must leave the stack as it found it.
		template <class F> void forEachElement(lua_State* state, int index, F element)
		{
			// A relative index such as -1 would point at the key once nil is pushed below.
			index = detail::absoluteIndex(state, index);
			lua_pushnil(state);
			while (lua_next(state, index) != 0)
			{
				element();
				// Removes the value but keeps the key, which the next lua_next call needs.
				pop(state, 1);
			}
		}
	} // namespace

	darray<dstr> getStringArray(lua_State* state, int index)
	{
		darray<dstr> result;
		// lua_next promises no order, so results need not follow the keys 1, 2, 3.
		forEachElement(state, index, [&]() { result.add(_getString(state, -1)); });
		return result;
	}

	darray<int> getIntArray(lua_State* state, int index)
	{
		darray<int> result;
		forEachElement(state, index, [&]() { result.add(toInt(luaL_checknumber(state, -1))); });
		return result;
	}

	darray<float> getFloatArray(lua_State* state)
	{
		darray<float> result;
		// The table must be in stack slot 2.
		forEachElement(state, 2, [&]() { result.add(detail::toFloat(luaL_checknumber(state, -1))); });
		return result;
	}

	darray<void*> getObjectArray(lua_State* state, const dstr& className)
	{
		darray<void*> result;
		forEachElement(state, 1, [&]() { result.add(getObjectOfClass(state, -1, className)); });
		return result;
	}

	darray<mvec2*> getVector2Array(lua_State* state, int index)
	{
		darray<mvec2*> result;
		forEachElement(state, index, [&]() { result.add(getVector2(state, -1)); });
		return result;
	}

	int pushStringArray(lua_State* state, const darray<dstr>& array)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushString(state, array.at(i));
			// Pops the value and shifts to Lua's counting: element 0 lands at key 1.
			lua_rawseti(state, table, i + 1);
		}
		// Counts elements, not pushed values: an empty array returns 0 yet still leaves a table.
		return array.size();
	}

	int pushIntArray(lua_State* state, const darray<int>& array)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushInt(state, array.at(i));
			lua_rawseti(state, table, i + 1);
		}
		return array.size();
	}

	int pushFloatArray(lua_State* state, const darray<float>& array)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushFloat(state, array.at(i));
			lua_rawseti(state, table, i + 1);
		}
		return array.size();
	}

	int pushVector2Array(lua_State* state, const darray<mvec2>& array)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushVector2(state, array.at(i));
			// Relies on pushVector2 leaving exactly one value on top.
			lua_rawseti(state, table, i + 1);
		}
		return array.size();
	}
} // namespace bindra
