/*
 * Parses small XML texts held in memory, and one file on disk, then checks what the resulting
 * nodes answer. The flow is the same in most tests: a text feeds a Stream, a Document is built
 * from it, and the root or one of its children is queried through the typed getters or its
 * Attributes. Text, stream and document must stay alive while a node is read, so each test keeps
 * them in one scope. Tables of cases pin the edge behaviour: order and repeats of names, number
 * scanning, defaults and exact error messages.
 */
#include "dorvikxml/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dorvik/Stream.h"
#include "dorvikxml/Document.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

namespace
{
	using dorvikxml::Document;
	using dorvikxml::Node;

	// A document from memory whose root element carries the attribute v with the given text.
	class OneAttribute
	{
	public:
		// The text is pasted in unescaped, so a test can close the quote itself and add further
		// attributes, while a literal double quote in a value has to come as &quot;.
		explicit OneAttribute(const std::string& text)
		    : xml("<a v=\"" + text + "\"/>"), stream(xml.data(), (int)xml.size()), document(stream), node(document.root())
		{
		}

		// Members are initialised in declaration order: the stream takes a pointer into xml, the
		// document reads the stream, and node points into the document. Reordering these four
		// breaks the constructor.
		std::string xml;
		dorvik::Stream stream;
		Document document;
		Node* node;
	};

	TEST(Node, TypeValuesAreRegisteredInOrder)
	{
		EXPECT_EQ(Node::Type::Element.value, 0);
		EXPECT_EQ(Node::Type::Comment.value, 1);
		EXPECT_EQ(Node::Type::Text.value, 2);
		EXPECT_EQ(Node::Type::Element.getName(), "Element");
		EXPECT_EQ(Node::Type::Comment.getName(), "Comment");
		EXPECT_EQ(Node::Type::Text.getName(), "Text");
	}

	TEST(Node, RepeatedAttributeKeepsItsLastValue)
	{
		// The first quote in the text ends v early, giving <a v="1" x="1" x="2"/>. Two properties
		// remain, v and x, because the repeat replaces rather than adds.
		OneAttribute a("1\" x=\"1\" x=\"2");
		EXPECT_EQ(a.node->properties.size(), 2u);
		EXPECT_EQ(a.node->getString("x"), "2");
	}

	// Attributes in name order with the last of a repeated name, for a few (sorted in place) and for an element
	// with thousands (sorted whole), the repeats spread over the element and side by side.
	TEST(Node, AttributesComeInNameOrderWithTheLastOfARepeatedName)
	{
		for (int count : {1, 5, 16, 17, 3000})
		{
			std::string xml = "<a";
			std::map<std::string, std::string> expected;
			for (int i = 0; i < count; ++i)
			{
				// Names out of order; every third one given again later, every seventh twice side by side.
				std::string name = "n" + std::to_string((i * 7919) % count);
				// 7919 shares no factor with any of the counts, so the products modulo count visit
				// each number once. For count 5 the names come as n0, n4, n3, n2, n1.
				xml += " " + name + "=\"" + std::to_string(i) + "\"";
				expected[name] = std::to_string(i);
				// The extra name is the successor of the current one, modulo count, so it adds no
				// new name. It may come before or after that name's own turn: for count 5, n1 gets
				// again0 and later 4, while n3 gets 2 and later again3. The map is overwritten in
				// the same order, so it ends with the last value too.
				if (i % 3 == 0 && i + 1 < count)
				{
					std::string again = "n" + std::to_string((i * 7919 + 1) % count);
					xml += " " + again + "=\"again" + std::to_string(i) + "\"";
					expected[again] = "again" + std::to_string(i);
				}
				if (i % 7 == 0)
				{
					xml += " " + name + "=\"twice" + std::to_string(i) + "\"";
					expected[name] = "twice" + std::to_string(i);
				}
			}
			xml += "/>";
			dorvik::Stream stream(xml.data(), (int)xml.size());
			Document document(stream);
			const dorvikxml::Attributes& attributes = document.root()->properties;
			std::map<std::string, std::string> read;
			std::string previous;
			for (const auto& [name, value] : attributes)
			{
				// The strict comparison also catches a name delivered twice, which the read map
				// would hide by overwriting it. Order is by bytes, so n10 comes before n2.
				EXPECT_TRUE(read.empty() || previous < std::string(name)) << count << ": " << previous << " before " << name;
				previous = name;
				read[name] = value;
			}
			EXPECT_EQ(read, expected) << count;
			EXPECT_EQ(attributes.size(), expected.size()) << count;
			for (const auto& [name, value] : expected)
			{
				// Presence is asserted first because tryGet with an empty default could not tell a
				// missing name from an empty value.
				ASSERT_TRUE(attributes.hasKey(name)) << count << ": " << name;
				EXPECT_EQ(std::string(attributes.tryGet(name, "")), value) << count << ": " << name;
			}
			// Both absent names lie close to present ones: n is a prefix of them all, and n3000
			// would sort between n300 and n301.
			EXPECT_FALSE(attributes.hasKey("n")) << count;
			EXPECT_FALSE(attributes.hasKey("n" + std::to_string(count))) << count;
			EXPECT_EQ(attributes.toMap().size(), expected.size()) << count;
		}
	}

