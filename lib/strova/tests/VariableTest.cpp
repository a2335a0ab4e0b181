/*
 * Tests how a Variable describes a member and gives access to it. assign takes a typed pointer,
 * derives the type code from it and, for arrays and maps, builds sub-variables over the elements
 * or over separate key and value arrays. For loading, containerSize is set first,
 * createSubVariables then makes room for the elements, and for a map applyDmapSubVariables finally
 * moves the holders' contents into the member. loadCompatible covers the case of a stored number
 * whose type differs from the declared one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "dorvik/Exception.h"
#include "strova/Variable.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		using ::testing::EndsWith;

		// Owns a member list for the length of a test.
		struct List
		{
			darray<Variable*> variables;
			explicit List(darray<Variable*> variables) : variables(std::move(variables)) {}
			// Runs also when an ASSERT leaves the test early, so the variables are released on
			// failure too.
			~List()
			{
				for (Variable* variable : this->variables)
				{
					delete variable;
				}
			}
		};

		// Gives the text of the exception, or a fixed marker when none is thrown, so a refusal
		// that does not happen shows up as a text mismatch.
		dstr messageOf(const std::function<void()>& action)
		{
			try
			{
				action();
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			return "(no exception)";
		}

		// D is the declared type of the member and S the stored type, taken from the argument. The
		// returned member is still equal to initial if loadCompatible stores nothing, which is how
		// the unsupported types are tested.
		template <class D, class S> D convert(S stored, D initial = D{})
		{
			D member = initial;
			Variable variable("m");
			variable.assign(new VPtr<D>(&member));
			variable.loadCompatible(stored);
			return member;
		}

		// A variable declared as a container with the given codes, bound to nothing.
		Variable* declared(unsigned char code, std::initializer_list<unsigned char> subTypes)
		{
			Variable* variable = new Variable("m");
			// Sets the code directly and not through assign, so pointer stays null. That suits
			// cases that must be refused before the member is touched.
			variable->type->setCode(code);
			for (unsigned char subType : subTypes)
			{
				variable->type->subTypes.add(new Type(subType));
			}
			// The caller owns the result; the cases below wrap it in a unique_ptr, which also
			// frees it when the call throws.
			return variable;
		}
	} // namespace

	TEST(VariableTest, NewVariableIsUnbound)
	{
		Variable variable("x");
		EXPECT_EQ(variable.name, "x");
		// The type object exists even before assign, so its code can be read without a null check.
		EXPECT_EQ(variable.type->identifier, Type::Identifier::None);
		EXPECT_EQ(variable.pointer, nullptr);
		EXPECT_EQ(variable.subVariables.size(), 0);
		EXPECT_EQ(variable.containerSize, 0u);
		EXPECT_EQ(variable.keysHolder, nullptr);
		EXPECT_EQ(variable.valuesHolder, nullptr);
	}

	TEST(VariableTest, AssignSetsTheCodeAndAddressesTheMember)
	{
		uint8_t member = 7;
		Variable variable("b");
		EXPECT_EQ(variable.assign(new VPtr<uint8_t>(&member)), &variable);
		EXPECT_EQ(variable.type->identifier, Type::Identifier::UInt8);
		EXPECT_EQ(variable.type->getCode(), 0x02);
		// The cast has to name the same type that was bound, since pointer itself does not carry
		// it.
		EXPECT_EQ(static_cast<VPtr<uint8_t>*>(variable.pointer)->value, &member);
		EXPECT_EQ(variable.subVariables.size(), 0);
	}

	TEST(VariableTest, EveryMemberTypeGetsItsCode)
	{
		struct Case
		{
			const char* name;
			int code;
			int subTypes;
		};
		// Rows stand in the order in which getVariables lists the members, because the loop pairs
		// them by index. Arrays have one sub-type, for the element, and maps two, for key and
		// value; all others have none, including the value object and the object pointer.
		const Case expected[] = {
		    {"i8", 0x01, 0},          {"u8", 0x02, 0},          {"i16", 0x03, 0},         {"u16", 0x04, 0},
		    {"i32", 0x05, 0},         {"u32", 0x06, 0},         {"i64", 0x07, 0},         {"u64", 0x08, 0},
		    {"f", 0x21, 0},           {"d", 0x22, 0},           {"b", 0x41, 0},           {"s", 0x81, 0},
		    {"version", 0x82, 0},     {"colour", 0x83, 0},      {"rect", 0x91, 0},        {"v2", 0x92, 0},
		    {"v3", 0x93, 0},          {"value", 0x61, 0},       {"object", 0x62, 0},      {"ints", 0xA1, 1},
		    {"floats", 0xA1, 1},      {"strings", 0xA1, 1},     {"points", 0xA1, 1},      {"objects", 0xA1, 1},
		    {"versions", 0xA1, 1},    {"colours", 0xA1, 1},     {"bytes", 0xA1, 1},       {"intToInt", 0xC1, 2},
		    {"stringToInt", 0xC1, 2}, {"intToString", 0xC1, 2}, {"intToObject", 0xC1, 2}, {"stringToRect", 0xC1, 2},
		};
		All all;
		// Declared after the object, so the variables are destroyed before the members they point
		// at.
		List list(all.getVariables());
		// Stops the test on a different length, which keeps expected[i] within the table.
		ASSERT_EQ(list.variables.size(), (int)std::size(expected));
		for (int i = 0; i < list.variables.size(); ++i)
		{
			SCOPED_TRACE(expected[i].name);
			EXPECT_EQ(list.variables[i]->name, expected[i].name);
			EXPECT_EQ(list.variables[i]->type->getCode(), expected[i].code);
			EXPECT_EQ(list.variables[i]->type->subTypes.size(), expected[i].subTypes);
		}
	}

	TEST(VariableTest, BaseMembersComeFirstInDeclarationOrder)
	{
		Point3 point;
		List list(point.getVariables());
		ASSERT_EQ(list.variables.size(), 3);
		const char* names[] = {"x", "y", "z"};
		int32_t* members[] = {&point.x, &point.y, &point.z};
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(list.variables[i]->name, names[i]);
			EXPECT_EQ(list.variables[i]->type->identifier, Type::Identifier::Int32);
			EXPECT_EQ(list.variables[i]->type->subTypes.size(), 0);
			// Comparing addresses shows that each variable refers to this very object and not to a
			// copy of its members.
			EXPECT_EQ(static_cast<VPtr<int32_t>*>(list.variables[i]->pointer)->value, members[i]);
		}
	}

	TEST(VariableTest, ArrayBindsOneUnnamedSubVariablePerElement)
	{
		darray<int32_t> values;
		values.add(4).add(5).add(6);
		Variable variable("values");
		variable.assign(new VPtr<darray<int32_t>>(&values));
		EXPECT_EQ(variable.type->identifier, Type::Identifier::Darray);
		ASSERT_EQ(variable.type->subTypes.size(), 1);
		EXPECT_EQ(variable.type->subTypes[0]->identifier, Type::Identifier::Int32);
		EXPECT_EQ(variable.containerSize, 3u);
		ASSERT_EQ(variable.subVariables.size(), 3);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(variable.subVariables[i]->name, "");
			EXPECT_EQ(variable.subVariables[i]->type->identifier, Type::Identifier::Int32);
			// The sub-variables point at the elements inside the array itself. Resizing the array
			// afterwards could leave these addresses stale.
			EXPECT_EQ(static_cast<VPtr<int32_t>*>(variable.subVariables[i]->pointer)->value, &values[i]);
		}

		// An empty array is bound without error and just has no sub-variables.
		darray<int32_t> empty;
		Variable none("empty");
		none.assign(new VPtr<darray<int32_t>>(&empty));
		EXPECT_EQ(none.containerSize, 0u);
		EXPECT_EQ(none.subVariables.size(), 0);
	}

	TEST(VariableTest, MapBindsKeysAndValuesInKeyOrder)
	{
		dmap<int32_t, int32_t> map;
		// Inserted in descending order, so the sorted result cannot come from the insertion order.
		map[2] = 20;
		map[1] = 10;
		Variable variable("map");
		variable.assign(new VPtr<dmap<int32_t, int32_t>>(&map));
		EXPECT_EQ(variable.type->identifier, Type::Identifier::Dmap);
		ASSERT_EQ(variable.type->subTypes.size(), 2);
		EXPECT_EQ(variable.containerSize, 2u);
		ASSERT_EQ(variable.subVariables.size(), 2);
		// The holders contain arrays of their own, filled from the map: keys {1, 2} and values
		// {10, 20}, where equal indexes belong together.
		const darray<int32_t>& keys = *static_cast<CPtr<int32_t>*>(variable.keysHolder)->value;
		const darray<int32_t>& values = *static_cast<CPtr<int32_t>*>(variable.valuesHolder)->value;
		EXPECT_EQ(keys, (darray<int32_t>{1, 2}));
		EXPECT_EQ(values, (darray<int32_t>{10, 20}));
		// The keys sub-variable first, each an array variable over its holder's array.
		EXPECT_EQ(static_cast<VPtr<darray<int32_t>>*>(variable.subVariables[0]->pointer)->value, &keys);
		EXPECT_EQ(static_cast<VPtr<darray<int32_t>>*>(variable.subVariables[1]->pointer)->value, &values);
		EXPECT_EQ(variable.subVariables[0]->type->identifier, Type::Identifier::Darray);
		// Each of the two is again bound like an ordinary array, here with one sub-variable per
		// map entry.
		EXPECT_EQ(variable.subVariables[0]->subVariables.size(), 2);
		// Binding copies the entries out and leaves the map as it was.
		EXPECT_EQ(map.size(), 2u);
	}

	TEST(VariableTest, CreateSubVariablesGrowsAnEmptyArrayBeforeAnyElementIsRead)
	{
		darray<int32_t> values;
		Variable variable("values");
		variable.assign(new VPtr<darray<int32_t>>(&values));
		// assign saw an empty array and set the size to 0. A loader has to put in the stored count
		// before it asks for the elements.
		variable.containerSize = 5;
		variable.createSubVariables(Type::Identifier::Darray);
		EXPECT_EQ(values, (darray<int32_t>{0, 0, 0, 0, 0}));
		ASSERT_EQ(variable.subVariables.size(), 5);
		for (int i = 0; i < 5; ++i)
		{
			// Checked after all five elements exist: if the array grew one element at a time while
			// binding, a later growth could move the elements and leave the first addresses stale.
			EXPECT_EQ(static_cast<VPtr<int32_t>*>(variable.subVariables[i]->pointer)->value, &values[i]);
		}
	}

	TEST(VariableTest, NewElementsAreZeroEmptyOrNull)
	{
		All all;
		List list(all.getVariables());
		for (Variable* variable : list.variables)
		{
			if (variable->type->identifier == Type::Identifier::Darray)
			{
				// Every array member is made to hold two new elements that nothing is read into,
				// so the checks below see their initial values.
				variable->containerSize = 2;
				variable->createSubVariables(Type::Identifier::Darray);
			}
		}
		// Null matters for object pointers: an element that is not filled in must not hold a
		// random address.
		EXPECT_EQ(all.objects, (darray<A*>{nullptr, nullptr}));
		EXPECT_EQ(all.strings, (darray<dstr>{"", ""}));
		EXPECT_EQ(all.points, (darray<mvec2>{mvec2(), mvec2()}));
		EXPECT_EQ(all.versions, (darray<dversion>{dversion(), dversion()}));
		ASSERT_EQ(all.colours.size(), 2);
		EXPECT_EQ(all.colours[1].value, 0);
		EXPECT_EQ(all.floats, (darray<float>{0.0f, 0.0f}));
	}

	TEST(VariableTest, CreateSubVariablesRefusals)
	{
		struct Case
		{
			const char* what;
			std::function<void()> action;
			const char* message;
		};
		// The cases capture these two by reference, and the end of the test checks that a refused
		// call has not changed them.
		darray<int32_t> full{1};
		dmap<int32_t, int32_t> fullMap{{1, 1}};
		// The codes in the messages are hexadecimal with two digits, so Int32 appears as 05. For a
		// map the key type comes first, then the value type. Keys and values are refused with
		// different texts: an unsupported key lists both codes, an unsupported value names its
		// type.
		const Case cases[] = {
		    {"no sub types", [] { std::unique_ptr<Variable>(declared(code::Darray, {}))->createSubVariables(Type::Identifier::Darray); },
		     "Variable type does not contain subtypes: m"},
		    {"Bool elements",
		     [] { std::unique_ptr<Variable>(declared(code::Darray, {code::Bool}))->createSubVariables(Type::Identifier::Darray); },
		     "Subtype is not supported within darray: m; type: 41"},
		    {"array elements",
		     [] { std::unique_ptr<Variable>(declared(code::Darray, {code::Darray}))->createSubVariables(Type::Identifier::Darray); },
		     "Subtype is not supported within darray: m; type: A1"},
		    {"value object elements",
		     [] { std::unique_ptr<Variable>(declared(code::Darray, {code::ValueObject}))->createSubVariables(Type::Identifier::Darray); },
		     "Subtype is not supported within darray: m; type: 61"},
		    {"array not empty",
		     [&]
		     {
			     Variable variable("full");
			     variable.assign(new VPtr<darray<int32_t>>(&full));
			     // One element is present and three are requested. The call throws and does not
			     // add the missing two.
			     variable.containerSize = 3;
			     variable.createSubVariables(Type::Identifier::Darray);
		     },
		     "darray in default constructor not empty initially: full"},
		    {"Mvec2 keys",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Mvec2, code::Int32}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "Subtype is not supported within dmap: m; types: 92 05"},
		    {"Object keys",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Object, code::Int32}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "Subtype is not supported within dmap: m; types: 62 05"},
		    {"None values",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::None}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap value cannot be None!"},
		    {"Bool values",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::Bool}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap value cannot be Bool!"},
		    {"value object values",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::ValueObject}))
			         ->createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap value cannot be ValueObject!"},
		    {"array values",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::Darray}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap value cannot be Darray!"},
		    {"map values",
		     [] {
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::Dmap}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap value cannot be Dmap!"},
		    {"key checked before value",
		     [] {
			     // Both types are wrong here. A Bool value alone gives "dmap value cannot be
			     // Bool!", so the key text proves which check runs first.
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Bool, code::Bool}))->createSubVariables(Type::Identifier::Dmap);
		     },
		     "Subtype is not supported within dmap: m; types: 41 41"},
		    {"map not empty",
		     [&]
		     {
			     Variable variable("table");
			     variable.assign(new VPtr<dmap<int32_t, int32_t>>(&fullMap));
			     // The requested size equals the one entry already present, and the call is still
			     // refused: what counts is that the map is not empty.
			     variable.containerSize = 1;
			     variable.createSubVariables(Type::Identifier::Dmap);
		     },
		     "dmap in default constructor not empty initially: table"},
		    {"apply with another code",
		     [] {
			     // The variable itself is declared as a map, so the refusal comes from the code
			     // passed as argument.
			     std::unique_ptr<Variable>(declared(code::Dmap, {code::Int32, code::Int32}))
			         ->applyDmapSubVariables(Type::Identifier::Darray);
		     },
		     "Variable type is not dmap!"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			// The messages start with a source position in brackets, which is left open here.
			// Including "] " in the expected end makes sure that the whole text after the position
			// is compared.
			EXPECT_THAT(messageOf(c.action), EndsWith(dstr("] ") + c.message));
		}
		EXPECT_EQ(full, (darray<int32_t>{1}));
		EXPECT_EQ(fullMap.size(), 1u);
	}

	TEST(VariableTest, ApplyDmapSubVariablesStoresKeysInOrderAndLaterKeysWin)
	{
		dmap<int32_t, int32_t> map;
		Variable variable("map");
		variable.assign(new VPtr<dmap<int32_t, int32_t>>(&map));
		*static_cast<CPtr<int32_t>*>(variable.keysHolder)->value = {5, 5};
		*static_cast<CPtr<int32_t>*>(variable.valuesHolder)->value = {1, 2};
		// The holders were filled directly, as a load would do, and the map changes only now. The
		// pairs go in by index: 5 gets 1, then 5 again gets 2, so one entry with 2 remains.
		variable.applyDmapSubVariables(Type::Identifier::Dmap);
		EXPECT_EQ(map, (dmap<int32_t, int32_t>{{5, 2}}));

		dmap<dstr, int32_t> named;
		Variable byName("named");
		byName.assign(new VPtr<dmap<dstr, int32_t>>(&named));
		*static_cast<CPtr<dstr>*>(byName.keysHolder)->value = {"b", "a"};
		*static_cast<CPtr<int32_t>*>(byName.valuesHolder)->value = {1, 2};
		byName.applyDmapSubVariables(Type::Identifier::Dmap);
		// The holders were not in key order. Index 0 pairs "b" with 1 and index 1 pairs "a" with
		// 2, so sorting the keys without their values would fail here.
		EXPECT_EQ(named, (dmap<dstr, int32_t>{{"a", 2}, {"b", 1}}));
	}

	TEST(VariableTest, ApplyDmapSubVariablesWithFewerValuesThanKeysThrowsIndexException)
	{
		dmap<int32_t, int32_t> map;
		Variable variable("map");
		variable.assign(new VPtr<dmap<int32_t, int32_t>>(&map));
		*static_cast<CPtr<int32_t>*>(variable.keysHolder)->value = {1, 2};
		*static_cast<CPtr<int32_t>*>(variable.valuesHolder)->value = {10};
		// The key 2 at index 1 has no value at that index, and the container's own index check
		// reports it. The test does not say what the map holds after the exception.
		EXPECT_THROW(variable.applyDmapSubVariables(Type::Identifier::Dmap), dorvik::_ContainerIndexException);
	}

	TEST(VariableTest, LoadCompatibleConversions)
	{
		// stored type and value -> declared type: result
		EXPECT_EQ((convert<int32_t>(-2.7f)), -2);
		// The sign is extended before the value is taken as unsigned: -1 becomes 0xFFFFFFFF.
		EXPECT_EQ((convert<uint32_t>((int8_t)-1)), 4294967295u);
		EXPECT_EQ((convert<int16_t>((uint8_t)255)), 255);
		// A narrower integer keeps the low bits: 300 - 256 = 44.
		EXPECT_EQ((convert<uint8_t>((int32_t)300)), 44);
		EXPECT_EQ((convert<int8_t>((uint16_t)0xFFFF)), -1);
		EXPECT_EQ((convert<int64_t>((int32_t)-5)), -5);
		EXPECT_EQ((convert<uint64_t>((int32_t)-1)), 0xFFFFFFFFFFFFFFFFull);
		EXPECT_EQ((convert<uint64_t>((uint32_t)0xFFFFFFFF)), 0xFFFFFFFFull);
		// Only the low 16 bits, 0x6789, are left.
		EXPECT_EQ((convert<int16_t>((int64_t)0x123456789)), 0x6789);
		EXPECT_EQ((convert<double>((uint32_t)4294967295u)), 4294967295.0);
		EXPECT_EQ((convert<double>((int8_t)-3)), -3.0);
		// 16777217 is 2^24 + 1, which a float cannot hold, so it is rounded to the even neighbour.
		EXPECT_EQ((convert<float>((int64_t)16777217)), 16777216.0f);
		// The largest 64-bit value rounds up to 2^64.
		EXPECT_EQ((convert<float>((uint64_t)0xFFFFFFFFFFFFFFFFull)), 18446744073709551616.0f);
		// The fraction is cut off first, giving -1, and the low byte of that is 255.
		EXPECT_EQ((convert<uint8_t>(-1.5f)), 255);
		// Cut to 70000, then reduced to 16 bits: 70000 - 65536 = 4464.
		EXPECT_EQ((convert<int16_t>(70000.9)), (int16_t)4464);
		// Above the range of int32_t, so a conversion by way of a signed 32-bit integer would fail
		// here.
		EXPECT_EQ((convert<uint32_t>(4000000000.5)), 4000000000u);
		EXPECT_EQ((convert<uint64_t>(3.9f)), 3u);
		EXPECT_EQ((convert<int64_t>(-1e15)), -1000000000000000LL);
		// Widening keeps the rounding error of the float; the result is not the double 0.1.
		EXPECT_EQ((convert<double>(0.1f)), (double)0.1f);
		EXPECT_EQ((convert<float>(0.1)), 0.1f);
		// Out of range or NaN: the lowest value of a signed type, 0 for an unsigned one.
		EXPECT_EQ((convert<int32_t>(1e20)), std::numeric_limits<int32_t>::min());
		// C++ leaves the plain cast of NaN to an integer undefined, so the test fixes one result.
		EXPECT_EQ((convert<int32_t>(std::nan(""))), std::numeric_limits<int32_t>::min());
		// Differs from the uint8_t case above, where a negative number wraps to 255.
		EXPECT_EQ((convert<uint64_t>(-1.0)), 0u);
		// Declared types that are not numbers store nothing.
		EXPECT_EQ((convert<bool>((int32_t)1, false)), false);
		// The initial text comes back unchanged, without an exception.
		EXPECT_EQ((convert<dstr>((int32_t)1, dstr("kept"))), "kept");
	}
} // namespace strova::test
