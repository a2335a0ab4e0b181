/*
 * Holds the shared Lua state and builds the named tables, classes, environments and references in
 * it. Dotted names drive the work: _createTables makes the missing tables along a path, and
 * pushSymbol walks a path and leaves the value found on the stack. Class registration is a
 * bracket: beginTable records the open names and makes the tables, registerFunction and
 * registerMetaFunction store entries in them, and endTable clears the names. Functions without a
 * state parameter use L, which starts null and has to be set before they are called.
 */
#include "bindra/State.h"

#include <cfloat>
#include <cmath>

#include "bindra/Class.h"
#include "detail.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"

namespace bindra
{
	lua_State* L = nullptr;
	dstr logTag = "bindra";
	// Both names are set by beginTable and emptied by endTable. While currentTableName is empty,
	// the register functions log an error and store nothing.
	dstr currentTableName;
	dstr currentMetatableName;
	darray<dstr> metamethodNames =
	    dstr("__index,__newindex,__gc,__mode,__eq,__add,__sub,__mul,__div,__mod,__pow,__unm,__len,__lt,__le,__concat,__tostring")
	        .split(",");

	namespace detail
	{
		// Names of the registered references by id, used to report an id registered twice or
		// released without being registered.
		dmap<int, dstr> refMap;

		darray<dstr> splitName(const dstr& name)
		{
			return name.split(".", -1, true);
		}

		// Matches names with an empty segment, such as "a..b", and names like "a." that get one as
		// soon as a suffix is appended.
		bool isRefusedTableName(const dstr& name)
		{
			return name.contains("..") || name.endsWith(".");
		}

		// Reads without metamethods, so a class's "__index" cannot answer for a missing field. The
		// value at index must be a table.
		void rawGetField(lua_State* state, int index, const char* key)
		{
			// An index counted from the top is made absolute before the key is pushed; afterwards
			// it would point one slot too high.
			if (index < 0 && index > LUA_REGISTRYINDEX)
			{
				index = lua_gettop(state) + index + 1;
			}
			lua_pushstring(state, key);
			lua_rawget(state, index);
		}

		// Casting a double beyond the range of float is undefined, so 1e39 is turned into infinity
		// by hand. NaN fails both comparisons and is simply cast.
		float toFloat(lua_Number value)
		{
			if (value > FLT_MAX)
			{
				return INFINITY;
			}
			if (value < -FLT_MAX)
			{
				return -INFINITY;
			}
			return (float)value;
		}

		// Takes the length from Lua, so text with embedded zero bytes is kept whole. A value that
		// is neither string nor number gives empty text.
		dstr plainText(lua_State* state, int index)
		{
			int type = lua_type(state, index);
			if (type != LUA_TSTRING && type != LUA_TNUMBER)
			{
				return "";
			}
			// lua_tolstring turns a number into a string where it stands; a copy keeps the original.
			lua_pushvalue(state, index);
			size_t length = 0;
			const char* text = lua_tolstring(state, -1, &length);
			dstr result(std::string(text, length));
			lua_pop(state, 1);
			return result;
		}
	} // namespace detail

	// Fills in what is missing along a dotted name and leaves existing tables as they are, so a
	// repeated call changes nothing. If a.b holds 5, "a.b.c" logs that 'b' is not a table and
	// returns false; tables made before such a stop remain. An empty name fails without a log
	// entry.
	bool _createTables(lua_State* state, const dstr& name)
	{
		if (name.empty())
		{
			return false;
		}
		if (name.contains(".."))
		{
			dlog::error(logTag, "Cannot create tables '" + name + "', it has an invalid name!");
			return false;
		}
		int top = lua_gettop(state);
		darray<dstr> segments = detail::splitName(name);
		// A name that splits into no segments counts as done, though nothing is created.
		if (segments.size() == 0)
		{
			return true;
		}
		// The containers stay on the stack while the walk goes down, with room on top for a key
		// and a new table.
		lua_checkstack(state, segments.size() + 2);
		lua_getglobal(state, segments[0].c_str());
		if (lua_isnil(state, -1))
		{
			lua_pop(state, 1);
			lua_newtable(state);
			lua_setglobal(state, segments[0].c_str());
			lua_getglobal(state, segments[0].c_str());
		}
		for (int i = 1; i < segments.size(); ++i)
		{
			// The walk cannot go on through a value that is no table.
			if (!lua_istable(state, -1))
			{
				lua_settop(state, top);
				dlog::error(logTag, "Cannot create tables '" + name + "', '" + segments[i - 1] + "' is not a table!");
				return false;
			}
			// Below the first segment, fields are read and written raw, so a metatable on the way
			// neither supplies nor intercepts a table.
			detail::rawGetField(state, -1, segments[i].c_str());
			if (lua_isnil(state, -1))
			{
				lua_pop(state, 1);
				lua_pushstring(state, segments[i].c_str());
				lua_newtable(state);
				lua_rawset(state, -3);
				detail::rawGetField(state, -1, segments[i].c_str());
			}
		}
		// The loop checks only the containers it walks through, so the last value needs a check of
		// its own.
		if (!lua_istable(state, -1))
		{
			lua_settop(state, top);
			dlog::error(logTag, "Cannot create tables '" + name + "', '" + segments[segments.size() - 1] + "' is not a table!");
			return false;
		}
		lua_settop(state, top);
		return true;
	}

