/*
 * Pins the text form of configuration categories in both directions, the accessors of a single
 * category, and the process-wide list that readCfg installs. The parser tests hand text or
 * temporary files to ludra and compare a compact dump of the resulting list, some of them with the
 * warnings captured from the "ludra" log channel. The refusal test for the writer goes the other
 * way and parses its output again wherever no warning is expected, which holds both directions to
 * one grammar. Tests that touch ludra::cfgCategories create a guard first, since that pointer
 * outlives a single test.
 */
#include "ludra/CfgCategory.h"

#include <gtest/gtest.h>

#include <memory>

#include "dorvik/FileBase.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using ludra::CfgCategory;
using ludra::CfgList;

namespace
{
	// Categories as "[name|subName]{key=value;...}", one after the other.
	std::string dump(const CfgList& categories)
	{
		std::string result;
		for (const CfgCategory* category : categories)
		{
			result += "[" + category->name + "|" + category->subName + "]{";
			bool first = true;
			for (const auto& [key, value] : category->values)
			{
				// The separator goes in front of each pair but the first, so two pairs give
				// {k=1;k2=2} and a category without values gives {}.
				result += (first ? "" : ";") + key + "=" + value;
				first = false;
			}
			result += "}";
		}
		return result;
	}

	// Parses and dumps in one step. parseCfg hands the list over to its caller, so the unique_ptr
	// frees it once the dump is built.
	std::string parsed(const dstr& text)
	{
		std::unique_ptr<CfgList> categories(ludra::parseCfg(text));
		return dump(*categories);
	}

	struct ParseCase
	{
		const char* text;
		const char* categories;
		// The expected lines in log order, prefix included; empty means that the text must parse
		// without a warning.
		std::vector<dstr> warnings;
	};

	// Keeps the configuration list of the process out of the way of other tests.
	class CfgListGuard
	{
	public:
		// Resets the pointer without freeing anything, so a guard expects that no list is
		// installed when it is created.
		CfgListGuard() { ludra::cfgCategories = nullptr; }
		~CfgListGuard()
		{
			// Frees the list that the test left installed. Deleting a null pointer does nothing,
			// so a test that installed none ends well too.
			delete ludra::cfgCategories;
			ludra::cfgCategories = nullptr;
		}
	};
} // namespace

// Spaces around a line are dropped but tabs are not: "\t[System]" is no header, and with no
// category open both it and "A:1" draw a warning. A value starts after the first colon, so "k:a:b"
// gives k the value "a:b". A bad header such as "[B" is skipped without closing the category
// before it, which is why k2 still lands in [A].
TEST(CfgCategory, ParsesTheTextFormat)
{
	// A repeated key keeps its first value and warns, while a repeated header starts a second
	// category of the same name without a warning. A line without a colon gives an empty key with
	// an empty value. Lines end at '\n' alone, so a '\r' at the end of a value stays in it.
	const std::vector<ParseCase> cases = {
	    {"", "", {}},
	    {"\n\n[A]\n\n\nk:v\n\n", "[A|]{k=v}", {}},
	    {"   [System]   \nA:1", "[System|]{A=1}", {}},
	    {"\t[System]\nA:1",
	     "",
	     {"WARNING: No CFG Category defined before line: \t[System]", "WARNING: No CFG Category defined before line: A:1"}},
	    {"[Profile]:Player2", "[Profile|Player2]{}", {}},
	    {"[Profile]:a:b", "[Profile|a:b]{}", {}},
	    {"[Sys:tem]", "[Sys:tem|]{}", {}},
	    {"[A]ignored:sub", "[A|sub]{}", {}},
	    {"[A]ignored", "[A|]{}", {}},
	    {"[A]]:x", "[A|x]{}", {}},
	    {"[A]\nk:1\n[B\nk2:2", "[A|]{k=1;k2=2}", {"WARNING: Malformed CFG Category in line: [B"}},
	    {"[A]\nk:1\n[]:x\nk2:2", "[A|]{k=1;k2=2}", {"WARNING: Empty CFG Category not allowed in line: []:x"}},
	    {"[]\nk:1", "", {"WARNING: Empty CFG Category not allowed in line: []", "WARNING: No CFG Category defined before line: k:1"}},
	    {"[A]\nk:", "[A|]{k=}", {}},
	    {"[A]\n:v", "[A|]{=v}", {}},
	    {"[A]\nno separator", "[A|]{=}", {}},
	    {"[A]\nk:a:b", "[A|]{k=a:b}", {}},
	    {"[A]\n  k : v  ", "[A|]{k = v}", {}},
	    {"[A]\n\tk:\tv\t", "[A|]{\tk=\tv\t}", {}},
	    {"[System]\nA:1\nA:2", "[System|]{A=1}", {"WARNING: Key 'A' in CFG Category '[System]:' defined more than once!"}},
	    {"[P]:x\nA:1\nA:2", "[P|x]{A=1}", {"WARNING: Key 'A' in CFG Category '[P]:x' defined more than once!"}},
	    {"  # comment\n[A]\n#k:v\nk:#v\nx#y:1", "[A|]{k=#v;x#y=1}", {}},
	    {"[A]\nk:1\n[A]\nk:2", "[A|]{k=1}[A|]{k=2}", {}},
	    {"[A]\r\nk:v\r", "[A|]{k=v\r}", {}},
	};
	for (const ParseCase& each : cases)
	{
		// Created inside the loop, so the warnings of one text do not count for the next.
		support::DebugLogCapture log;
		EXPECT_EQ(parsed(each.text), each.categories) << each.text;
		std::vector<dstr> warnings;
		for (const dstr& line : log.lines("ludra"))
		{
			// Other levels share the channel, so lines without this prefix are left out of the
			// comparison.
			if (line.startsWith("WARNING: "))
			{
				warnings.push_back(line);
			}
		}
		EXPECT_EQ(warnings, each.warnings) << each.text;
	}
}

