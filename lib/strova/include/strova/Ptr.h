#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "dorvik/Version.h"
#include "strova/Serializable.h"
#include "strova/Type.h"

namespace strova
{
	// How a pointer member (or the elements of an array, or the values of a map, of pointers) holds what it points at.
	// The readers keep every object of a graph to one owner: an object stored in a second Owned member (or an Owned
	// member and the root) is refused; an object the data leaves without an owner (only References reach it) is freed
	// and the references to it are set to null; an object the constructor made in an Owned member that the data
	// replaces is deleted.
	enum class Ownership : uint8_t
	{
		// Not declared: the graph may share objects and hold cycles, and its reader decides who frees what.
		Shared,
		// The member's object deletes what it holds here.
		Owned,
		// The member points at an object something else owns.
		Reference
	};

	// Sets one stored object pointer back to null: a read that fails does so before it frees the objects it made,
	// so that destructors which free their members see no object twice. object: what the slot was given.
	struct SlotReset
	{
		void* address;
		void (*reset)(void* address);
		Serializable* object = nullptr;
	};

	// Polymorphic base of the typed member pointers.
	class Ptr
	{
	public:
		Ptr() = default;
		virtual ~Ptr() = default;
		// Made and freed by the thousand in every call: kept on a free list of the thread (src/Pool.cpp).
		static void* operator new(size_t size);
		static void operator delete(void* pointer, size_t size);
		Ptr(const Ptr&) = delete;
		Ptr& operator=(const Ptr&) = delete;
	};

	namespace detail
	{
		template <class T> struct IsArray : std::false_type
		{
		};
		template <class E> struct IsArray<dorvik::Array<E>> : std::true_type
		{
		};
		template <class T> struct IsMap : std::false_type
		{
		};
		template <class K, class V> struct IsMap<dorvik::Map<K, V>> : std::true_type
		{
		};

		// Both need the class to be complete where a member of it is bound.
		template <class T>
		concept SerializableClass = std::is_class_v<T> && std::derived_from<T, Serializable>;
		template <class T>
		concept EnumerationClass = std::is_class_v<T> && std::derived_from<T, dorvik::Enumeration>;
		template <class T>
		concept ObjectPointer = std::is_pointer_v<T> && SerializableClass<std::remove_pointer_t<T>>;

		template <class> constexpr bool alwaysFalse = false;

		template <class T> void resetPointer(void* address)
		{
			*static_cast<T**>(address) = nullptr;
		}

		// The type code of a member type; types without a code do not compile.
		template <class T> constexpr unsigned char codeOf()
		{
			using namespace strova::code;
			if constexpr (std::is_same_v<T, int8_t>)
				return Int8;
			else if constexpr (std::is_same_v<T, uint8_t>)
				return UInt8;
			else if constexpr (std::is_same_v<T, int16_t>)
				return Int16;
			else if constexpr (std::is_same_v<T, uint16_t>)
				return UInt16;
			else if constexpr (std::is_same_v<T, int32_t>)
				return Int32;
			else if constexpr (std::is_same_v<T, uint32_t>)
				return UInt32;
			else if constexpr (std::is_same_v<T, int64_t>)
				return Int64;
			else if constexpr (std::is_same_v<T, uint64_t>)
				return UInt64;
			else if constexpr (std::is_same_v<T, float>)
				return Float;
			else if constexpr (std::is_same_v<T, double>)
				return Double;
			else if constexpr (std::is_same_v<T, bool>)
				return Bool;
			else if constexpr (std::is_same_v<T, dstr>)
				return Dstr;
			else if constexpr (std::is_same_v<T, dversion>)
				return Dversion;
			else if constexpr (EnumerationClass<T>)
				return Denum;
			else if constexpr (std::is_same_v<T, mrect>)
				return Mrect;
			else if constexpr (std::is_same_v<T, mvec2>)
				return Mvec2;
			else if constexpr (std::is_same_v<T, mvec3>)
				return Mvec3;
			else if constexpr (SerializableClass<T>)
				return ValueObject;
			else if constexpr (ObjectPointer<T>)
				return Object;
			else if constexpr (IsArray<T>::value)
				return Darray;
			else if constexpr (IsMap<T>::value)
				return Dmap;
			else
				static_assert(alwaysFalse<T>, "strova: this member type has no type code");
		}

