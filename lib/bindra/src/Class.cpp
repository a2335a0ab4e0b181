#include "bindra/Class.h"

#include "bindra/Utility.h"
#include "detail.h"
#include "dorvik/Log.h"

namespace bindra
{
	namespace
	{
		bool isMetamethodName(const dstr& name)
		{
			return metamethodNames.has(name);
		}

		// Reads argument 1 as a string (the library's argument error otherwise).
		dstr lookupKey(lua_State* state)
		{
			return _getString(state, 1);
		}

		// Registry key (its address) of the weak-keyed set of method tables: table -> its fallback closure.
		char indexTablesKey = 0;

		bool isBaseIndexEntry(lua_CFunction function)
		{
			return function == &entry<Class____index> || function == &entry<WeakClass____index>;
		}

		// The method table set, pushed (created on first use).
		void pushIndexTables(lua_State* state)
		{
			lua_pushlightuserdata(state, &indexTablesKey);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (lua_istable(state, -1))
			{
				return;
			}
			lua_pop(state, 1);
			lua_newtable(state);
			lua_newtable(state);
			lua_pushliteral(state, "k");
			lua_setfield(state, -2, "__mode");
			lua_setmetatable(state, -2);
			lua_pushlightuserdata(state, &indexTablesKey);
			lua_pushvalue(state, -2);
			lua_rawset(state, LUA_REGISTRYINDEX);
		}

		// Replaces a method table on top by the fallback closure it was made with; nil for any other value.
		void pushFallbackOf(lua_State* state)
		{
			if (!lua_istable(state, -1))
			{
				lua_pop(state, 1);
				lua_pushnil(state);
				return;
			}
			pushIndexTables(state);
			lua_insert(state, -2);
			lua_rawget(state, -2);
			lua_remove(state, -2);
		}

		// The value on top is a native function, or a method table standing for its base kind's "__index", which
		// is then put in its place: the walks of the class chain see the metamethod the class really has.
		bool toNativeMetamethod(lua_State* state)
		{
			if (lua_iscfunction(state, -1))
			{
				return true;
			}
			if (!lua_istable(state, -1))
			{
				return false;
			}
			lua_pushvalue(state, -1);
			pushFallbackOf(state);
			if (!lua_isfunction(state, -1) || lua_getupvalue(state, -1, 2) == nullptr)
			{
				lua_pop(state, 1);
				return false;
			}
			lua_replace(state, -3);
			lua_pop(state, 1);
			return lua_iscfunction(state, -1);
		}

		// Finds a native method of that name in a class or its superclass copies: on success it is on top, with the
		// levels walked below it; else the stack is as before.
		bool findMethodIn(lua_State* s, const dstr& className, const dstr& name)
		{
			int top = lua_gettop(s);
			pushSymbol(s, className);
			bool metamethod = isMetamethodName(name);
			while (lua_gettop(s) > top && lua_istable(s, -1))
			{
				lua_checkstack(s, 4);
				if (metamethod)
				{
					detail::rawGetField(s, -1, "__class_metatable");
					if (lua_istable(s, -1))
					{
						detail::rawGetField(s, -1, name.c_str());
						if (toNativeMetamethod(s))
						{
							return true;
						}
						lua_pop(s, 1);
					}
					lua_pop(s, 1);
				}
				else
				{
					detail::rawGetField(s, -1, name.c_str());
					if (lua_iscfunction(s, -1))
					{
						return true;
					}
					lua_pop(s, 1);
				}
				// The walked levels stay below; the caller shapes the stack at the end.
				detail::rawGetField(s, -1, "__superclass_table");
			}
			lua_settop(s, top);
			return false;
		}

		enum class SuperclassIndex
		{
			// the class has no superclass copy
			None,
			// no level of the superclass chain has a native "__index"
			Missing,
			// the nearest is a base kind's own: the lookup goes on in the superclass, as that entry would
			Base,
			// the nearest is a class's own, which needs the object itself
			Own,
		};