// The same content with both kinds of line end must give equal lists. If the '\r' were kept, as
// parseCfg keeps it in plain text, B would read "x y\r" and the dumps would differ.
TEST(CfgCategory, CarriageReturnsOfAFileAreDropped)
{
	support::TempDir folder;
	folder.write("lf.cfg", "[System]\nA:1\n# note\n\n[Profile]:P\nB:x y\n");
	folder.write("crlf.cfg", "[System]\r\nA:1\r\n# note\r\n\r\n[Profile]:P\r\nB:x y\r\n");
	std::unique_ptr<CfgList> lf(ludra::readCfgResource("lf.cfg"));
	std::unique_ptr<CfgList> crlf(ludra::readCfgResource("crlf.cfg"));
	EXPECT_EQ(dump(*lf), "[System|]{A=1}[Profile|P]{B=x y}");
	EXPECT_EQ(dump(*crlf), dump(*lf));
}

TEST(CfgCategory, ReadingAMissingResourceThrows)
{
	support::TempDir folder;
	support::DebugLogCapture log;
	// The delete takes care of the list should the call return after all; when the call throws,
	// there is no pointer to delete.
	EXPECT_THROW(delete ludra::readCfgResource("missing.cfg"), dorvik::_FileCouldNotOpenException);
	// The resource is announced before it is opened, so the message is there although the read
	// failed.
	EXPECT_EQ(log.lines("ludra").at(0), "DEBUG: Parsing CFG resource: missing.cfg");
}

namespace
{
	struct Entry
	{
		dstr key;
		dstr value;
	};

	// One category to write and what is expected of it. written() looks at the names and entries
	// alone, so WriterLayout fills the last two fields with "" and 0.
	struct WriteCase
	{
		const char* name;
		const char* subName;
		std::vector<Entry> entries;
		const char* text;
		int warnings;
	};

	// Entries go straight into values instead of through set(), which logs a line for each change
	// and would mix with the writer's messages.
	dstr written(const std::vector<WriteCase>& categories)
	{
		CfgList list;
		for (const WriteCase& each : categories)
		{
			CfgCategory* category = new CfgCategory(each.name, each.subName);
			for (const Entry& entry : each.entries)
			{
				category->values[entry.key] = entry.value;
			}
			list.add(category);
		}
		return ludra::writeCfg(list);
	}
} // namespace

