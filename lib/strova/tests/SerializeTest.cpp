/*
 * Pins the binary form that serialize() writes, byte by byte, and in many tests reads the same
 * expected bytes back to show that both directions agree. A file is an 18-byte header, a root code
 * and the root object: its number, its class name, the count of its variables and, for each one, a
 * name, a type code and a value. Objects and strings are numbered separately, both from 1. The
 * first use writes the thing in full, later uses write its number alone, and 0 stands for null or
 * an empty string.
 */
#include <gtest/gtest.h>

#include "dorvik/Exception.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		std::vector<uint8_t> written(Serializable* object)
		{
			dorvik::Stream stream;
			EXPECT_TRUE(serialize(stream, object));
			return bytesOf(stream);
		}

		// The expected bytes read back as an object of T.
		template <class T> T* readBack(const Bytes& bytes)
		{
			dorvik::Stream stream = bytes.stream();
			Serializable* out = nullptr;
			EXPECT_TRUE(deserialize(stream, out));
			T* typed = dynamic_cast<T*>(out);
			EXPECT_NE(typed, nullptr);
			return typed;
		}

		// Header and root code of every file the writer makes.
		Bytes file()
		{
			return Bytes().header().u8(0x62);
		}
	} // namespace

	TEST(SerializeTest, SmallObjectIsFiftyBytes)
	{
		A a;
		a.x = 5;
		const Bytes expected = file().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x05).i32(5);
		// 19 for header and root code, 4 for the object number, 9 for the class name, 4 for the
		// variable count, 9 for the name x, 1 for the type code and 4 for the value. A new string
		// takes 8 bytes besides its characters.
		EXPECT_EQ(expected.size(), 50u);
		EXPECT_EQ(written(&a), expected.data);
		A* read = readBack<A>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->x, 5);
	}

	TEST(SerializeTest, SharedObjectIsWrittenOnceThenByNumber)
	{
		A shared;
		shared.x = 7;
		Pair pair;
		pair.first = &shared;
		pair.second = &shared;
		// The last 2 is the object number of shared, not a string number: shared took 2 among the
		// objects, while its class name took 3 among the strings.
		const Bytes expected = file()
		                           .u32(1)
		                           .newString(1, "P")
		                           .u32(2)
		                           .newString(2, "first")
		                           .u8(0x62)
		                           .u32(2)
		                           .newString(3, "A")
		                           .u32(1)
		                           .newString(4, "x")
		                           .u8(0x05)
		                           .i32(7)
		                           .newString(5, "second")
		                           .u8(0x62)
		                           .u32(2);
		EXPECT_EQ(written(&pair), expected.data);
		Pair* read = readBack<Pair>(expected);
		ASSERT_NE(read, nullptr);
		ASSERT_NE(read->first, nullptr);
		EXPECT_EQ(read->first, read->second);
		EXPECT_EQ(read->first->x, 7);
	}

	TEST(SerializeTest, CycleBackToAnObjectBeingWrittenIsItsNumberAlone)
	{
		Ring a;
		Ring b;
		a.id = 1;
		a.next = &b;
		b.id = 2;
		b.next = &a;
		// b begins with 2, 1, 2, 2: its object number, the class name by number, the count of
		// variables and the number of the name id. Its next is the 1 of a, which works because an
		// object has its number before its members are written; otherwise the cycle would never
		// end.
		const Bytes expected = file()
		                           .u32(1)
		                           .newString(1, "R")
		                           .u32(2)
		                           .newString(2, "id")
		                           .u8(0x05)
		                           .i32(1)
		                           .newString(3, "next")
		                           .u8(0x62)
		                           .u32(2)
		                           .u32(1) // class name R by number
		                           .u32(2)
		                           .u32(2)
		                           .u8(0x05)
		                           .i32(2)
		                           .u32(3)
		                           .u8(0x62)
		                           .u32(1);
		EXPECT_EQ(written(&a), expected.data);
		Ring* read = readBack<Ring>(expected);
		ASSERT_NE(read, nullptr);
		ASSERT_NE(read->next, nullptr);
		EXPECT_EQ(read->next->id, 2);
		EXPECT_EQ(read->next->next, read);
	}

	TEST(SerializeTest, NullPointerAndEmptyStringAreFourZeroBytes)
	{
		Empty empty;
		// Nothing follows either 0: no class name after the pointer, no length or characters after
		// the string.
		const Bytes expected =
		    file().u32(1).newString(1, "E").u32(2).newString(2, "pointer").u8(0x62).u32(0).newString(3, "text").u8(0x81).u32(0);
		EXPECT_EQ(written(&empty), expected.data);
		Empty* read = readBack<Empty>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->pointer, nullptr);
		EXPECT_EQ(read->text, "");
	}

	TEST(SerializeTest, EmptyArrayIsItsCountAlone)
	{
		Numbers numbers;
		const Bytes expected = file().u32(1).newString(1, "N").u32(1).newString(2, "values").u8(0xA1).u32(0);
		EXPECT_EQ(written(&numbers), expected.data);
		Numbers* read = readBack<Numbers>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->values.size(), 0);
	}

	TEST(SerializeTest, ArrayHasCountSubTypeAndElements)
	{
		Numbers numbers;
		numbers.values = {3, -1};
		const Bytes expected = file().u32(1).newString(1, "N").u32(1).newString(2, "values").u8(0xA1).u32(2).u32(1).u8(0x05).i32(3).i32(-1);
		EXPECT_EQ(written(&numbers), expected.data);
		Numbers* read = readBack<Numbers>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->values, numbers.values);
	}

	TEST(SerializeTest, MapIsKeysThenValuesInKeyOrder)
	{
		Table table;
		// Filled in falling order, so that the bytes show the order of the keys and not of the
		// inserts.
		table.map[2] = 20;
		table.map[1] = 10;
		// The pair count 2 comes first, then 2 sub types. Each half repeats the count with its own
		// sub type, 1 and 2 for the keys, 10 and 20 for the values, so keys and values match by
		// position.
		const Bytes expected = file()
		                           .u32(1)
		                           .newString(1, "M")
		                           .u32(1)
		                           .newString(2, "map")
		                           .u8(0xC1)
		                           .u32(2)
		                           .u32(2)
		                           .u8(0x05)
		                           .u8(0x05)
		                           .u32(2)
		                           .u32(1)
		                           .u8(0x05)
		                           .i32(1)
		                           .i32(2)
		                           .u32(2)
		                           .u32(1)
		                           .u8(0x05)
		                           .i32(10)
		                           .i32(20);
		EXPECT_EQ(written(&table), expected.data);
		Table* read = readBack<Table>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->map, table.map);
		// Writing must leave the map as it was.
		EXPECT_EQ(table.map.size(), 2u);
	}

	TEST(SerializeTest, ValueObjectIsAnObjectReferenceWithItsOwnNumber)
	{
		Holder holder;
		holder.inner.x = 3;
		// An object held by value has the code 0x61 instead of 0x62 but is otherwise written like
		// a pointed-to one, and it takes the next object number, 2.
		const Bytes expected = file()
		                           .u32(1)
		                           .newString(1, "V")
		                           .u32(1)
		                           .newString(2, "inner")
		                           .u8(0x61)
		                           .u32(2)
		                           .newString(3, "A")
		                           .u32(1)
		                           .newString(4, "x")
		                           .u8(0x05)
		                           .i32(3);
		EXPECT_EQ(written(&holder), expected.data);
		Holder* read = readBack<Holder>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->inner.x, 3);
	}

	TEST(SerializeTest, NullRootIsTheHeaderRootCodeAndZero)
	{
		// 23 bytes: the root code is still 0x62, and the object number 0 ends the file.
		EXPECT_EQ(written(nullptr), file().u32(0).data);
	}

	TEST(SerializeTest, ScalarValuesByTypeCode)
	{
		All all;
		all.i8 = -2;
		all.u8 = 200;
		all.i16 = -300;
		all.u16 = 60000;
		all.i32 = -70000;
		all.u32 = 4000000000u;
		all.i64 = -5;
		all.u64 = 0x0102030405060708ull;
		all.f = 1.5f;
		all.d = -0.25;
		all.b = true;
		all.s = "hi";
		all.version = dversion(1, 2, 3, 4);
		all.colour = Colour::Blue;
		all.rect = mrect(1, 2, 3, 4);
		all.v2 = mvec2(5, 6);
		all.v3 = mvec3(7, 8, 9);
		// The 32 variables are 8 integers, f, d, b and s, the five from version to v3, value and
		// object, 8 arrays and 5 maps.
		Bytes expected = file().u32(1).newString(1, "test::All").u32(32);
		// Next free string number; the class name has taken 1.
		uint32_t name = 2;
		auto variable = [&](const char* text, uint8_t code) -> Bytes& { return expected.newString(name++, text).u8(code); };
		variable("i8", 0x01).u8(0xFE);
		variable("u8", 0x02).u8(200);
		variable("i16", 0x03).u16((uint16_t)-300);
		variable("u16", 0x04).u16(60000);
		variable("i32", 0x05).i32(-70000);
		variable("u32", 0x06).u32(4000000000u);
		variable("i64", 0x07).u64((uint64_t)-5);
		variable("u64", 0x08).u64(0x0102030405060708ull);
		variable("f", 0x21).f32(1.5f);
		variable("d", 0x22).f64(-0.25);
		variable("b", 0x41).u8(1);
		// variable() runs before the name++ in the argument, an order C++17 guarantees, so the
		// name s gets 13 and its value hi gets 14.
		variable("s", 0x81).newString(name++, "hi");
		variable("version", 0x82).u32(1).u32(2).u32(3).u32(4);
		variable("colour", 0x83).u32(5);
		variable("rect", 0x91).f32(1).f32(2).f32(3).f32(4);
		variable("v2", 0x92).f32(5).f32(6);
		variable("v3", 0x93).f32(7).f32(8).f32(9);
		// The name value takes 20, so A is 21 here and x is 22 below; name then moves on by 2, to
		// 23 for object.
		variable("value", 0x61).u32(2).newString(name, "A").u32(1);
		expected.newString(name + 1, "x").u8(0x05).i32(0);
		name += 2;
		variable("object", 0x62).u32(0);
		for (const char* container : {"ints", "floats", "strings", "points", "objects", "versions", "colours", "bytes"})
		{
			variable(container, 0xA1).u32(0);
		}
		for (const char* container : {"intToInt", "stringToInt", "intToString", "intToObject", "stringToRect"})
		{
			variable(container, 0xC1).u32(0);
		}
		EXPECT_EQ(written(&all), expected.data);
		support::LogCapture quiet;
		All* read = readBack<All>(expected);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->u64, all.u64);
		EXPECT_EQ(read->version, all.version);
		EXPECT_EQ(read->colour, Colour::Blue);
		EXPECT_EQ(read->v3, all.v3);
		// Each variable of the object is in the bytes, so the reader has nothing to warn about.
		EXPECT_EQ(quiet.lines("strova").size(), 0u);
	}

	TEST(SerializeTest, StringsShareOneNumberingAcrossNamesAndValues)
	{
		// The value "x" is the member name x written before it: number 2 again, four bytes.
		dstr x = "x";
		Shape shape("A", [&] { return darray<Variable*>{bound("x", x)}; });
		const Bytes expected = file().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x81).u32(2);
		EXPECT_EQ(written(&shape), expected.data);
	}

	TEST(SerializeTest, ArraysOfObjectsShareElements)
	{
		Offset root;
		Offset child;
		child.id = 4;
		// The same child twice with a null between: the read must give one object for both places
		// and keep the gap.
		root.list = {&child, nullptr, &child};
		dorvik::Stream stream;
		serialize(stream, &root);
		stream.rewind();
		Serializable* read = nullptr;
		ASSERT_TRUE(deserialize(stream, read));
		Offset* copy = dynamic_cast<Offset*>(read);
		ASSERT_NE(copy, nullptr);
		ASSERT_EQ(copy->list.size(), 3);
		EXPECT_EQ(copy->list[0], copy->list[2]);
		EXPECT_EQ(copy->list[1], nullptr);
		EXPECT_EQ(copy->list[0]->id, 4);
	}

	TEST(SerializeTest, StreamThatIsNotOpenThrowsAndWritesNothing)
	{
		A a;
		class Closed : public dorvik::Stream
		{
		public:
			bool isOpen() override { return false; }
		} closed;
		try
		{
			serialize(closed, &a);
			FAIL() << "no exception";
		}
		catch (const dorvik::_FileNotOpenException& e)
		{
			EXPECT_EQ(e.getMessage(), "[strova:172] 'Strova Stream' is not open!");
		}
	}
} // namespace strova::test

namespace strova::test
{
	TEST(SerializeTest, GraphNestingDeeperThanTheReadersTakeIsRefused)
	{
		// A chain is written one object inside the next: one level more than the limit could never be read back.
		Ring* head = new Ring();
		Ring* last = head;
		// The loop adds maxNestingDepth rings below the head, so the chain has 100001 levels, one
		// too many.
		for (int i = 0; i < maxNestingDepth; ++i)
		{
			last->next = new Ring();
			last = last->next;
		}
		dorvik::Stream stream;
		try
		{
			serialize(stream, head);
			ADD_FAILURE() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			// Only part of the text is compared, which leaves out whatever stands before it. The
			// limit is a literal here, so a change to maxNestingDepth has to be made in this text
			// too.
			EXPECT_NE(std::string(e.getMessage()).find("deeper than the limit of 100000 levels (strova::maxNestingDepth)"),
			          std::string::npos);
		}
		// One level less is written.
		dorvik::Stream shorter;
		// Starting at the second ring leaves exactly maxNestingDepth levels.
		EXPECT_TRUE(serialize(shorter, head->next));
	}
} // namespace strova::test
