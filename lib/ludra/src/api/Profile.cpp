/*
 * Lets Lua scripts read a profile's name, read and write its strings, arrays and maps by key, and
 * save. Each function that Lua can call is a small class: its constructor names the function and
 * its argument kinds, and execute() takes the arguments from the Lua stack, works on the native
 * object in self and pushes the result. registerProfileClass() makes them known to Lua under one
 * class name.
 */
#include "ludra/Profile.h"
#include "api/api.h"
#include "bindra/Class.h"
#include "ludra/ProfileManager.h"

// The Lua class "ludra.Profile".
namespace ludra::api
{
	namespace
	{
		const char* const luaClassName = "ludra.Profile";

		// A string or a number (Lua's text of it), read from a copy so that a table traversal's key stays as it was.
		bool textOf(lua_State* state, int index, dstr& text)
		{
			int type = lua_type(state, index);
			if (type != LUA_TSTRING && type != LUA_TNUMBER)
			{
				return false;
			}
			// The push shifts negative indices by one, so the type is checked before it and the
			// text is read at -1 instead of index.
			lua_pushvalue(state, index);
			size_t length = 0;
			// The length comes from Lua, so text with zero bytes in it stays whole. The bytes are
			// copied into a string before the pop, because the pointer is good only while the
			// value is on the stack.
			const char* data = lua_tolstring(state, -1, &length);
			text = dstr(std::string(data, length));
			lua_pop(state, 1);
			return true;
		}
	} // namespace

	// Only "name" is answered as a property; any other key is handed to _errorPropertyNotFound().
	class Profile____index : public bindra::Method<Profile>
	{
	public:
		Profile____index() : Method("__index", luaClassName, "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "name")
			{
				this->pushString(this->self->name);
				return;
			}
			this->_errorPropertyNotFound(key);
		}
	};

	class Profile____newindex : public ReadOnlyNewIndex<Profile>
	{
	public:
		Profile____newindex() : ReadOnlyNewIndex(luaClassName) {}
	};

	class Profile____tostring : public bindra::Method<Profile>
	{
	public:
		Profile____tostring() : Method("__tostring", luaClassName) {}

	protected:
		void execute() override { this->pushString("<" + this->self->getLuaClassName() + ">"); }
	};

	class Profile__get : public bindra::Method<Profile>
	{
	public:
		Profile__get() : Method("get", luaClassName, "s") {}

	protected:
		void execute() override { this->pushString(this->self->get(this->getString(1))); }
	};

	class Profile__getArray : public bindra::Method<Profile>
	{
	public:
		Profile__getArray() : Method("getArray", luaClassName, "s") {}

	protected:
		void execute() override
		{
			darray<dstr> values = this->self->getArray(this->getString(1));
			bindra::pushStringArray(this->state, values);
			// pushStringArray() is given just the Lua state and cannot count for this object, so
			// the result is counted by hand.
			++this->resultCount;
		}
	};

	class Profile__getMap : public bindra::Method<Profile>
	{
	public:
		Profile__getMap() : Method("getMap", luaClassName, "s") {}

	protected:
		void execute() override
		{
			dmap<dstr, dstr> values = this->self->getMap(this->getString(1));
			int table = this->pushNewTable();
			for (const auto& [key, value] : values)
			{
				lua_pushlstring(this->state, key.data(), key.size());
				lua_pushlstring(this->state, value.data(), value.size());
				// Takes the key and the value off the stack again, so it does not grow with the
				// size of the map. An empty map gives an empty table.
				lua_rawset(this->state, table);
			}
		}
	};

	class Profile__set : public bindra::Method<Profile>
	{
	public:
		Profile__set() : Method("set", luaClassName, "ss") {}

	protected:
		void execute() override { this->self->set(this->getString(1), this->getString(2)); }
	};

	class Profile__setArray : public bindra::Method<Profile>
	{
	public:
		Profile__setArray() : Method("setArray", luaClassName, "st") {}

	protected:
		void execute() override { this->self->setArray(this->getString(1), this->getStringArray(2)); }
	};

	class Profile__setMap : public bindra::Method<Profile>
	{
	public:
		Profile__setMap() : Method("setMap", luaClassName, "st") {}

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			dmap<dstr, dstr> values;
			int top = lua_gettop(this->state);
			// A nil key starts the traversal. Each lua_next() then leaves the entry's key at -2
			// and its value at -1, and after the last entry it leaves nothing.
			lua_pushnil(this->state);
			while (lua_next(this->state, 2) != 0)
			{
				dstr entryKey;
				dstr entryValue;
				// Entries whose key or value is neither a string nor a number are left out: {a =
				// 1, b = true} gives just "a" with the text "1". The keys 1 and "1" have the same
				// text and share one entry, where the one visited later wins.
				if (textOf(this->state, -2, entryKey) && textOf(this->state, -1, entryValue))
				{
					values[entryKey] = entryValue;
				}
				// Drops the value only; the key must stay, since lua_next() needs it to find the
				// following entry.
				lua_pop(this->state, 1);
			}
			lua_settop(this->state, top);
			this->self->setMap(key, values);
		}
	};

	class Profile__save : public bindra::Method<Profile>
	{
	public:
		Profile__save() : Method("save", luaClassName) {}

	protected:
		// The whole profile file of the manager, whichever profile it is called on.
		void execute() override { ProfileManager::save(); }
	};

	// The register calls are not told the class, so they belong between declareClass() and
	// endTable().
	void registerProfileClass()
	{
		bindra::declareClass(luaClassName, bindra::_classBaseName(), "");
		bindra::registerMetaFunction(&bindra::entry<Profile____index>, "__index");
		bindra::registerMetaFunction(&bindra::entry<Profile____newindex>, "__newindex");
		bindra::registerMetaFunction(&bindra::entry<Profile____tostring>, "__tostring");
		bindra::registerFunction(&bindra::entry<Profile__get>, "get");
		bindra::registerFunction(&bindra::entry<Profile__getArray>, "getArray");
		bindra::registerFunction(&bindra::entry<Profile__getMap>, "getMap");
		bindra::registerFunction(&bindra::entry<Profile__set>, "set");
		bindra::registerFunction(&bindra::entry<Profile__setArray>, "setArray");
		bindra::registerFunction(&bindra::entry<Profile__setMap>, "setMap");
		bindra::registerFunction(&bindra::entry<Profile__save>, "save");
		bindra::endTable();
	}
} // namespace ludra::api
