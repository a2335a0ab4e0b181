#pragma once

#include <cstddef>
#include <utility>

#include "bindra/Class.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"
#include "bindra/State.h"

// Bound functions written as rows {name, signature, counts, body, flags}: these templates turn each row
// into the one-class-per-function form (one class, one instance, one entry), so a library lists its
// script functions instead of writing a class for each. Base is Function, WeakMethod<T> or WrapMethod<T>.
namespace bindra
{
	// A call as a row's body sees it: arguments from 1 (a method's receiver removed), the receiver, results.
	template <class Base> class Call : public Base
	{
	public:
		using Base::Base;

		lua_State* lua() const { return this->state; }
		int count() const { return this->argumentCount; }
		// Methods only: the native receiver.
		auto* receiver() const { return this->self; }
		// LUA_TNONE past the last argument.
		int type(int index) const { return index <= this->argumentCount ? lua_type(this->state, index) : LUA_TNONE; }
		dstr string(int index) { return this->getString(index); }
		double number(int index) const { return lua_tonumber(this->state, index); }
		int integer(int index) const { return toInt(lua_tonumber(this->state, index)); }
		bool flag(int index) { return this->getBool(index); }
		// An optional argument: the fallback past the last one.
		dstr string(int index, const dstr& fallback) { return index <= this->argumentCount ? this->getString(index) : fallback; }
		double number(int index, double fallback) const { return index <= this->argumentCount ? number(index) : fallback; }
		bool flag(int index, bool fallback) { return index <= this->argumentCount ? this->getBool(index) : fallback; }
		bool isStringAt(int index) { return index <= this->argumentCount && this->isString(index); }
		bool isNumberAt(int index) { return index <= this->argumentCount && this->isNumber(index); }
		bool isBoolAt(int index) { return index <= this->argumentCount && this->isBool(index); }
		bool isTableAt(int index) { return index <= this->argumentCount && this->isTable(index); }
		bool isFunctionAt(int index) { return index <= this->argumentCount && this->isFunction(index); }
		// Checked operands: the class (or a subclass) and, for values, the size; else the argument type error.
		template <class V> V* wrap(int index, const dstr& className) { return this->template getWrapArgument<V>(index, className); }
		template <class V> V* weak(int index, const dstr& className, bool allowNil = false)
		{
			return this->template getWeakArgument<V>(index, className, allowNil);
		}
		// Removes argument 1 (a class table a constructor is called with).
		void dropFirst()
		{
			lua_remove(this->state, 1);
			--this->argumentCount;
		}

		void pushString(const dstr& text) { Function::pushString(text); }
		void pushNumber(double value) { Function::pushNumber(value); }
		void pushBool(bool value) { Function::pushBool(value); }
		void pushNil()
		{
			lua_pushnil(this->state);
			++this->resultCount;
		}
		// Null gives nil.
		void pushWeak(const void* object, const dstr& className)
		{
			pushWeakObject(this->state, object, className);
			++this->resultCount;
		}
		// A native object under its own class name; null gives nil.
		void pushNative(Class* object)
		{
			pushObject(this->state, object);
			++this->resultCount;
		}
		// A new table on every call, so a script changing it changes nothing native.
		template <class T> void pushNatives(const darray<T*>& objects)
		{
			pushObjectArray(this->state, objects);
			++this->resultCount;
		}
		void pushWrap(const void* data, size_t size, const dstr& className)
		{
			pushWrapObject(this->state, data, size, className);
			++this->resultCount;
		}
		// New values on every call, so a script that changes them changes nothing native.
		void pushVector(const mvec2& vector)
		{
			pushVector2(this->state, vector);
			++this->resultCount;
		}
		void pushStrings(const darray<dstr>& values)
		{
			pushStringArray(this->state, values);
			++this->resultCount;
		}
		void pushInts(const darray<int>& values)
		{
			pushIntArray(this->state, values);
			++this->resultCount;
		}
		void pushFloats(const darray<float>& values)
		{
			pushFloatArray(this->state, values);
			++this->resultCount;
		}
		// Counts values the body pushed itself.
		void pushed(int count = 1) { this->resultCount += count; }

		// Hands the call to the superclass's function of that name; its results become this call's.
		bool superclass(const dstr& name) { return this->callSuperclassMethod(name); }
		[[noreturn]] void propertyNotFound(const dstr& key) { this->_errorPropertyNotFound(key); }
		[[noreturn]] void countError() { this->_errorArgumentCount(); }
		[[noreturn]] void typeError(int index, const dstr& letters) { this->argumentTypeError(index, letters); }
		[[noreturn]] void fail(const dstr& message) { error(this->state, message); }
	};

	enum RowFlags
	{
		// Argument 1 is looked up among the functions (of the library, or of the class chain) first.
		RowLookup = 1,
		// No count or signature check: the body checks its arguments itself.
		RowUnchecked = 2,
	};

	template <class Base> struct Row
	{
		const char* name;
		const char* signature;
		// The allowed counts as digits ("1458"); null: exactly the signature's length.
		const char* counts;
		void (*body)(Call<Base>& call);
		int flags = 0;
		// The name scripts call it by, when it differs from the function's own ("vessa__index" as "__index").
		const char* luaName = nullptr;
	};

