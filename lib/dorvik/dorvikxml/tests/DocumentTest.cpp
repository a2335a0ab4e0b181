#include "dorvikxml/Document.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dorvik/File.h"
#include "dorvik/FileBase.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

namespace
{
	using dorvikxml::Document;
	using dorvikxml::Node;

	dorvik::Stream streamOf(const std::string& text)
	{
		return dorvik::Stream(text.data(), (int)text.size());
	}

	std::string parseError(const std::string& xml, int depthLimit = Document::MAX_DEPTH)
	{
		dorvik::Stream stream = streamOf(xml);
		Document document(stream);
		document.setDepthLimit(depthLimit);
		return support::thrownMessage<dorvikxml::_XMLException>([&] { document.root(); });
	}

	std::string repeat(const std::string& part, int times)
	{
		std::string result;
		result.reserve(part.size() * static_cast<size_t>(times));
		for (int i = 0; i < times; ++i)
		{
			result += part;
		}
		return result;
	}

	std::string nested(int depth)
	{
		return repeat("<a>", depth) + repeat("</a>", depth);
	}

	int depthOf(Node* node)
	{
		int depth = 1;
		for (; node->children.size() == 1; node = node->children[0])
		{
			++depth;
		}
		return node->children.empty() ? depth : -1;
	}

	struct TreeCase
	{
		const char* label;
		std::string xml;
		std::string name;
		std::string value;
		const char* type;
		int children;
	};

	TEST(Document, BuildsTheRootFromTheFirstElement)
	{
		const TreeCase cases[] = {
		    {"text keeps its white space", "<a>  hi  </a>", "a", "  hi  ", "Text", 0},
		    {"white space around a child is no text", "<a>\n  <b/>\n</a>", "a", "", "Element", 1},
		    {"mixed content keeps the first run", "<a>x<b/>y</a>", "a", "x", "Text", 1},
		    {"a comment leaves nothing", "<a><!-- note --></a>", "a", "", "Element", 0},
		    {"CDATA leaves neither child nor value", "<a><![CDATA[zz]]></a>", "a", "", "Element", 0},
		    {"entities and character references", "<a>&lt;&#65;&amp;</a>", "a", "<A&", "Text", 0},
		    {"hexadecimal reference and quotes", "<a>&#x42;&quot;&apos;&gt;</a>", "a", "B\"'>", "Text", 0},
		    {"multi-byte character reference", "<a>&#233;</a>", "a", "\xC3\xA9", "Text", 0},
		    {"byte-order mark skipped", "\xEF\xBB\xBF<a/>", "a", "", "Element", 0},
		    {"declaration, type and instruction skipped", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<?pi data?><a>t</a>",
		     "a", "t", "Text", 0},
		    {"only the first top-level element counts", "<a/><b/>", "a", "", "Element", 0},
		};
		for (const TreeCase& c : cases)
		{
			SCOPED_TRACE(c.label);
			dorvik::Stream stream = streamOf(c.xml);
			Document document(stream);
			Node* root = document.root();
			ASSERT_NE(root, nullptr);
			EXPECT_EQ(root->name, c.name);
			EXPECT_EQ(root->value, c.value);
			EXPECT_EQ(root->type.getName(), c.type);
			EXPECT_EQ(root->children.size(), c.children);
			EXPECT_EQ(root->line, 0);
		}
	}

	TEST(Document, WrapsTheWholeTreeInDocumentOrder)
	{
		dorvik::Stream stream = streamOf("<r><a x='1'><deep>v</deep></a><b/><c/></r>");
		Document document(stream);
		Node* root = document.root("r");
		ASSERT_EQ(root->children.size(), 3);
		EXPECT_EQ(root->children[0]->name, "a");
		EXPECT_EQ(root->children[1]->name, "b");
		EXPECT_EQ(root->children[2]->name, "c");
		EXPECT_EQ(root->children[0]->getString("x"), "1");
		ASSERT_EQ(root->children[0]->children.size(), 1);
		EXPECT_EQ(root->children[0]->children[0]->value, "v");
		EXPECT_EQ(document.root(), root);
	}