	// A few attributes as written: a name that begins another comes first, bytes order as unsigned, and a repeat
	// keeps its last value wherever its first stands.
	TEST(Node, FewAttributesComeInByteOrderWithTheLastOfARepeatedName)
	{
		// The fourth case needs unsigned comparison: the name starts with byte 0xC3, which as a
		// signed char would be negative and sort before Z.
		const struct
		{
			const char* xml;
			std::vector<dorvikxml::Attributes::Entry> kept;
		} cases[] = {
		    {"<e ab='1' a='2' abc='3' a='4'/>", {{"a", "4"}, {"ab", "1"}, {"abc", "3"}}},
		    {"<e b='1' c='2' a='3' b='4'/>", {{"a", "3"}, {"b", "4"}, {"c", "2"}}},
		    {"<e c='1' b='2' a='3' c='4' c='5'/>", {{"a", "3"}, {"b", "2"}, {"c", "5"}}},
		    {"<e \xC3\xA4='1' z='2' Z='3'/>", {{"Z", "3"}, {"z", "2"}, {"\xC3\xA4", "1"}}},
		    {"<e a='1' b='2' c='3'/>", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.xml);
			const std::string xml = c.xml;
			dorvik::Stream stream(xml.data(), (int)xml.size());
			Document document(stream);
			const dorvikxml::Attributes& attributes = document.root()->properties;
			// Comparing whole entry lists checks order, names, values and the absence of leftovers
			// at once.
			EXPECT_EQ(std::vector<dorvikxml::Attributes::Entry>(attributes.begin(), attributes.end()), c.kept);
		}
	}

	TEST(Node, AttributesMadeFromAListSortTheNamesAndKeepTheLastOfEach)
	{
		// In the third case a is given as 1, 3, 4 and b as 2, 6, so a=4, b=6 and c=5 remain. The
		// last case shows that an empty name is kept and sorts first, and that capitals sort
		// before small letters.
		const struct
		{
			std::vector<dorvikxml::Attributes::Entry> given;
			std::vector<dorvikxml::Attributes::Entry> kept;
		} cases[] = {
		    {{}, {}},
		    {{{"b", "1"}, {"a", "2"}}, {{"a", "2"}, {"b", "1"}}},
		    {{{"a", "1"}, {"b", "2"}, {"a", "3"}, {"a", "4"}, {"c", "5"}, {"b", "6"}}, {{"a", "4"}, {"b", "6"}, {"c", "5"}}},
		    {{{"a", "1"}, {"a", "2"}}, {{"a", "2"}}},
		    {{{"B", "1"}, {"a", "2"}, {"", "3"}}, {{"", "3"}, {"B", "1"}, {"a", "2"}}},
		};
		for (const auto& c : cases)
		{
			dorvikxml::Attributes attributes(c.given);
			EXPECT_EQ(std::vector<dorvikxml::Attributes::Entry>(attributes.begin(), attributes.end()), c.kept) << c.given.size();
		}
	}

