/*
 * Lets scripts use a Variable through two keys, "type" and "value". Reading picks the field that
 * belongs to the variable's type and pushes it as the matching Lua value. Writing looks at the
 * kind of the Lua value first and asks for the variable's type only where the kind leaves a
 * choice, as with numbers and plain tables. Registration also publishes the type numbers, so a
 * script can compare them with what "type" returns.
 */
#include "tarvos/Variable.h"

#include <iterator>

#include "Numbers.h"
#include "bindra/Rows.h"
#include "dorvik/Log.h"
#include "tarvos/tarvos.h"

// The Lua class "tarvos.Variable" and the table "tarvos.Variable.Type".
namespace tarvos::api
{
	namespace
	{
		using M = bindra::Method<Variable>;
		using C = bindra::Call<M>;

		const char* const variableClass = "tarvos.Variable";
		const char* const positionClass = "ludra.Position2";

		// One branch for each type, with the invalid type as the remainder. c.pushed() follows
		// each push made on the bare state; pushes made through c need no such call.
		void pushValue(C& c)
		{
			const Variable& variable = *c.receiver();
			const Variable::Type& type = variable.type;
			lua_State* state = c.lua();
			if (type == Variable::Type::Int)
			{
				c.pushNumber(variable.valueInt);
			}
			else if (type == Variable::Type::Float)
			{
				c.pushNumber(variable.valueFloat);
			}
			else if (type == Variable::Type::Bool)
			{
				c.pushBool(variable.valueBool);
			}
			else if (type == Variable::Type::Mvec2)
			{
				bindra::pushVector2(state, variable.valueMvec2);
				c.pushed();
			}
			else if (type == Variable::Type::Position2)
			{
				// assignValue() checks for this same name and size when a position comes back from
				// a script.
				c.pushWrap(&variable.valuePosition2, sizeof(ludra::Position2), positionClass);
			}
			else if (type == Variable::Type::IntArray)
			{
				bindra::pushIntArray(state, variable.valueIntArray);
				c.pushed();
			}
			else if (type == Variable::Type::FloatArray)
			{
				bindra::pushFloatArray(state, variable.valueFloatArray);
				c.pushed();
			}
			else if (type == Variable::Type::StringArray)
			{
				bindra::pushStringArray(state, variable.valueStringArray);
				c.pushed();
			}
			else if (type == Variable::Type::Mvec2Array)
			{
				bindra::pushVector2Array(state, variable.valueMvec2Array);
				c.pushed();
			}
			else
			{
				// Invalid: the value text, which is empty.
				c.pushString(variable.valueToString());
			}
		}

		// Logs and returns; the variable keeps its old value.
		void refuse(const Variable& variable)
		{
			dlog::error(logTag, dorvik::format("Setting incorrect value type for variable '%s'!", variable.name.c_str()));
		}

		// The table at argument 2 as numbers, each truncated toward zero; false when an element is no number.
		bool readIntArray(lua_State* state, darray<int>& values)
		{
			// lua_next starts from a nil key. Only the values are collected, whatever their keys
			// are.
			lua_pushnil(state);
			while (lua_next(state, 2) != 0)
			{
				// lua_isnumber also accepts a string that converts to a number, so {3.9, "-2.5"}
				// gives 3 and -2.
				if (lua_isnumber(state, -1) == 0)
				{
					// Leaving early drops the value and the key; the normal step below drops only
					// the value, because lua_next needs the key to go on.
					lua_pop(state, 2);
					return false;
				}
				values.add(detail::truncateToInt(lua_tonumber(state, -1)));
				lua_pop(state, 1);
			}
			return true;
		}

		// A Lua table doesn't tell its element type, so the variable's type decides how it is
		// read. Each success returns at once; whatever reaches the end is refused.
		void assignTable(C& c, Variable& variable)
		{
			lua_State* state = c.lua();
			const Variable::Type& type = variable.type;
			if (type == Variable::Type::IntArray)
			{
				darray<int> values;
				if (readIntArray(state, values))
				{
					variable.setIntArray(values);
					return;
				}
			}
			else if (type == Variable::Type::FloatArray)
			{
				variable.setFloatArray(bindra::getFloatArray(state));
				return;
			}
			else if (type == Variable::Type::StringArray)
			{
				variable.setStringArray(bindra::getStringArray(state, 2));
				return;
			}
			else if (type == Variable::Type::Mvec2Array)
			{
				darray<mvec2> values;
				bool complete = true;
				for (mvec2* value : bindra::getVector2Array(state, 2))
				{
					// A single null entry spoils the whole array: of three elements with one null,
					// two are gathered but none is set.
					complete = complete && value != nullptr;
					if (value != nullptr)
					{
						values.add(*value);
					}
				}
				if (complete)
				{
					variable.setMvec2Array(values);
					return;
				}
			}
			refuse(variable);
		}

		// The first matching kind of the value decides; a refusal is logged and never raises.
		void assignValue(C& c)
		{
			Variable& variable = *c.receiver();
			lua_State* state = c.lua();
			const int kind = c.type(2);
			if (c.isNumberAt(2))
			{
				const double number = c.number(2);
				// An Int variable turns 2.9 into 2 and -2.9 into -2. A variable of any other type
				// goes to setFloat(), without a type check here.
				if (variable.type == Variable::Type::Int)
				{
					variable.setInt(detail::truncateToInt(number));
				}
				else
				{
					variable.setFloat((float)number);
				}
			}
			else if (kind == LUA_TBOOLEAN)
			{
				variable.setBool(lua_toboolean(state, 2) != 0);
			}
			else if (kind == LUA_TSTRING)
			{
				variable.setString(c.string(2));
			}
			else if (auto* vector = static_cast<mvec2*>(
			             bindra::detail::checkedObject(state, 2, bindra::detail::ObjectKind::Wrap, "mvec2", sizeof(mvec2))))
			{
				variable.setMvec2(*vector);
			}
			else if (auto* position = static_cast<ludra::Position2*>(bindra::detail::checkedObject(
			             state, 2, bindra::detail::ObjectKind::Wrap, positionClass, sizeof(ludra::Position2))))
			{
				variable.setPosition2(*position);
			}
			else if (kind == LUA_TTABLE && bindra::detail::objectClassName(state, 2).empty())
			{
				// A table with a class name is an object, not an array. One that matched neither
				// class above is refused.
				assignTable(c, variable);
			}
			else
			{
				refuse(variable);
			}
		}

		constexpr bindra::Row<M> rows[] = {
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     if (key == "type")
			     {
				     c.pushNumber(c.receiver()->type.value);
			     }
			     else if (key == "value")
			     {
				     pushValue(c);
			     }
			     else
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     if (key != "value")
			     {
				     // This relies on propertyNotFound() not returning; otherwise a write to
				     // "type" would go on and assign the value.
				     c.propertyNotFound(key);
			     }
			     assignValue(c);
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(c.receiver()->toString()); }},
		};
	} // namespace
} // namespace tarvos::api

namespace tarvos
{
	void Variable::_registerLuaMethods()
	{
		bindra::declareRowClass<api::M, api::rows, std::size(api::rows), &api::variableClass>(bindra::_classBaseName());
		// Built from the same enumeration whose number the "type" key pushes.
		bindra::registerEnumeration("tarvos.Variable.Type", bindra::enumerationNumbers<Type>());
	}
} // namespace tarvos
