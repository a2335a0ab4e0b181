/*
 * Checks how deserializeFromXml turns Strova XML text into objects and how it refuses bad input.
 * The helpers at the top wrap a fragment in a root element, put the text in a stream, and hand
 * back either the object read or the text of the exception. Tests on accepted input then compare
 * members and the captured "strova" log, since tolerated differences are reported only as warnings
 * there. Tests on refused input mostly compare message text, so rewording a message breaks them.
 * The later tests cover the array overload, files that do not parse, very deep nesting and the
 * count of live objects after a failed read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "dorvik/Exception.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "dorvikxml/Node.h"
#include "strova/strova.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestClasses.h"

namespace strova::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::EndsWith;
		using ::testing::HasSubstr;
		using ::testing::IsEmpty;

		// The length is passed explicitly and narrowed to int, so the text must stay shorter than
		// 2 GiB.
		dorvik::Stream streamOf(const std::string& text)
		{
			return dorvik::Stream(text.data(), (int)text.size());
		}

		// The content is inserted as it stands, without escaping, so callers write XML entities
		// themselves, as in "a &amp; b". The default version is the one the reader accepts without
		// a version warning.
		std::string document(const std::string& content, const std::string& version = "3.0")
		{
			return "<Strova version=\"" + version + "\">" + content + "</Strova>";
		}

		Serializable* read(const std::string& text)
		{
			dorvik::Stream stream = streamOf(text);
			// Must start as null: the reader throws when the output pointer already points to an
			// object, which EntryPointChecks covers.
			Serializable* out = nullptr;
			EXPECT_TRUE(deserializeFromXml(stream, out));
			return out;
		}

		// A null result means that nothing was read or that the object has another class.
		// EXPECT_NE records the failure but does not stop the test, so callers that dereference
		// the result need their own ASSERT_NE first.
		template <class T> T* readAs(const std::string& text)
		{
			Serializable* object = read(text);
			T* typed = dynamic_cast<T*>(object);
			EXPECT_NE(typed, nullptr);
			return typed;
		}

		// Returns the full message, including its bracketed prefix such as "[Utility:187]". Tests
		// that compare with EXPECT_EQ therefore depend on the prefix too, while those using
		// EndsWith or HasSubstr do not.
		dstr failure(const std::string& text)
		{
			dorvik::Stream stream = streamOf(text);
			Serializable* out = nullptr;
			try
			{
				deserializeFromXml(stream, out);
			}
			catch (const dorvik::_Exception& e)
			{
				return e.getMessage();
			}
			// A text that matches none of the expected messages, so a read that wrongly succeeds
			// shows up as a failed comparison.
			return "(no exception)";
		}

		// One test::All object with the given variable elements.
		std::string all(const std::string& variables)
		{
			return document("<Object name=\"test::All\">" + variables + "</Object>");
		}
	} // namespace

	TEST(DeserializeXmlTest, SmallExampleReadsBack)
	{
		support::LogCapture log;
		A* a = readAs<A>(document("<Object name=\"A\"><v name=\"x\" type=\"5\" value=\"5\"/></Object>"));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->x, 5);
		// A saved type code equal to the member's own, with no member missing or unknown, must
		// produce no warning at all.
		EXPECT_THAT(log.lines("strova"), IsEmpty());
	}

	TEST(DeserializeXmlTest, CompatibleAndChangedTypes)
	{
		support::LogCapture log;
		// Code 3 differs from the member's code 05 but is compatible with it: the value is still
		// read and one warning names the variable. Code 21 below is not compatible and ends the
		// read with an exception.
		A* a = readAs<A>(document("<Object name=\"A\"><v name=\"x\" type=\"3\" value=\"-4\"/></Object>"));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->x, -4);
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: Using compatible type for: x"));
		EXPECT_EQ(failure(document("<Object name=\"A\"><v name=\"x\" type=\"21\" value=\"1.5\"/></Object>")),
		          "[DeserializeXml:293] Variable type of 'x' has changed. Expected: 05, Got: 21");
	}

	TEST(DeserializeXmlTest, EveryValueText)
	{
		// Each value here probes a parsing rule as well as a type. The codes may be written with
		// or without a leading zero ("02" and "3"), and the unsigned values lie above the signed
		// maximum of the same width, so parsing them as signed numbers would lose them.
		const std::string text = all("<v name=\"i8\" type=\"1\" value=\"-300\"/>"
		                             "<v name=\"u8\" type=\"02\" value=\"255\"/>"
		                             "<v name=\"i16\" type=\"3\" value=\"-2\"/>"
		                             "<v name=\"u16\" type=\"4\" value=\"65535\"/>"
		                             "<v name=\"i32\" type=\"5\" value=\"12abc\"/>"
		                             "<v name=\"u32\" type=\"6\" value=\"4000000000\"/>"
		                             "<v name=\"i64\" type=\"7\" value=\"-5000000000\"/>"
		                             "<v name=\"u64\" type=\"8\" value=\"18000000000000000000\"/>"
		                             "<v name=\"f\" type=\"21\" value=\"1.5\"/>"
		                             "<v name=\"d\" type=\"22\" value=\"-0.25\"/>"
		                             "<v name=\"b\" type=\"41\" value=\"True\"/>"
		                             "<v name=\"s\" type=\"81\" value=\"a &amp; b\"/>"
		                             "<v name=\"version\" type=\"82\" value=\"1.2\"/>"
		                             "<v name=\"colour\" type=\"83\" value=\"5\"/>"
		                             "<v name=\"rect\" type=\"91\" value=\"1,a,3,4\"/>"
		                             "<v name=\"v2\" type=\"92\" value=\"5,6,7\"/>"
		                             "<v name=\"v3\" type=\"93\" value=\"7, 8,9\"/>");
		support::LogCapture log;
		All* read = readAs<All>(text);
		ASSERT_NE(read, nullptr);
		// Out-of-range text is not refused but cut to the low 8 bits: -300 + 256 = -44.
		EXPECT_EQ(read->i8, (int8_t)-300);
		EXPECT_EQ(read->u8, 255);
		EXPECT_EQ(read->i16, -2);
		EXPECT_EQ(read->u16, 65535);
		// Parsing stops at the first character that is not a digit, so "12abc" gives 12.
		EXPECT_EQ(read->i32, 12);
		EXPECT_EQ(read->u32, 4000000000u);
		EXPECT_EQ(read->i64, -5000000000LL);
		EXPECT_EQ(read->u64, 18000000000000000000ull);
		EXPECT_EQ(read->f, 1.5f);
		EXPECT_EQ(read->d, -0.25);
		EXPECT_TRUE(read->b);
		EXPECT_EQ(read->s, "a & b");
		// Version parts that are absent from the text count as zero.
		EXPECT_EQ(read->version, dversion(1, 2, 0, 0));
		EXPECT_EQ(read->colour.value, 5);
		// A part that is not a number becomes 0, so "1,a,3,4" gives 1, 0, 3, 4. A part that is
		// absent altogether throws instead, as the next test shows.
		EXPECT_EQ(read->rect, mrect(1, 0, 3, 4));
		// Surplus parts are ignored: the 7 in "5,6,7" is dropped.
		EXPECT_EQ(read->v2, mvec2(5, 6));
		EXPECT_EQ(read->v3, mvec3(7, 8, 9));
		// Exactly one line means that no type code above needed a compatibility warning. The
		// members left out share a single warning, and only the start of its list is compared.
		ASSERT_EQ(log.lines("strova").size(), 1u);
		EXPECT_THAT(log.lines("strova")[0], HasSubstr("test::All - Not all variables were previously saved: value,object,ints"));
	}

	TEST(DeserializeXmlTest, RectangleWithTooFewPartsThrowsIndexException)
	{
		dorvik::Stream stream = streamOf(all("<v name=\"rect\" type=\"91\" value=\"1,2\"/>"));
		Serializable* out = nullptr;
		EXPECT_THROW(deserializeFromXml(stream, out), dorvik::_ContainerIndexException);
	}

	TEST(DeserializeXmlTest, HeaderChecks)
	{
		const std::string object = "<Object name=\"A\"><v name=\"x\" type=\"5\" value=\"5\"/></Object>";
		EXPECT_EQ(failure("<Data version=\"3.0\">" + object + "</Data>"), "[Utility:182] Invalid XML header!");
		// The version must have exactly two parts. "3", "3.0.1" and a missing attribute all end in
		// the same message.
		EXPECT_EQ(failure(document(object, "3")), "[Utility:187] Invalid XML header!");
		EXPECT_EQ(failure(document(object, "3.0.1")), "[Utility:187] Invalid XML header!");
		EXPECT_EQ(failure("<Strova>" + object + "</Strova>"), "[Utility:187] Invalid XML header!");
		EXPECT_EQ(failure(document(object, "4.0")), "[Utility:39] Strova Read Error! Version mismatch: expected 3.0, got 4.0");
		// The expected version depends on the major number found: 4.0 is measured against 3.0, but
		// 1.9 against 2.7, the newest form of the older major version that is still read.
		EXPECT_EQ(failure(document(object, "1.9")), "[Utility:51] Strova Read Error! Version mismatch: expected 2.7, got 1.9");
		// The major and minor numbers keep their low 8 bits: 259.0 is 3.0.
		EXPECT_NE(read(document(object, "259.0")), nullptr);
	}

	TEST(DeserializeXmlTest, BeforeVersion27TheRootsFirstChildIsTheObjectWhateverItsName)
	{
		support::LogCapture log;
		// The second child would break the rule of exactly one object that applies from 2.7 on.
		// Here it is ignored, and the first child is read although its element is not called
		// Object.
		A* a = readAs<A>(document("<Thing name=\"A\"><v name=\"x\" type=\"5\" value=\"3\"/></Thing><Object name=\"A\"/>", "2.5"));
		ASSERT_NE(a, nullptr);
		EXPECT_EQ(a->x, 3);
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: Minor version mismatch while loading: expected 2.7, got 2.5"));
	}

	TEST(DeserializeXmlTest, RootMustHoldExactlyOneObjectFromVersion27)
	{
		const char* message = "[strova:313] Cannot load object from file that does not contain one object!";
		EXPECT_EQ(failure(document("<Object name=\"A\"/><Object name=\"A\"/>")), message);
		// An Object nested deeper does not count; it has to be a direct child of the root.
		EXPECT_EQ(failure(document("<Thing><Object name=\"A\"/></Thing>")), message);
		EXPECT_EQ(failure(document("")), message);
	}

	TEST(DeserializeXmlTest, IdReferencesAnEarlierObject)
	{
		// Objects are numbered from 1 in document order, so id 1 is the root itself, which is
		// still being read when its own member refers to it. An object must therefore be
		// registered under its number before its members are read. The variable called "id" is an
		// ordinary member and plays no part in the numbering.
		Ring* ring = readAs<Ring>(document("<Object name=\"R\"><v name=\"id\" type=\"5\" value=\"1\"/>"
		                                   "<v name=\"next\" type=\"62\"><Object id=\"1\"/></v></Object>"));
		ASSERT_NE(ring, nullptr);
		EXPECT_EQ(ring->next, ring);

		// The root is number 1 and the A inside "first" is number 2, so "second" must receive the
		// same pointer and not a copy.
		Pair* pair = readAs<Pair>(document("<Object name=\"P\"><v name=\"first\" type=\"62\"><Object name=\"A\"/></v>"
		                                   "<v name=\"second\" type=\"62\"><Object id=\"2\"/></v></Object>"));
		ASSERT_NE(pair, nullptr);
		EXPECT_NE(pair->first, nullptr);
		EXPECT_EQ(pair->first, pair->second);

		// Number 0 stands for a null pointer.
		Ring* empty = readAs<Ring>(document("<Object name=\"R\"><v name=\"next\" type=\"62\"><Object id=\"0\"/></v></Object>"));
		ASSERT_NE(empty, nullptr);
		EXPECT_EQ(empty->next, nullptr);
	}

	TEST(DeserializeXmlTest, SkippedObjectsKeepTheirNumbers)
	{
		// z (number 2, with a nested object 3) is unknown to R; the next ring is number 4 and refers to itself.
		support::LogCapture log;
		Ring* ring = readAs<Ring>(
		    document("<Object name=\"R\">"
		             "<v name=\"z\" type=\"62\"><Object name=\"P\"><v name=\"first\" type=\"62\"><Object name=\"A\"/></v></Object></v>"
		             "<v name=\"next\" type=\"62\"><Object name=\"R\"><v name=\"next\" type=\"62\"><Object id=\"4\"/></v></Object></v>"
		             "<v name=\"id\" type=\"5\" value=\"7\"/></Object>"));
		ASSERT_NE(ring, nullptr);
		// This member comes after the skipped one, so its value shows that reading carries on
		// behind an unknown variable.
		EXPECT_EQ(ring->id, 7);
		ASSERT_NE(ring->next, nullptr);
		EXPECT_EQ(ring->next->next, ring->next);
		// The order matters: the inner ring, which has no saved id, finishes and warns before the
		// outer ring reports the unknown z.
		EXPECT_THAT(log.lines("strova"), ElementsAre("WARNING: R - Not all variables were previously saved: id",
		                                             "WARNING: R - Variables not part of class definition: z"));
	}

	TEST(DeserializeXmlTest, ArraysAndMaps)
	{
		support::LogCapture log;
		// Elements of an object array may be Object elements directly or be wrapped in another
		// element; both forms are mixed here. The root is number 1 and the first array element
		// number 2, so the final reference repeats that element. A map is stored as two arrays,
		// keys then values, paired by position: key 2 goes with "two" and key 1 with "one".
		All* read = readAs<All>(
		    all("<v name=\"ints\" type=\"A1\" sub_types=\"5\"><e value=\"1\"/><e value=\"-2\"/></v>"
		        "<v name=\"objects\" type=\"A1\" sub_types=\"62\"><Object name=\"A\"/><e><Object id=\"0\"/></e><Object id=\"2\"/></v>"
		        "<v name=\"strings\" type=\"A1\" sub_types=\"81\"/>"
		        "<v name=\"intToString\" type=\"C1\" sub_types=\"5,81\">"
		        "<keys sub_types=\"5\"><k value=\"2\"/><k value=\"1\"/></keys>"
		        "<values sub_types=\"81\"><k value=\"two\"/><k value=\"one\"/></values></v>"
		        "<v name=\"stringToInt\" type=\"C1\" sub_types=\",81,,5,\">"
		        "<keys sub_types=\"81\"><k value=\"b\"/><k value=\"a\"/></keys>"
		        "<values sub_types=\"1\"><k value=\"1\"/><k value=\"2\"/></values></v>"));
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->ints, (darray<int32_t>{1, -2}));
		ASSERT_EQ(read->objects.size(), 3);
		EXPECT_NE(read->objects[0], nullptr);
		EXPECT_EQ(read->objects[1], nullptr);
		EXPECT_EQ(read->objects[2], read->objects[0]);
		EXPECT_EQ(read->strings.size(), 0);
		EXPECT_EQ(read->intToString, (dmap<int32_t, dstr>{{1, "one"}, {2, "two"}}));
		// The empty fields in ",81,,5," are dropped, which leaves the two codes 81 and 5. The
		// values array declares code 1 where the map has 5, and that is read as a compatible
		// subtype.
		EXPECT_EQ(read->stringToInt, (dmap<dstr, int32_t>{{"a", 2}, {"b", 1}}));
		// The warning comes from the inner values array of the map, and its text ends without a
		// variable name.
		EXPECT_THAT(log.lines("strova"), ::testing::Contains("WARNING: Using compatible subtype for: "));
	}

	TEST(DeserializeXmlTest, ContainerFailures)
	{
		struct Case
		{
			const char* what;
			std::string variable;
			const char* message;
		};
		// The number of codes must fit the container (one for an array, two for a map), containers
		// cannot be nested, and both halves of a map must have equal length. The last case names a
		// variable the class does not have: its codes are checked even though its value would be
		// skipped.
		const Case cases[] = {
		    {"two codes for an array", "<v name=\"ints\" type=\"A1\" sub_types=\"5,5\"><e value=\"1\"/></v>",
		     "[DeserializeXml:100] Number of types for container does not match. Expected: 1, Got: 2"},
		    {"array of arrays", "<v name=\"ints\" type=\"A1\" sub_types=\"A1\"><e/></v>",
		     "[DeserializeXml:106] Template container within a template container detected, not supported: A1"},
		    {"strings for integers", "<v name=\"ints\" type=\"A1\" sub_types=\"81\"><e value=\"x\"/></v>",
		     "[DeserializeXml:136] Variable subtype of 'ints' has changed. Expected: 05, Got: 81"},
		    {"map arrays of different sizes",
		     "<v name=\"intToInt\" type=\"C1\" sub_types=\"5,5\"><k sub_types=\"5\"><e value=\"1\"/><e value=\"2\"/></k>"
		     "<w sub_types=\"5\"><e value=\"1\"/></w></v>",
		     "[DeserializeXml:120] Variable 'intToInt' has container sub-variables that have different sizes: 2,1"},
		    {"skipped map with one code", "<v name=\"gone\" type=\"C1\" sub_types=\"5\"><k/></v>",
		     "[DeserializeXml:166] Number of types for container does not match. Expected: 2, Got: 1"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			EXPECT_EQ(failure(all(c.variable)), c.message);
		}
	}

	TEST(DeserializeXmlTest, MapWithoutItsValuesThrowsIndexException)
	{
		// The map has its keys array but no second child for the values. This surfaces as an index
		// exception, unlike the unequal sizes above, which have a message of their own.
		dorvik::Stream stream =
		    streamOf(all("<v name=\"intToInt\" type=\"C1\" sub_types=\"5,5\"><k sub_types=\"5\"><e value=\"1\"/></k></v>"));
		Serializable* out = nullptr;
		EXPECT_THROW(deserializeFromXml(stream, out), dorvik::_ContainerIndexException);
	}

	TEST(DeserializeXmlTest, MissingAttributesThrowXmlExceptions)
	{
		struct Case
		{
			const char* what;
			std::string text;
			const char* attribute;
		};
		const Case cases[] = {
		    {"class name", document("<Object/>"), "name"},
		    {"variable name", document("<Object name=\"A\"><v type=\"5\" value=\"1\"/></Object>"), "name"},
		    {"type", document("<Object name=\"A\"><v name=\"x\" value=\"1\"/></Object>"), "type"},
		    {"value", document("<Object name=\"A\"><v name=\"x\" type=\"5\"/></Object>"), "value"},
		    {"sub_types", all("<v name=\"ints\" type=\"A1\"><e value=\"1\"/></v>"), "sub_types"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			dorvik::Stream stream = streamOf(c.text);
			Serializable* out = nullptr;
			try
			{
				deserializeFromXml(stream, out);
				// Reached only when the read did not throw. Without it, a missing exception would
				// let the case pass unnoticed.
				ADD_FAILURE() << "no exception";
			}
			catch (const dorvikxml::_XMLException& e)
			{
				// The trailing comma closes the attribute name, so a longer name that merely
				// begins the same way does not match.
				EXPECT_THAT(e.getMessage(), HasSubstr(std::string("XML property doesn't exist: ") + c.attribute + ","));
			}
		}
	}

	TEST(DeserializeXmlTest, ElementWithoutItsObjectIsRefused)
	{
		// A variable element that should hold an object element but holds nothing.
		EXPECT_THAT(failure(document("<Object name=\"P\"><v name=\"first\" type=\"62\"/></Object>")), HasSubstr("holds no object element"));
		// The class has no such member, yet the element is still checked, because skipped objects
		// have to be walked to keep the numbering right.
		EXPECT_THAT(failure(document("<Object name=\"P\"><v name=\"gone\" type=\"62\"/></Object>")), HasSubstr("holds no object element"));
		// Before 2.7 the root's first child is taken as the object, so an empty root fails here
		// and not with the message about exactly one object.
		EXPECT_THAT(failure(document("", "2.5")), HasSubstr("holds no object element"));
	}

	TEST(DeserializeXmlTest, ObjectOfAnotherClassIsNeverStoredInAPointerMember)
	{
		EXPECT_THAT(failure(document("<Object name=\"P\"><v name=\"first\" type=\"62\"><Object name=\"test::Other\"/></v></Object>")),
		            EndsWith("Variable 'first' cannot hold an object of class 'test::Other'"));
		// The class check covers references as well as new objects: id 1 is the enclosing P, which
		// does not fit the pointer type of "first".
		EXPECT_THAT(failure(document("<Object name=\"P\"><v name=\"first\" type=\"62\"><Object id=\"1\"/></v></Object>")),
		            EndsWith("Variable 'first' cannot hold an object of class 'P'"));
	}

	TEST(DeserializeXmlTest, AFileThatDoesNotParseIsNamedWithThePlaceButNotItsBytes)
	{
		support::TempDir folder;
		// RAW-BYTES is a marker. Because the whole message is compared below, the test fails if
		// any file content leaks into it.
		support::TempDir::write("database/levels.svx", "<Strova version=\"3.0\">\n<Object name=\"A\">RAW-BYTES</Strova>");
		const struct
		{
			const char* label;
			bool array;
		} cases[] = {{"one object", false}, {"an array", true}};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			dorvik::Resource file;
			file.open("database/levels.svx");
			Serializable* object = nullptr;
			darray<Serializable*> objects;
			dstr message;
			try
			{
				// The type of the second argument selects the overload, so both entry points must
				// report the same parse error.
				c.array ? deserializeFromXml(file, objects) : deserializeFromXml(file, object);
			}
			catch (const dorvik::_Exception& e)
			{
				message = e.getMessage();
			}
			// Column 35 is the end of the wrong closing tag: the opening tag takes columns 1 to
			// 17, RAW-BYTES 18 to 26, and "</Strova>" 27 to 35.
			EXPECT_EQ(message,
			          "[Document:95] An error occurred parsing XML file 'database/levels.svx': invalid closing tag name (line 2, column 35)");
			// Compared with zero and not with an earlier count, so it also relies on no Tracked
			// object being left alive by the tests that ran before.
			EXPECT_EQ(Tracked::live(), 0);
		}
	}

	TEST(DeserializeXmlTest, EntryPointChecks)
	{
		// A stream that reports itself closed whatever it holds, so the open check can be tested
		// without a file.
		class Closed : public dorvik::Stream
		{
		public:
			bool isOpen() override { return false; }
		} closed;
		A a;
		Serializable* none = nullptr;
		Serializable* some = &a;
		darray<Serializable*> empty;
		darray<Serializable*> full{&a};
		// A valid document, so the two calls that use it can only be refused because of their
		// output argument.
		dorvik::Stream stream = streamOf(document("<Object name=\"A\"/>"));
		auto messageOf = [](auto action) -> dstr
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
		};
		EXPECT_EQ(messageOf([&] { deserializeFromXml(closed, none); }), "[strova:293] 'Strova Stream' is not open!");
		EXPECT_EQ(messageOf([&] { deserializeFromXml(stream, some); }),
		          "[strova:297] Given pointer to object for deserialization is not NULL.");
		EXPECT_EQ(messageOf([&] { deserializeFromXml(closed, empty); }), "[strova:322] 'Strova Stream' is not open!");
		EXPECT_EQ(messageOf([&] { deserializeFromXml(stream, full); }), "[strova:322] Output darray is not empty!");
	}

	TEST(DeserializeXmlTest, ArrayFiles)
	{
		// The two messages differ only in the quotes, and they tell two checks apart. The quoted
		// one means the root does not hold exactly one Container with a type; the plain one means
		// the container is not an array with the single sub type 62.
		const char* quoted = "[strova:322] Cannot load object from file that does not contain a darray<\"Serializable*\">!";
		const char* plain = "[strova:322] Cannot load object from file that does not contain a darray<Serializable*>!";
		struct Case
		{
			const char* what;
			std::string text;
			// Either the number of elements read, as text, or the complete exception message.
			const char* result;
		};
		// The Container takes no number, so the first object in it is number 1. Before 2.7 there
		// is no Container, and each child of the root is an element, either an object itself or a
		// wrapper around one.
		const Case cases[] = {
		    {"three objects",
		     document("<Container type=\"A1\" sub_types=\"62\"><Object name=\"A\"/><Object id=\"0\"/><Object id=\"1\"/></Container>"), "3"},
		    {"empty", document("<Container type=\"A1\" sub_types=\"62\"/>"), "0"},
		    {"before 2.7", document("<Object name=\"A\"/><x><Object name=\"A\"/></x>", "2.6"), "2"},
		    {"no container", document("<Object name=\"A\"/>"), quoted},
		    {"two children", document("<Container type=\"A1\" sub_types=\"62\"/><Container type=\"A1\" sub_types=\"62\"/>"), quoted},
		    {"no type", document("<Container sub_types=\"62\"/>"), quoted},
		    {"array of numbers", document("<Container type=\"A1\" sub_types=\"5\"/>"), plain},
		    {"no sub types", document("<Container type=\"A1\"/>"), plain},
		    {"two sub types", document("<Container type=\"A1\" sub_types=\"62,62\"/>"), plain},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.what);
			support::LogCapture quiet;
			dorvik::Stream stream = streamOf(c.text);
			// Needs to be new for each case, because the reader refuses an array that already has
			// elements.
			darray<Serializable*> out;
			dstr result;
			try
			{
				deserializeFromXml(stream, out);
				result = dstr(out.size());
			}
			catch (const dorvik::_Exception& e)
			{
				result = e.getMessage();
			}
			EXPECT_EQ(result, c.result);
		}

		dorvik::Stream stream = streamOf(cases[0].text);
		darray<Serializable*> out;
		deserializeFromXml(stream, out);
		ASSERT_EQ(out.size(), 3);
		EXPECT_NE(out[0], nullptr);
		EXPECT_EQ(out[1], nullptr);
		EXPECT_EQ(out[2], out[0]);
	}
} // namespace strova::test

namespace strova::test
{
	TEST(DeserializeXmlTest, LongChainOfLinkedObjectsReadsBack)
	{
		// Each object of the chain is the element inside the one before it, two elements a level: the document
		// parser's own nesting limit, not the reader's, bounds how long a chain the XML form can hold.
		const int count = 10000;
		std::string text;
		for (int i = 0; i < count; ++i)
		{
			text += "<Object name=\"R\"><v name=\"id\" type=\"05\" value=\"" + std::to_string(i) + "\"/><v name=\"next\" type=\"62\">";
		}
		// The null reference ends the chain inside the innermost object.
		text += "<Object id=\"0\"/>";
		for (int i = 0; i < count; ++i)
		{
			text += "</v></Object>";
		}
		int length = 0;
		// Counts only while each id equals its depth, so a lost, repeated or misplaced link stops
		// the walk early and leaves the length below the count.
		for (const Ring* ring = readAs<Ring>(document(text)); ring != nullptr && ring->id == length; ring = ring->next)
		{
			++length;
		}
		EXPECT_EQ(length, count);
	}

	TEST(DeserializeXmlTest, ReadThatFailsPartWayFreesWhatItMadeAndLeavesTheOutputAlone)
	{
		// Objects that delete what their members hold; the last member of the root is of the wrong type.
		const std::string child = "<Object name=\"test::Tree\"><v name=\"id\" type=\"05\" value=\"2\"/></Object>";
		// The third entry refers to number 2, the object already held by "left". Two members then
		// reach the same object, so a cleanup that let every holder delete its own would free it
		// twice.
		const std::string children =
		    "<v name=\"children\" type=\"A1\" sub_types=\"62\"><e>" + child + "</e><e>" + child + "</e><e><Object id=\"2\"/></e></v>";
		const std::string byKey = "<v name=\"byKey\" type=\"C1\" sub_types=\"05,62\"><k type=\"A1\" sub_types=\"05\"><e value=\"1\"/></k>"
		                          "<w type=\"A1\" sub_types=\"62\"><e>" +
		                          child + "</e></w></v>";
		// The bad "id" comes last, so the failure strikes after five objects exist: the root, the
		// one in "left", two in "children" and one in "byKey".
		const std::string tree = "<Object name=\"test::Tree\"><v name=\"left\" type=\"62\">" + child + "</v>" + children + byKey +
		                         "<v name=\"id\" type=\"81\" value=\"one\"/></Object>";
		const int before = Tracked::live();
		EXPECT_THAT(failure(document(tree)), EndsWith("Variable type of 'id' has changed. Expected: 05, Got: 81"));
		EXPECT_EQ(Tracked::live(), before);

		// The same tree inside an array: the failed element must be freed as well, and nothing may
		// have been added to the output.
		dorvik::Stream stream = streamOf(document("<Container type=\"A1\" sub_types=\"62\">" + tree + "</Container>"));
		darray<Serializable*> objects;
		EXPECT_THROW(deserializeFromXml(stream, objects), dorvik::_Exception);
		EXPECT_THAT(objects, IsEmpty());
		EXPECT_EQ(Tracked::live(), before);
	}
} // namespace strova::test