	bool createTables(const dstr& name)
	{
		return _createTables(L, name);
	}

	// Leaves one value on the stack, which may be nil, or none if the name has no segments; this
	// is why callers compare the stack height. Lookups honour "__index". Empty segments are
	// skipped, so "a..b" reads like "a.b".
	void pushSymbol(lua_State* state, const dstr& name)
	{
		// Walked in place: the class lookups of bound methods run this at every call, so it allocates nothing.
		int top = lua_gettop(state);
		size_t length = name.size();
		const char* text = name.c_str();
		bool pushed = false;
		for (size_t start = 0; start < length;)
		{
			size_t end = start;
			while (end < length && text[end] != '.')
			{
				++end;
			}
			if (end > start)
			{
				if (!pushed)
				{
					lua_checkstack(state, 3);
					lua_pushvalue(state, LUA_GLOBALSINDEX);
					pushed = true;
				}
				// The container on top is replaced by the value found in it, so one value is left.
				if (!lua_istable(state, -1))
				{
					// The segment reported is the one being looked up, not the one that is
					// missing: if a.b is nil, "a.b.c" fails at 'c'. A nil found for the last
					// segment is a result, not an error.
					lua_settop(state, top);
					throw dorvik::_Exception(dorvik::format("Lua symbol not found: '%s', failed at '%s'", name.c_str(),
					                                        std::string(text + start, end - start).c_str()),
					                         "bindra", 1667);
				}
				lua_pushlstring(state, text + start, end - start);
				lua_gettable(state, -2);
				lua_remove(state, -2);
			}
			start = end + 1;
		}
	}

	// A nil under metatableName is accepted and removes the metatable. The height test catches a
	// name without segments, which pushes nothing and would shift the slots.
	void setMetatable(const dstr& name, const dstr& metatableName)
	{
		int top = lua_gettop(L);
		pushSymbol(L, name);
		pushSymbol(L, metatableName);
		if (lua_gettop(L) == top + 2 && lua_istable(L, top + 1) && (lua_istable(L, top + 2) || lua_isnil(L, top + 2)))
		{
			lua_setmetatable(L, top + 1);
		}
		else
		{
			dlog::error(logTag, "Cannot set metatable '" + metatableName + "' of '" + name + "', not a table!");
		}
		lua_settop(L, top);
	}

	// The copy is shallow: nested tables are shared by both sides. Destination fields that the
	// source lacks are kept.
	void copyTable(const dstr& sourceName, const dstr& destinationName)
	{
		// Comes before the checks, so the epoch moves on even if the copy is then refused.
		++detail::classEpoch;
		detail::refreshMethodTables(L, false);
		if (!createTables(destinationName))
		{
			return;
		}
		int top = lua_gettop(L);
		try
		{
			pushSymbol(L, sourceName);
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::error(logTag, e.getMessage());
		}
		// pushSymbol restores the stack before it throws, so after a caught failure the height
		// test fails and the copy ends here.
		if (lua_gettop(L) != top + 1 || !lua_istable(L, top + 1))
		{
			lua_settop(L, top);
			dlog::error(logTag, "Cannot copy table '" + sourceName + "' to '" + destinationName + "', it is not a table!");
			return;
		}
		pushSymbol(L, destinationName);
		lua_pushnil(L);
		while (lua_next(L, top + 1) != 0)
		{
			// key at -2, value at -1: assign through the destination's own "__newindex".
			lua_pushvalue(L, -2);
			// The order is now key, key, value. lua_settable uses up the upper two, and the lower
			// key remains for lua_next.
			lua_insert(L, -2);
			lua_settable(L, top + 2);
		}
		lua_settop(L, top);
	}

	namespace
	{
		// A new table on top whose metatable sends reads on to the global table.
		void pushEnvironmentTable(lua_State* state)
		{
			// No "__newindex" is set, so writes stay in the new table and do not reach the
			// globals.
			lua_newtable(state);
			lua_newtable(state);
			lua_pushvalue(state, LUA_GLOBALSINDEX);
			lua_setfield(state, -2, "__index");
			lua_setmetatable(state, -2);
		}
	} // namespace

