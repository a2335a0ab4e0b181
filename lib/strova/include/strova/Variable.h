#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "strova/Ptr.h"
#include "strova/Type.h"

namespace strova
{
	// Binds one member of an object for one write or one read: its name, its type and a pointer to it.
	// Containers also get one sub-variable per element (an array) or two array sub-variables (a map's keys and values);
	// inside a serialisation call arrays get none, as the readers and the writer go through the elements themselves.
	class Variable
	{
	public:
		// Empty for the element and holder sub-variables of containers.
		dstr name;
		// Owned; the variable's own inlineType unless something put another there.
		Type* type;
		Ptr* pointer = nullptr;
		darray<Variable*> subVariables;
		// Elements or entries of a container member; the readers store the stored count here.
		uint32_t containerSize = 0;
		// Map members only: the CPtr owning the temporary keys, and the one owning the values.
		Ptr* keysHolder = nullptr;
		Ptr* valuesHolder = nullptr;

		explicit Variable(const dstr& name);
		explicit Variable(dstr&& name);
		// The name made in place: bindings name thousands of variables per call.
		explicit Variable(std::string_view name);
		explicit Variable(const char* name) : Variable(std::string_view(name)) {}
		// Deletes the sub-variables, the type, the pointer and the holders; the bound member is untouched.
		~Variable();
		Variable(const Variable&) = delete;
		// Made and freed by the thousand in every call: kept on a free list of the thread (src/Pool.cpp).
		static void* operator new(size_t size);
		static void operator delete(void* pointer, size_t size);
		Variable& operator=(const Variable&) = delete;

		// Takes the pointer, sets the member's type code (containers: also sub types and sub-variables); call once.
		template <class T> Variable* assign(VPtr<T>* pointer);
		// The same for a pointer member, or an array or a map of them, that holds its objects as ownership says.
		template <class T> Variable* assign(VPtr<T>* pointer, Ownership ownership);

		// Readers: grows an empty array member to containerSize elements bound as sub-variables, or checks a map member.
		void createSubVariables(Type::Identifier stored);
		// Readers: stores the loaded keys and values of a map member into it.
		void applyDmapSubVariables(Type::Identifier stored);
		// The same; values that are objects and lose their place to a later equal key are added to replaced.
		void applyDmapSubVariables(Type::Identifier stored, darray<Serializable*>& replaced);

		// Stores a number saved under another numeric code, converted to this variable's own numeric type.
		void loadCompatible(const int8_t& value);
		void loadCompatible(const uint8_t& value);
		void loadCompatible(const int16_t& value);
		void loadCompatible(const uint16_t& value);
		void loadCompatible(const int32_t& value);
		void loadCompatible(const uint32_t& value);
		void loadCompatible(const int64_t& value);
		void loadCompatible(const uint64_t& value);
		void loadCompatible(const float& value);
		void loadCompatible(const double& value);

	protected:
		// Every variable has a type: kept inside it rather than allocated apart.
		Type inlineType;

		// Binds one unnamed sub-variable per element of the array behind pointer.
		void _bindElements(ArrayPtr* array, unsigned char elementCode);
		template <class S> void _loadCompatible(S value);
	};

	template <class T> Variable* Variable::assign(VPtr<T>* pointer, Ownership ownership)
	{
		this->assign(pointer);
		if constexpr (detail::ObjectPointer<T>)
		{
			pointer->ownership = ownership;
		}
		else if constexpr (detail::IsArray<T>::value)
		{
			static_assert(detail::ObjectPointer<typename T::value_type>, "strova: only pointers to objects are owned or referred to");
			pointer->elementOwnership = ownership;
		}
		else if constexpr (detail::IsMap<T>::value)
		{
			static_assert(detail::ObjectPointer<typename T::mapped_type>, "strova: only pointers to objects are owned or referred to");
			pointer->valueOwnership = ownership;
			// The values are read into a temporary array first: its elements hold them the same way.
			static_cast<ArrayPtr*>(this->subVariables[1]->pointer)->elementOwnership = ownership;
		}
		else
		{
			static_assert(detail::alwaysFalse<T>, "strova: only pointers to objects are owned or referred to");
		}
		return this;
	}

	template <class T> Variable* Variable::assign(VPtr<T>* pointer)
	{
		this->type->setCode(detail::codeOf<T>());
		this->pointer = pointer;
		if constexpr (detail::IsArray<T>::value)
		{
			constexpr unsigned char elementCode = detail::codeOf<typename T::value_type>();
			this->type->subTypes.add(new Type(elementCode));
			this->_bindElements(pointer, elementCode);
		}
		else if constexpr (detail::IsMap<T>::value)
		{
			using K = typename T::key_type;
			using V = typename T::mapped_type;
			this->type->subTypes.add(new Type(detail::codeOf<K>()));
			this->type->subTypes.add(new Type(detail::codeOf<V>()));
			this->containerSize = (uint32_t)pointer->value->size();
			darray<K>* keys = new darray<K>();
			this->keysHolder = new CPtr<K>(keys);
			darray<V>* values = new darray<V>();
			this->valuesHolder = new CPtr<V>(values);
			for (const auto& [key, value] : *pointer->value)
			{
				keys->add(key);
				values->add(value);
			}
			this->subVariables.add((new Variable(""))->assign(new VPtr<darray<K>>(keys)));
			this->subVariables.add((new Variable(""))->assign(new VPtr<darray<V>>(values)));
		}
		return this;
	}
} // namespace strova

// A new variable named after a member of the object whose getVariables runs, bound to that member.
#define STROVA_VARIABLE(member)                                                                                                            \
	((new ::strova::Variable(std::string_view(#member)))->assign(new ::strova::VPtr<std::remove_reference_t<decltype(member)>>(&(member))))
// The same for a pointer member (or an array or a map of pointers) whose object deletes what it holds there.
#define STROVA_OWNED(member)                                                                                                               \
	((new ::strova::Variable(std::string_view(#member)))                                                                                   \
	     ->assign(new ::strova::VPtr<std::remove_reference_t<decltype(member)>>(&(member)), ::strova::Ownership::Owned))
// The same for a pointer member (or an array or a map of pointers) that refers to objects something else owns.
#define STROVA_REFERENCE(member)                                                                                                           \
	((new ::strova::Variable(std::string_view(#member)))                                                                                   \
	     ->assign(new ::strova::VPtr<std::remove_reference_t<decltype(member)>>(&(member)), ::strova::Ownership::Reference))