		// Where a base kind's "__index" hands a key of className it does not know; next: the superclass's name.
		SuperclassIndex superclassIndex(lua_State* s, const dstr& className, dstr& next)
		{
			int top = lua_gettop(s);
			pushSymbol(s, className);
			if (lua_istable(s, -1))
			{
				detail::rawGetField(s, -1, "__superclass_table");
			}
			if (!lua_istable(s, -1))
			{
				lua_settop(s, top);
				return SuperclassIndex::None;
			}
			int superclass = lua_gettop(s);
			SuperclassIndex result = SuperclassIndex::Missing;
			for (int depth = 0; depth < 256 && lua_istable(s, -1); ++depth)
			{
				lua_checkstack(s, 4);
				detail::rawGetField(s, -1, "__class_metatable");
				if (lua_istable(s, -1))
				{
					detail::rawGetField(s, -1, "__index");
					if (toNativeMetamethod(s))
					{
						result = (isBaseIndexEntry(lua_tocfunction(s, -1)) ? SuperclassIndex::Base : SuperclassIndex::Own);
						break;
					}
					lua_pop(s, 1);
				}
				lua_pop(s, 1);
				detail::rawGetField(s, -1, "__superclass_table");
			}
			if (result == SuperclassIndex::Base)
			{
				// The receiver is pushed again as the superclass copy's class, which names it.
				detail::rawGetField(s, superclass, "__class_name");
				int type = lua_type(s, -1);
				next = (type == LUA_TSTRING || type == LUA_TNUMBER ? _toDisplayString(s, -1) : dstr());
			}
			lua_settop(s, top);
			return result;
		}

		// A base kind's "__index" can be a plain table of methods when every lookup it hands up the class chain
		// lands in base kinds' entries too: those need only the class, never the object.
		bool allowsMethodTable(lua_State* s, const dstr& className)
		{
			int top = lua_gettop(s);
			dstr level = className;
			try
			{
				for (int depth = 0; depth < 256; ++depth)
				{
					dstr next;
					SuperclassIndex step = superclassIndex(s, level, next);
					if (step != SuperclassIndex::Base)
					{
						return step != SuperclassIndex::Own;
					}
					level = next;
				}
			}
			catch (const dorvik::_Exception&)
			{
				// A chain through a path that cannot be looked up keeps the base kind's entry.
				lua_settop(s, top);
				return false;
			}
			return true;
		}

		// Raised from a lookup that, in the chain of entries it stands for, would have run inside a native call:
		// such an error carries no script position.
		[[noreturn]] void raiseUnpositioned(lua_State* state, const dstr& message)
		{
			dlog::error(logTag, message + "\nstack:" + _getErrorMessage(state, -1));
			lua_pushlstring(state, message.data(), message.size());
			lua_error(state);
			__builtin_unreachable();
		}

		// "__index" of a method table (methods table, key), reached when the table does not hold the key yet. It
		// answers what the base kind's "__index" would for a live object of the class, and keeps the method found.
		// Upvalues: the class name, the base kind's "__index" entry.
		int methodTableIndex(lua_State* state)
		{
			if (lua_type(state, 2) != LUA_TSTRING)
			{
				Function& entry = (lua_tocfunction(state, lua_upvalueindex(2)) == &bindra::entry<WeakClass____index>
				                       ? static_cast<Function&>(instance<WeakClass____index>())
				                       : static_cast<Function&>(instance<Class____index>()));
				error(state, dorvik::format("Error calling %s, passed argument %d as a %s, expected %s", entry.getCallDescription().c_str(),
				                            1, lua_typename(state, lua_type(state, 2)), Function::_argumentTypeName('s').c_str()));
			}
			size_t length = 0;
			const char* text = lua_tolstring(state, 2, &length);
			dstr key(std::string(text, length));
			dstr level = detail::plainText(state, lua_upvalueindex(1));
			int top = lua_gettop(state);
			bool positioned = true;
			dstr failure;
			try
			{
				for (int depth = 0; depth < 256; ++depth)
				{
					if (findMethodIn(state, level, key))
					{
						lua_pushvalue(state, 2);
						lua_pushvalue(state, -2);
						lua_rawset(state, 1);
						return 1;
					}
					dstr next;
					SuperclassIndex step = superclassIndex(state, level, next);
					if (step == SuperclassIndex::None)
					{
						failure = dorvik::format("Cannot call superclass method of '%s.%s', it does not exists!", level.c_str(), "__index");
						break;
					}
					if (step != SuperclassIndex::Base)
					{
						failure = "Cannot find property: " + level + "." + key;
						break;
					}
					level = next;
					positioned = false;
				}
			}
			catch (const dorvik::_Exception& e)
			{
				// The Lua error is raised after the handler is left: it unwinds as an exception of its own.
				failure = e.getMessage();
			}
			lua_settop(state, top);
			if (positioned)
			{
				error(state, failure);
			}
			raiseUnpositioned(state, failure);
		}