	// An existing table keeps its contents and only gets a fresh metatable, whereas
	// clearEnvironment puts a new table in its place.
	bool createEnvironment(const dstr& name)
	{
		if (!createTables(name))
		{
			return false;
		}
		int top = lua_gettop(L);
		pushSymbol(L, name);
		lua_newtable(L);
		lua_pushvalue(L, LUA_GLOBALSINDEX);
		lua_setfield(L, -2, "__index");
		lua_setmetatable(L, -2);
		lua_settop(L, top);
		return true;
	}

	// Functions already loaded with the old table as their environment go on using it; only later
	// lookups of the name find the new one.
	bool clearEnvironment(const dstr& name)
	{
		if (!createTables(name))
		{
			return false;
		}
		int top = lua_gettop(L);
		if (!name.contains("."))
		{
			pushEnvironmentTable(L);
			lua_setglobal(L, name.c_str());
			return true;
		}
		// Splits at the last dot, "a.b.c" into "a.b" and "c". The parent is there because
		// createTables has just succeeded for the whole name.
		darray<dstr> parts = name.rsplit(".", 1, true);
		if (parts.size() != 2)
		{
			dlog::error(logTag, "Cannot clear environment, invalid name: " + name);
			return false;
		}
		pushSymbol(L, parts[0]);
		pushEnvironmentTable(L);
		lua_setfield(L, -2, parts[1].c_str());
		lua_settop(L, top);
		return true;
	}

	// Adds to a table that already exists: fields of the same name are replaced, others stay.
	bool _registerEnumeration(const dstr& name, const dmap<dstr, unsigned int>& values)
	{
		if (!createTables(name))
		{
			return false;
		}
		int top = lua_gettop(L);
		pushSymbol(L, name);
		for (const auto& [key, value] : values)
		{
			lua_pushnumber(L, (lua_Number)value);
			lua_setfield(L, top + 1, key.c_str());
		}
		lua_settop(L, top);
		return true;
	}

	bool registerEnumeration(const dstr& name, const dmap<dstr, unsigned int>& values)
	{
		return _registerEnumeration(name, values);
	}

	// A name that cannot be walked is logged and gives false; a nil at its end gives false without
	// a log entry. The height test keeps an empty name from judging a value that belongs to the
	// caller. A table with "__call" does not count as a function.
	bool isFunction(const dstr& name)
	{
		int top = lua_gettop(L);
		bool result = false;
		try
		{
			pushSymbol(L, name);
			result = (lua_gettop(L) > top && lua_isfunction(L, -1));
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::error(logTag, e.getMessage());
		}
		lua_settop(L, top);
		return result;
	}

	// Takes the key on top of the stack and pushes the next key and value, or nothing at the end
	// of the table.
	bool next(lua_State* state, int index)
	{
		return lua_next(state, index) != 0;
	}

	// Creating the metatable path also creates the class table, which lies on it. The metatable is
	// only stored as a field here, not attached. The names are recorded even if the name is
	// refused, so the registrations that follow are skipped quietly instead of reporting that no
	// table is open.
	void beginTable(const dstr& name)
	{
		++detail::classEpoch;
		detail::refreshMethodTables(L, false);
		currentTableName = name;
		currentMetatableName = name + ".__class_metatable";
		if (name.empty() || detail::isRefusedTableName(name))
		{
			return;
		}
		if (!createTables(currentMetatableName))
		{
			return;
		}
		int top = lua_gettop(L);
		pushSymbol(L, name);
		lua_pushstring(L, name.c_str());
		lua_setfield(L, -2, "__class_name");
		lua_settop(L, top);
	}

	void endTable()
	{
		currentTableName = "";
		currentMetatableName = "";
	}

	namespace
	{
		void storeFunction(const dstr& tableName, lua_CFunction entry, const dstr& name)
		{
			int top = lua_gettop(L);
			pushSymbol(L, tableName);
			if (lua_gettop(L) != top + 1 || !lua_istable(L, -1))
			{
				lua_settop(L, top);
				dlog::error(logTag, "Cannot register function '" + name + "', '" + tableName + "' is not a table!");
				return;
			}
			lua_pushstring(L, name.c_str());
			// A class's own "__index" answers most of its calls with a method, which needs none of the dispatch.
			bool ownIndex = (name == "__index" && entry != &bindra::entry<Class____index> && entry != &bindra::entry<WeakClass____index> &&
			                 entry != &bindra::entry<WrapClass____index> && tableName.endsWith(".__class_metatable"));
			if (ownIndex)
			{
				detail::pushIndexEntry(L, entry);
			}
			else
			{
				detail::pushEntry(L, entry);
			}
			// Relies on the entry having been pushed as a single value: the name is then at -2 and
			// the table at -3.
			lua_settable(L, -3);
			lua_settop(L, top);
		}
	} // namespace

