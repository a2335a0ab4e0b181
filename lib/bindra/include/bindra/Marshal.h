#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "bindra/State.h"
#include "dorvik/Rectangle.h"
#include "dorvik/Vector2.h"
#include "dorvik/Version.h"

// Moving objects, value copies, plain values and arrays between native code and Lua.
// A native object seen from Lua is a table {__cptr, __class_name} with the class metatable.
namespace bindra
{
	// Base of native classes whose objects scripts see (base kind "bindra.Class").
	// Destroying an object makes every Lua table that still refers to it stale.
	class Class
	{
	public:
		Class() = default;
		Class(const Class&) = default;
		Class& operator=(const Class&) = default;
		virtual ~Class();

		virtual dstr getLuaClassName() const = 0;
		virtual dstr getLuaMetatableName() const = 0;
	};

	// Markers of the other two base kinds, for the method templates of their metamethods.
	class WeakClass
	{
	};
	class WrapClass
	{
	};

	// Native code that deletes an object it pushed with pushWeakObject calls this first, so that
	// scripts still holding the object get a Lua error instead of a dangling pointer.
	// bindra::Class does it in its destructor. Any thread may call it.
	void forgetObject(const void* object);

	// An empty class name asks the object for its own.
	void pushObject(lua_State* state, Class* object, const dstr& className = "");
	void pushWeakObject(lua_State* state, const void* object, const dstr& className);
	void pushWrapObject(lua_State* state, const void* data, size_t size, const dstr& className);
	void pushVector2(lua_State* state, const mvec2& vector);
	void pushRectangle(lua_State* state, const mrect& rectangle);
	void pushVersion(lua_State* state, const dversion& version);

	// The native pointer (or the address of a value copy); null when the value is no object
	// or the object it names has been deleted.
	void* getCPointer(lua_State* state, int index);
	// As getCPointer, for objects whose class name is exactly className (no superclass).
	void* getObjectOfClass(lua_State* state, int index, const dstr& className);
	mvec2* getVector2(lua_State* state, int index);
	mrect* getRectangle(lua_State* state, int index);
	// Argument 1.
	dversion* getVersion(lua_State* state);
	// Argument 2 is a native or weak object.
	bool isObject(lua_State* state);
	bool isObjectOfClass(lua_State* state, int index, const dstr& className);
	bool isWrapObjectOfClass(lua_State* state, int index, const dstr& className);
	// Argument 2 is a value object of "mvec2" / "mrect".
	bool isVector2(lua_State* state);
	bool isRectangle(lua_State* state);

	void pushString(lua_State* state, const dstr& text);
	void pushInt(lua_State* state, int value);
	void pushFloat(lua_State* state, float value);
	// Truncation toward zero to 32 bits; NaN and values out of range give the x86 "indefinite" INT_MIN.
	int toInt(lua_Number value);

	// The library's argument-checking conversion: numbers are converted, anything else raises its argument error.
	dstr _getString(lua_State* state, int index);
	dstr getString(int index);

	darray<dstr> getStringArray(lua_State* state, int index);
	darray<int> getIntArray(lua_State* state, int index);
	// Argument 2.
	darray<float> getFloatArray(lua_State* state);
	// Argument 1; an element that is not an object of the class becomes null.
	darray<void*> getObjectArray(lua_State* state, const dstr& className);
	darray<mvec2*> getVector2Array(lua_State* state, int index);

	// Each array push leaves a new table on top and returns the element count; null objects leave nil holes.
	int pushStringArray(lua_State* state, const darray<dstr>& array);
	int pushIntArray(lua_State* state, const darray<int>& array);
	int pushFloatArray(lua_State* state, const darray<float>& array);
	int pushVector2Array(lua_State* state, const darray<mvec2>& array);
	template <class T> int pushObjectArray(lua_State* state, const darray<T*>& array, const dstr& className = "");
	template <class T> int pushWeakObjectArray(lua_State* state, const darray<T*>& array, const dstr& className);
	// Pointers to values (positions), each copied whole into its Lua object.
	template <class T> int pushWrapObjectArray(lua_State* state, const darray<T*>& array, const dstr& className);

	namespace detail
	{
		enum class ObjectKind
		{
			// pushed with pushObject: the pointer is a bindra::Class
			Native,
			// pushed with pushWeakObject
			Weak,
			// a value copy owned by Lua
			Wrap,
		};