		// Registry key (its address) of the methods found by lookup functions: function object -> (key -> method).
		char methodCacheKey = 0;

		// The method kept for the key at argument 1, pushed; else nothing is pushed.
		bool pushCachedMethod(lua_State* state, const Function* function)
		{
			int top = lua_gettop(state);
			lua_pushlightuserdata(state, &methodCacheKey);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (lua_istable(state, -1))
			{
				lua_pushlightuserdata(state, const_cast<Function*>(function));
				lua_rawget(state, -2);
				if (lua_istable(state, -1))
				{
					lua_pushvalue(state, 1);
					lua_rawget(state, -2);
					if (lua_iscfunction(state, -1))
					{
						// The tables below the result go when the dispatcher shapes the stack.
						return true;
					}
				}
			}
			lua_settop(state, top);
			return false;
		}

		// Keeps the method on top for the key at argument 1.
		void cacheMethod(lua_State* state, const Function* function)
		{
			int method = lua_gettop(state);
			lua_checkstack(state, 6);
			lua_pushlightuserdata(state, &methodCacheKey);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (!lua_istable(state, -1))
			{
				lua_pop(state, 1);
				lua_newtable(state);
				lua_pushlightuserdata(state, &methodCacheKey);
				lua_pushvalue(state, -2);
				lua_rawset(state, LUA_REGISTRYINDEX);
			}
			lua_pushlightuserdata(state, const_cast<Function*>(function));
			lua_rawget(state, -2);
			if (!lua_istable(state, -1))
			{
				lua_pop(state, 1);
				lua_newtable(state);
				lua_pushlightuserdata(state, const_cast<Function*>(function));
				lua_pushvalue(state, -2);
				lua_rawset(state, -4);
			}
			lua_pushvalue(state, 1);
			lua_pushvalue(state, method);
			lua_rawset(state, -3);
			lua_settop(state, method);
		}

		// Makes a new method table the "__index" of the current class's metatable.
		void installMethodTable(lua_State* state, const dstr& className, lua_CFunction baseEntry)
		{
			int top = lua_gettop(state);
			pushSymbol(state, currentMetatableName);
			if (!lua_istable(state, -1))
			{
				lua_settop(state, top);
				return;
			}
			lua_pushliteral(state, "__index");
			lua_newtable(state);
			int methods = lua_gettop(state);
			lua_newtable(state);
			lua_pushlstring(state, className.data(), className.size());
			lua_pushcfunction(state, baseEntry);
			lua_pushcclosure(state, &methodTableIndex, 2);
			int fallback = lua_gettop(state);
			lua_pushliteral(state, "__index");
			lua_pushvalue(state, fallback);
			lua_rawset(state, -4);
			pushIndexTables(state);
			lua_pushvalue(state, methods);
			lua_pushvalue(state, fallback);
			lua_rawset(state, -3);
			lua_settop(state, methods + 1);
			lua_setmetatable(state, methods);
			lua_rawset(state, top + 1);
			lua_settop(state, top);
		}
	} // namespace

