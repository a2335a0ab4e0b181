/*
 * Checks the numbering of the property types, the copying of a PropertyDescription and the lookup
 * of rows in a PropertyTable. A table is built from rows of name, getter and setter; find()
 * returns the row or null, and the caller then passes its own object to the row's functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/PropertyDescription.h"
#include "dorvik/PropertyTable.h"

using Type = dorvik::PropertyDescription::Type;

// The numbers are part of the contract: scripts and the particle files see the types in this order.
TEST(PropertyDescriptionTest, TypesAreNumberedInTheirOrderFromZero)
{
	const std::vector<std::string> expected = {"Int",   "Float", "Char",       "UChar",      "Bool",       "String",
	                                           "Enum",  "Mrect", "Mvec2",      "Mvec3",      "Color",      "RangeFloat",
	                                           "RangeMvec2", "RangeMvec3", "TimingColor", "TimingFloat", "TimingMvec2"};
	std::vector<std::string> names;
	for (const auto& [value, name] : Type::getValues())
	{
		// The count of names so far is the number expected next: 0 for the first, then 1, and so
		// on without gaps.
		EXPECT_EQ(value, (int)names.size());
		names.push_back(std::string(name));
	}
	EXPECT_EQ(names, expected);
	// Written as plain numbers, so a type inserted further up is noticed even if the list above
	// was extended with it.
	EXPECT_EQ(Type::Color.value, 10);
	EXPECT_EQ(Type::TimingMvec2.value, 16);
}

TEST(PropertyDescriptionTest, ADescriptionIsAPlainValue)
{
	dorvik::PropertyDescription description("z_order", Type::Int);
	dorvik::PropertyDescription copy = description;
	copy.name = "zorder";
	copy.type = Type::Float;
	EXPECT_EQ(description.getName(), "z_order");
	EXPECT_EQ(description.getType(), Type::Int);
	EXPECT_EQ(copy.getName(), "zorder");
	EXPECT_EQ(copy.getType(), Type::Float);
}

namespace
{
	struct Lamp
	{
		int watts = 0;
	};
} // namespace

TEST(PropertyTableTest, FindsRowsByExactNameOnly)
{
	static const dorvik::PropertyTable<Lamp> table = {
	    {"watts", [](Lamp* self) { return dstr(self->watts); },
	     [](Lamp* self, const dstr& value)
	     {
		     self->watts = (int)value;
		     return true;
	     }},
	    {"label", nullptr, nullptr},
	};
	Lamp lamp;
	const dorvik::PropertyRow<Lamp>* watts = table.find("watts");
	ASSERT_NE(watts, nullptr);
	EXPECT_TRUE(watts->set(&lamp, "60"));
	EXPECT_EQ(watts->get(&lamp), "60");
	ASSERT_NE(table.find("label"), nullptr);
	// A row may lack its functions: it is found all the same, so a caller must check get for null
	// before using it.
	EXPECT_EQ(table.find("label")->get, nullptr);
	for (const char* missing : {"Watts", "watts ", "", "wat"})
	{
		EXPECT_EQ(table.find(missing), nullptr) << missing;
	}
}

TEST(PropertyTableTest, NamesOfOneLengthAreToldApartAndALaterRowWins)
{
	// Three different names have three letters, and "red" and "rim" also share the first. "rim"
	// stands twice, and the getter of its last row must answer.
	static const dorvik::PropertyTable<Lamp> table = {
	    {"red", [](Lamp*) { return dstr("red"); }, nullptr},
	    {"rim", [](Lamp*) { return dstr("rim"); }, nullptr},
	    {"tan", [](Lamp*) { return dstr("tan"); }, nullptr},
	    {"rim", [](Lamp*) { return dstr("rim again"); }, nullptr},
	    {"x", [](Lamp*) { return dstr("x"); }, nullptr},
	};
	Lamp lamp;
	for (const char* name : {"red", "tan", "x"})
	{
		ASSERT_NE(table.find(name), nullptr) << name;
		EXPECT_EQ(table.find(name)->get(&lamp), name);
	}
	ASSERT_NE(table.find("rim"), nullptr);
	EXPECT_EQ(table.find("rim")->get(&lamp), "rim again");
	// Near misses: "rid" has the length and the first two letters of "rim". The explicit lengths
	// keep the zero bytes, so "re\0" is as long as "red", and "x\0" is one byte longer than "x".
	for (const dstr& missing : {dstr("rid"), dstr("y"), dstr("reds"), dstr(std::string("re\0", 3)), dstr(std::string("x\0", 2))})
	{
		EXPECT_EQ(table.find(missing), nullptr) << missing;
	}
}