		// The pointer of an object table of that kind whose class is className or one of its subclasses
		// (any class for a base kind name), still alive, and for value copies at least size bytes long; else null.
		// An empty className skips the class test.
		void* checkedObject(lua_State* state, int index, ObjectKind kind, const dstr& className, size_t size);
		// A class name, or for the base kinds any class: whether receiverClass is className or derives from it.
		bool isClassOrSubclass(lua_State* state, const dstr& receiverClass, const dstr& className);
		bool isBaseKindName(const dstr& className);
		// The object table's "__class_name" as display text; "" when absent.
		dstr objectClassName(lua_State* state, int index);
		void setArrayElement(lua_State* state, int table, int position);
		// Pushes the entry of a bound function as a closure carrying the side table of the object stamps and the
		// receivers it met, so that its receiver checks skip the registry (and, for a receiver met before, the side table).
		void pushEntry(lua_State* state, lua_CFunction entry);
		// The same for an "__index" of a class's own: a closure that answers a method key for a receiver the function
		// took before without the function's dispatch (what the dispatch would answer), and calls the function for
		// everything else.
		void pushIndexEntry(lua_State* state, lua_CFunction entry);
		// From a method lookup, past its receiver's checks, that found the method on top for the key at keyIndex: an own
		// "__index" closure keeps the method, and that it took this call's receiver as its own.
		void keepIndexMethod(lua_State* state, bool inEntry, int keyIndex);
		// The methods kept by own "__index" closures are looked up afresh.
		void forgetIndexMethods();
		// Test hook: the receivers bound functions' entries have taken into their slots (the slow path of a call).
		uint64_t _entryReceiverTakes();

		// Bumped by every registration that can change which class derives from which, so that the receiver
		// verdicts remembered by bound methods are taken afresh.
		extern uint64_t classEpoch;

		// The last receiver class one bound method accepted or refused, valid for one state and epoch.
		struct ReceiverCache
		{
			lua_State* state = nullptr;
			uint64_t epoch = 0;
			const void* tag = nullptr;
			std::string name;
			bool accepted = false;
			// the class whose name the receiver name field holds
			const void* nameTag = nullptr;
		};

		// The dynamic type last converted by one bound method, with where T sits inside it.
		struct CastCache
		{
			const std::type_info* type = nullptr;
			std::ptrdiff_t offset = 0;
			bool accepted = false;
			// the class whose name the receiver name field holds
			const void* nameTag = nullptr;
		};

		// The receivers of the three method kinds, as checkedObject gives them (libraryName is the class asked for),
		// without copying names on the way. Each also sets receiverName: the class a native or weak object was pushed
		// with, the "__class_name" text of a value object, or className when there is none.
		// inEntry: called inside a bound function's entry, whose upvalues may be read.
		Class* nativeObject(lua_State* state, int index, bool inEntry, CastCache& cache, const dstr& className, dstr& receiverName);
		// nativeObject's answer for argument 1 inside an entry when the receiver is one of the entry's last, alive and of
		// the class whose name nameTag stands for; else null, and nativeObject, called without inEntry, answers.
		Class* entryNativeObject(lua_State* state, const void* nameTag);
		void* weakObject(lua_State* state, int index, bool inEntry, const dstr& libraryName, ReceiverCache& cache, const dstr& className,
		                 dstr& receiverName);
		void* wrapObject(lua_State* state, int index, const dstr& libraryName, size_t size, ReceiverCache& cache, const dstr& className,
		                 dstr& receiverName);

		// dynamic_cast, done once per dynamic type: an object's layout, so T's place in it, follows from its type.
		template <class T> T* castObject(Class* object, CastCache& cache)
		{
			const std::type_info* type = &typeid(*object);
			if (type != cache.type)
			{
				T* result = dynamic_cast<T*>(object);
				cache.type = type;
				cache.accepted = (result != nullptr);
				cache.offset = (result != nullptr ? reinterpret_cast<char*>(result) - reinterpret_cast<char*>(object) : 0);
				return result;
			}
			return cache.accepted ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + cache.offset) : nullptr;
		}
	} // namespace detail

	template <class T> int pushObjectArray(lua_State* state, const darray<T*>& array, const dstr& className)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushObject(state, array.at(i), className);
			detail::setArrayElement(state, table, i + 1);
		}
		return array.size();
	}

	template <class T> int pushWeakObjectArray(lua_State* state, const darray<T*>& array, const dstr& className)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			if (array.at(i) == nullptr)
			{
				lua_pushnil(state);
			}
			else
			{
				pushWeakObject(state, array.at(i), className);
			}
			detail::setArrayElement(state, table, i + 1);
		}
		return array.size();
	}

	template <class T> int pushWrapObjectArray(lua_State* state, const darray<T*>& array, const dstr& className)
	{
		lua_newtable(state);
		int table = lua_gettop(state);
		for (int i = 0; i < array.size(); ++i)
		{
			pushWrapObject(state, array.at(i), sizeof(T), className);
			detail::setArrayElement(state, table, i + 1);
		}
		return array.size();
	}
} // namespace bindra