	namespace detail
	{
		void refreshMethodTables(lua_State* state, bool ownIndexRegistered)
		{
			// The caches belong to each state, so they are emptied whatever was filled where.
			if (state == nullptr)
			{
				return;
			}
			forgetIndexMethods();
			lua_pushlightuserdata(state, &methodCacheKey);
			lua_pushnil(state);
			lua_rawset(state, LUA_REGISTRYINDEX);
			int top = lua_gettop(state);
			lua_checkstack(state, 8);
			pushIndexTables(state);
			int tables = lua_gettop(state);
			lua_pushnil(state);
			while (lua_next(state, tables) != 0)
			{
				int methods = lua_gettop(state) - 1;
				// Emptied, so registrations made since are seen; clearing fields during a traversal is allowed.
				lua_pushnil(state);
				while (lua_next(state, methods) != 0)
				{
					lua_pop(state, 1);
					lua_pushvalue(state, -1);
					lua_pushnil(state);
					lua_rawset(state, methods);
				}
				if (ownIndexRegistered && lua_getupvalue(state, methods + 1, 1) != nullptr)
				{
					// A superclass got an "__index" of its own: lookups of this class need the object again.
					dstr className = plainText(state, -1);
					lua_pop(state, 1);
					int level = lua_gettop(state);
					try
					{
						pushSymbol(state, className + ".__class_metatable");
						if (!lua_istable(state, -1))
						{
							lua_pushnil(state);
						}
						else
						{
							detail::rawGetField(state, -1, "__index");
						}
						// A method table that a class's own "__index" already replaced is left to the collector.
						if (lua_rawequal(state, -1, methods) && !allowsMethodTable(state, className))
						{
							lua_pushliteral(state, "__index");
							lua_getupvalue(state, methods + 1, 2);
							lua_rawset(state, -4);
						}
					}
					catch (const dorvik::_Exception&)
					{
						// A class whose table has gone keeps what it had.
					}
					lua_settop(state, level);
				}
				lua_settop(state, methods);
			}
			lua_settop(state, top);
		}
	} // namespace detail

	dstr _classBaseName()
	{
		return "bindra.Class";
	}

	void declareClass(const dstr& className, const dstr& superclassName, const dstr& baseKind)
	{
		beginTable(className);
		if (className.empty())
		{
			return;
		}
		if (!detail::isRefusedTableName(currentTableName))
		{
			createTables(baseKind.empty() ? _classBaseName() : baseKind);
			if (baseKind.empty())
			{
				registerMetaFunction(&entry<Class____index>, "__index");
				registerMetaFunction(&entry<Class____newindex>, "__newindex");
				registerMetaFunction(&entry<Class____tostring>, "__tostring");
			}
			else if (baseKind == "bindra.WeakClass")
			{
				registerMetaFunction(&entry<WeakClass____index>, "__index");
				registerMetaFunction(&entry<WeakClass____newindex>, "__newindex");
				registerMetaFunction(&entry<WeakClass____tostring>, "__tostring");
			}
			else
			{
				registerMetaFunction(&entry<WrapClass____index>, "__index");
				registerMetaFunction(&entry<WrapClass____newindex>, "__newindex");
				registerMetaFunction(&entry<WrapClass____tostring>, "__tostring");
			}
		}
		if (!superclassName.empty() && !detail::isBaseKindName(superclassName))
		{
			copyTable(superclassName, className + ".__superclass_table");
		}
		// Methods are then found by Lua itself, without a native call per lookup; a class that registers an
		// "__index" of its own replaces the table.
		if (!detail::isRefusedTableName(currentTableName) && baseKind != "bindra.WrapClass" && allowsMethodTable(L, className))
		{
			installMethodTable(L, className, baseKind.empty() ? &entry<Class____index> : &entry<WeakClass____index>);
		}
	}

	void declareWeakClass(const dstr& className, const dstr& superclassName)
	{
		declareClass(className, superclassName, "bindra.WeakClass");
	}