		// Element, key and value types that can be loaded back (the writer and readers handle no others).
		template <class T> constexpr bool isArrayElement()
		{
			constexpr unsigned char c = codeOf<T>();
			return c != code::Bool && c != code::ValueObject && c != code::Darray && c != code::Dmap;
		}
		template <class T> constexpr bool isMapKey()
		{
			constexpr unsigned char c = codeOf<T>();
			return isArrayElement<T>() && c != code::Object && c != code::Mrect && c != code::Mvec2 && c != code::Mvec3;
		}
		template <class T> constexpr bool isMapValue()
		{
			return isArrayElement<T>();
		}

		// The value of an element that the readers add before they read it: 0, empty, null, or enumeration value 0.
		template <class T> T newElement()
		{
			if constexpr (EnumerationClass<T>)
			{
				T element;
				element.value = 0;
				return element;
			}
			else
			{
				return T{};
			}
		}
	} // namespace detail

	// A pointer to one bound member or element of a scalar type; it never owns what it points at.
	template <class T> class VPtr : public Ptr
	{
	public:
		T* value;
		explicit VPtr(T* value) : value(value) {}
	};

	// Reaches an enumeration member of any enumeration class.
	class EnumerationPtr : public Ptr
	{
	public:
		virtual dorvik::Enumeration& target() const = 0;
	};

	template <detail::EnumerationClass T> class VPtr<T> : public EnumerationPtr
	{
	public:
		T* value;
		explicit VPtr(T* value) : value(value) {}
		dorvik::Enumeration& target() const override { return *value; }
	};

	// Reaches a serialisable object held by value inside its owner.
	class ValueObjectPtr : public Ptr
	{
	public:
		virtual Serializable* target() const = 0;
	};

	template <detail::SerializableClass T> class VPtr<T> : public ValueObjectPtr
	{
	public:
		T* value;
		explicit VPtr(T* value) : value(value) {}
		Serializable* target() const override { return value; }
	};

	// A slot that holds a pointer to an object of one serialisable class.
	class ObjectSlot : public Ptr
	{
	public:
		Ownership ownership = Ownership::Shared;

		virtual Serializable* get() const = 0;
		// Stores null or an object of the slot's class; any other object is refused and the slot is unchanged.
		virtual bool set(Serializable* object) = 0;
		// How to set the slot back to null once it is gone.
		virtual SlotReset resetter() const = 0;
	};

	template <detail::SerializableClass T> class VPtr<T*> : public ObjectSlot
	{
	public:
		T** value;
		explicit VPtr(T** value) : value(value) {}
		Serializable* get() const override { return *value; }
		bool set(Serializable* object) override
		{
			if (object == nullptr)
			{
				*value = nullptr;
				return true;
			}
			T* typed = dynamic_cast<T*>(object);
			if (typed == nullptr)
			{
				return false;
			}
			*value = typed;
			return true;
		}
		SlotReset resetter() const override { return {value, &detail::resetPointer<T>}; }
	};

	// Typed operations on a bound array member, for binding and loading its elements.
	class ArrayPtr : public Ptr
	{
	public:
		// How elements that are object pointers hold their objects.
		Ownership elementOwnership = Ownership::Shared;

		virtual int size() const = 0;
		// Appends count new elements.
		virtual void grow(int count) = 0;
		// A new pointer to the element at index, of the pointer kind of the element type.
		virtual Ptr* element(int index) const = 0;
		// The element at index itself, for the readers and the writer that go through the elements without binding each:
		// elements are contiguous, so numbers are read and written as one block.
		virtual void* address(int index) const = 0;
		// Elements that are enumerations: the element at index; others: null.
		virtual dorvik::Enumeration* enumerationAt(int index) const = 0;
		// Elements that are object pointers: the object at index, storing one (refused as an ObjectSlot refuses), and
		// the reset of the element; others: null, false, no reset.
		virtual Serializable* objectAt(int index) const = 0;
		virtual bool setObjectAt(int index, Serializable* object) = 0;
		virtual SlotReset resetterAt(int index) const = 0;
	};

