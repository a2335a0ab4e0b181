/*
 * Checks who frees what when strova reads an object graph. Graph or the writer supplies the input,
 * the helpers read it, and Tracked::live() tells how many objects are still alive afterwards. The
 * owning members (first, children and byKey of Nest, child of Built) free their objects, while
 * buddy, friends and spare only refer to one. An object claimed by a second owner makes the read
 * throw; one that no chain of owners links to the root is freed and the references to it become
 * null. The live counts are absolute, so a test has to delete what it made before the next count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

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
		using ::testing::ElementsAre;
		using ::testing::EndsWith;

		// Hand-made object files, value by value, with the string numbers the writer would give.
		class Graph
		{
		public:
			Bytes bytes;

			// The root code 0x62 announces a single object, so the first body() or ref() chained
			// on is the root.
			Graph() { this->bytes.header().u8(0x62); }
			// An array file of count objects, which follow.
			static Graph array(uint32_t count)
			{
				Graph graph;
				// The constructor has already written the root code of a single object, so the
				// bytes start again from nothing.
				graph.bytes = Bytes();
				graph.bytes.header().u8(0xA1).u32(count).u32(1).u8(0x62);
				return graph;
			}
			// A new object: its number, its class and the count of its variables, which follow.
			Graph& body(uint32_t number, const std::string& className, uint32_t variables)
			{
				// Object numbers come from the caller and are counted apart from the string
				// numbers that text() gives out.
				this->bytes.u32(number);
				return this->text(className).count(variables);
			}
			// A reference to an object read before; 0 is null.
			Graph& ref(uint32_t number)
			{
				this->bytes.u32(number);
				return *this;
			}
			Graph& number(const std::string& name, int32_t value)
			{
				this->text(name).bytes.u8(0x05).i32(value);
				return *this;
			}
			// A pointer member; a body or a reference follows.
			Graph& object(const std::string& name)
			{
				this->text(name).bytes.u8(0x62);
				return *this;
			}
			// An array member of count objects; the bodies or references follow.
			Graph& objects(const std::string& name, uint32_t count)
			{
				this->text(name).bytes.u8(0xA1).u32(count);
				// An empty array is its count alone, so the sub type goes in only when elements
				// follow.
				if (count > 0)
				{
					this->bytes.u32(1).u8(0x62);
				}
				return *this;
			}
			// A map member of Int32 keys to objects; the bodies or references of the values follow.
			Graph& map(const std::string& name, const std::vector<int32_t>& keys)
			{
				const uint32_t count = (uint32_t)keys.size();
				// The count stands three times, for the map, its keys and its values: {5, 5} gives
				// 2, the two sub types, 2 with the keys 5 and 5, and 2 before the two objects the
				// caller adds. At least one key is needed, since an empty map is written as its
				// count alone.
				this->text(name).bytes.u8(0xC1).u32(count).u32(2).u8(0x05).u8(0x62).u32(count).u32(1).u8(0x05);
				for (int32_t key : keys)
				{
					this->bytes.i32(key);
				}
				this->bytes.u32(count).u32(1).u8(0x62);
				return *this;
			}

		private:
			std::map<std::string, uint32_t> strings;

			Graph& text(const std::string& value)
			{
				// A string is written in full once and by its number after that. In body(1,
				// "test::Nest", 1).object("first").body(2, "test::Nest", 0) the class name gets 1
				// and first gets 2, and the second body writes just the 1 for its class.
				auto found = this->strings.find(value);
				if (found != this->strings.end())
				{
					this->bytes.u32(found->second);
					return *this;
				}
				// Read before the insert below, which makes the size one larger.
				const uint32_t next = (uint32_t)this->strings.size() + 1;
				this->strings[value] = next;
				this->bytes.newString(next, value);
				return *this;
			}
			Graph& count(uint32_t value)
			{
				this->bytes.u32(value);
				return *this;
			}
		};

		// What reading the bytes throws, or "(no exception)" (then the graph is deleted through its root).
		std::string failure(const Bytes& bytes)
		{
			dorvik::Stream stream = bytes.stream();
			Serializable* out = nullptr;
			try
			{
				deserialize(stream, out);
			}
			catch (const dorvik::_Exception& e)
			{
				// A failed read hands out nothing: the pointer stays null, so there is no partly
				// read graph to delete.
				EXPECT_EQ(out, nullptr);
				return e.getMessage();
			}
			delete out;
			return "(no exception)";
		}

		std::string xmlFailure(const std::string& object)
		{
			const std::string text = "<Strova version=\"3.0\">" + object + "</Strova>";
			dorvik::Stream stream(text.data(), (int)text.size());
			Serializable* out = nullptr;
			try
			{
				deserializeFromXml(stream, out);
			}
			catch (const dorvik::_Exception& e)
			{
				EXPECT_EQ(out, nullptr);
				return e.getMessage();
			}
			delete out;
			return "(no exception)";
		}

		// The caller owns the result. It is null when the root is null or not a T, so callers
		// check it before use.
		template <class T> T* readAs(const Bytes& bytes)
		{
			dorvik::Stream stream = bytes.stream();
			Serializable* out = nullptr;
			EXPECT_TRUE(deserialize(stream, out));
			return dynamic_cast<T*>(out);
		}

		// The warnings about objects dropped (the hand-made objects leave members out, which is warned about too).
		std::vector<std::string> warnings(const support::LogCapture& log)
		{
			std::vector<std::string> result;
			for (const std::string& line : log.lines())
			{
				if (line.find("WARNING") != std::string::npos && line.find("Not all variables") == std::string::npos)
				{
					result.push_back(line);
				}
			}
			return result;
		}
	} // namespace

	TEST(OwnershipTest, AnObjectOwnedTwiceIsRefusedAndWhatTheReadMadeIsFreedOnce)
	{
		// The error names the member that claims the object second. buddy only refers, so in the
		// fifth case object 2 is read there but gets its first owner from first, and children is
		// refused. In the last case the file's own list owns its elements, which clashes with the
		// earlier claim of first on object 2.
		const struct
		{
			const char* label;
			Bytes bytes;
			std::string error;
		} cases[] = {
		    {"a member and an array element",
		     Graph().body(1, "test::Nest", 2).object("first").body(2, "test::Nest", 0).objects("children", 1).ref(2).bytes,
		     "Object 2 of class 'test::Nest' is owned twice: 'children' cannot own it too"},
		    {"one array twice", Graph().body(1, "test::Nest", 1).objects("children", 2).body(2, "test::Nest", 0).ref(2).bytes,
		     "Object 2 of class 'test::Nest' is owned twice: 'children' cannot own it too"},
		    {"a member and a map value",
		     Graph().body(1, "test::Nest", 2).object("first").body(2, "test::Nest", 0).map("byKey", {5}).ref(2).bytes,
		     "Object 2 of class 'test::Nest' is owned twice: 'byKey' cannot own it too"},
		    {"the root by a member below it",
		     Graph().body(1, "test::Nest", 1).object("first").body(2, "test::Nest", 1).object("first").ref(1).bytes,
		     "Object 1 of class 'test::Nest' is owned twice: 'first' cannot own it too"},
		    {"referred to first, then owned by two",
		     Graph()
		         .body(1, "test::Nest", 3)
		         .object("buddy")
		         .body(2, "test::Nest", 0)
		         .object("first")
		         .ref(2)
		         .objects("children", 1)
		         .ref(2)
		         .bytes,
		     "Object 2 of class 'test::Nest' is owned twice: 'children' cannot own it too"},
		    {"an object of the array file and a member",
		     Graph::array(2).body(1, "test::Nest", 1).object("first").body(2, "test::Nest", 0).ref(2).bytes,
		     "Object 2 of class 'test::Nest' is owned twice: 'the file's root' cannot own it too"},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			dorvik::Stream stream = c.bytes.stream();
			std::string message;
			// Byte 18 is the root code, straight after the 18 header bytes; 0xA1 marks an array
			// file, which has to go to the overload that fills a list.
			if (c.bytes.data[18] == 0xA1)
			{
				darray<Serializable*> out;
				try
				{
					deserialize(stream, out);
				}
				catch (const dorvik::_Exception& e)
				{
					message = e.getMessage();
				}
				EXPECT_EQ(out.size(), 0);
			}
			else
			{
				message = failure(c.bytes);
			}
			EXPECT_THAT(message, EndsWith(c.error));
			EXPECT_EQ(Tracked::live(), 0);
		}
	}

	TEST(OwnershipTest, TheXmlFormRefusesAnObjectOwnedTwiceToo)
	{
		// The objects here carry no number of their own; they count in the order they open, so the
		// root is 1, the one in first is 2, and the id 2 means the latter.
		const std::string object = "<Object name=\"test::Nest\"><v name=\"first\" type=\"62\"><Object name=\"test::Nest\"/></v>"
		                           "<v name=\"children\" type=\"A1\" sub_types=\"62\"><e><Object id=\"2\"/></e></v></Object>";
		EXPECT_THAT(xmlFailure(object), EndsWith("Object 2 of class 'test::Nest' is owned twice: 'children' cannot own it too"));
		EXPECT_EQ(Tracked::live(), 0);
	}

	TEST(OwnershipTest, ObjectsThatNothingOwnsAreFreedAndTheReferencesToThemEmptied)
	{
		const std::string prefix = "[strova] WARNING: ";
		// An object stays when a chain of owners leads to it from the root; merely having an owner
		// is not enough. In the third case 2 and 3 own each other, but the root reaches them only
		// through buddy, so both go. In the fourth, key 5 holds object 2 and then object 3, which
		// leaves 2 without an owner.
		const struct
		{
			const char* label;
			Bytes bytes;
			std::function<void(Nest*)> check;
			std::string warning;
		} cases[] = {
		    {"only a reference reaches it", Graph().body(1, "test::Nest", 1).object("buddy").body(2, "test::Nest", 1).number("id", 7).bytes,
		     [](Nest* root) { EXPECT_EQ(root->buddy, nullptr); }, "1 objects that nothing owns were dropped: test::Nest"},
		    {"its owner is reached only by a reference",
		     Graph()
		         .body(1, "test::Nest", 2)
		         .object("buddy")
		         .body(2, "test::Nest", 1)
		         .objects("children", 1)
		         .body(3, "test::Nest", 0)
		         .objects("friends", 1)
		         .ref(3)
		         .bytes,
		     [](Nest* root)
		     {
			     EXPECT_EQ(root->buddy, nullptr);
			     // The slot stays in the array and becomes null; the array does not get shorter.
			     EXPECT_THAT(root->friends, ElementsAre(nullptr));
		     },
		     "2 objects that nothing owns were dropped: test::Nest,test::Nest"},
		    {"two that own each other",
		     Graph()
		         .body(1, "test::Nest", 1)
		         .object("buddy")
		         .body(2, "test::Nest", 1)
		         .object("first")
		         .body(3, "test::Nest", 1)
		         .object("first")
		         .ref(2)
		         .bytes,
		     [](Nest* root) { EXPECT_EQ(root->buddy, nullptr); }, "2 objects that nothing owns were dropped: test::Nest,test::Nest"},
		    {"a map value replaced by a later equal key",
		     Graph()
		         .body(1, "test::Nest", 2)
		         .map("byKey", {5, 5})
		         .body(2, "test::Nest", 1)
		         .number("id", 20)
		         .body(3, "test::Nest", 1)
		         .number("id", 30)
		         .objects("friends", 1)
		         .ref(2)
		         .bytes,
		     [](Nest* root)
		     {
			     ASSERT_EQ(root->byKey.size(), 1u);
			     EXPECT_EQ(root->byKey[5]->id, 30);
			     EXPECT_THAT(root->friends, ElementsAre(nullptr));
		     },
		     "1 objects that nothing owns were dropped: test::Nest"},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			support::LogCapture log;
			Nest* root = readAs<Nest>(c.bytes);
			ASSERT_NE(root, nullptr);
			// The root plus its map values: 1 in the first three cases and 2 in the last, where
			// object 3 stays under key 5.
			EXPECT_EQ(Tracked::live(), 1 + (int)root->byKey.size());
			c.check(root);
			EXPECT_EQ(warnings(log), std::vector<std::string>{prefix + c.warning});
			delete root;
			EXPECT_EQ(Tracked::live(), 0);
		}
	}

	TEST(OwnershipTest, TheXmlFormFreesObjectsThatNothingOwnsToo)
	{
		support::LogCapture log;
		const std::string text = "<Strova version=\"3.0\"><Object name=\"test::Nest\"><v name=\"buddy\" type=\"62\">"
		                         "<Object name=\"test::Nest\"><v name=\"id\" type=\"05\" value=\"7\"/></Object></v></Object></Strova>";
		dorvik::Stream stream(text.data(), (int)text.size());
		Serializable* out = nullptr;
		ASSERT_TRUE(deserializeFromXml(stream, out));
		Nest* root = dynamic_cast<Nest*>(out);
		ASSERT_NE(root, nullptr);
		EXPECT_EQ(root->buddy, nullptr);
		EXPECT_EQ(Tracked::live(), 1);
		EXPECT_EQ(warnings(log), std::vector<std::string>{"[strova] WARNING: 1 objects that nothing owns were dropped: test::Nest"});
		delete root;
	}

	TEST(OwnershipTest, AGraphTheWriterWroteReadsBackWithEveryOwnerAndReference)
	{
		// The second child is written first where the first child refers to it, then owned by the root's list.
		Nest* root = new Nest();
		Nest* one = new Nest();
		Nest* two = new Nest();
		Nest* deep = new Nest();
		one->id = 1;
		two->id = 2;
		deep->id = 3;
		root->children.add(one).add(two);
		one->buddy = two;
		two->first = deep;
		root->byKey[9] = new Nest();
		// deep already belongs to two and root is above this list, so friends holds plain
		// references, one of them back up the graph.
		root->byKey[9]->friends.add(deep).add(root).add(nullptr);
		root->buddy = root;
		dorvik::Stream stream;
		serialize(stream, root);
		delete root;
		ASSERT_EQ(Tracked::live(), 0);

		support::LogCapture log;
		stream.rewind();
		Serializable* out = nullptr;
		ASSERT_TRUE(deserialize(stream, out));
		Nest* copy = dynamic_cast<Nest*>(out);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(warnings(log), std::vector<std::string>());
		ASSERT_EQ(copy->children.size(), 2);
		EXPECT_EQ(copy->children[0]->buddy, copy->children[1]);
		EXPECT_EQ(copy->children[1]->first->id, 3);
		EXPECT_THAT(copy->byKey[9]->friends, ElementsAre(copy->children[1]->first, copy, nullptr));
		EXPECT_EQ(copy->buddy, copy);
		// root, one, two, deep and the object under key 9; the references add none.
		EXPECT_EQ(Tracked::live(), 5);
		// Each object has exactly one owner: deleting the root frees the whole graph once.
		delete copy;
		EXPECT_EQ(Tracked::live(), 0);

		Serializable* cloned = nullptr;
		Nest original;
		original.first = new Nest();
		original.buddy = original.first;
		ASSERT_TRUE(clone(&original, cloned));
		Nest* copied = dynamic_cast<Nest*>(cloned);
		ASSERT_NE(copied, nullptr);
		// The reference has to point at the copy's own child, not back into the original.
		EXPECT_EQ(copied->buddy, copied->first);
		EXPECT_NE(copied->first, original.first);
		delete copied;
	}

	TEST(OwnershipTest, AConstructorsObjectInAnOwnedMemberGoesWhenTheDataPutsAnotherThere)
	{
		// Built's constructor makes a child with x 99. What the data says about child decides its
		// fate: null or another object frees it, a body is read into it, and no mention leaves it
		// alone.
		const struct
		{
			const char* label;
			Bytes bytes;
			// Objects alive after the read, Built itself included; a child that was replaced but
			// not freed would make it one more.
			int live;
			std::function<void(Built*)> check;
		} cases[] = {
		    {"null", Graph().body(1, "test::Built", 1).object("child").ref(0).bytes, 1, [](Built* built) { EXPECT_EQ(built->child, nullptr); }},
		    {"an object read before",
		     Graph().body(1, "test::Built", 2).object("spare").body(2, "A", 1).number("x", 4).object("child").ref(2).bytes, 2,
		     [](Built* built)
		     {
			     EXPECT_EQ(built->child, built->spare);
			     EXPECT_EQ(built->child->x, 4);
		     }},
		    {"a body, read into it", Graph().body(1, "test::Built", 1).object("child").body(2, "A", 1).number("x", 5).bytes, 2,
		     [](Built* built) { EXPECT_EQ(built->child->x, 5); }},
		    {"nothing: it stays", Graph().body(1, "test::Built", 0).bytes, 2, [](Built* built) { EXPECT_EQ(built->child->x, 99); }},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			support::LogCapture quiet;
			Built* built = readAs<Built>(c.bytes);
			ASSERT_NE(built, nullptr);
			EXPECT_EQ(Tracked::live(), c.live);
			c.check(built);
			delete built;
			EXPECT_EQ(Tracked::live(), 0);
		}
	}

	TEST(OwnershipTest, EveryCutOfAnOwningGraphFreesWhatTheReadMadeOnce)
	{
		Nest* root = new Nest();
		root->first = new Nest();
		root->first->children.add(new Nest()).add(nullptr);
		root->children.add(new Nest());
		root->children[0]->buddy = root->first->children[0];
		root->byKey[3] = new Nest();
		root->byKey[3]->friends.add(root).add(root->children[0]);
		dorvik::Stream stream;
		serialize(stream, root);
		delete root;
		Bytes bytes;
		bytes.data = bytesOf(stream);
		// 19 is the 18 header bytes and the root code, so the first cut leaves no object at all
		// and the last lacks a single byte.
		for (size_t cut = 19; cut < bytes.size(); ++cut)
		{
			SCOPED_TRACE(cut);
			EXPECT_NE(failure(bytes.prefix(cut)), "(no exception)");
			EXPECT_EQ(Tracked::live(), 0);
		}
		// The uncut bytes must read, or the failures above would prove nothing about the cuts.
		EXPECT_EQ(failure(bytes), "(no exception)");
		EXPECT_EQ(Tracked::live(), 0);
	}
} // namespace strova::test