	void registerCallFunction(lua_CFunction entry)
	{
		if (currentTableName.empty() || currentTableName.contains(".."))
		{
			return;
		}
		int top = lua_gettop(L);
		pushSymbol(L, currentTableName);
		if (lua_gettop(L) > top && lua_istable(L, -1))
		{
			lua_newtable(L);
			lua_pushstring(L, "__call");
			lua_pushcfunction(L, entry);
			lua_rawset(L, -3);
			lua_setmetatable(L, -2);
		}
		lua_settop(L, top);
	}

	MethodGeneric::MethodGeneric(const dstr& name, const dstr& className) : Function(name, className), className(className) {}

	MethodGeneric::MethodGeneric(const dstr& name, const dstr& className, const dstr& signature)
	    : Function(name, className, signature), className(className)
	{
	}

	MethodGeneric::MethodGeneric(const dstr& name, const dstr& className, const dstr& signature, int minimum)
	    : Function(name, className, signature, minimum), className(className)
	{
	}

	MethodGeneric::MethodGeneric(const dstr& name, const dstr& className, const dstr& signature, const darray<int>& counts)
	    : Function(name, className, signature, counts), className(className)
	{
	}

	dstr MethodGeneric::getReceiverClassName()
	{
		dstr result = this->className;
		if (lua_gettop(this->state) >= 1 && lua_istable(this->state, 1))
		{
			detail::rawGetField(this->state, 1, "__class_name");
			if (lua_type(this->state, -1) == LUA_TSTRING || lua_type(this->state, -1) == LUA_TNUMBER)
			{
				result = _toDisplayString(this->state, -1);
			}
			lua_pop(this->state, 1);
		}
		return result;
	}

	void MethodGeneric::_preCall(bool removeFirst)
	{
		this->receiverClassName = this->getReceiverClassName();
		if (removeFirst)
		{
			this->_removeFirstArgument();
		}
		this->argumentCount = lua_gettop(this->state);
	}

	bool MethodGeneric::_tryLookup()
	{
		if (this->className.empty())
		{
			return false;
		}
		// An "__index" of a class's own looks its methods up at every call: what it found for its own class is kept.
		bool cacheable = (lua_type(this->state, 1) == LUA_TSTRING && this->className == this->libraryName);
		if (cacheable && pushCachedMethod(this->state, this))
		{
			detail::keepIndexMethod(this->state, this->inEntry, 1);
			this->resultCount = 1;
			return true;
		}
		dstr key = lookupKey(this->state);
		if (this->_findMethod(key))
		{
			if (cacheable)
			{
				cacheMethod(this->state, this);
				detail::keepIndexMethod(this->state, this->inEntry, 1);
			}
			this->resultCount = 1;
			return true;
		}
		return false;
	}

	void MethodGeneric::_pushSuperSelf()
	{
		error(this->state, "Cannot call _pushSuperSelf() without subclassing MethodGeneric!");
	}

	bool MethodGeneric::_findMethod(const dstr& name)
	{
		return findMethodIn(this->state, this->className, name);
	}

	bool MethodGeneric::_callSuperclassMetamethod(const dstr& name, int& count)
	{
		lua_State* s = this->state;
		count = 0;
		int arguments = this->argumentCount;
		while (lua_istable(s, -1))
		{
			lua_checkstack(s, arguments + 4);
			detail::rawGetField(s, -1, "__class_metatable");
			if (lua_istable(s, -1))
			{
				detail::rawGetField(s, -1, name.c_str());
				if (toNativeMetamethod(s))
				{
					int function = lua_gettop(s);
					this->_pushSuperSelf();
					for (int i = 1; i <= arguments; ++i)
					{
						lua_pushvalue(s, i);
					}
					lua_call(s, arguments + 1, LUA_MULTRET);
					count = lua_gettop(s) - function + 1;
					return true;
				}
				lua_pop(s, 1);
			}
			lua_pop(s, 1);
			detail::rawGetField(s, -1, "__superclass_table");
		}
		return false;
	}

