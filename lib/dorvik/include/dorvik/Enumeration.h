#pragma once

#include <compare>

#include "dorvik/Exception.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace dorvik
{
	// Base of the named constant sets: a value holds one integer, and each class keeps a registry
	// from its integers to their names, filled when its static constant values are constructed.
	class Enumeration
	{
	public:
		int value;

		virtual ~Enumeration();

		// Throws _EnumerationValueNotExistsException when value is not registered.
		String getName() const;

	protected:
		Enumeration() : value(0) {}
		Enumeration(const Enumeration& other) = default;
		Enumeration& operator=(const Enumeration& other) = default;

		// Every class returns its own registry, created on its first use, so values of one class
		// may register from any translation unit in any static initialisation order.
		virtual Map<int, String>& _getRegistry() const;
		// Throws _EnumerationValueAlreadyExistsException and leaves the registry as it was when the
		// value is taken.
		void _registerValue(const String& name, int value);
		// The largest registered value + 1 (0 for the first); an empty name becomes the value's digits.
		void _registerWithNextValue(const String& name);
	};
} // namespace dorvik

// Declares the members every enumeration class needs, inside its class body:
//
//     class SeekMode : public dorvik::Enumeration
//     {
//         DORVIK_ENUMERATION_CLASS(SeekMode);
//     public:
//         static const SeekMode Current; // defined in one source file, in declaration order:
//         ...                            // const SeekMode SeekMode::Current("Current");
//     };
//
// A value is made with a name (the next free value) or with a name and an explicit value; both
// constructors are protected, so values are made only as the class's static members. Other objects
// come from a registered integer (explicit, checked), by copy, or by default (value 0, unchecked).
#define DORVIK_ENUMERATION_CLASS(classe)                                                                                                   \
public:                                                                                                                                    \
	classe() : ::dorvik::Enumeration() {}                                                                                                  \
	explicit classe(int value) : ::dorvik::Enumeration()                                                                                   \
	{                                                                                                                                      \
		if (!classe::_registry().hasKey(value))                                                                                            \
		{                                                                                                                                  \
			throw ::dorvik::_EnumerationValueNotExistsException(value, __FILE__, __LINE__);                                                \
		}                                                                                                                                  \
		this->value = value;                                                                                                               \
	}                                                                                                                                      \
	classe(const classe& other) = default;                                                                                                 \
	classe& operator=(const classe& other) = default;                                                                                      \
	bool operator==(const classe& other) const                                                                                             \
	{                                                                                                                                      \
		return this->value == other.value;                                                                                                 \
	}                                                                                                                                      \
	std::strong_ordering operator<=>(const classe& other) const                                                                            \
	{                                                                                                                                      \
		return this->value <=> other.value;                                                                                                \
	}                                                                                                                                      \
	/* A copy of the registry: value -> name, ascending. */                                                                                \
	static ::dorvik::Map<int, ::dorvik::String> getValues()                                                                                \
	{                                                                                                                                      \
		return classe::_registry();                                                                                                        \
	}                                                                                                                                      \
                                                                                                                                           \
protected:                                                                                                                                 \
	explicit classe(const ::dorvik::String& name) : ::dorvik::Enumeration()                                                                \
	{                                                                                                                                      \
		this->_registerWithNextValue(name);                                                                                                \
	}                                                                                                                                      \
	classe(const ::dorvik::String& name, int value) : ::dorvik::Enumeration()                                                              \
	{                                                                                                                                      \
		this->value = value;                                                                                                               \
		this->_registerValue(name, value);                                                                                                 \
	}                                                                                                                                      \
	static ::dorvik::Map<int, ::dorvik::String>& _registry()                                                                               \
	{                                                                                                                                      \
		static ::dorvik::Map<int, ::dorvik::String> registry;                                                                              \
		return registry;                                                                                                                   \
	}                                                                                                                                      \
	::dorvik::Map<int, ::dorvik::String>& _getRegistry() const override                                                                    \
	{                                                                                                                                      \
		return classe::_registry();                                                                                                        \
	}                                                                                                                                      \
                                                                                                                                           \
private:
