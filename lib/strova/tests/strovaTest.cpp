/*
 * Tests the public entry points serialize, deserialize and clone on whole object graphs. The cases
 * go from argument checks and hand-built array files, through clones of null, cyclic and nested
 * objects, to nested calls, calls from two threads and the stream position after a read. Within
 * one file objects and strings have numbers, and a later use refers back by number; shared and
 * cyclic pointers depend on this. Calls may run on several threads, but a call made from inside
 * another one throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		using ::testing::HasSubstr;

		class Closed : public dorvik::Stream
		{
		public:
			// Overriding this one answer is enough for the entry points to refuse the stream.
			bool isOpen() override { return false; }
		};

		template <class F> dstr messageOf(F action)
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

		// Builds an A as it appears in a file. At first use the class and member names are written
		// as ids 1 and 2 with their text; after that the ids alone stand for them. A file with two
		// such objects therefore passes true for the first and false for the second.
		Bytes objectBody(uint32_t number, int32_t x, bool firstUse)
		{
			Bytes bytes;
			bytes.u32(number);
			if (firstUse)
			{
				return bytes.newString(1, "A").u32(1).newString(2, "x").u8(0x05).i32(x);
			}
			return bytes.u32(1).u32(1).u32(2).u8(0x05).i32(x);
		}

		// Calls clone from inside its own member listing.
		class Reentrant : public Serializable, public Tracked
		{
		public:
			dstr getClassName() const override { return "test::Reentrant"; }
			darray<Variable*> getVariables() override
			{
				A a;
				Serializable* copy = nullptr;
				// Runs while the outer call is still collecting the members, so it throws and the
				// return below is not reached.
				strova::clone(&a, copy);
				return darray<Variable*>();
			}
		};

		// Not registered with the factory.
		class Unregistered : public Serializable, public Tracked
		{
		public:
			dstr getClassName() const override { return "test::Unregistered"; }
		};
	} // namespace

	TEST(strovaTest, EntryPointArgumentChecks)
	{
		Closed closed;
		Serializable* none = nullptr;
		A a;
		Serializable* some = &a;
		darray<Serializable*> empty;
		darray<Serializable*> full{&a};
		// A valid file with a null root, so a refusal can come only from the arguments and not
		// from the contents.
		dorvik::Stream stream = Bytes().header().u8(0x62).u32(0).stream();
		EXPECT_EQ(messageOf([&] { deserialize(closed, none); }), "[strova:207] 'Strova Stream' is not open!");
		EXPECT_EQ(messageOf([&] { deserialize(stream, some); }), "[strova:211] Given pointer to object for deserialization is not NULL.");
		EXPECT_EQ(messageOf([&] { deserialize(closed, empty); }), "[strova:233] 'Strova Stream' is not open!");
		EXPECT_EQ(messageOf([&] { deserialize(stream, full); }), "[strova:233] Output darray is not empty!");
		EXPECT_EQ(messageOf([&] { clone(&a, some); }), "[strova:346] Output does not point to NULL!");
		// The refusals happen before a single byte is read, and the stream can still be used from
		// its start.
		EXPECT_EQ(stream.position(), 0);
	}

	TEST(strovaTest, NullRootReadsAsNull)
	{
		// Object number 0 stands for null and has no class name or members after it.
		dorvik::Stream stream = Bytes().header().u8(0x62).u32(0).stream();
		Serializable* out = nullptr;
		EXPECT_TRUE(deserialize(stream, out));
		EXPECT_EQ(out, nullptr);
	}

	TEST(strovaTest, ArrayFiles)
	{
		struct Case
		{
			const char* what;
			Bytes bytes;
			int size;
		};
		// After the root code 0xA1 comes the element count. If it is 0 the file ends there;
		// otherwise the number of sub-types (1) and the element code 0x62 follow, then one
		// reference per element. In the second case these are a full object 1, a 0 for null, and
		// object 2 with its names given by id. The 2.6 form has no root code and no sub-type
		// fields, and its last number refers to object 1 again.
		const Case cases[] = {
		    {"empty, no sub-type fields", Bytes().header().u8(0xA1).u32(0), 0},
		    {"two objects and a null",
		     Bytes().header().u8(0xA1).u32(3).u32(1).u8(0x62).append(objectBody(1, 4, true)).u32(0).append(objectBody(2, 5, false)), 3},
		    {"before 2.7: a count and the references", Bytes().header(2, 6).u32(2).append(objectBody(1, 4, true)).u32(1), 2},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			// The 2.6 file logs a version warning, which this test does not check.
			support::LogCapture quiet;
			dorvik::Stream stream = c.bytes.stream();
			darray<Serializable*> out;
			EXPECT_TRUE(deserialize(stream, out));
			ASSERT_EQ(out.size(), c.size);
		}

		dorvik::Stream stream = cases[1].bytes.stream();
		darray<Serializable*> out;
		deserialize(stream, out);
		EXPECT_EQ(dynamic_cast<A*>(out[0])->x, 4);
		EXPECT_EQ(out[1], nullptr);
		EXPECT_EQ(dynamic_cast<A*>(out[2])->x, 5);

		dorvik::Stream old = cases[2].bytes.stream();
		darray<Serializable*> shared;
		deserialize(old, shared);
		// Both elements are the same object and not two equal ones, so code that frees the array
		// must delete it once.
		EXPECT_EQ(shared[0], shared[1]);
	}

	TEST(strovaTest, MalformedArrayRootsAreRefused)
	{
		const char* message = "[strova:233] Cannot load object from file that does not contain a darray<Serializable*>!";
		// In order: a root that is a single object, an array with two sub-types, and an array
		// whose element code is Int32. All three give the same message.
		const Bytes cases[] = {
		    Bytes().header().u8(0x62).u32(0),
		    Bytes().header().u8(0xA1).u32(1).u32(2).u8(0x62).u32(0),
		    Bytes().header().u8(0xA1).u32(1).u32(1).u8(0x05).u32(0),
		};
		for (const Bytes& bytes : cases)
		{
			dorvik::Stream stream = bytes.stream();
			darray<Serializable*> out;
			EXPECT_EQ(messageOf([&] { deserialize(stream, out); }), message);
		}
	}

	TEST(strovaTest, CloneOfNullIsNull)
	{
		Serializable* out = nullptr;
		EXPECT_TRUE(clone(nullptr, out));
		EXPECT_EQ(out, nullptr);
	}

	TEST(strovaTest, CloneOfACyclicGraphIsANewGraphOfTheSameShape)
	{
		Ring a;
		Ring b;
		Ring c;
		a.id = 1;
		b.id = 2;
		c.id = 3;
		a.next = &b;
		b.next = &c;
		c.next = &a;
		Serializable* out = nullptr;
		ASSERT_TRUE(clone(&a, out));
		Ring* copy = dynamic_cast<Ring*>(out);
		ASSERT_NE(copy, nullptr);
		// Walks three steps through the copy, checking the ids in order and that no node is one of
		// the originals. The walk must then be back at its start, which shows that the copied ring
		// is closed. A clone that did not remember visited objects would not come to an end here.
		Ring* walk = copy;
		for (int id : {1, 2, 3})
		{
			ASSERT_NE(walk, nullptr);
			EXPECT_EQ(walk->id, id);
			EXPECT_TRUE(walk != &a && walk != &b && walk != &c);
			walk = walk->next;
		}
		EXPECT_EQ(walk, copy);
	}

	TEST(strovaTest, CloneCopiesTheObjectsAMemberPointsAt)
	{
		A child;
		child.x = 3;
		Pair pair;
		pair.first = &child;
		Serializable* copy = pair.clone();
		Pair* typed = dynamic_cast<Pair*>(copy);
		ASSERT_NE(typed, nullptr);
		ASSERT_NE(typed->first, nullptr);
		// A different address with the same x shows a deep copy; sharing the child would pass the
		// value check alone.
		EXPECT_NE(typed->first, &child);
		EXPECT_EQ(typed->first->x, 3);
		EXPECT_EQ(typed->second, nullptr);
	}

	TEST(strovaTest, CloneOfAnUnregisteredClassThrowsTheFactoryText)
	{
		Unregistered object;
		Serializable* out = nullptr;
		// The name in the message is what getClassName returns.
		EXPECT_EQ(messageOf([&] { clone(&object, out); }),
		          "[Factory:34] Detected class not registered as a Serializable: 'test::Unregistered'");
	}

	TEST(strovaTest, CallFromInsideACallThrowsInsteadOfCorruptingIt)
	{
		Reentrant object;
		dorvik::Stream stream;
		// serialize asks the object for its members, and the clone started there throws through
		// the outer call.
		EXPECT_THAT(messageOf([&] { serialize(stream, &object); }), HasSubstr("cannot start inside another one"));
		// The lock was released: the next call works.
		A a;
		Serializable* out = nullptr;
		EXPECT_TRUE(clone(&a, out));
	}

	TEST(strovaTest, CallsFromTwoThreadsDoNotMixTheirState)
	{
		std::atomic<int> failures{0};
		auto work = [&failures](int seed)
		{
			for (int i = 0; i < 100; ++i)
			{
				Ring a;
				Ring b;
				// The seeds 1000 and 5000 keep the ids of the two threads apart, and the second
				// node has the negative id, so an object that ends up in the wrong graph shows by
				// its id.
				a.id = seed + i;
				b.id = -(seed + i);
				a.next = &b;
				b.next = &a;
				dorvik::Stream stream;
				serialize(stream, &a);
				// Writing leaves the position at the end, so the stream goes back to the start
				// before reading.
				stream.rewind();
				Serializable* out = nullptr;
				deserialize(stream, out);
				Ring* copy = dynamic_cast<Ring*>(out);
				if (copy == nullptr || copy->id != seed + i || copy->next == nullptr || copy->next->id != -(seed + i) ||
				    copy->next->next != copy)
				{
					++failures;
				}
				if (copy != nullptr)
				{
					// The ring has two nodes. The second goes first, because its address is read
					// from the first.
					delete copy->next;
					delete copy;
				}
			}
		};
		std::thread first(work, 1000);
		std::thread second(work, 5000);
		first.join();
		second.join();
		// Read after both joins, when neither thread can still add to the count.
		EXPECT_EQ(failures.load(), 0);
	}
} // namespace strova::test

namespace strova::test
{
	TEST(strovaTest, ReadingLeavesTheStreamRightAfterWhatWasRead)
	{
		// Two files back to back, then one byte more: from memory (read in place) and from a file on disk.
		Point first;
		first.x = 3;
		Point second;
		second.y = 9;
		dorvik::Stream written;
		serialize(written, &first);
		// The size after the first object is also the position where the second file begins.
		const int64_t firstSize = written.size();
		serialize(written, &second);
		// A marker that belongs to neither file; a read that goes too far would swallow it.
		written.dump((uint8_t)0x7E);
		const std::vector<uint8_t> bytes = bytesOf(written);

		support::TempDir folder;
		{
			// The inner block closes the file, so its data is written out before it is opened for
			// reading.
			std::ofstream out("two.bin", std::ios::binary);
			out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
		}
		dorvik::Stream memory(bytes.data(), (int)bytes.size());
		dorvik::File file;
		file.open("two.bin", dorvik::FileBase::AccessMode::Read);
		// Both are used through the common base class, so the memory and the disk stream go
		// through identical checks.
		for (dorvik::StreamBase* stream : {(dorvik::StreamBase*)&memory, (dorvik::StreamBase*)&file})
		{
			Serializable* one = nullptr;
			Serializable* two = nullptr;
			ASSERT_TRUE(deserialize(*stream, one));
			EXPECT_EQ(stream->position(), firstSize);
			ASSERT_TRUE(deserialize(*stream, two));
			// All is read except the marker, which is the last byte.
			EXPECT_EQ(stream->position(), (int64_t)bytes.size() - 1);
			EXPECT_EQ(dynamic_cast<Point*>(one)->x, 3);
			EXPECT_EQ(dynamic_cast<Point*>(two)->y, 9);
			EXPECT_EQ(stream->loadUint8(), 0x7E);
		}
		file.close();
	}
} // namespace strova::test