	// A node's attributes lie in its document's storage; a copy holds its own and outlives the document, a moved
	// one keeps the entries and leaves the source empty.
	TEST(Node, CopiedAttributesOutliveTheirDocument)
	{
		using Entries = std::vector<dorvikxml::Attributes::Entry>;
		const Entries expected = {{"a", "1"}, {"b", "long enough to leave the small-string buffer"}};
		// Declared outside the block so that it is read again after the document is destroyed at
		// the block's end.
		dorvikxml::Attributes copied;
		{
			std::string xml = "<r><n b='long enough to leave the small-string buffer' a='0' a='1'/><m c='2'/></r>";
			dorvik::Stream stream(xml.data(), (int)xml.size());
			Document document(stream);
			const dorvikxml::Attributes& original = document.root()->children[0]->properties;
			// Copy construction is checked here and copy assignment on the line that fills copied;
			// the original is then compared again to show that copying left it unchanged.
			dorvikxml::Attributes copy(original);
			EXPECT_EQ(Entries(copy.begin(), copy.end()), expected);
			copied = original;
			EXPECT_EQ(Entries(original.begin(), original.end()), expected);
			EXPECT_EQ(document.root()->children[1]->getString("c"), "2");
		}
		EXPECT_EQ(Entries(copied.begin(), copied.end()), expected);
		dorvikxml::Attributes moved(std::move(copied));
		// Reading the source after the move is deliberate: being empty is part of what Attributes
		// promises here, for move construction and move assignment alike.
		EXPECT_TRUE(copied.empty());
		EXPECT_EQ(moved.tryGet("a", ""), "1");
		dorvikxml::Attributes assigned;
		assigned = std::move(moved);
		EXPECT_TRUE(moved.empty());
		EXPECT_EQ(Entries(assigned.begin(), assigned.end()), expected);
		// The copy is taken before its source is overwritten with an empty object, so it must not
		// share storage with the source.
		dorvikxml::Attributes again(assigned);
		assigned = dorvikxml::Attributes();
		EXPECT_EQ(Entries(again.begin(), again.end()), expected);
	}

	// A document's texts read back whole wherever a long one stands (each too long for a string's own room) and
	// however many there are; freeing the document gives back every one (the leak check sees any left).
	TEST(Node, LongTextsAnywhereReadBackAndAreFreedWithTheirDocument)
	{
		// Both lengths exceed the 15 or 22 characters that common standard libraries store inside
		// a std::string, so these texts need heap memory.
		const std::string big(40, 'x');
		const std::string tail = std::string(30, 'y');
		// The long text moves through element name, attribute name, value and content in turn; the
		// last case has several at once, followed by a short sibling.
		const struct
		{
			std::string xml;
			std::string element;
			std::string attribute;
			std::string value;
			std::string text;
		} cases[] = {
		    {"<r><e a='1'>t</e></r>", "e", "a", "1", "t"},
		    {"<r><" + big + " a='1'>t</" + big + "></r>", big, "a", "1", "t"},
		    {"<r><e " + big + "='1'>t</e></r>", "e", big, "1", "t"},
		    {"<r><e a='" + tail + "'>t</e></r>", "e", "a", tail, "t"},
		    {"<r><e a='1'>" + tail + "</e></r>", "e", "a", "1", tail},
		    {"<r><e a='" + tail + "' " + big + "='" + tail + "'>" + tail + "</e><e a='1'/></r>", "e", "a", tail, tail},
		};
		for (const auto& c : cases)
		{
			dorvik::Stream stream(c.xml.data(), (int)c.xml.size());
			Document document(stream);
			const Node* element = document.root()->children[0];
			EXPECT_EQ(element->name, c.element) << c.xml;
			EXPECT_EQ(element->getString(c.attribute), c.value) << c.xml;
			EXPECT_EQ(element->value, c.text) << c.xml;
		}
	}

