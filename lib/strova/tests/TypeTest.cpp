/*
 * Checks the type codes and the Type objects built on them. A table pairs every identifier with
 * its name and number, and the first test compares it with the identifier objects, with fromUint
 * and with the size of getValues. The other tests cover the numbers fromUint refuses, the text of
 * that refusal, and the default state and ownership of a Type tree.
 */
#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "strova/Type.h"

namespace strova::test
{
	namespace
	{
		struct CodeCase
		{
			const Type::Identifier& identifier;
			const char* name;
			int value;
		};

		const CodeCase codes[] = {
		    {Type::Identifier::None, "None", 0x00},
		    {Type::Identifier::Int8, "Int8", 0x01},
		    {Type::Identifier::UInt8, "UInt8", 0x02},
		    {Type::Identifier::Int16, "Int16", 0x03},
		    {Type::Identifier::UInt16, "UInt16", 0x04},
		    {Type::Identifier::Int32, "Int32", 0x05},
		    {Type::Identifier::UInt32, "UInt32", 0x06},
		    {Type::Identifier::Int64, "Int64", 0x07},
		    {Type::Identifier::UInt64, "UInt64", 0x08},
		    {Type::Identifier::Float, "Float", 0x21},
		    {Type::Identifier::Double, "Double", 0x22},
		    {Type::Identifier::Bool, "Bool", 0x41},
		    {Type::Identifier::ValueObject, "ValueObject", 0x61},
		    {Type::Identifier::Object, "Object", 0x62},
		    {Type::Identifier::Dstr, "Dstr", 0x81},
		    {Type::Identifier::Dversion, "Dversion", 0x82},
		    {Type::Identifier::Denum, "Denum", 0x83},
		    {Type::Identifier::Mrect, "Mrect", 0x91},
		    {Type::Identifier::Mvec2, "Mvec2", 0x92},
		    {Type::Identifier::Mvec3, "Mvec3", 0x93},
		    {Type::Identifier::Darray, "Darray", 0xA1},
		    {Type::Identifier::Dmap, "Dmap", 0xC1},
		};
	} // namespace

	TEST(TypeTest, TheTwentyTwoCodesHaveTheirNamesAndValues)
	{
		for (const CodeCase& c : codes)
		{
			SCOPED_TRACE(c.name);
			EXPECT_EQ(c.identifier.value, c.value);
			EXPECT_EQ(c.identifier.getName(), c.name);
			EXPECT_EQ(Type::Identifier::fromUint((unsigned)c.value).value, c.value);
			EXPECT_EQ(Type::Identifier::fromUint((unsigned)c.value).getName(), c.name);
		}
		// The loop would not notice a code missing from the table, so the number of declared
		// values is checked separately.
		EXPECT_EQ(Type::Identifier::getValues().size(), 22u);
	}

	TEST(TypeTest, FromUintRefusesEveryOtherValue)
	{
		int refused = 0;
		// The range goes past one byte on purpose: if fromUint cut its argument to 8 bits, 0x105
		// would pass as 0x05 and the count would fall below 512 - 22 = 490.
		for (unsigned value = 0; value < 0x200; ++value)
		{
			try
			{
				Type::Identifier::fromUint(value);
			}
			catch (const dorvik::_EnumerationValueNotExistsException&)
			{
				++refused;
			}
		}
		EXPECT_EQ(refused, 0x200 - 22);
	}

	TEST(TypeTest, FromUintFailureNamesTheValueAtTheHeaderPosition)
	{
		try
		{
			// 0x09 is the first gap after UInt64 (0x08). The message prints the value in decimal.
			Type::Identifier::fromUint(0x09);
			FAIL() << "no exception";
		}
		catch (const dorvik::_EnumerationValueNotExistsException& e)
		{
			EXPECT_EQ(e.getMessage(), "[Type:62] enum value does not exist: 9");
			EXPECT_EQ(e.getType(), "EnumerationValueNotExistsException");
		}
	}

	TEST(TypeTest, NewTypeIsNoneWithoutSubTypes)
	{
		Type type;
		EXPECT_EQ(type.identifier, Type::Identifier::None);
		EXPECT_EQ(type.subTypes.size(), 0);
	}

	TEST(TypeTest, DestroyingATypeDestroysItsSubTypes)
	{
		// Leak checking of the sanitizer build verifies the recursive deletion.
		Type* map = new Type(code::Dmap);
		// The sub-types belong to the map once added, so deleting them here as well would free
		// them twice.
		map->subTypes.add(new Type(code::Int32));
		map->subTypes.add(new Type(code::Dstr));
		EXPECT_EQ(map->subTypes[1]->identifier, Type::Identifier::Dstr);
		delete map;
	}
} // namespace strova::test