	// The tree as text: each name, its attributes, then its children in brackets.
	std::string outline(const Node* node)
	{
		std::string text = node->name;
		for (const auto& entry : node->properties)
		{
			text += " " + entry.first + "=" + entry.second;
		}
		if (node->children.empty())
		{
			return text;
		}
		std::string inner;
		for (const Node* child : node->children)
		{
			inner += (inner.empty() ? "" : ",") + outline(child);
		}
		return text + "[" + inner + "]";
	}

	// Each node's children lie among the other nodes' in the document's block: every node's must be its own, in
	// document order, however the elements nest and whatever stands between them.
	TEST(Document, EveryNodeHasItsOwnChildrenInDocumentOrder)
	{
		const struct
		{
			const char* label;
			std::string xml;
			std::string outline;
		} cases[] = {
		    {"no children", "<r x='1'/>", "r x=1"},
		    {"siblings of different depths", "<r><a><b/><c><d/><e/></c></a><f><g/></f><h/></r>", "r[a[b,c[d,e]],f[g],h]"},
		    {"a chain then a sibling", "<r><a><b><c/></b></a><d/></r>", "r[a[b[c]],d]"},
		    {"a sibling then a chain", "<r><d/><a><b><c/></b></a></r>", "r[d,a[b[c]]]"},
		    {"text and comments between the elements", "<r>t<!-- x --><a>u<b/>v<!-- y --></a><!-- z --><c>w</c></r>",
		     "r[a[b],c]"},
		    {"leaves after the deepest", "<r><a><b><c><d/></c><e/></b><f/></a><g/></r>", "r[a[b[c[d],e],f],g]"},
		    {"many siblings each with one", "<r>" + repeat("<a><b/></a>", 200) + "</r>", "r[" + repeat("a[b],", 199) + "a[b]]"},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			dorvik::Stream stream = streamOf(c.xml);
			Document document(stream);
			EXPECT_EQ(outline(document.root("r")), c.outline);
		}
	}

	// Indexed as a darray: from the end for a negative index, an index outside throws; read backwards too.
	TEST(Document, ChildrenAreIndexedFromBothEndsAndReadBackwards)
	{
		dorvik::Stream stream = streamOf("<r><a/><b><c/></b><d/></r>");
		Document document(stream);
		const dorvikxml::Children& children = document.root()->children;
		ASSERT_EQ(children.size(), 3);
		EXPECT_EQ(children[0]->name, "a");
		EXPECT_EQ(children[-1]->name, "d");
		EXPECT_EQ(children[-3]->name, "a");
		EXPECT_EQ(children.front(), children[0]);
		EXPECT_EQ(children.back(), children[2]);
		std::string backwards;
		for (auto it = children.rbegin(); it != children.rend(); ++it)
		{
			backwards += (*it)->name;
		}
		EXPECT_EQ(backwards, "dba");
		for (int index : {3, -4, 100})
		{
			SCOPED_TRACE(index);
			EXPECT_THROW(children[index], dorvik::_ContainerIndexException);
		}
		const dorvikxml::Children& none = children[0]->children;
		EXPECT_TRUE(none.empty());
		EXPECT_EQ(none.begin(), none.end());
		EXPECT_THROW(none[0], dorvik::_ContainerIndexException);
		EXPECT_THROW(none[-1], dorvik::_ContainerIndexException);
	}

