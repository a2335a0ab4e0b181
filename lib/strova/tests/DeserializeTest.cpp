/*
 * Tests binary reading, both of files the library wrote itself and of files put together byte by
 * byte. The helpers serialize an object to bytes, read bytes back as a given class, or return the
 * message of the exception that reading throws. Shape stands in for a class whose member list has
 * changed, by writing chosen variables under a chosen class name. The later tests feed in
 * oversized counts, cut or altered files and very deep nesting, and use Tracked to check that a
 * failed read frees what it made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "dorvik/Exception.h"
#include "dorvik/Random.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::EndsWith;
		using ::testing::HasSubstr;
		using ::testing::IsEmpty;

		Bytes write(Serializable* object)
		{
			dorvik::Stream stream;
			serialize(stream, object);
			Bytes bytes;
			bytes.data = bytesOf(stream);
			return bytes;
		}

		Serializable* read(const Bytes& bytes)
		{
			dorvik::Stream stream = bytes.stream();
			Serializable* out = nullptr;
			// A non-fatal check, so a failed read still returns and may hand back null.
			EXPECT_TRUE(deserialize(stream, out));
			return out;
		}

		// A wrong class is reported but null is still returned, so callers need their own
		// ASSERT_NE before they use the result.
		template <class T> T* readAs(const Bytes& bytes)
		{
			Serializable* object = read(bytes);
			T* typed = dynamic_cast<T*>(object);
			EXPECT_NE(typed, nullptr) << "read " << (object != nullptr ? object->getClassName() : dstr("null"));
			return typed;
		}

		// The message of the exception that reading the bytes throws.
		dstr failure(const Bytes& bytes)
		{
			// Only the library's exception type is caught below; anything else escapes and fails
			// the test that called this.
			dorvik::Stream stream = bytes.stream();
			Serializable* out = nullptr;
			try
			{
				deserialize(stream, out);
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			return "(no exception)";
		}

		// The header followed by the type code of an object as root. The next bytes a test adds
		// are the object: its number, its class name, the number of variables, and then a name, a
		// type code and a value for each.
		Bytes file()
		{
			return Bytes().header().u8(0x62);
		}

		// Object 1 of class N whose only variable "values" is the given container data.
		Bytes numbersWith(const Bytes& container)
		{
			// Object number 1, string 1 as the class, one variable, string 2 as its name, then the
			// array code. The container bytes that follow are the element count, the number of sub
			// types, the sub type codes and the elements.
			return file().u32(1).newString(1, "N").u32(1).newString(2, "values").u8(0xA1).append(container);
		}
	} // namespace

	TEST(DeserializeTest, SmallExampleReadsBackWithoutWarnings)
	{
		support::LogCapture log;
		// Read in order: object 1 of class string 1 "A", one variable, string 2 "x", code 0x05,
		// and the 32-bit value 5.
		const Bytes bytes = file().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x05).i32(5);
		A* a = readAs<A>(bytes);
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->x, 5);
		EXPECT_THAT(log.lines("strova"), IsEmpty());
	}

	TEST(DeserializeTest, EveryMemberTypeRoundTrips)
	{
		All all;
		// The numbers are chosen to expose a wrong width or sign: 200 does not fit int8_t, 60000
		// does not fit int16_t, 4000000000 does not fit int32_t, and -5000000000 needs 64 bits.
		all.i8 = -2;
		all.u8 = 200;
		all.i16 = -300;
		all.u16 = 60000;
		all.i32 = -70000;
		all.u32 = 4000000000u;
		all.i64 = -5000000000LL;
		all.u64 = 0xF102030405060708ull;
		all.f = 1.5f;
		all.d = -0.25;
		all.b = true;
		all.s = "héllo";
		all.version = dversion(1, 2, 3, 4);
		all.colour = Colour::Blue;
		all.rect = mrect(1, 2, 3, 4);
		all.v2 = mvec2(5, 6);
		all.v3 = mvec3(7, 8, 9);
		all.value.x = 11;
		A pointed;
		pointed.x = 12;
		all.object = &pointed;
		all.ints = {1, -2, 3};
		all.floats = {0.5f};
		// The repeated "a" is meant to go through string numbering, and the empty string checks a
		// length of 0.
		all.strings = {"a", "", "a", "b"};
		all.points = {mvec2(1, 2), mvec2(3, 4)};
		// Three kinds of reference: an object that another member points to as well, a null, and
		// the address of an object embedded in all itself.
		all.objects = {&pointed, nullptr, &all.value};
		all.versions = {dversion(9, 8, 7, 6)};
		all.colours = {Colour::Green, Colour::Blue};
		all.bytes = {0, 255};
		all.intToInt = {{3, 30}, {-1, 10}};
		all.stringToInt = {{"b", 1}, {"a", 2}};
		all.intToString = {{7, "seven"}, {8, ""}};
		all.intToObject = {{1, &pointed}, {2, nullptr}};
		all.stringToRect = {{"r", mrect(1, 1, 2, 2)}};

		support::LogCapture log;
		All* copy = readAs<All>(write(&all));
		ASSERT_NE(copy, nullptr);
		EXPECT_THAT(log.lines("strova"), IsEmpty());
		EXPECT_EQ(copy->i8, all.i8);
		EXPECT_EQ(copy->u8, all.u8);
		EXPECT_EQ(copy->i16, all.i16);
		EXPECT_EQ(copy->u16, all.u16);
		EXPECT_EQ(copy->i32, all.i32);
		EXPECT_EQ(copy->u32, all.u32);
		EXPECT_EQ(copy->i64, all.i64);
		EXPECT_EQ(copy->u64, all.u64);
		EXPECT_EQ(copy->f, all.f);
		EXPECT_EQ(copy->d, all.d);
		EXPECT_EQ(copy->b, all.b);
		EXPECT_EQ(copy->s, all.s);
		EXPECT_EQ(copy->version, all.version);
		EXPECT_EQ(copy->colour, Colour::Blue);
		EXPECT_EQ(copy->rect, all.rect);
		EXPECT_EQ(copy->v2, all.v2);
		EXPECT_EQ(copy->v3, all.v3);
		EXPECT_EQ(copy->value.x, 11);
		ASSERT_NE(copy->object, nullptr);
		// The copy must point to a new object, not back into the source.
		EXPECT_NE(copy->object, &pointed);
		EXPECT_EQ(copy->object->x, 12);
		EXPECT_EQ(copy->ints, all.ints);
		EXPECT_EQ(copy->floats, all.floats);
		EXPECT_EQ(copy->strings, all.strings);
		EXPECT_EQ(copy->points, all.points);
		// Elements share objects with members, the value member included.
		EXPECT_EQ(copy->objects, (darray<A*>{copy->object, nullptr, &copy->value}));
		EXPECT_EQ(copy->versions, all.versions);
		EXPECT_EQ(copy->colours, all.colours);
		EXPECT_EQ(copy->bytes, all.bytes);
		EXPECT_EQ(copy->intToInt, all.intToInt);
		EXPECT_EQ(copy->stringToInt, all.stringToInt);
		EXPECT_EQ(copy->intToString, all.intToString);
		// The map's value must be the very object that copy->object points to, so sharing holds
		// across members and map values.
		EXPECT_EQ(copy->intToObject, (dmap<int32_t, A*>{{1, copy->object}, {2, nullptr}}));
		EXPECT_EQ(copy->stringToRect, all.stringToRect);
	}

	TEST(DeserializeTest, SharedObjectsAndCyclesKeepTheirShape)
	{
		A shared;
		Pair pair;
		pair.first = &shared;
		pair.second = &shared;
		Pair* pairCopy = readAs<Pair>(write(&pair));
		ASSERT_NE(pairCopy, nullptr);
		EXPECT_NE(pairCopy->first, nullptr);
		// One source object reached by two members must come back as one object, not as two equal
		// ones.
		EXPECT_EQ(pairCopy->first, pairCopy->second);

		Ring a;
		Ring b;
		a.id = 1;
		// The two rings point at each other, so writing ends only because an object already
		// written is stored as its number.
		a.next = &b;
		b.id = 2;
		b.next = &a;
		Ring* ring = readAs<Ring>(write(&a));
		ASSERT_NE(ring, nullptr);
		ASSERT_NE(ring->next, nullptr);
		EXPECT_EQ(ring->id, 1);
		EXPECT_EQ(ring->next->id, 2);
		EXPECT_EQ(ring->next->next, ring);
	}

	TEST(DeserializeTest, SerializableNeedNotBeTheFirstBase)
	{
		Offset root;
		root.id = 1;
		// If the Serializable part lies at an offset inside Offset, storing its address
		// unconverted would make self differ from copy, which the last check would catch.
		root.self = &root;
		Offset* copy = readAs<Offset>(write(&root));
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->id, 1);
		EXPECT_EQ(copy->self, copy);
	}

	TEST(DeserializeTest, NumberStoredUnderAnotherIntegerCodeIsConvertedWithAWarning)
	{
		int16_t x = -7;
		// Writes an int16_t x under the class name "A", as a class whose member had another width
		// would have done. Reading converts it to the int32_t member, and the sign of -7 must
		// survive.
		Shape old("A", [&] { return darray<Variable*>{bound("x", x)}; });
		support::LogCapture log;
		A* a = readAs<A>(write(&old));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->x, -7);
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: Using compatible type for: x"));
	}

	TEST(DeserializeTest, IncompatibleStoredCodeThrows)
	{
		float x = 1.0f;
		Shape old("A", [&] { return darray<Variable*>{bound("x", x)}; });
		EXPECT_EQ(failure(write(&old)), "[Deserialize:299] Variable type of 'x' has changed. Expected: 05, Got: 21");
		// A truth value is not in the integer group, so it is refused for an integer member just
		// as a float is.
		bool flag = true;
		Shape boolean("A", [&] { return darray<Variable*>{bound("x", flag)}; });
		EXPECT_EQ(failure(write(&boolean)), "[Deserialize:299] Variable type of 'x' has changed. Expected: 05, Got: 41");
	}

	TEST(DeserializeTest, MemberMissingFromTheDataKeepsItsValueAndIsNamed)
	{
		int32_t x = 4;
		// Only x is in the data. The two absent members are named together in one warning, and y
		// keeps the 0 it had after construction.
		Shape old("test::Point3", [&] { return darray<Variable*>{bound("x", x)}; });
		support::LogCapture log;
		Point3* point = readAs<Point3>(write(&old));
		ASSERT_NE(point, nullptr);
		EXPECT_EQ(point->x, 4);
		EXPECT_EQ(point->y, 0);
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: test::Point3 - Not all variables were previously saved: y,z"));
	}

	TEST(DeserializeTest, StoredVariableTheClassNoLongerHasIsSkipped)
	{
		// Whatever z held, x before it and y after it are read.
		struct Case
		{
			const char* kind;
			std::function<Variable*()> z;
		};
		int32_t number = 9;
		dstr text = "zz";
		A object;
		object.x = 77;
		A* pointer = &object;
		darray<int32_t> ints{1, 2, 3};
		darray<A*> objects{&object, nullptr, &object};
		darray<dstr> noStrings;
		dmap<int32_t, dstr> map{{1, "one"}, {2, "two"}};
		dmap<dstr, A*> objectMap{{"o", &object}};
		mvec3 vector(1, 2, 3);
		dversion version(1, 2, 3, 4);
		bool flag = true;
		// One case for each kind of value the skipping code has to step over. The functions build
		// a new Variable at each call.
		const Case cases[] = {
		    {"integer", [&] { return bound("z", number); }},
		    {"string", [&] { return bound("z", text); }},
		    {"object", [&] { return bound("z", pointer); }},
		    {"value object", [&] { return bound("z", object); }},
		    {"array", [&] { return bound("z", ints); }},
		    {"array of objects", [&] { return bound("z", objects); }},
		    {"empty array", [&] { return bound("z", noStrings); }},
		    {"map", [&] { return bound("z", map); }},
		    {"map of objects", [&] { return bound("z", objectMap); }},
		    {"vector", [&] { return bound("z", vector); }},
		    {"version", [&] { return bound("z", version); }},
		    {"truth value", [&] { return bound("z", flag); }},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.kind);
			int32_t x = 1;
			int32_t y = 2;
			Shape old("test::Point", [&] { return darray<Variable*>{bound("x", x), c.z(), bound("y", y)}; });
			support::LogCapture log;
			Point* point = readAs<Point>(write(&old));
			ASSERT_NE(point, nullptr);
			EXPECT_EQ(point->x, 1);
			// y is stored after z, so it is right only if skipping z consumed exactly the bytes z
			// had written.
			EXPECT_EQ(point->y, 2);
			EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: test::Point - Variables not part of class definition: z"));
		}
	}

	TEST(DeserializeTest, SkippedObjectKeepsItsNumberSoLaterReferencesStayRight)
	{
		// Ring 1 { z: A (number 2, skipped), next: Ring 3 { next: 3 }, z: 2 }: the skipped object keeps number 2.
		Bytes bytes = file()
		                  .u32(1)
		                  .newString(1, "R")
		                  .u32(3)
		                  .newString(2, "z")
		                  .u8(0x62)
		                  .u32(2)
		                  .newString(3, "A")
		                  .u32(1)
		                  .newString(4, "x")
		                  .u8(0x05)
		                  .i32(5)
		                  .newString(5, "next")
		                  .u8(0x62)
		                  .u32(3)
		                  .u32(1)
		                  .u32(1)
		                  .u32(5)
		                  .u8(0x62)
		                  .u32(3)
		                  .u32(2)
		                  .u8(0x62)
		                  .u32(2);
		support::LogCapture log;
		Ring* ring = readAs<Ring>(bytes);
		ASSERT_NE(ring, nullptr);
		ASSERT_NE(ring->next, nullptr);
		EXPECT_EQ(ring->next->next, ring->next);
		// The inner ring is finished before the outer one, so its warning comes first. Both stored
		// z variables appear in the outer ring's list.
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: R - Not all variables were previously saved: id",
		                                             "WARNING: R - Variables not part of class definition: z,z",
		                                             "WARNING: R - Not all variables were previously saved: id"));
	}

	TEST(DeserializeTest, ReferenceToAnEarlierObjectAndNullElements)
	{
		// Offset 1 { self: 1, list: [0, 1, 0] }
		const Bytes bytes = file()
		                        .u32(1)
		                        .newString(1, "test::Offset")
		                        .u32(2)
		                        .newString(2, "self")
		                        .u8(0x62)
		                        .u32(1)
		                        .newString(3, "list")
		                        .u8(0xA1)
		                        .u32(3)
		                        .u32(1)
		                        .u8(0x62)
		                        .u32(0)
		                        .u32(1)
		                        .u32(0);
		support::LogCapture log;
		Offset* root = readAs<Offset>(bytes);
		ASSERT_NE(root, nullptr);
		EXPECT_EQ(root->self, root);
		EXPECT_EQ(root->list, (darray<Offset*>{nullptr, root, nullptr}));
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: test::Offset - Not all variables were previously saved: id"));
	}

	TEST(DeserializeTest, UnknownTypeCodeThrowsForItsValue)
	{
		// 0x09 is not a registered code, so fromUint throws before the value 5 is read.
		const Bytes bytes = file().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x09).i32(5);
		EXPECT_EQ(failure(bytes), "[Type:62] enum value does not exist: 9");
	}

	TEST(DeserializeTest, ObjectTheConstructorCreatedIsReadInto)
	{
		// The constructor of Prebuilt makes the child itself, so reading fills that object and
		// does not create one.
		Prebuilt written;
		written.child->x = 5;
		Bytes bytes = write(&written);
		Prebuilt* read = readAs<Prebuilt>(bytes);
		ASSERT_NE(read, nullptr);
		ASSERT_NE(read->child, nullptr);
		EXPECT_EQ(read->child->x, 5);
		// Even when the data names another class for it.
		Other other;
		other.x = 6;
		Other* otherPointer = &other;
		// The data describes a test::Other for child. No object of that class is stored in the
		// pointer: its x goes into the child that already exists, matched by name.
		Shape odd("test::Prebuilt", [&] { return darray<Variable*>{bound("child", otherPointer)}; });
		Prebuilt* oddRead = readAs<Prebuilt>(write(&odd));
		ASSERT_NE(oddRead, nullptr);
		EXPECT_EQ(oddRead->child->x, 6);
	}

	TEST(DeserializeTest, VariableStoredTwiceIsReadOnceAndSkippedOnce)
	{
		int32_t first = 1;
		int32_t second = 2;
		Shape twice("A", [&] { return darray<Variable*>{bound("x", first), bound("x", second)}; });
		support::LogCapture log;
		A* a = readAs<A>(write(&twice));
		ASSERT_NE(a, nullptr);
		// The first x uses up the member. The second finds none left, so it is skipped and
		// reported like an unknown variable.
		EXPECT_EQ(a->x, 1);
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: A - Variables not part of class definition: x"));
	}

	TEST(DeserializeTest, ValueObjectBodyOfAnotherClassIsReadIntoTheMember)
	{
		Other other;
		other.x = 8;
		// Binding an Other as the value object makes the body describe that class. The member is
		// embedded in Holder and cannot be replaced, so the values are matched to it by name.
		Shape holder("V", [&] { return darray<Variable*>{(new Variable("inner"))->assign(new VPtr<Other>(&other))}; });
		Holder* read = readAs<Holder>(write(&holder));
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->inner.x, 8);
	}

	TEST(DeserializeTest, ContainerFailures)
	{
		struct Case
		{
			const char* what;
			Bytes container;
			const char* message;
		};
		// The sub types are checked as soon as they are read, so the messages concern the type
		// codes and not the elements, which some of these cases lack.
		const Case cases[] = {
		    {"two sub types for an array", Bytes().u32(1).u32(2).u8(0x05).u8(0x05).i32(1),
		     "[Deserialize:105] Number of types for container does not match. Expected: 1, Got: 2"},
		    {"array of arrays", Bytes().u32(1).u32(1).u8(0xA1).u32(0),
		     "[Deserialize:113] Template container within a template container detected, not supported: A1"},
		    {"array of maps", Bytes().u32(1).u32(1).u8(0xC1).u32(0),
		     "[Deserialize:113] Template container within a template container detected, not supported: C1"},
		    {"strings for integers", Bytes().u32(1).u32(1).u8(0x81).u32(0),
		     "[Deserialize:143] Variable subtype of 'values' has changed. Expected: 05, Got: 81"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			EXPECT_EQ(failure(numbersWith(c.container)), c.message);
		}
	}

	TEST(DeserializeTest, ArrayOfACompatibleElementTypeIsConvertedWithOneWarning)
	{
		support::LogCapture log;
		// Three elements with the one-byte code 0x01: 0xFF must be sign-extended to -1 in the
		// int32_t array. The warning appears once for the array, not once for each element.
		Numbers* numbers = readAs<Numbers>(numbersWith(Bytes().u32(3).u32(1).u8(0x01).u8(0xFF).u8(2).u8(3)));
		ASSERT_NE(numbers, nullptr);
		EXPECT_EQ(numbers->values, (darray<int32_t>{-1, 2, 3}));
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: Using compatible subtype for: values"));
	}

	TEST(DeserializeTest, MapWithKeysAndValuesOfDifferentLengthsThrows)
	{
		// A map stores its size and two sub type codes, then its keys and its values as two
		// arrays, each with its own count and sub type. Here there are two keys, 1 and 2, but only
		// one value, 10.
		const Bytes bytes = file()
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
		                        .u32(1)
		                        .u32(1)
		                        .u8(0x05)
		                        .i32(10);
		EXPECT_EQ(failure(bytes), "[Deserialize:127] Variable 'map' has container sub-variables that have different sizes: 2,1");
	}

	TEST(DeserializeTest, MapWithRepeatedKeysKeepsTheLastValue)
	{
		// Keys 5 and 5 with values 1 and 2: the pairs are applied in order, so the later one wins
		// and a single entry {5, 2} is left.
		const Bytes bytes = file()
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
		                        .i32(5)
		                        .i32(5)
		                        .u32(2)
		                        .u32(1)
		                        .u8(0x05)
		                        .i32(1)
		                        .i32(2);
		Table* table = readAs<Table>(bytes);
		ASSERT_NE(table, nullptr);
		EXPECT_EQ(table->map, (dmap<int32_t, int32_t>{{5, 2}}));
	}

	TEST(DeserializeTest, SkippedContainerWithAWrongSubTypeCountThrows)
	{
		// A has no member "gone", yet its type data is still checked: a map needs two sub types,
		// and without them the reader could not tell how far to skip.
		const Bytes bytes = file().u32(1).newString(1, "A").u32(1).newString(2, "gone").u8(0xC1).u32(1).u32(1).u8(0x05);
		EXPECT_EQ(failure(bytes), "[Deserialize:170] Number of types for container does not match. Expected: 2, Got: 1");
	}

	TEST(DeserializeTest, FilesWithTheNumberingOptionsOff)
	{
		// No object numbers (a reference is the body alone) and no string numbers (length and bytes every time).
		const Bytes bytes = Bytes()
		                        .header(3, 0, 0, 0)
		                        .u8(0x62)
		                        .str("P")
		                        .u32(2)
		                        .str("first")
		                        .u8(0x62)
		                        .str("A")
		                        .u32(1)
		                        .str("x")
		                        .u8(0x05)
		                        .i32(1)
		                        .str("second")
		                        .u8(0x62)
		                        .str("A")
		                        .u32(1)
		                        .str("x")
		                        .u8(0x05)
		                        .i32(2);
		Pair* pair = readAs<Pair>(bytes);
		ASSERT_NE(pair, nullptr);
		ASSERT_NE(pair->first, nullptr);
		ASSERT_NE(pair->second, nullptr);
		EXPECT_NE(pair->first, pair->second);
		EXPECT_EQ(pair->first->x, 1);
		EXPECT_EQ(pair->second->x, 2);
	}

	// Hostile data: save games and data files are untrusted input.

	TEST(DeserializeTest, CountsLargerThanTheDataAreRefusedBeforeAnythingIsAllocated)
	{
		struct Case
		{
			const char* what;
			Bytes bytes;
		};
		// The second case has 8 bytes left for 8 elements: enough at one byte each, but 4-byte
		// integers need 32. In the map case, 0x40000000 keys of 4 bytes make 2^32 bytes, which
		// would be 0 if it were computed in 32 bits.
		const Case cases[] = {
		    {"array elements", numbersWith(Bytes().u32(0xFFFFFFF0).u32(1).u8(0x05).i32(1))},
		    {"array elements wider than one byte", numbersWith(Bytes().u32(8).u32(1).u8(0x05).i32(1).i32(2))},
		    {"string length", file().u32(1).u32(1).u32(0x7FFFFFFF).raw("A")},
		    {"variables", file().u32(1).newString(1, "A").u32(0xFFFFFFFF)},
		    {"skipped array", file().u32(1).newString(1, "A").u32(1).newString(2, "gone").u8(0xA1).u32(0xFFFFFFFF).u32(1).u8(0x00)},
		    {"skipped object variables",
		     file().u32(1).newString(1, "A").u32(1).newString(2, "gone").u8(0x62).u32(2).u32(1).u32(0xFFFFFFFF)},
		    {"map keys", file()
		                     .u32(1)
		                     .newString(1, "M")
		                     .u32(1)
		                     .newString(2, "map")
		                     .u8(0xC1)
		                     .u32(1)
		                     .u32(2)
		                     .u8(0x05)
		                     .u8(0x05)
		                     .u32(0x40000000)
		                     .u32(1)
		                     .u8(0x05)},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			EXPECT_THAT(failure(c.bytes), HasSubstr("is larger than the data left"));
		}
	}

	TEST(DeserializeTest, RootArrayCountLargerThanTheDataIsRefused)
	{
		// Claims 0xFFFFFFFF objects but holds a single null reference of four bytes. The output
		// must still be empty after the exception.
		const Bytes bytes = Bytes().header().u8(0xA1).u32(0xFFFFFFFF).u32(1).u8(0x62).u32(0);
		dorvik::Stream stream = bytes.stream();
		darray<Serializable*> out;
		EXPECT_THROW(deserialize(stream, out), dorvik::_Exception);
		EXPECT_EQ(out.size(), 0);
	}

	TEST(DeserializeTest, ObjectOfAnotherClassIsNeverStoredInAPointerMember)
	{
		struct Case
		{
			const char* what;
			Bytes bytes;
			const char* message;
		};
		// The class has to be checked both for an object made from a new body and for one found by
		// its number, in plain pointer members and in array elements alike. Here no object exists
		// beforehand, unlike the child of Prebuilt.
		const Case cases[] = {
		    // P { first: new test::Other }
		    {"new body", file().u32(1).newString(1, "P").u32(1).newString(2, "first").u8(0x62).u32(2).newString(3, "test::Other").u32(0),
		     "Variable 'first' cannot hold an object of class 'test::Other'"},
		    // P { first: 1 } refers back to the P itself
		    {"back reference", file().u32(1).newString(1, "P").u32(1).newString(2, "first").u8(0x62).u32(1),
		     "Variable 'first' cannot hold an object of class 'P'"},
		    // R { next: new A }
		    {"own class expected", file().u32(1).newString(1, "R").u32(1).newString(2, "next").u8(0x62).u32(2).newString(3, "A").u32(0),
		     "Variable 'next' cannot hold an object of class 'A'"},
		    // test::Offset { list: [new A] }
		    {"array element",
		     file()
		         .u32(1)
		         .newString(1, "test::Offset")
		         .u32(1)
		         .newString(2, "list")
		         .u8(0xA1)
		         .u32(1)
		         .u32(1)
		         .u8(0x62)
		         .u32(2)
		         .newString(3, "A")
		         .u32(0),
		     "Variable 'list' cannot hold an object of class 'A'"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			// Compares only the end, because the message starts with the place that threw it.
			EXPECT_THAT(failure(c.bytes), EndsWith(c.message));
		}
	}

	TEST(DeserializeTest, EveryTruncationOfAFileThrows)
	{
		All all;
		all.s = "text";
		A pointed;
		all.object = &pointed;
		all.ints = {1, 2};
		all.objects = {&pointed};
		all.stringToInt = {{"k", 1}};
		all.intToString = {{1, "v"}};
		const Bytes whole = write(&all);
		support::LogCapture quiet;
		// Starts at 0, the empty file, and stops one byte short of the whole, so each possible cut
		// is tried.
		for (size_t length = 0; length < whole.size(); ++length)
		{
			SCOPED_TRACE(length);
			dorvik::Stream stream = whole.prefix(length).stream();
			Serializable* out = nullptr;
			EXPECT_THROW(deserialize(stream, out), dorvik::_Exception);
		}
		// Shows that the full file does load, so the failures above come from the cuts alone.
		EXPECT_NE(read(whole), nullptr);
	}

	TEST(DeserializeTest, TruncatedStringIsAnError)
	{
		// The string claims 5 bytes and only 2 follow, so its length is refused before it is read.
		// The second file has 2 of the 4 bytes of a plain integer, which has no stored length, so
		// there the read itself fails.
		const Bytes bytes = file().u32(1).u32(1).u32(5).raw("AB");
		EXPECT_THAT(failure(bytes), HasSubstr("larger than the data left"));
		const Bytes value = file().u32(1).newString(1, "A").u32(1).newString(2, "x").u8(0x05).u16(5);
		EXPECT_THAT(failure(value), HasSubstr("Unexpected end of data"));
	}
} // namespace strova::test

namespace strova::test
{
	TEST(DeserializeTest, DamagedFilesEitherLoadOrThrowTheLibrarysExceptions)
	{
		All all;
		all.s = "text";
		A pointed;
		pointed.x = 3;
		all.object = &pointed;
		all.ints = {1, 2, 3};
		all.strings = {"a", "b"};
		all.objects = {&pointed, nullptr};
		all.stringToInt = {{"k", 1}, {"l", 2}};
		all.intToObject = {{1, &pointed}};
		const Bytes whole = write(&all);
		support::LogCapture quiet;
		// A fixed seed gives the same damage in each run, so a failing round can be repeated.
		dorvik::srand(1234);
		int loaded = 0;
		for (int round = 0; round < 1000; ++round)
		{
			Bytes damaged = whole;
			// Between 1 and 4 bytes are overwritten. The same position may be hit twice, or a byte
			// may get its old value again.
			const int changes = 1 + dorvik::rand() % 4;
			for (int i = 0; i < changes; ++i)
			{
				damaged.data[(size_t)dorvik::rand() % damaged.size()] = (uint8_t)dorvik::rand();
			}
			dorvik::Stream stream = damaged.stream();
			Serializable* out = nullptr;
			try
			{
				// Both outcomes are accepted, a loaded object or the library's exception. Any
				// other exception is not caught and fails the test.
				deserialize(stream, out);
				++loaded;
			}
			catch (const dorvik::_Exception&)
			{
			}
			// Objects from rounds that loaded are not deleted one by one, so they are released
			// here before the next round.
			Tracked::deleteAll();
		}
		// Damage to values alone still loads.
		EXPECT_GT(loaded, 0);
	}
} // namespace strova::test

namespace strova::test
{
	namespace
	{
		// levels objects of class R, each written inline as the "next" of the one before; the last next is null.
		Bytes nestedRings(int levels)
		{
			Bytes bytes = file();
			for (int i = 0; i < levels; ++i)
			{
				bytes.u32((uint32_t)i + 1);
				// A string is spelled out at its first use and given by its number afterwards, so
				// only level 0 carries the text.
				i == 0 ? bytes.newString(1, "R") : bytes.u32(1);
				bytes.u32(1);
				i == 0 ? bytes.newString(2, "next") : bytes.u32(2);
				bytes.u8(0x62);
			}
			return bytes.u32(0);
		}

		// An A whose stored member "ghost" (unknown to A, so skipped) nests levels deep, object in object or
		// array in array.
		Bytes skippedNesting(int levels, bool objects)
		{
			Bytes bytes = file().u32(1).newString(1, "A").u32(1).newString(2, "ghost");
			if (objects)
			{
				bytes.u8(0x62);
				for (int i = 0; i < levels; ++i)
				{
					// Number 1 belongs to the outer A, and strings 1 and 2 are "A" and "ghost", so
					// objects count from 2 here and the new strings are 3 and 4.
					bytes.u32((uint32_t)i + 2);
					i == 0 ? bytes.newString(3, "R") : bytes.u32(3);
					bytes.u32(1);
					i == 0 ? bytes.newString(4, "next") : bytes.u32(4);
					bytes.u8(0x62);
				}
				return bytes.u32(0);
			}
			bytes.u8(0xA1);
			for (int i = 0; i < levels; ++i)
			{
				// Each level is an array with one element and one sub type, which is again an
				// array. The final 0 is the count of the innermost one, which then has no sub
				// types.
				bytes.u32(1).u32(1).u8(0xA1);
			}
			return bytes.u32(0);
		}

		// A chain of count objects linked one to the next; the writer puts each inside the one before it.
		Ring* ringChain(int count)
		{
			Ring* head = new Ring();
			Ring* last = head;
			for (int i = 1; i < count; ++i)
			{
				last->next = new Ring();
				last = last->next;
				last->id = i;
			}
			return head;
		}

		int chainLength(const Ring* ring)
		{
			int length = 0;
			for (; ring != nullptr; ring = ring->next)
			{
				// The id must equal the position in the chain. Stopping at the first mismatch also
				// ends the walk if the links were to form a loop.
				EXPECT_EQ(ring->id, length);
				if (ring->id != length)
				{
					break;
				}
				++length;
			}
			return length;
		}

		Tree* tree(int id)
		{
			Tree* node = new Tree();
			node->id = id;
			return node;
		}
	} // namespace

	TEST(DeserializeTest, ChainOfTenThousandLinkedObjectsRoundTrips)
	{
		// Each object is written inside the one before it, so this file is nested 10000 levels
		// deep, and both writing and reading have to cope with that.
		Ring* head = ringChain(10000);
		const Bytes bytes = write(head);
		EXPECT_EQ(chainLength(readAs<Ring>(bytes)), 10000);
		Serializable* copy = nullptr;
		ASSERT_TRUE(clone(head, copy));
		EXPECT_EQ(chainLength(dynamic_cast<Ring*>(copy)), 10000);

		// Linked through arrays: each object holds the next as the only element of its list.
		darray<Offset*> chain;
		for (int i = 0; i < 10000; ++i)
		{
			chain.add(new Offset());
			chain[i]->id = i;
			if (i > 0)
			{
				chain[i - 1]->list.add(chain[i]);
			}
		}
		const Offset* read = readAs<Offset>(write(chain[0]));
		int length = 0;
		// Follows the first element of each list and stops at the end or at the first id out of
		// order, so a length of 10000 proves the whole chain.
		for (; read != nullptr && read->id == length; read = read->list.size() > 0 ? read->list[0] : nullptr)
		{
			++length;
		}
		EXPECT_EQ(length, 10000);
	}

	TEST(DeserializeTest, NestingDeeperThanTheLimitIsRefusedByName)
	{
		// The deepest file the readers take still reads.
		int length = 0;
		for (const Ring* ring = readAs<Ring>(nestedRings(maxNestingDepth)); ring != nullptr; ring = ring->next)
		{
			++length;
		}
		EXPECT_EQ(length, maxNestingDepth);
		// Releases the long chain, because the cases below expect no live tracked object.
		Tracked::deleteAll();

		struct Case
		{
			const char* name;
			Bytes bytes;
		};
		// One level more than the limit, for each way of going deeper: reading members, skipping
		// objects and skipping arrays.
		const Case cases[] = {
		    {"objects read", nestedRings(maxNestingDepth + 1)},
		    {"objects skipped", skippedNesting(maxNestingDepth + 1, true)},
		    {"arrays skipped", skippedNesting(maxNestingDepth + 1, false)},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			EXPECT_THAT(failure(c.bytes), EndsWith("Data nests deeper than the limit of 100000 levels (strova::maxNestingDepth)"));
			// The rings built before the limit was reached must be gone as well.
			EXPECT_EQ(Tracked::live(), 0);
		}
	}

	TEST(DeserializeTest, ReadThatFailsPartWayFreesWhatItMadeAndLeavesTheOutputAlone)
	{
		// Objects that delete what their members hold, reached through a pointer, array elements and map values.
		Tree* root = tree(1);
		root->left = tree(2);
		root->left->children.add(tree(3));
		root->children.add(tree(4)).add(nullptr).add(tree(5));
		root->byKey[7] = tree(6);
		root->byKey[8] = tree(7);
		root->byKey[8]->left = tree(8);
		// Counts the source tree as well, so each failed read has to return to this number and not
		// to zero.
		const int before = Tracked::live();
		const Bytes bytes = write(root);
		// Header and root type code.
		const size_t start = 19;
		// Wraps the same object body as an array of one. Its prefix is the header, the array code,
		// the count 1, one sub type and that sub type's code, 18 + 1 + 4 + 4 + 1 = 28 bytes.
		const Bytes arrayFile = Bytes().header().u8(0xA1).u32(1).u32(1).u8(0x62).append(
		    Bytes{std::vector<uint8_t>(bytes.data.begin() + start, bytes.data.end())});
		for (size_t cut = start; cut < bytes.size(); ++cut)
		{
			SCOPED_TRACE(cut);
			dorvik::Stream stream = bytes.prefix(cut).stream();
			Serializable* out = nullptr;
			EXPECT_THROW(deserialize(stream, out), dorvik::_Exception);
			EXPECT_EQ(out, nullptr);
			EXPECT_EQ(Tracked::live(), before);

			// The array file is 28 - 19 = 9 bytes longer, so adding that difference cuts both
			// files at the same point of the object.
			dorvik::Stream arrayStream = arrayFile.prefix(cut + arrayFile.size() - bytes.size()).stream();
			darray<Serializable*> objects;
			EXPECT_THROW(deserialize(arrayStream, objects), dorvik::_Exception);
			EXPECT_THAT(objects, IsEmpty());
			// A count that is too high means an object was left behind. As these objects delete
			// what they hold, the undo must also unhook members first, or an object would be freed
			// twice.
			EXPECT_EQ(Tracked::live(), before);
		}
		Tree* copy = readAs<Tree>(bytes);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->byKey[8]->left->id, 8);
		// Deleting the root of each tree is enough, because the nodes delete their own members.
		delete copy;
		delete root;
	}
} // namespace strova::test