	template <class E> class VPtr<dorvik::Array<E>> : public ArrayPtr
	{
		static_assert(detail::isArrayElement<E>(), "strova: arrays of this element type cannot be loaded");

	public:
		dorvik::Array<E>* value;
		explicit VPtr(dorvik::Array<E>* value) : value(value) {}
		int size() const override { return value->size(); }
		void grow(int count) override { value->insertAt(value->size(), detail::newElement<E>(), count); }
		Ptr* element(int index) const override { return new VPtr<E>(&(*value)[index]); }
		void* address(int index) const override { return &(*value)[index]; }
		dorvik::Enumeration* enumerationAt(int index) const override
		{
			if constexpr (detail::EnumerationClass<E>)
			{
				return &(*value)[index];
			}
			else
			{
				(void)index;
				return nullptr;
			}
		}
		Serializable* objectAt(int index) const override
		{
			if constexpr (detail::ObjectPointer<E>)
			{
				return (*value)[index];
			}
			else
			{
				(void)index;
				return nullptr;
			}
		}
		bool setObjectAt(int index, Serializable* object) override
		{
			if constexpr (detail::ObjectPointer<E>)
			{
				VPtr<E> slot(&(*value)[index]);
				return slot.set(object);
			}
			else
			{
				(void)index;
				(void)object;
				return false;
			}
		}
		SlotReset resetterAt(int index) const override
		{
			if constexpr (detail::ObjectPointer<E>)
			{
				return {&(*value)[index], &detail::resetPointer<std::remove_pointer_t<E>>};
			}
			else
			{
				(void)index;
				return {nullptr, nullptr};
			}
		}
	};

	// Owns a temporary array: the keys or the values of a bound map member.
	template <class T> class CPtr : public Ptr
	{
	public:
		dorvik::Array<T>* value;
		explicit CPtr(dorvik::Array<T>* value) : value(value) {}
		~CPtr() override { delete value; }
	};

	// Typed operations on a bound map member.
	class MapPtr : public Ptr
	{
	public:
		// How values that are object pointers hold their objects.
		Ownership valueOwnership = Ownership::Shared;

		virtual bool empty() const = 0;
		// Stores the i-th loaded key with the i-th loaded value, in key array order (a later equal key wins); values
		// that are objects and lose their place to a later equal key are added to replaced.
		virtual void apply(Ptr* keysHolder, Ptr* valuesHolder, darray<Serializable*>& replaced) = 0;
		// Maps of object pointers: adds the reset of every value (with the value).
		virtual void addResetters(darray<SlotReset>& resets) = 0;
	};

	template <class K, class V> class VPtr<dorvik::Map<K, V>> : public MapPtr
	{
		static_assert(detail::isMapKey<K>(), "strova: maps with this key type cannot be loaded");
		static_assert(detail::isMapValue<V>(), "strova: maps with this value type cannot be loaded");

	public:
		dorvik::Map<K, V>* value;
		explicit VPtr(dorvik::Map<K, V>* value) : value(value) {}
		bool empty() const override { return value->empty(); }
		void apply(Ptr* keysHolder, Ptr* valuesHolder, darray<Serializable*>& replaced) override
		{
			const dorvik::Array<K>& keys = *static_cast<CPtr<K>*>(keysHolder)->value;
			const dorvik::Array<V>& values = *static_cast<CPtr<V>*>(valuesHolder)->value;
			for (int i = 0; i < keys.size(); ++i)
			{
				V& entry = (*value)[keys[i]];
				if constexpr (detail::ObjectPointer<V>)
				{
					if (entry != nullptr && entry != values[i])
					{
						replaced.add(entry);
					}
				}
				entry = values[i];
			}
		}
		void addResetters(darray<SlotReset>& resets) override
		{
			if constexpr (detail::ObjectPointer<V>)
			{
				for (auto& entry : *value)
				{
					resets.add({&entry.second, &detail::resetPointer<std::remove_pointer_t<V>>, entry.second});
				}
			}
			else
			{
				(void)resets;
			}
		}
	};
} // namespace strova