	// A large text needs blocks for the parser past its first one; the thread keeps them for the next documents,
	// also when a deep text was parsed on a thread of its own. Every document keeps its whole tree.
	TEST(Document, LargeAndDeepDocumentsOneAfterAnotherKeepTheirTrees)
	{
		const std::string wide = "<r>" + repeat("<c a='1' b='2'><d/></c>", 3000) + "</r>";
		const std::string wideOutline = "r[" + repeat("c a=1 b=2[d],", 2999) + "c a=1 b=2[d]]";
		const int depth = 5000;
		const std::string texts[] = {wide, "<r><c/></r>", nested(depth), wide, nested(depth), "<r/>", wide};
		std::vector<std::unique_ptr<Document>> documents;
		for (const std::string& text : texts)
		{
			dorvik::Stream stream = streamOf(text);
			documents.push_back(std::make_unique<Document>(stream));
			ASSERT_NE(documents.back()->root(), nullptr);
		}
		for (size_t i = 0; i < documents.size(); ++i)
		{
			SCOPED_TRACE(i);
			Node* root = documents[i]->root();
			if (texts[i] == wide)
			{
				EXPECT_EQ(outline(root), wideOutline);
			}
			else if (root->name == "a")
			{
				EXPECT_EQ(depthOf(root), depth);
			}
			else
			{
				EXPECT_EQ(outline(root), texts[i] == "<r/>" ? "r" : "r[c]");
			}
		}
	}

