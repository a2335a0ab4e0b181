#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "dorvik/Exception.h"

namespace bindra
{
	// A Lua-visible native function: one subclass per function with one static instance.
	// call checks the argument count and types, runs the body, shapes the stack for Lua and
	// turns base-library exceptions of the body into Lua errors.
	//
	// Signature letters: s string, n number, b bool, t table, f function, c/C c++ object (or nil),
	// w/W weak object (or nil), l/L lua wrap object (or nil), ? anything.
	class Function
	{
	public:
		// Allowed argument counts: {0}; {length of signature}; minimum..length; the counts given.
		Function(const dstr& name, const dstr& libraryName);
		Function(const dstr& name, const dstr& libraryName, const dstr& signature);
		Function(const dstr& name, const dstr& libraryName, const dstr& signature, int minimum);
		Function(const dstr& name, const dstr& libraryName, const dstr& signature, const darray<int>& counts);
		virtual ~Function();
		Function(const Function&) = delete;
		Function& operator=(const Function&) = delete;

		// The number of results for Lua.
		int call(lua_State* state);
		// As call, for the native entry: Lua takes the results from the top of the stack, so what lies below them
		// is not shaped.
		int _callFromLua(lua_State* state);

		// For example name(string, [number, [bool]]).
		dstr getCallDescription() const;
		dstr getLibraryName() const;
		const dstr& getName() const { return name; }
		const dstr& getSignature() const { return signature; }
		const darray<int>& getAllowedArgumentCounts() const { return allowedArgumentCounts; }

		// The message text of a signature letter.
		static dstr _argumentTypeName(char letter);

	protected:
		// Per-call state: a nested call of the same function overwrites it, so a body reads what it
		// needs before it calls back into Lua.
		lua_State* state = nullptr;
		int resultCount = 0;
		darray<int> allowedArgumentCounts;
		dstr name;
		dstr signature;
		int argumentCount = 0;
		// Variadic functions skip the count and signature checks.
		bool checksDisabled = false;
		// "__index"-style lookup: argument 1 is removed and _tryLookup runs before the body.
		bool lookup = false;
		// The call came through the native entry, so the running C function is this function's closure.
		bool inEntry = false;
		dstr libraryName;

		// Runs with argumentCount the entry's stack size, and leaves it the count of the arguments left.
		virtual void _preCall(bool removeFirst);
		// True when argument 1 must outlive its removal from the stack for the whole call (a value
		// receiver whose copy the body reads through a raw pointer).
		virtual bool _anchorsReceiver() const { return false; }
		virtual void execute() = 0;
		// Looks argument 1 up in the library table; true when it answered, so the body does not run.
		virtual bool _tryLookup();

		// Afterwards exactly entryCount values lie below the resultCount results.
		void _returnResults(int entryCount);
		void _normalizeArgumentCounts();
		void _checkArguments();
		// The count error of the current call.
		[[noreturn, gnu::cold]] void _errorArgumentCount();
		// The type error of argument index against its signature letter.
		[[noreturn, gnu::cold]] void _errorArgumentType(int index);
		void _removeFirstArgument();
		[[noreturn]] void _errorPropertyNotFound(const dstr& key);
		// The argument type error for an argument that may be of several kinds (letters).
		[[noreturn]] void argumentTypeError(int index, const dstr& letters);

		dstr getString(int index);
		// nil and false are false, everything else true.
		bool getBool(int index);
		darray<dstr> getStringArray(int index);
		darray<int> getIntArray(int index);
		// Argument 2.
		darray<float> getFloatArray();
		// Argument 1.
		darray<void*> getObjectArray(const dstr& className);
		darray<mvec2*> getVector2Array(int index);

		// A string or a number.
		bool isString(int index);
		// A number or a string convertible to one.
		bool isNumber(int index);
		bool isBool(int index);
		bool isTable(int index);
		bool isFunction(int index);
		bool isCFunction(int index);

		void pushString(const dstr& text);
		void pushNumber(double value)
		{
			lua_pushnumber(this->state, value);
			++this->resultCount;
		}
		void pushBool(bool value)
		{
			lua_pushboolean(this->state, value ? 1 : 0);
			++this->resultCount;
		}
		// Returns the table's stack index.
		int pushNewTable();

		// Operands checked for their class (or a subclass) and, for value copies, their size;
		// a mismatch raises the argument type error naming the class expected. With allowNil a nil gives null.
		template <class T> T* getWrapArgument(int index, const dstr& className, bool allowNil = false);
		template <class T> T* getWeakArgument(int index, const dstr& className, bool allowNil = false);
		template <class T> T* getObjectArgument(int index, bool allowNil = false);

		[[noreturn]] void _objectArgumentError(int index, const dstr& expected);
		bool _acceptsLetter(int index, char letter);
		static bool _acceptsType(int type, char letter);

	private:
		// Per signature position, the Lua types its letter accepts (bit type + 1), made at the first check.
		std::vector<uint16_t> acceptedTypes;
		// Bit n: n arguments are allowed (counts up to 63; a larger one is looked up in the list).
		uint64_t allowedCountBits = 0;
		bool largeCountAllowed = false;
		// The message of the failure being raised: no text to build or free on the way through a call that succeeds.
		std::string failure;

