#include "bindra/Marshal.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "bindra/Utility.h"
#include "detail.h"
#include "dorvik/Mutex.h"

namespace bindra
{
	namespace
	{
		// Liveness of the pointers behind object tables. Each pointer pushed gets a serial while it lives;
		// the tables made for it carry that serial (in a weak-keyed side table), so a table that outlives its
		// object, or one whose object's address was reused, no longer matches.
		struct TrackedObject
		{
			uint64_t serial = 0;
			// pushed through pushObject, so the pointer is a bindra::Class
			bool native = false;
		};

		class ObjectRegistry
		{
		public:
			uint64_t track(const void* object, bool native)
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				TrackedObject& entry = this->objects[object];
				if (entry.serial == 0)
				{
					entry.serial = this->nextSerial++;
				}
				entry.native = entry.native || native;
				return entry.serial;
			}

			bool isAlive(const void* object, uint64_t serial, bool needNative)
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				auto it = this->objects.find(object);
				return (it != this->objects.end() && it->second.serial == serial && (!needNative || it->second.native));
			}

			void forget(const void* object)
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				this->objects.erase(object);
			}

		protected:
			dorvik::Mutex mutex;
			std::unordered_map<const void*, TrackedObject> objects;
			uint64_t nextSerial = 1;
		};

		ObjectRegistry& registry()
		{
			// Never destroyed: static objects deriving from Class may die after it at exit.
			static ObjectRegistry* objects = new ObjectRegistry();
			return *objects;
		}

		// Registry keys (their addresses) of the weak-keyed side tables: object table -> serial, and
		// object table -> the class name it was pushed with, which scripts cannot rewrite.
		char serialTableKey = 0;
		char classTableKey = 0;

		void pushSideTable(lua_State* state, char* key)
		{
			lua_pushlightuserdata(state, key);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (lua_istable(state, -1))
			{
				return;
			}
			lua_pop(state, 1);
			lua_newtable(state);
			lua_newtable(state);
			lua_pushstring(state, "k");
			lua_setfield(state, -2, "__mode");
			lua_setmetatable(state, -2);
			lua_pushlightuserdata(state, key);
			lua_pushvalue(state, -2);
			lua_rawset(state, LUA_REGISTRYINDEX);
		}

		uint64_t serialOf(lua_State* state, int table)
		{
			pushSideTable(state, &serialTableKey);
			lua_pushvalue(state, table);
			lua_rawget(state, -2);
			uint64_t serial = (lua_type(state, -1) == LUA_TNUMBER ? (uint64_t)lua_tonumber(state, -1) : 0);
			lua_pop(state, 2);
			return serial;
		}

		dstr pushedClassOf(lua_State* state, int table)
		{
			pushSideTable(state, &classTableKey);
			lua_pushvalue(state, table);
			lua_rawget(state, -2);
			dstr name = detail::plainText(state, -1);
			lua_pop(state, 2);
			return name;
		}

		void stamp(lua_State* state, int table, char* key)
		{
			// value on top
			pushSideTable(state, key);
			lua_pushvalue(state, table);
			lua_pushvalue(state, -3);
			lua_rawset(state, -3);
			lua_pop(state, 2);
		}

		int absoluteIndex(lua_State* state, int index)
		{
			return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(state) + index + 1 : index;
		}

		// Object table on top of the stack: "__class_name" from the class table, then the class metatable.
		void finishObjectTable(lua_State* state, const dstr& className)
		{
			int table = lua_gettop(state);
			try
			{
				pushSymbol(state, className);
				if (lua_gettop(state) > table && lua_istable(state, -1))
				{
					detail::rawGetField(state, -1, "__class_name");
					if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER)
					{
						dstr text = detail::plainText(state, -1);
						lua_pushstring(state, "__class_name");
						lua_pushstring(state, text.c_str());
						lua_rawset(state, table);
					}
				}
				lua_settop(state, table);
				pushSymbol(state, className + ".__class_metatable");
			}
			catch (const dorvik::_Exception&)
			{
				// No half-made object table is left behind.
				lua_settop(state, table - 1);
				throw;
			}
			if (lua_gettop(state) > table && lua_istable(state, -1))
			{
				lua_setmetatable(state, table);
			}
			lua_settop(state, table);
		}

		void pushPointerObject(lua_State* state, const void* object, const dstr& className, bool native)
		{
			uint64_t serial = registry().track(object, native);
			lua_checkstack(state, 8);
			lua_newtable(state);
			int table = lua_gettop(state);
			lua_pushstring(state, "__cptr");
			lua_pushlightuserdata(state, const_cast<void*>(object));
			lua_rawset(state, table);
			finishObjectTable(state, className);
			lua_pushnumber(state, (lua_Number)serial);
			stamp(state, table, &serialTableKey);
			detail::rawGetField(state, table, "__class_name");
			stamp(state, table, &classTableKey);
		}

		// The "__cptr" of the object table at index, pushed; its type tells the kind.
		int pushCPointerField(lua_State* state, int index)
		{
			if (!lua_istable(state, index))
			{
				lua_pushnil(state);
				return LUA_TNIL;
			}
			detail::rawGetField(state, index, "__cptr");
			return lua_type(state, -1);
		}

		// The pointer of an object table: light userdata when alive, the address of a value copy; else null.
		void* pointerOf(lua_State* state, int index, bool needNative, size_t* copySize)
		{
			index = absoluteIndex(state, index);
			int type = pushCPointerField(state, index);
			void* result = nullptr;
			if (type == LUA_TLIGHTUSERDATA)
			{
				void* pointer = lua_touserdata(state, -1);
				uint64_t serial = serialOf(state, index);
				if (pointer != nullptr && serial != 0 && registry().isAlive(pointer, serial, needNative))
				{
					result = pointer;
				}
			}
			else if (type == LUA_TUSERDATA)
			{
				result = lua_touserdata(state, -1);
				if (copySize != nullptr)
				{
					*copySize = lua_objlen(state, -1);
				}
			}
			lua_pop(state, 1);
			return result;
		}

		void* wrapData(lua_State* state, int index, const char* className, size_t size)
		{
			return detail::checkedObject(state, index, detail::ObjectKind::Wrap, className, size);
		}

		bool isCopyKind(lua_State* state, int index, int userdataType)
		{
			int type = pushCPointerField(state, index);
			lua_pop(state, 1);
			return type == userdataType;
		}
	} // namespace

	Class::~Class()
	{
		forgetObject(this);
	}

	void forgetObject(const void* object)
	{
		registry().forget(object);
	}

	namespace detail
	{
		bool isBaseKindName(const dstr& className)
		{
			return className == "bindra.Class" || className == "bindra.WeakClass" || className == "bindra.WrapClass";
		}

		dstr objectClassName(lua_State* state, int index)
		{
			if (!lua_istable(state, index))
			{
				return "";
			}
			rawGetField(state, index, "__class_name");
			int type = lua_type(state, -1);
			dstr result = (type == LUA_TSTRING || type == LUA_TNUMBER ? _toDisplayString(state, -1) : dstr());
			lua_pop(state, 1);
			return result;
		}

		bool isClassOrSubclass(lua_State* state, const dstr& receiverClass, const dstr& className)
		{
			if (receiverClass == className || isBaseKindName(className))
			{
				return true;
			}
			if (receiverClass.empty())
			{
				return false;
			}
			int top = lua_gettop(state);
			try
			{
				pushSymbol(state, receiverClass);
			}
			catch (const dorvik::_Exception&)
			{
				lua_settop(state, top);
				return false;
			}
			bool found = false;
			// The superclass copies form a chain up to the root; a script-made loop must not hang the check.
			for (int depth = 0; depth < 256 && lua_gettop(state) > top && lua_istable(state, -1); ++depth)
			{
				rawGetField(state, -1, "__superclass_table");
				lua_remove(state, -2);
				if (!lua_istable(state, -1))
				{
					break;
				}
				rawGetField(state, -1, "__class_name");
				bool matches = (plainText(state, -1) == className);
				lua_pop(state, 1);
				if (matches)
				{
					found = true;
					break;
				}
			}
			lua_settop(state, top);
			return found;
		}

		void* checkedObject(lua_State* state, int index, ObjectKind kind, const dstr& className, size_t size)
		{
			index = absoluteIndex(state, index);
			int type = pushCPointerField(state, index);
			lua_pop(state, 1);
			int expected = (kind == ObjectKind::Wrap ? LUA_TUSERDATA : LUA_TLIGHTUSERDATA);
			if (type != expected)
			{
				return nullptr;
			}
			size_t copySize = 0;
			void* pointer = pointerOf(state, index, kind == ObjectKind::Native, &copySize);
			if (pointer == nullptr || (kind == ObjectKind::Wrap && copySize < size))
			{
				return nullptr;
			}
			// Native objects are checked by their run-time type, value copies by their size; a weak object by the
			// class it was pushed with, since a script can rewrite the table's "__class_name".
			dstr objectClass = (kind == ObjectKind::Weak ? pushedClassOf(state, index) : objectClassName(state, index));
			if (!className.empty() && !isClassOrSubclass(state, objectClass, className))
			{
				return nullptr;
			}
			return pointer;
		}

		void setArrayElement(lua_State* state, int table, int position)
		{
			lua_rawseti(state, table, position);
		}
	} // namespace detail

	void pushObject(lua_State* state, Class* object, const dstr& className)
	{
		if (object == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		pushPointerObject(state, object, className.empty() ? object->getLuaClassName() : className, true);
	}

	void pushWeakObject(lua_State* state, const void* object, const dstr& className)
	{
		if (object == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		pushPointerObject(state, object, className, false);
	}

	void pushWrapObject(lua_State* state, const void* data, size_t size, const dstr& className)
	{
		if (data == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		lua_checkstack(state, 4);
		lua_newtable(state);
		int table = lua_gettop(state);
		lua_pushstring(state, "__cptr");
		void* copy = lua_newuserdata(state, size);
		if (size > 0)
		{
			std::memcpy(copy, data, size);
		}
		lua_rawset(state, table);
		finishObjectTable(state, className);
	}

	void pushVector2(lua_State* state, const mvec2& vector)
	{
		static_assert(sizeof(mvec2) == 8);
		pushWrapObject(state, &vector, 8, "mvec2");
	}

	void pushRectangle(lua_State* state, const mrect& rectangle)
	{
		static_assert(sizeof(mrect) == 16);
		pushWrapObject(state, &rectangle, 16, "mrect");
	}

	void pushVersion(lua_State* state, const dversion& version)
	{
		static_assert(sizeof(dversion) == 16);
		pushWrapObject(state, &version, 16, "dversion");
	}

	void* getCPointer(lua_State* state, int index)
	{
		return pointerOf(state, index, false, nullptr);
	}

	void* getObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		void* pointer = getCPointer(state, index);
		if (pointer == nullptr || detail::objectClassName(state, index) != className)
		{
			return nullptr;
		}
		return pointer;
	}

	mvec2* getVector2(lua_State* state, int index)
	{
		if (detail::objectClassName(state, index) != "mvec2")
		{
			return nullptr;
		}
		return static_cast<mvec2*>(wrapData(state, index, "mvec2", sizeof(mvec2)));
	}

	mrect* getRectangle(lua_State* state, int index)
	{
		if (detail::objectClassName(state, index) != "mrect")
		{
			return nullptr;
		}
		return static_cast<mrect*>(wrapData(state, index, "mrect", sizeof(mrect)));
	}

	dversion* getVersion(lua_State* state)
	{
		if (detail::objectClassName(state, 1) != "dversion")
		{
			return nullptr;
		}
		return static_cast<dversion*>(wrapData(state, 1, "dversion", sizeof(dversion)));
	}

	bool isObject(lua_State* state)
	{
		return isCopyKind(state, 2, LUA_TLIGHTUSERDATA) && getCPointer(state, 2) != nullptr;
	}

	bool isObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		return isCopyKind(state, index, LUA_TLIGHTUSERDATA) && getObjectOfClass(state, index, className) != nullptr;
	}

	bool isWrapObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		return isCopyKind(state, index, LUA_TUSERDATA) && detail::objectClassName(state, index) == className;
	}

	bool isVector2(lua_State* state)
	{
		return isWrapObjectOfClass(state, 2, "mvec2");
	}

	bool isRectangle(lua_State* state)
	{
		return isWrapObjectOfClass(state, 2, "mrect");
	}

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
		if (!(value > (lua_Number)INT_MIN - 1.0 && value < (lua_Number)INT_MAX + 1.0))
		{
			return INT_MIN;
		}
		return (int)value;
	}

	dstr _getString(lua_State* state, int index)
	{
		size_t length = 0;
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
			index = absoluteIndex(state, index);
			lua_pushnil(state);
			while (lua_next(state, index) != 0)
			{
				element();
				pop(state, 1);
			}
		}
	} // namespace

	darray<dstr> getStringArray(lua_State* state, int index)
	{
		darray<dstr> result;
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
			lua_rawseti(state, table, i + 1);
		}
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
			lua_rawseti(state, table, i + 1);
		}
		return array.size();
	}
} // namespace bindra
