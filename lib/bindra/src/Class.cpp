#include "bindra/Class.h"

#include "bindra/Utility.h"
#include "detail.h"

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
	} // namespace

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
	}

	bool MethodGeneric::_tryLookup()
	{
		if (this->className.empty())
		{
			return false;
		}
		dstr key = lookupKey(this->state);
		if (this->_findMethod(key))
		{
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
		lua_State* s = this->state;
		int top = lua_gettop(s);
		pushSymbol(s, this->className);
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
					if (lua_iscfunction(s, -1))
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
			// The walked levels stay below; the dispatcher shapes the stack at the end.
			detail::rawGetField(s, -1, "__superclass_table");
		}
		lua_settop(s, top);
		return false;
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
				if (lua_iscfunction(s, -1))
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