	TEST(Document, ParseErrorsNameTheSourceAndThePlaceWithoutTheText)
	{
		const std::string prefix = "[Document:95] An error occurred parsing XML file 'stream': ";
		const struct
		{
			std::string xml;
			std::string reason;
		} cases[] = {
		    {"<a></b>\n", "invalid closing tag name (line 1, column 7)"},
		    {"<a>&lt;<b></c></a>", "invalid closing tag name (line 1, column 14)"},
		    {"<a>", "unexpected end of data (line 1, column 4)"},
		    {"<a><!-- open", "unexpected end of data (line 1, column 13)"},
		    {"<a><!--- x --></a>", "dashes at the beginning of a comment are not allowed (line 1, column 8)"},
		    {"<a><!----></a>", "dashes at the beginning of a comment are not allowed (line 1, column 8)"},
		    {"<!---x--><a/>", "dashes at the beginning of a comment are not allowed (line 1, column 5)"},
		    {"<a><!-- x -- y --></a>", "consecutive dashes not allowed within comments (line 1, column 11)"},
		    {"<a><!-- x ---></a>", "consecutive dashes not allowed within comments (line 1, column 11)"},
		    {"<a><b/><!-- x -- y --></b>", "consecutive dashes not allowed within comments (line 1, column 15)"},
		    // An error the parser meets before the bad comment is the one reported.
		    {"<a x=1><!-- -- --></a>", "expected ' or \" (line 1, column 6)"},
		    {"<a></b><!-- -- -->", "invalid closing tag name (line 1, column 7)"},
		    {"text<a/>", "expected < (line 1, column 1)"},
		    // Lines count from 1 at each line end, also one the parser has overwritten with a name's end; columns count
		    // bytes.
		    {"<a>\n  <b>\n</a>", "invalid closing tag name (line 3, column 4)"},
		    {"<a\nx='1'>\n<b\n/>\n</c>", "invalid closing tag name (line 5, column 4)"},
		    {"<a t='\xC3\xA4\xC3\xB6'></b>", "invalid closing tag name (line 1, column 16)"},
		    // The parser shortens a value with an entity in place, leaving some of its line ends twice in the text.
		    {"<a t='&amp;\n\n'>\n</b>", "invalid closing tag name (line 4, column 4)"},
		    {"<a>&lt;\n\n</b>", "invalid closing tag name (line 3, column 4)"},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.xml);
			EXPECT_EQ(parseError(c.xml), prefix + c.reason);
		}
	}

	TEST(Document, ParseErrorsShowNoneOfTheDocumentsBytes)
	{
		// A damaged file's bytes (here a marker and control characters) never reach the message.
		const std::string message = parseError("<a>\x01\x02SECRET-BYTES\x7F</b>");
		EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
		EXPECT_EQ(message.find('\x01'), std::string::npos) << message;
		EXPECT_EQ(message, "[Document:95] An error occurred parsing XML file 'stream': invalid closing tag name (line 1, column 22)");
	}

	TEST(Document, AStreamOfANamedFileIsNamedAfterTheFile)
	{
		support::TempDir folder;
		support::TempDir::write("data/levels/broken.svx", "<Strova version=\"3.0\"><Object></Strova>");
		const struct
		{
			const char* label;
			std::function<std::unique_ptr<dorvik::StreamBase>()> open;
			std::string name;
		} cases[] = {
		    {"resource",
		     []
		     {
			     auto resource = std::make_unique<dorvik::Resource>();
			     resource->open("data/./levels/broken.svx");
			     return std::unique_ptr<dorvik::StreamBase>(std::move(resource));
		     },
		     "data/levels/broken.svx"},
		    {"file",
		     []
		     {
			     auto file = std::make_unique<dorvik::File>();
			     file->open("data/levels/broken.svx");
			     return std::unique_ptr<dorvik::StreamBase>(std::move(file));
		     },
		     "data/levels/broken.svx"},
		    {"memory", [] { return std::unique_ptr<dorvik::StreamBase>(new dorvik::Stream(streamOf("<Strova><Object></Strova>"))); },
		     "stream"},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.label);
			std::unique_ptr<dorvik::StreamBase> stream = c.open();
			Document document(*stream);
			const std::string message = support::thrownMessage<dorvikxml::_XMLException>([&] { document.root(); });
			EXPECT_EQ(message.rfind("[Document:95] An error occurred parsing XML file '" + c.name + "': invalid closing tag name", 0), 0u)
			    << message;
		}
	}

	TEST(Document, DashesOutsideCommentsAreAccepted)
	{
		const std::string cases[] = {
		    "<a><!-- a - b --></a>",          "<a x=\"<!-- -- -->\"/>",  "<a x='--'>--</a>",
		    "<a><![CDATA[<!-- -- -->]]></a>", "<?pi <!-- -- --> ?><a/>", "<!DOCTYPE a [<!-- -- -->]><a/>",
		    "<a><!-- x --><!-- y --></a>",
		};
		for (const std::string& xml : cases)
		{
			SCOPED_TRACE(xml);
			EXPECT_EQ(parseError(xml), "no exception");
		}
	}

	TEST(Document, AFailedParseFailsAgainOnTheNextCall)
	{
		dorvik::Stream stream = streamOf("<a><!-- -- --></a>");
		Document document(stream);
		EXPECT_THROW(document.root(), dorvikxml::_XMLException);
		EXPECT_THROW(document.root(), dorvikxml::_XMLException);
	}

	TEST(Document, AFileThatFailedToParseIsNotReadAgain)
	{
		support::TempDir folder;
		support::TempDir::write("doc.xml", "<a t='&amp;'></b>");
		Document document("doc.xml");
		const std::string message = support::thrownMessage<dorvikxml::_XMLException>([&] { document.root(); });
		EXPECT_EQ(message, "[Document:95] An error occurred parsing XML file 'doc.xml': invalid closing tag name (line 1, column 17)");
		support::TempDir::write("doc.xml", "<a/>");
		EXPECT_EQ(support::thrownMessage<dorvikxml::_XMLException>([&] { document.root(); }), message);
	}

	// A text of few tags and one of many are read in different ways; both must give the same trees and errors.
	TEST(Document, CommentsLeaveNothingInShortAndLongTexts)
	{
		for (int padding : {0, 300})
		{
			SCOPED_TRACE(padding);
			dorvik::Stream stream = streamOf("<!-- top --><a><!-- x -->" + repeat("<p/><!-- p -->", padding) +
			                                 "<b k='v'><!-- y --></b>t<!-- z --></a><!-- end -->");
			Document document(stream);
			Node* root = document.root("a");
			EXPECT_EQ(root->value, "t");
			ASSERT_EQ(root->children.size(), padding + 1);
			Node* last = root->children.back();
			EXPECT_EQ(last->name, "b");
			EXPECT_EQ(last->getString("k"), "v");
			EXPECT_TRUE(last->children.empty());
			EXPECT_EQ(last->type.getName(), "Element");
		}
	}

	TEST(Document, RefusedCommentsAndParserErrorsAreTheSameInShortAndLongTexts)
	{
		const std::string prefix = "[Document:95] An error occurred parsing XML file 'stream': ";
		const struct
		{
			std::string head;
			std::string tail;
			std::string reason;
			int column;
		} cases[] = {
		    {"<a>", "<!-- x -- y --></a>", "consecutive dashes not allowed within comments", 11},
		    {"<a>", "<!----></a>", "dashes at the beginning of a comment are not allowed", 8},
		    {"<a>", "<!-- x ---></a>", "consecutive dashes not allowed within comments", 11},
		    // Counted in the text as read, not as the parser left it after translating the entities.
		    {"<a t='&amp;&lt;'>", "<!-- x -- y --></a>", "consecutive dashes not allowed within comments", 25},
		    {"<a t='&amp;&lt;'>", "</b>", "invalid closing tag name", 21},
		    {"<a>&lt;&gt;", "<b></c></a>", "invalid closing tag name", 18},
		    // A fault of the parser's own before the comment stays the one reported.
		    {"<a>", "</c><!-- -- -->", "invalid closing tag name", 7},
		};
		for (int padding : {0, 300})
		{
			for (const auto& c : cases)
			{
				SCOPED_TRACE(c.head + c.tail + " after " + std::to_string(padding) + " siblings");
				EXPECT_EQ(parseError(c.head + repeat("<p/>", padding) + c.tail),
				          prefix + c.reason + " (line 1, column " + std::to_string(c.column + 4 * padding) + ")");
			}
		}
	}

	TEST(Document, ThreadsReadDocumentsAtTheSameTime)
	{
		support::TempDir folder;
		const int count = 4;
		for (int i = 0; i < count; ++i)
		{
			support::TempDir::write("doc" + std::to_string(i) + ".xml",
			                        "<r n='" + std::to_string(i) + "'>" + repeat("<c/>", 100 * (i + 1)) + "<!-- end --></r>");
		}
		std::vector<int> children(count, 0);
		std::vector<std::thread> threads;
		for (int i = 0; i < count; ++i)
		{
			threads.emplace_back(
			    [&, i]
			    {
				    for (int round = 0; round < 20; ++round)
				    {
					    Document document("doc" + std::to_string(i) + ".xml");
					    Node* root = document.root("r");
					    children[i] = (root->getInt("n") == i ? (int)root->children.size() : -1);
				    }
			    });
		}
		for (std::thread& thread : threads)
		{
			thread.join();
		}
		for (int i = 0; i < count; ++i)
		{
			EXPECT_EQ(children[i], 100 * (i + 1));
		}
	}

	// The blocks of freed documents' nodes serve later documents of any size, on the thread that freed them, while
	// other documents still hold theirs: each keeps its own nodes and attributes.
	TEST(Document, DocumentsKeepTheirOwnNodesWhileFreedBlocksServeLaterOnes)
	{
		auto textOf = [](int n)
		{
			if (n < 0)
			{
				return std::string("<e/>");
			}
			const std::string value = std::to_string(n);
			return "<r n='" + value + "'>" + repeat("<c a='" + value + "' name='" + std::string(20, 'v') + value + "'/>", n) + "</r>";
		};
		auto matches = [&](Document& document, int n)
		{
			Node* root = document.root();
			if (n < 0)
			{
				return root->name == "e" && root->properties.empty() && root->children.empty();
			}
			if (root->getInt("n") != n || (int)root->children.size() != n)
			{
				return false;
			}
			for (Node* child : root->children)
			{
				if (child->getInt("a") != n || child->getString("name") != std::string(20, 'v') + std::to_string(n))
				{
					return false;
				}
			}
			return true;
		};
		struct Held
		{
			std::unique_ptr<Document> document;
			int n;
		};
		std::vector<Held> held;
		auto add = [&](int n)
		{
			dorvik::Stream stream = streamOf(textOf(n));
			held.push_back({std::make_unique<Document>(stream), n});
			held.back().document->root();
		};
		// More documents than blocks are kept, growing and shrinking, one without any attribute.
		const int sizes[] = {3, 400, 1, 50, 2000, -1, 7, 900, 20, 0, 300, 5, 1200, 60, 2, 800, 30, 100, 10, 1500};
		for (int round = 0; round < 3; ++round)
		{
			SCOPED_TRACE(round);
			for (int n : sizes)
			{
				add(n);
			}
			// Every other one freed, a few of them on another thread.
			std::vector<Held> kept;
			std::vector<Held> elsewhere;
			for (size_t i = 0; i < held.size(); ++i)
			{
				if (i % 2 == 0)
				{
					kept.push_back(std::move(held[i]));
				}
				else if (i % 3 == 0)
				{
					elsewhere.push_back(std::move(held[i]));
				}
			}
			held = std::move(kept);
			std::thread([&] { elsewhere.clear(); }).join();
			for (int n : sizes)
			{
				add(n + 1);
			}
			for (Held& entry : held)
			{
				EXPECT_TRUE(matches(*entry.document, entry.n)) << entry.n;
			}
		}
	}

	// A resource is read whole past the C library's own buffer size, straight into the parse block.
	TEST(Document, ReadsAResourceFarLargerThanAReadBuffer)
	{
		support::TempDir folder;
		const std::string children = repeat("<c a='1234567890'/>", 20000);
		support::TempDir::write("data/big.xml", "<r>" + children + "<last a='end'/></r>");
		support::TempDir::write("data/small.xml", "<s a='x'/>");
		for (int round = 0; round < 2; ++round)
		{
			Document big("data/big.xml");
			Node* root = big.root("r");
			ASSERT_EQ(root->children.size(), 20001u);
			EXPECT_EQ(root->children.back()->getString("a"), "end");
			EXPECT_EQ(root->children.front()->getString("a"), "1234567890");
			Document small("data/small.xml");
			EXPECT_EQ(small.root("s")->getString("a"), "x");
		}
	}

	TEST(Document, TextWithoutElementHasNoRoot)
	{
		for (const std::string xml : {"", "  \n ", "<!-- only a comment -->", "<?xml version=\"1.0\"?>"})
		{
			SCOPED_TRACE(xml);
			EXPECT_EQ(parseError(xml), "[Document:110] No root node found in XML file ''!");
		}
	}

	TEST(Document, WrongRootIsReportedOnceAndStaysBuilt)
	{
		support::TempDir folder;
		support::TempDir::write("doc.xml", "<a><b/></a>");
		Document document("doc.xml");
		EXPECT_EQ(support::thrownMessage<dorvikxml::_XMLException>([&] { document.root("b"); }),
		          "[Document:115] Root node type is not 'b' in XML file 'doc.xml'!");
		Node* root = document.root("b");
		ASSERT_NE(root, nullptr);
		EXPECT_EQ(root->name, "a");
	}

	TEST(Document, ReadsFromTheStreamPositionAndLeavesItThere)
	{
		std::string body = "<a>" + std::string(80, 'x') + "</a>";
		std::string bytes = "0123456789" + body + "   ";
		ASSERT_EQ(bytes.size(), 100u);
		dorvik::Stream stream = streamOf(bytes);
		stream.seek(10, dorvik::StreamBase::SeekMode::Start);
		Document document(stream);
		EXPECT_EQ(stream.position(), 10);
		EXPECT_EQ(document.root()->value, std::string(80, 'x'));
	}

	TEST(Document, LoadsFromTheResourceTreeOnFirstUse)
	{
		support::TempDir folder;
		support::TempDir::write("data/gui/main.xml", "<dataset><object name='ok'/></dataset>");
		Document document("data/gui/main.xml");
		Node* root = document.root("dataset");
		ASSERT_EQ(root->children.size(), 1);
		EXPECT_EQ(root->children[0]->getString("name"), "ok");
		EXPECT_EQ(root->filename, "data/gui/main.xml");
		EXPECT_EQ(root->children[0]->filename, "data/gui/main.xml");
	}

	TEST(Document, MissingFileFailsOnFirstRootNotBefore)
	{
		support::TempDir folder;
		Document document("missing.xml");
		EXPECT_THROW(document.root(), dorvik::_FileCouldNotOpenException);
		// The file appearing later is read by the next call.
		support::TempDir::write("missing.xml", "<late/>");
		EXPECT_EQ(document.root()->name, "late");
	}

	TEST(Document, ResourceErrorsUseTheNormalisedNameOnlyForParsing)
	{
		support::TempDir folder;
		support::TempDir::write("data/bad.xml", "<a></b>");
		support::TempDir::write("data/empty.xml", "");
		Document bad("data/./bad.xml");
		EXPECT_EQ(support::thrownMessage<dorvikxml::_XMLException>([&] { bad.root(); }),
		          "[Document:95] An error occurred parsing XML file 'data/bad.xml': invalid closing tag name (line 1, column 7)");
		Document empty("data/./empty.xml");
		EXPECT_EQ(support::thrownMessage<dorvikxml::_XMLException>([&] { empty.root(); }),
		          "[Document:110] No root node found in XML file 'data/./empty.xml'!");
	}

	TEST(Document, ExceptionTypeIsXmlException)
	{
		dorvik::Stream stream = streamOf("<a></b>");
		Document document(stream);
		try
		{
			document.root();
			FAIL() << "no exception";
		}
		catch (const dorvik::_Exception& e)
		{
			EXPECT_EQ(e.getType(), "XMLException");
		}
	}

	TEST(Document, NestingPastTheLimitIsRefusedBeforeParsing)
	{
		// Below the depth the parser runs at without a look at the stack, above it, and the default.
		for (int limit : {20, 300, Document::MAX_DEPTH})
		{
			SCOPED_TRACE(limit);
			const std::string prefix = "[Document:95] An error occurred parsing XML file 'stream': elements nested deeper than the limit (" +
			                           std::to_string(limit) + ") (line 1, column ";
			const int over = limit + 1;
			const struct
			{
				const char* label;
				std::string xml;
				std::string rest;
			} cases[] = {
			    {"only opening tags", repeat("<a>", over), "<a>"},
			    {"closed afterwards", nested(over), "<a>" + repeat("</a>", over)},
			    // Every '<' at the same place in each run of sixteen bytes, and one place on in each run.
			    {"tags sixteen bytes apart", repeat("<a             >", over), "<a             >"},
			    {"tags fifteen bytes apart", repeat("<a            >", over), "<a            >"},
			    {"closing tags inside quotes", repeat("<a x='</a>' y=\"/>\">", over), "<a x='</a>' y=\"/>\">"},
			    {"closing tags inside comments", repeat("<a><!-- </a> -->", over), "<a><!-- </a> -->"},
			    {"closing tags inside CDATA", repeat("<a><![CDATA[</a>]]>", over), "<a><![CDATA[</a>]]>"},
			    {"closing tags inside instructions", repeat("<a><?p </a> ?>", over), "<a><?p </a> ?>"},
			    {"closing tags inside a type declaration", "<!DOCTYPE a [</a>]>" + repeat("<a>", over), "<a>"},
			    // The parser never runs: a fault only it would see comes too late.
			    {"after a closing tag of the wrong name", "<r></s>" + repeat("<a>", over), "<a>"},
			};
			for (const auto& c : cases)
			{
				SCOPED_TRACE(c.label);
				// The fault lies where the rest of the text begins.
				EXPECT_EQ(parseError(c.xml, limit), prefix + std::to_string(c.xml.size() - c.rest.size() + 1) + ")");
			}
			// A fault the walk before the parse stops at is the parser's to report.
			EXPECT_EQ(parseError("<a x=1>" + repeat("<a>", over), limit),
			          "[Document:95] An error occurred parsing XML file 'stream': expected ' or \" (line 1, column 6)");
		}
	}

	TEST(Document, NestingUpToTheLimitBuildsTheWholeTree)
	{
		struct Case
		{
			std::string label;
			std::string xml;
			int depthLimit;
			int depth;
			int rootChildren;
		};
		std::vector<Case> cases = {
		    // Deeper than the main thread's stack holds for the parser.
		    {"a serialised chain of 10,000 objects under the default limit",
		     "<Strova>" + repeat("<Object name=\"Node\"><v name=\"next\" type=\"f1\">", 10000) + repeat("</v></Object>", 10000) +
		         "</Strova>",
		     Document::MAX_DEPTH, 20001, 1},
		};
		for (int limit : {20, 300})
		{
			const std::string at = " at " + std::to_string(limit);
			cases.push_back({"at the limit" + at, nested(limit), limit, limit, 1});
			cases.push_back({"closed siblings do not add up" + at, "<a>" + repeat("<b></b>", limit + 1) + "</a>", limit, -1, limit + 1});
			cases.push_back({"empty siblings do not add up" + at, "<a>" + repeat("<b/>", limit + 1) + "</a>", limit, -1, limit + 1});
		}
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.label);
			dorvik::Stream stream = streamOf(c.xml);
			Document document(stream);
			document.setDepthLimit(c.depthLimit);
			Node* root = document.root();
			EXPECT_EQ(root->children.size(), c.rootChildren);
			if (c.depth > 0)
			{
				EXPECT_EQ(depthOf(root), c.depth);
			}
		}
	}

	// Runs body on a thread of its own with a stack of that many bytes, and waits for it.
	void runOnStackOf(size_t bytes, void* (*body)(void*), void* argument)
	{
		pthread_attr_t attributes;
		pthread_attr_init(&attributes);
		ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
		pthread_t thread;
		ASSERT_EQ(pthread_create(&thread, &attributes, body, argument), 0);
		pthread_attr_destroy(&attributes);
		pthread_join(thread, nullptr);
	}

	// Far more levels than a small stack holds but few enough for the main thread's: read there at once, and on the
	// small one on a stack of the reader's own.
	TEST(Document, ADeepTextReadsOnTheMainStackAndOnASmallOne)
	{
		struct Job
		{
			std::string xml = "<r>" + nested(3000) + "<!-- end --></r>";
			int depth = 0;
		} job;
		auto body = [](void* argument) -> void*
		{
			Job* job = static_cast<Job*>(argument);
			dorvik::Stream stream = streamOf(job->xml);
			Document document(stream);
			Node* root = document.root("r");
			job->depth = (root->children.size() == 1 ? depthOf(root->children[0]) : -1);
			return nullptr;
		};
		body(&job);
		EXPECT_EQ(job.depth, 3000);
		job.depth = 0;
		runOnStackOf(256 * 1024, body, &job);
		EXPECT_EQ(job.depth, 3000);
	}

	// The parser recurses per level on a stack of its own, and the tree is built and freed without recursion,
	// so a reader thread with a small stack reads the deepest allowed document.
	TEST(Document, TheDeepestDocumentReadsOnASmallThreadStack)
	{
		struct Job
		{
			std::string xml = nested(Document::MAX_DEPTH);
			int depth = 0;
		} job;
		auto body = [](void* argument) -> void*
		{
			Job* job = static_cast<Job*>(argument);
			dorvik::Stream stream = streamOf(job->xml);
			Document document(stream);
			job->depth = depthOf(document.root());
			return nullptr;
		};
		runOnStackOf(512 * 1024, body, &job);
		EXPECT_EQ(job.depth, Document::MAX_DEPTH);
	}
} // namespace
