/*
 * Defines the type identifiers and turns a stored type code back into one of them. Each constant
 * pairs a name with a code, and fromUint accepts a number only if the registry knows it, asking a
 * table first and the map second. A Type node holds such a code and owns its sub types, so a
 * container's type is a small tree that is freed with its root.
 */
#include "strova/Type.h"

#include <array>

#include "dorvik/Exception.h"

namespace strova
{
	// In code order, after the registry (a function-local static of the class) exists.
	const Type::Identifier Type::Identifier::None("None", code::None);
	const Type::Identifier Type::Identifier::Int8("Int8", code::Int8);
	const Type::Identifier Type::Identifier::UInt8("UInt8", code::UInt8);
	const Type::Identifier Type::Identifier::Int16("Int16", code::Int16);
	const Type::Identifier Type::Identifier::UInt16("UInt16", code::UInt16);
	const Type::Identifier Type::Identifier::Int32("Int32", code::Int32);
	const Type::Identifier Type::Identifier::UInt32("UInt32", code::UInt32);
	const Type::Identifier Type::Identifier::Int64("Int64", code::Int64);
	const Type::Identifier Type::Identifier::UInt64("UInt64", code::UInt64);
	const Type::Identifier Type::Identifier::Float("Float", code::Float);
	const Type::Identifier Type::Identifier::Double("Double", code::Double);
	const Type::Identifier Type::Identifier::Bool("Bool", code::Bool);
	const Type::Identifier Type::Identifier::ValueObject("ValueObject", code::ValueObject);
	const Type::Identifier Type::Identifier::Object("Object", code::Object);
	const Type::Identifier Type::Identifier::Dstr("Dstr", code::Dstr);
	const Type::Identifier Type::Identifier::Dversion("Dversion", code::Dversion);
	const Type::Identifier Type::Identifier::Denum("Denum", code::Denum);
	const Type::Identifier Type::Identifier::Mrect("Mrect", code::Mrect);
	const Type::Identifier Type::Identifier::Mvec2("Mvec2", code::Mvec2);
	const Type::Identifier Type::Identifier::Mvec3("Mvec3", code::Mvec3);
	const Type::Identifier Type::Identifier::Darray("Darray", code::Darray);
	const Type::Identifier Type::Identifier::Dmap("Dmap", code::Dmap);

	Type::Identifier Type::Identifier::fromUint(unsigned int value)
	{
		// Every stored code is looked up: a table of the codes registered by the first lookup answers without the map.
		static const std::array<bool, 256> known = []
		{
			// Value-initialised, so a code that is not in the registry stays false.
			std::array<bool, 256> codes{};
			for (const auto& [code, name] : _registry())
			{
				if (code >= 0 && code <= 0xFF)
				{
					codes[(size_t)code] = true;
				}
			}
			return codes;
		}();
		// The range test guards the index. A miss is not final: a code registered after the first
		// lookup is absent from the table and is found in the map below.
		if (value <= 0xFF && known[value])
		{
			Identifier identifier;
			identifier.value = (int)value;
			return identifier;
		}
		// Values above 0xFF are refused before the cast, which could turn a huge one negative.
		if (value > 0xFF || !_registry().hasKey((int)value))
		{
			throw dorvik::_EnumerationValueNotExistsException((int)value, "Type", 62);
		}
		Identifier identifier;
		identifier.value = (int)value;
		return identifier;
	}

	Type::Type(unsigned char code)
	{
		// Unlike fromUint, this takes the code as it is, without asking the registry.
		this->identifier.value = code;
	}

	Type::~Type()
	{
		// Deleting a sub type runs this destructor again, so nested levels are freed too.
		for (Type* subType : this->subTypes)
		{
			delete subType;
		}
	}
} // namespace strova