	TEST(Node, AttributeValuesHaveEntitiesTranslated)
	{
		// Decimal 65 is A and hexadecimal 42 is B, so both forms of character reference are
		// covered beside the named entities.
		OneAttribute a("&lt;b&gt; &amp; &#65;&#x42; &quot;q&quot;");
		EXPECT_EQ(a.node->getString("v"), "<b> & AB \"q\"");
		// Single quotes around the value let a double quote stand unescaped inside it, while the
		// apostrophe needs its entity.
		std::string xml = "<a v='it&apos;s \"x\"'/>";
		dorvik::Stream single(xml.data(), (int)xml.size());
		Document document(single);
		EXPECT_EQ(document.root()->getString("v"), "it's \"x\"");
	}

	TEST(Node, HasPropertyAnswersForPresentAndMissingNames)
	{
		// An attribute with an empty value still counts as present, and names are case-sensitive.
		OneAttribute a("");
		EXPECT_TRUE(a.node->hasProperty("v"));
		EXPECT_FALSE(a.node->hasProperty("w"));
		EXPECT_FALSE(a.node->hasProperty("V"));
	}

	TEST(Node, IntegerGettersScanAndCut)
	{
		// Scanning skips leading blanks, takes a sign and decimal digits, and stops at the first
		// other character, so 0x10 gives 0. The result is then cut to the low bits of the type:
		// 300 is 256 + 44 and gives 44 in eight bits, and -1 gives 255 unsigned.
		const struct
		{
			std::string text;
			// The expected values are 64 bits wide so that one type holds both -1 and 4294967295.
			int64_t int8, uint8, int16, uint16, int32, uint32;
		} cases[] = {
		    {"12abc", 12, 12, 12, 12, 12, 12},
		    {"abc", 0, 0, 0, 0, 0, 0},
		    {"", 0, 0, 0, 0, 0, 0},
		    {"  7", 7, 7, 7, 7, 7, 7},
		    {"-1", -1, 255, -1, 65535, -1, 4294967295},
		    {"300", 44, 44, 300, 300, 300, 300},
		    {"65536", 0, 0, 0, 0, 65536, 65536},
		    {"4294967295", -1, 255, -1, 65535, -1, 4294967295},
		    {"0x10", 0, 0, 0, 0, 0, 0},
		    {"+5", 5, 5, 5, 5, 5, 5},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.text);
			OneAttribute a(c.text);
			EXPECT_EQ(a.node->getInt8("v"), c.int8);
			EXPECT_EQ(a.node->getUInt8("v"), c.uint8);
			EXPECT_EQ(a.node->getInt16("v"), c.int16);
			EXPECT_EQ(a.node->getUInt16("v"), c.uint16);
			EXPECT_EQ(a.node->getInt("v"), c.int32);
			EXPECT_EQ(a.node->getUInt("v"), c.uint32);
		}
	}

	TEST(Node, WideAndFloatingGettersScan)
	{
		// Unlike the narrow getters, getInt64 stops at its maximum when the text is too large.
		// getUInt64 wraps a negative number instead: 2^64 - 9000000000 is 18446744064709551616.
		// The integer getters read 1e-3 as 1, since they stop at the e.
		const struct
		{
			std::string text;
			int64_t int64;
			uint64_t uint64;
			float single;
			double twice;
		} cases[] = {
		    {"-9000000000", -9000000000LL, 18446744064709551616ULL, -9e9f, -9e9},
		    {"18446744073709551615", 9223372036854775807LL, 18446744073709551615ULL, 1.8446744e19f, 18446744073709551615.0},
		    {"2.5x", 2, 2, 2.5f, 2.5},
		    {"1e-3", 1, 1, 0.001f, 0.001},
		    {"-.5", 0, 0, -0.5f, -0.5},
		    {"none", 0, 0, 0.0f, 0.0},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.text);
			OneAttribute a(c.text);
			EXPECT_EQ(a.node->getInt64("v"), c.int64);
			EXPECT_EQ(a.node->getUInt64("v"), c.uint64);
			EXPECT_FLOAT_EQ(a.node->getFloat("v"), c.single);
			EXPECT_DOUBLE_EQ(a.node->getDouble("v"), c.twice);
		}
	}

	TEST(Node, BoolGetterIsFalseOnlyForEmptyZeroAndFalse)
	{
		// The text is compared whole, neither trimmed nor read as a number, which is why 00 and
		// false with a leading blank are true.
		const struct
		{
			std::string text;
			bool expected;
		} cases[] = {
		    {"", false}, {"0", false},   {"false", false}, {"False", false}, {"FALSE", false},
		    {"1", true}, {"true", true}, {"no", true},     {"00", true},     {" false", true},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.text);
			// The temporary lives until the comparison is finished, so the getter still reads from
			// a live document.
			EXPECT_EQ(OneAttribute(c.text).node->getBool("v"), c.expected);
		}
	}

	TEST(Node, StringGetterReturnsTheTextAsWritten)
	{
		EXPECT_EQ(OneAttribute("  a  b ").node->getString("v"), "  a  b ");
		EXPECT_EQ(OneAttribute("").node->getString("v"), "");
	}

	TEST(Node, DefaultsAnswerOnlyForMissingAttributes)
	{
		OneAttribute a("7.25");
		EXPECT_FLOAT_EQ(a.node->getFloat("v", 2.5f), 7.25f);
		EXPECT_FLOAT_EQ(a.node->getFloat("missing", 2.5f), 2.5f);
		EXPECT_EQ(a.node->getString("v", "d"), "7.25");
		EXPECT_EQ(a.node->getString("missing", "d"), "d");
		// A present but empty attribute is scanned as it stands and gives 0 or an empty string,
		// not the default.
		OneAttribute empty("");
		EXPECT_FLOAT_EQ(empty.node->getFloat("v", 2.5f), 0.0f);
		EXPECT_EQ(empty.node->getString("v", "d"), "");
	}

	TEST(Node, MissingAttributeNamesGetterLineAndFile)
	{
		// Declared before the document, so it is destroyed after it.
		support::TempDir folder;
		support::TempDir::write("gui/main.dts", "<dataset/>");
		Document document("gui/main.dts");
		const Node* node = document.root();
		// The numbers are matched exactly as part of the message, so a getter that reports a
		// different one fails here. They rise by 20 from 76 to 296.
		const struct
		{
			const char* getter;
			int line;
			std::function<void()> call;
		} cases[] = {
		    {"getBool", 76, [&] { node->getBool("visible"); }},      {"getInt8", 96, [&] { node->getInt8("visible"); }},
		    {"getUInt8", 116, [&] { node->getUInt8("visible"); }},   {"getInt16", 136, [&] { node->getInt16("visible"); }},
		    {"getUInt16", 156, [&] { node->getUInt16("visible"); }}, {"getInt", 176, [&] { node->getInt("visible"); }},
		    {"getUInt", 196, [&] { node->getUInt("visible"); }},     {"getInt64", 216, [&] { node->getInt64("visible"); }},
		    {"getUInt64", 236, [&] { node->getUInt64("visible"); }}, {"getFloat", 256, [&] { node->getFloat("visible"); }},
		    {"getDouble", 276, [&] { node->getDouble("visible"); }}, {"getString", 296, [&] { node->getString("visible"); }},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.getter);
			// The bracketed number comes from the table, while the line at the end of the message
			// is 0 for each getter.
			EXPECT_EQ(support::thrownMessage<dorvikxml::_XMLException>(c.call),
			          "[Node:" + std::to_string(c.line) + "] XML property doesn't exist: visible, in file gui/main.dts, line 0");
		}
	}

	TEST(Node, ExceptionWithoutNodeCarriesTheMessageAlone)
	{
		// With a null node the message has no file and line suffix, and the reported type lacks
		// the class name's leading underscore.
		dorvikxml::_XMLException plain("broken", nullptr, "Loader", 12);
		EXPECT_EQ(plain.getMessage(), "[Loader:12] broken");
		EXPECT_EQ(plain.getType(), "XMLException");
	}
} // namespace