	void registerFunction(lua_CFunction entry, const dstr& name)
	{
		if (name.empty())
		{
			dlog::write(logTag, "ERROR: Cannot register function without a name!", 3);
			return;
		}
		if (currentTableName.empty())
		{
			dlog::error(logTag, "Cannot register function '" + name + "', no table is open!");
			return;
		}
		// beginTable made no tables for such a name.
		if (detail::isRefusedTableName(currentTableName))
		{
			return;
		}
		storeFunction(currentTableName, entry, name);
		detail::refreshMethodTables(L, false);
	}

	void registerMetaFunction(lua_CFunction entry, const dstr& name)
	{
		if (name.empty())
		{
			dlog::write(logTag, "ERROR: Cannot register function without a name!", 3);
			return;
		}
		if (currentTableName.empty())
		{
			dlog::error(logTag, "Cannot register function '" + name + "', no table is open!");
			return;
		}
		// Covers both refused forms, since "a." gives the metatable name "a..__class_metatable".
		if (currentMetatableName.contains(".."))
		{
			return;
		}
		storeFunction(currentMetatableName, entry, name);
		// The flag passed on is true only for an "__index" other than these two entries;
		// WrapClass____index is not one of them, so it gives true.
		bool baseIndex = (entry == &bindra::entry<Class____index> || entry == &bindra::entry<WeakClass____index>);
		detail::refreshMethodTables(L, name == "__index" && !baseIndex);
	}

	// Takes the value off the top of the stack and anchors it in the registry, out of the
	// collector's reach. A nil gets the fixed id LUA_REFNIL, so a second nil is logged as already
	// registered and replaces the name.
	int registerReference(const dstr& name)
	{
		int id = luaL_ref(L, LUA_REGISTRYINDEX);
		if (detail::refMap.hasKey(id))
		{
			dlog::errorf(logTag, "Registering already registered lua reference ID %d, previous name: %s, new name: %s", id,
			             detail::refMap[id].c_str(), name.c_str());
		}
		detail::refMap[id] = name;
		return id;
	}

	void unregisterReference(int id)
	{
		if (!detail::refMap.hasKey(id))
		{
			dlog::errorf(logTag, "Failed unregistering lua reference %d, not found in refMap!", id);
		}
		else
		{
			// luaL_ref hands out released ids again; an entry left here would make the next use of
			// this id look like a duplicate.
			detail::refMap.removeKey(id);
		}
		luaL_unref(L, LUA_REGISTRYINDEX, id);
	}

	// The id must still be registered, because a released slot no longer holds the value.
	void pushReference(int id)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, id);
	}

	void pop(lua_State* state, int count)
	{
		if (count <= 0)
		{
			return;
		}
		int top = lua_gettop(state);
		// Asking for 3 values with 2 on the stack empties it and logs a trace; lua_pop would move
		// the top below the base of the stack.
		if (count > top)
		{
			dlog::warn(logTag, "Popping too many elements from Lua stack! C++ stacktrace:\n" + dorvik::getStackTrace());
			lua_settop(state, 0);
			return;
		}
		lua_pop(state, count);
	}

	// Does not return: luaL_error jumps to the enclosing protected call, so there has to be one.
	// Handing the message over through "%s" keeps percent signs in it from being read as format
	// codes.
	void warn(lua_State* state, const dstr& message)
	{
		dlog::warn(logTag, message);
		luaL_error(state, "%s", message.c_str());
		__builtin_unreachable();
	}

	// Ends like warn, but the log also gets the text on top of the stack, read before luaL_error
	// pushes its own message.
	void error(lua_State* state, const dstr& message)
	{
		dlog::error(logTag, message + "\nstack:" + _getErrorMessage(state, -1));
		luaL_error(state, "%s", message.c_str());
		__builtin_unreachable();
	}

	// A script can raise a value of any type, so one that is neither string nor number gets a
	// fixed text. The value stays on the stack for the caller to remove.
	dstr _getErrorMessage(lua_State* state, int index)
	{
		int type = lua_type(state, index);
		if (type == LUA_TSTRING || type == LUA_TNUMBER)
		{
			return detail::plainText(state, index);
		}
		return "Lua Internal Error";
	}

	dstr getErrorMessage()
	{
		return _getErrorMessage(L, -1);
	}
} // namespace bindra