		bool _allowsArgumentCount(int count) const
		{
			if (count < 64)
			{
				return (this->allowedCountBits >> count) & 1u;
			}
			return this->largeCountAllowed && this->allowedArgumentCounts.has(count);
		}

		int _dispatch(lua_State* state, bool shapeStack);
		// Shapes the stack for entryCount values below the results, then raises the failure if there is one.
		void _finishCall(lua_State* callState, int entryCount, const std::string* failure);

		void _prepareSignature();
	};

	namespace detail
	{
		// Holds argument 1 in the registry for one call; released on every way out, Lua errors included
		// (the C++ build of Lua unwinds them as exceptions).
		class CallAnchor
		{
		public:
			CallAnchor(lua_State* state, bool wanted) : state(state)
			{
				if (wanted)
				{
					lua_pushvalue(state, 1);
					this->reference = luaL_ref(state, LUA_REGISTRYINDEX);
				}
			}
			~CallAnchor()
			{
				if (this->reference != LUA_NOREF)
				{
					luaL_unref(this->state, LUA_REGISTRYINDEX, this->reference);
				}
			}
			CallAnchor(const CallAnchor&) = delete;
			CallAnchor& operator=(const CallAnchor&) = delete;

		private:
			lua_State* state;
			int reference = LUA_NOREF;
		};
	} // namespace detail

	// Inline, so that in an entry, where the function is a static object of a known class, the calls of its
	// virtual steps go straight to that class's own and are inlined with it: one frame for the whole call.
	[[gnu::always_inline]] inline int Function::_callFromLua(lua_State* callState)
	{
		return this->_dispatch(callState, false);
	}

	inline void Function::_checkArguments()
	{
		if (this->acceptedTypes.size() != this->signature.size())
		{
			this->_prepareSignature();
		}
		int count = std::min(this->argumentCount, (int)this->acceptedTypes.size());
		const uint16_t* accepted = this->acceptedTypes.data();
		for (int i = 1; i <= count; ++i)
		{
			// Lua's type codes start at LUA_TNONE (-1).
			if (!((accepted[i - 1] >> (lua_type(this->state, i) + 1)) & 1u))
			{
				this->_errorArgumentType(i);
			}
		}
	}

	[[gnu::always_inline]] inline int Function::_dispatch(lua_State* callState, bool shapeStack)
	{
		this->resultCount = 0;
		this->state = callState;
		int entryCount = lua_gettop(callState);
		this->argumentCount = entryCount;
		this->inEntry = !shapeStack;
		detail::CallAnchor receiver(callState, entryCount >= 1 && this->_anchorsReceiver());
		bool failed = false;
		try
		{
			this->_preCall(this->lookup);
			if (!this->checksDisabled)
			{
				if (!this->_allowsArgumentCount(this->argumentCount))
				{
					this->_errorArgumentCount();
				}
				if (!this->signature.empty())
				{
					this->_checkArguments();
				}
			}
			if (!this->lookup || !this->_tryLookup())
			{
				this->execute();
			}
		}
		catch (const dorvik::_Exception& e)
		{
			// The Lua error is raised after the handler is left: it unwinds as an exception of its own. Nothing runs
			// between here and the raise that could fail again, so one kept text serves every call.
			this->failure = e.getMessage();
			failed = true;
		}
		// Lua takes the results from the top; shaping matters to native callers, and to a body that counted more
		// results than it left.
		if (shapeStack || failed || lua_gettop(callState) < this->resultCount)
		{
			this->_finishCall(callState, entryCount, failed ? &this->failure : nullptr);
		}
		else
		{
			// A nested call of this same function from the body may have replaced the per-call state.
			this->state = callState;
		}
		return this->resultCount;
	}

	// The single instance of a function class, made on first use.
	template <class F> F& instance()
	{
		static F function;
		return function;
	}

	// The native Lua entry of a function class, for registerFunction and registerMetaFunction.
	template <class F> int entry(lua_State* state)
	{
		return instance<F>()._callFromLua(state);
	}

	template <class T> T* Function::getWrapArgument(int index, const dstr& className, bool allowNil)
	{
		if (allowNil && lua_isnil(this->state, index))
		{
			return nullptr;
		}
		void* object = detail::checkedObject(this->state, index, detail::ObjectKind::Wrap, className, sizeof(T));
		if (object == nullptr)
		{
			this->_objectArgumentError(index, className);
		}
		return static_cast<T*>(object);
	}

	template <class T> T* Function::getWeakArgument(int index, const dstr& className, bool allowNil)
	{
		if (allowNil && lua_isnil(this->state, index))
		{
			return nullptr;
		}
		void* object = detail::checkedObject(this->state, index, detail::ObjectKind::Weak, className, 0);
		if (object == nullptr)
		{
			this->_objectArgumentError(index, className);
		}
		return static_cast<T*>(object);
	}

	template <class T> T* Function::getObjectArgument(int index, bool allowNil)
	{
		if (allowNil && lua_isnil(this->state, index))
		{
			return nullptr;
		}
		void* object = detail::checkedObject(this->state, index, detail::ObjectKind::Native, "", 0);
		T* result = (object != nullptr ? dynamic_cast<T*>(static_cast<Class*>(object)) : nullptr);
		if (result == nullptr)
		{
			this->_objectArgumentError(index, _argumentTypeName('c'));
		}
		return result;
	}
} // namespace bindra