	bool MethodGeneric::callSuperclassMethod(const dstr& name)
	{
		lua_State* s = this->state;
		if (this->className.empty())
		{
			error(s, dorvik::format("Cannot call superclass method '%s', no class namespace defined!", name.c_str()));
		}
		int top = lua_gettop(s);
		pushSymbol(s, this->className);
		if (lua_gettop(s) > top && lua_istable(s, -1))
		{
			detail::rawGetField(s, -1, "__superclass_table");
		}
		if (lua_gettop(s) <= top || !lua_istable(s, -1))
		{
			lua_settop(s, top);
			error(s,
			      dorvik::format("Cannot call superclass method of '%s.%s', it does not exists!", this->className.c_str(), name.c_str()));
		}
		if (this->lookup || isMetamethodName(name))
		{
			int count = 0;
			bool found = this->_callSuperclassMetamethod(name, count);
			if (count > 0)
			{
				// The nested call may have been this same object: its result count is taken only now.
				this->state = s;
				this->resultCount = count;
				return found;
			}
			lua_settop(s, top);
			return found;
		}
		int arguments = this->argumentCount;
		while (lua_istable(s, -1))
		{
			lua_checkstack(s, arguments + 4);
			detail::rawGetField(s, -1, name.c_str());
			if (lua_iscfunction(s, -1))
			{
				int function = lua_gettop(s);
				this->_pushSuperSelf();
				for (int i = 1; i <= arguments; ++i)
				{
					lua_pushvalue(s, i);
				}
				lua_call(s, arguments + 1, LUA_MULTRET);
				int count = lua_gettop(s) - function + 1;
				this->state = s;
				if (count > 0)
				{
					this->resultCount = count;
				}
				else
				{
					lua_settop(s, top);
				}
				return true;
			}
			lua_pop(s, 1);
			detail::rawGetField(s, -1, "__superclass_table");
		}
		lua_settop(s, top);
		return false;
	}

	void MethodGeneric::_errorPropertyNotFound(const dstr& key)
	{
		error(this->state, "Cannot find property: " + this->className + "." + key);
	}

	Class____index::Class____index() : detail::PropertyMetamethod<Method<Class>>("__index", "bindra.Class", "s") {}

	Class____newindex::Class____newindex() : detail::PropertyMetamethod<Method<Class>>("__newindex", "bindra.Class", "s?") {}

	Class____tostring::Class____tostring() : detail::TostringMetamethod<Method<Class>>("bindra.Class") {}

	void Class____tostring::execute()
	{
		this->pushString("<" + this->self->getLuaClassName() + ">");
	}

	WeakClass____index::WeakClass____index() : detail::PropertyMetamethod<WeakMethod<WeakClass>>("__index", "bindra.WeakClass", "s") {}

	WeakClass____newindex::WeakClass____newindex()
	    : detail::PropertyMetamethod<WeakMethod<WeakClass>>("__newindex", "bindra.WeakClass", "s?")
	{
	}

	WeakClass____tostring::WeakClass____tostring() : detail::TostringMetamethod<WeakMethod<WeakClass>>("bindra.WeakClass") {}

	void WeakClass____tostring::execute()
	{
		this->pushString("<" + this->className + ">");
	}

	WrapClass____index::WrapClass____index() : detail::PropertyMetamethod<WrapMethod<WrapClass>, false>("__index", "bindra.WrapClass", "s")
	{
	}

	WrapClass____newindex::WrapClass____newindex()
	    : detail::PropertyMetamethod<WrapMethod<WrapClass>, false>("__newindex", "bindra.WrapClass", "s?")
	{
	}

	WrapClass____tostring::WrapClass____tostring() : detail::TostringMetamethod<WrapMethod<WrapClass>>("bindra.WrapClass") {}

	void WrapClass____tostring::execute()
	{
		this->pushString("<" + this->className + ">");
	}
} // namespace bindra