// Entries come out by the byte value of their keys, not in the order they were put in: B, _, a, b
// are 0x42, 0x5F, 0x61, 0x62. A blank line stands between two categories and none follows the
// last. A category without a second name is written without the colon.
TEST(CfgCategory, WriterLayout)
{
	EXPECT_EQ(written({}), "");
	EXPECT_EQ(written({{"System", "", {{"GUI", "normal"}, {"Fullscreen", "1"}}, "", 0}, {"Profile", "Player1", {}, "", 0}}),
	          "[System]\nFullscreen:1\nGUI:normal\n\n[Profile]:Player1\n");
	EXPECT_EQ(written({{"A", "", {{"k", "v"}}, "", 0}, {"B", "", {}, "", 0}}), "[A]\nk:v\n\n[B]\n");
	EXPECT_EQ(written({{"A", "", {{"b", "1"}, {"B", "2"}, {"a", "3"}, {"_", "4"}}, "", 0}}), "[A]\nB:2\n_:4\na:3\nb:1\n");
}

// Texts that would read back as other lines, keys or categories are refused one by one; the rest is
// written unchanged and reads back exactly.
TEST(CfgCategory, WriterRefusesWhatCannotBeReadBack)
{
	// A refused entry is left out alone and "ok" is still written, while a refused name takes its
	// whole category along. The parser strips spaces at the ends of a line, so the value "v "
	// would lose its space and is refused, whereas " v" stands after the colon and survives.
	// Likewise "Language:x" would split at its colon, "[k]" would read as a header and "#k" as a
	// comment.
	const std::vector<WriteCase> cases = {
	    {"P", "x", {{"k", "a\n[Profile]:Evil"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"k\nEvil", "1"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"k", "a\rb"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"k", dstr("a\0b", 3)}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"Language:x", "1"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{" k", "1"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"[k]", "1"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"#k", "1"}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"P", "x", {{"k", "v "}, {"ok", "1"}}, "[P]:x\nok:1\n", 1},
	    {"", "x", {{"k", "v"}}, "", 1},
	    {"a]b", "x", {{"k", "v"}}, "", 1},
	    {"a\nb", "", {{"k", "v"}}, "", 1},
	    {"Profile", "Bob\n[Selected]:Evil", {{"k", "v"}}, "", 1},
	    {"Profile", "Bob ", {{"k", "v"}}, "", 1},
	    {"P",
	     " lead",
	     {{"", ""}, {"k#", "#v"}, {"k", " v"}, {"t", "\ta\t"}, {"x", "a:b"}},
	     "[P]: lead\n:\nk: v\nk#:#v\nt:\ta\t\nx:a:b\n",
	     0},
	    {"Sys:tem", "", {{"k", "[v]"}}, "[Sys:tem]\nk:[v]\n", 0},
	};
	for (const WriteCase& each : cases)
	{
		support::DebugLogCapture log;
		dstr text = written({each});
		EXPECT_EQ(text, each.text) << each.name << "|" << each.subName;
		int warnings = 0;
		for (const dstr& line : log.lines("ludra"))
		{
			warnings += line.startsWith("WARNING: ") ? 1 : 0;
			// The refused text can hold a line break itself, as in "a\n[Profile]:Evil"; the
			// message must not pass it on raw.
			EXPECT_FALSE(line.contains('\n')) << line;
		}
		EXPECT_EQ(warnings, each.warnings) << each.name << "|" << each.subName;
		// A case with a warning has lost an entry or its category, so the full comparison is made
		// for the others.
		if (each.warnings == 0)
		{
			std::unique_ptr<CfgList> back(ludra::parseCfg(text));
			// Ends the test on a mismatch, because at(0) below needs an element.
			ASSERT_EQ(back->size(), 1);
			EXPECT_EQ(back->at(0)->name, each.name);
			EXPECT_EQ(back->at(0)->subName, each.subName);
			// Together with the lookups below, the equal count rules out an extra key.
			EXPECT_EQ(back->at(0)->values.size(), each.entries.size());
			for (const Entry& entry : each.entries)
			{
				EXPECT_EQ(back->at(0)->get(entry.key), entry.value) << entry.key;
			}
		}
	}
}

// set() tells whether the value changed: repeating "1" returns false and logs nothing, so three
// calls leave two lines. A missing key reads as "", and has() tells it from a key with an empty
// value.
TEST(CfgCategory, SetGetAndArrays)
{
	support::DebugLogCapture log;
	CfgCategory category("System", "");
	EXPECT_FALSE(category.has("A"));
	EXPECT_EQ(category.get("A"), "");
	EXPECT_TRUE(category.set("A", "1"));
	EXPECT_FALSE(category.set("A", "1"));
	EXPECT_TRUE(category.set("A", "2"));
	EXPECT_TRUE(category.has("A"));
	EXPECT_EQ(category.get("A"), "2");
	EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"DEBUG: CFG: A=\"1\"", "DEBUG: CFG: A=\"2\""}));

	// An array is stored as one string with tabs between its elements. Reading drops empty pieces,
	// so "\ta\t\tb\t" gives a and b, and an empty element would not come back.
	EXPECT_TRUE(category.setArray("L", darray<dstr>{"a", "b c", "d"}));
	EXPECT_EQ(category.get("L"), "a\tb c\td");
	EXPECT_EQ(category.getArray("L"), (darray<dstr>{"a", "b c", "d"}));
	category.set("L", "\ta\t\tb\t");
	EXPECT_EQ(category.getArray("L"), (darray<dstr>{"a", "b"}));
	EXPECT_EQ(category.getArray("missing").size(), 0);
	// An empty array still creates the key and counts as a change.
	EXPECT_TRUE(category.setArray("E", darray<dstr>{}));
	EXPECT_TRUE(category.has("E"));
}

