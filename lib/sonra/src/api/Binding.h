#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "bindra/Class.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"

// The Lua classes of the audio library are weak classes: the library owns the objects. Their
// methods and properties are written as rows of a table; these templates turn each row into the
// binding layer's one-class-per-function form.
namespace sonra::api
{
	template <class T> class Call;

	// One method: name, signature, the fewest arguments (-1: exactly the signature's length), body.
	template <class T> struct MethodRow
	{
		const char* name;
		const char* signature;
		int minimum;
		void (*body)(Call<T>& call);
	};

	// One property: read pushes the value (null: write-only); write stores a number (null: read-only).
	template <class T> struct PropertyRow
	{
		const char* name;
		void (*read)(Call<T>& call);
		void (*write)(T* self, float value);
	};

	// A method call as the rows see it: the receiver, the arguments (from 1, receiver removed), results.
	template <class T> class Call : public bindra::WeakMethod<T>
	{
	public:
		Call(const char* name, const char* className, const char* signature, int minimum)
		    : bindra::WeakMethod<T>(name, className, signature, minimum < 0 ? (int)std::char_traits<char>::length(signature) : minimum)
		{
		}

		T* receiver() const { return this->self; }
		lua_State* lua() const { return this->state; }
		int count() const { return this->argumentCount; }
		dstr string(int index) { return this->getString(index); }
		dstr string(int index, const dstr& fallback) { return index <= this->argumentCount ? this->getString(index) : fallback; }
		float number(int index, float fallback = 0.0f)
		{
			return index <= this->argumentCount ? (float)lua_tonumber(this->state, index) : fallback;
		}
		bool flag(int index, bool fallback = false) { return index <= this->argumentCount ? this->getBool(index) : fallback; }
		bool isNumberAt(int index) { return this->isNumber(index); }
		void* pointer(int index) { return bindra::getCPointer(this->state, index); }

		void pushString(const dstr& text) { bindra::Function::pushString(text); }
		void pushNumber(double value) { bindra::Function::pushNumber(value); }
		void pushBool(bool value) { bindra::Function::pushBool(value); }
		// Null gives nil.
		void pushObject(const void* object, const char* className)
		{
			bindra::pushWeakObject(this->state, object, className);
			++this->resultCount;
		}
		[[noreturn]] void propertyNotFound(const dstr& key) { this->_errorPropertyNotFound(key); }
		[[noreturn]] void fail(const dstr& message) { bindra::error(this->state, message); }
	};

	// The bound function of row I of a method table.
	template <class T, const MethodRow<T>* rows, const char* const* className, int I> class BoundMethod : public Call<T>
	{
	public:
		BoundMethod() : Call<T>(rows[I].name, *className, rows[I].signature, rows[I].minimum) {}

	protected:
		void execute() override { rows[I].body(*this); }
	};

	template <class T, const PropertyRow<T>* rows, size_t count> const PropertyRow<T>* findProperty(const dstr& key)
	{
		for (size_t i = 0; i < count; ++i)
		{
			if (key == rows[i].name)
			{
				return &rows[i];
			}
		}
		return nullptr;
	}

	// __index over a property table; method names are found by the binding layer's lookup first.
	template <class T, const PropertyRow<T>* rows, size_t count, const char* const* className> class PropertyIndex : public Call<T>
	{
	public:
		PropertyIndex() : Call<T>("__index", *className, "s", -1) { this->lookup = true; }

	protected:
		void execute() override
		{
			const dstr key = this->string(1);
			const PropertyRow<T>* row = findProperty<T, rows, count>(key);
			if (row == nullptr || row->read == nullptr)
			{
				this->propertyNotFound(key);
			}
			row->read(*this);
		}
	};

	// __newindex over a property table: numbers (or numeric strings) only; nothing is stored otherwise.
	template <class T, const PropertyRow<T>* rows, size_t count, const char* const* className> class PropertyNewIndex : public Call<T>
	{
	public:
		PropertyNewIndex() : Call<T>("__newindex", *className, "s?", -1) { this->lookup = true; }

	protected:
		void execute() override
		{
			const dstr key = this->string(1);
			const PropertyRow<T>* row = findProperty<T, rows, count>(key);
			if (row == nullptr || row->write == nullptr || !this->isNumberAt(2))
			{
				this->propertyNotFound(key);
			}
			row->write(this->receiver(), this->number(2));
		}
	};

	// __tostring giving a fixed text.
	template <class T, const char* const* className, const char* const* text> class FixedText : public Call<T>
	{
	public:
		FixedText() : Call<T>("__tostring", *className, "", -1) {}

	protected:
		void execute() override { this->pushString(*text); }
	};

	// Registers every row of a method table into the open class table, in row order.
	template <class T, const MethodRow<T>* rows, const char* const* className, int... I>
	void registerMethods(std::integer_sequence<int, I...>)
	{
		(bindra::registerFunction(&bindra::entry<BoundMethod<T, rows, className, I>>, rows[I].name), ...);
	}
} // namespace sonra::api