	namespace detail
	{
		inline darray<int> rowCounts(const char* signature, const char* counts)
		{
			darray<int> result;
			if (counts == nullptr)
			{
				result.add((int)std::char_traits<char>::length(signature));
				return result;
			}
			for (const char* digit = counts; *digit != '\0'; ++digit)
			{
				result.add(*digit - '0');
			}
			return result;
		}

		inline void registerRowEntry(lua_CFunction entry, const char* name)
		{
			if (name[0] == '_' && name[1] == '_')
			{
				registerMetaFunction(entry, name);
			}
			else
			{
				registerFunction(entry, name);
			}
		}
	} // namespace detail

	// The bound function of row I; owner is the library or class name the rows belong to.
	template <class Base, const Row<Base>* rows, const char* const* owner, size_t I> class RowFunction : public Call<Base>
	{
	public:
		RowFunction() : Call<Base>(rows[I].name, *owner, rows[I].signature, detail::rowCounts(rows[I].signature, rows[I].counts))
		{
			this->lookup = (rows[I].flags & RowLookup) != 0;
			this->checksDisabled = (rows[I].flags & RowUnchecked) != 0;
		}

	protected:
		void execute() override { rows[I].body(*this); }
	};

	template <class Base, const Row<Base>* rows, const char* const* owner, size_t I> lua_CFunction rowEntry()
	{
		return &entry<RowFunction<Base, rows, owner, I>>;
	}

	// Registers the rows into the open table, in row order: names starting "__" into its metatable.
	template <class Base, const Row<Base>* rows, const char* const* owner, size_t... I> void registerRows(std::index_sequence<I...>)
	{
		(detail::registerRowEntry(rowEntry<Base, rows, owner, I>(), rows[I].luaName != nullptr ? rows[I].luaName : rows[I].name), ...);
	}

	template <class Base, const Row<Base>* rows, size_t count, const char* const* owner> void registerRows()
	{
		registerRows<Base, rows, owner>(std::make_index_sequence<count>());
	}

	// A class whose members are all rows: declared under its superclass, its rows registered, closed.
	template <class Base, const Row<Base>* rows, size_t count, const char* const* className>
	void declareRowClass(const dstr& superclassName)
	{
		declareClass(*className, superclassName, "");
		registerRows<Base, rows, count, className>();
		endTable();
	}

	// A property of a class as a row, for the __index and __newindex rows: read pushes the value (null:
	// write-only); write stores argument 2 and is false when it refuses that value (null: read-only).
	template <class Base> struct PropertyRow
	{
		const char* name;
		void (*read)(Call<Base>& call);
		bool (*write)(Call<Base>& call);
	};

	// A property write for a numeric setter: numbers and numeric strings only.
	template <auto setter, class Base> bool writeNumber(Call<Base>& call)
	{
		if (!call.isNumberAt(2))
		{
			return false;
		}
		(call.receiver()->*setter)(call.number(2));
		return true;
	}

	namespace detail
	{
		template <class Base, size_t N> const PropertyRow<Base>* findProperty(const PropertyRow<Base> (&rows)[N], const dstr& key)
		{
			for (const PropertyRow<Base>& row : rows)
			{
				if (key == row.name)
				{
					return &row;
				}
			}
			return nullptr;
		}
	} // namespace detail

	// The body of an __index row over a property table; the name is argument 1.
	template <class Base, size_t N> void readProperty(Call<Base>& call, const PropertyRow<Base> (&rows)[N])
	{
		const dstr key = call.string(1);
		const PropertyRow<Base>* row = detail::findProperty(rows, key);
		if (row == nullptr || row->read == nullptr)
		{
			call.propertyNotFound(key);
		}
		row->read(call);
	}

	// The body of an __index row of a subclass: its own keys from the table, every other key handed to the
	// superclass's "__index" (the chain's end raises the property error).
	template <class Base, size_t N> void readPropertyOrPassOn(Call<Base>& call, const PropertyRow<Base> (&rows)[N])
	{
		const dstr key = call.string(1);
		const PropertyRow<Base>* row = detail::findProperty(rows, key);
		if (row != nullptr && row->read != nullptr)
		{
			row->read(call);
		}
		else if (!call.superclass("__index"))
		{
			call.propertyNotFound(key);
		}
	}

	// The body of an __newindex row of a subclass: its own keys and values from the table, every other key and
	// every refused value handed to the superclass's "__newindex".
	template <class Base, size_t N> void writePropertyOrPassOn(Call<Base>& call, const PropertyRow<Base> (&rows)[N])
	{
		const PropertyRow<Base>* row = detail::findProperty(rows, call.string(1));
		if ((row == nullptr || row->write == nullptr || !row->write(call)) && !call.superclass("__newindex"))
		{
			call.propertyNotFound(call.string(1));
		}
	}

	// The body of an __newindex row over a property table: a refused value reads as an unknown property.
	template <class Base, size_t N> void writeProperty(Call<Base>& call, const PropertyRow<Base> (&rows)[N])
	{
		const dstr key = call.string(1);
		const PropertyRow<Base>* row = detail::findProperty(rows, key);
		if (row == nullptr || row->write == nullptr || !row->write(call))
		{
			call.propertyNotFound(key);
		}
	}

	// The value registry of an enumeration class of the base library as name -> number, for registerEnumeration.
	template <class E> dmap<dstr, unsigned int> enumerationNumbers()
	{
		dmap<dstr, unsigned int> numbers;
		for (const auto& [value, name] : E::getValues())
		{
			numbers[name] = (unsigned int)value;
		}
		return numbers;
	}
} // namespace bindra