TEST(CfgCategory, LocalConfigurationWinsOverDefault)
{
	struct Case
	{
		bool local;
		bool fallback;
		// The value that From must have afterwards; null when neither file exists and no list may
		// be installed.
		const char* from;
		const char* line;
	};
	const std::vector<Case> cases = {
	    {false, true, "default", "Reading CFG: cfg/default.cfg"},
	    {true, false, "local", "Reading CFG: cfg/local.cfg"},
	    {true, true, "local", "Reading CFG: cfg/local.cfg"},
	    {false, false, nullptr, "ERROR: CFG not found: cfg/default.cfg"},
	};
	for (const Case& each : cases)
	{
		support::TempDir folder;
		CfgListGuard guard;
		support::DebugLogCapture log;
		if (each.local)
		{
			folder.write("cfg/local.cfg", "[System]\nFrom:local\nLocalOnly:1\n");
		}
		if (each.fallback)
		{
			folder.write("cfg/default.cfg", "[System]\nFrom:default\nDefaultOnly:1\n");
		}
		ludra::readCfg("cfg");
		bool found = false;
		for (const dstr& line : log.lines("ludra"))
		{
			found = found || line == each.line;
		}
		EXPECT_TRUE(found) << each.line;
		if (each.from == nullptr)
		{
			EXPECT_EQ(ludra::cfgCategories, nullptr);
			EXPECT_EQ(ludra::findCfgCategory("System"), nullptr);
			continue;
		}
		CfgCategory* system = ludra::findCfgCategory("System");
		ASSERT_NE(system, nullptr);
		EXPECT_EQ(system->get("From"), each.from);
		// Never merged.
		EXPECT_EQ(system->values.size(), 2u);
	}
}

TEST(CfgCategory, ReadingAgainReplacesTheListAndAMissingFileKeepsIt)
{
	support::TempDir folder;
	CfgListGuard guard;
	support::DebugLogCapture log;
	folder.write("one/default.cfg", "[System]\nN:1\n");
	folder.write("two/default.cfg", "[System]\nN:2\n");
	ludra::readCfg("one");
	ludra::readCfg("two");
	EXPECT_EQ(ludra::findCfgCategory("System")->get("N"), "2");
	// There is no folder "none", so this read fails and the list from "two" must stay installed.
	ludra::readCfg("none");
	EXPECT_EQ(ludra::findCfgCategory("System")->get("N"), "2");
}

// The name decides and the second name plays no part. "b" stands before "a" in the text, so a
// search in sorted order would return 2 instead of 1. A different case or a mere prefix finds
// nothing.
TEST(CfgCategory, FindTakesTheFirstExactName)
{
	CfgListGuard guard;
	ludra::cfgCategories = ludra::parseCfg("[Other]\n[System]:b\nk:1\n[System]:a\nk:2\n");
	EXPECT_EQ(ludra::findCfgCategory("System")->get("k"), "1");
	EXPECT_EQ(ludra::findCfgCategory("system"), nullptr);
	EXPECT_EQ(ludra::findCfgCategory("Sys"), nullptr);
}
