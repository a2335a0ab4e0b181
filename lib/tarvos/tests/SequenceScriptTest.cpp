/*
 * Checks how a chunk becomes a table of actions: what it may return, how failures are reported,
 * which file names are accepted, and how an action's source is cut out for error reports. Most
 * tests either load a script directly with loadActions or let an interpreter load it at its turn.
 * The last tests cover the dump of raw scripts, which is switched by the global scriptDumpPath, so
 * they put that path back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ActionsFixture.h"
#include "tarvos/tarvos.h"

namespace tarvos::test
{
	namespace
	{
		class SequenceScriptTest : public ActionsTest
		{
		};

		struct ChunkCase
		{
			const char* chunk;
			// The report's text after the throw position; "" when the chunk loads.
			const char* report;
		};

		// Binary mode keeps line endings as they were written. A file that cannot be opened gives
		// an empty text, which fails the comparison.
		std::string readWhole(const std::filesystem::path& path)
		{
			std::ifstream in(path, std::ios::binary);
			std::stringstream text;
			text << in.rdbuf();
			return text.str();
		}
	} // namespace

	TEST_F(SequenceScriptTest, OnlyOneArrayOfFunctionsLoads)
	{
		// The number of returned values is checked first, so a chunk without a return is reported
		// as 0 values and not as a missing table.
		const ChunkCase cases[] = {
		    {"return { function() log('ran') end }", ""},
		    {"return { function() end }, { function() end }",
		     "Actions table not valid: Too many returned values! Expected 1, got 2!:\nreturn { function() end }, { function() end }"},
		    {"local unused = 1", "Actions table not valid: Too many returned values! Expected 1, got 0!:\nlocal unused = 1"},
		    {"return 7", "Actions table not valid: Returned value is not a table!:\nreturn 7"},
		    {"return {1, 2}", "Actions table not valid: Contains something that is not a function!:\nreturn {1, 2}"},
		    {"return { walk = function() end }",
		     "Actions table not valid: Not an array, using keys instead of indices!:\nreturn { walk = function() end }"},
		};
		for (const ChunkCase& c : cases)
		{
			// Log and calls are emptied for each case, so the counts below belong to one chunk.
			this->clearLog();
			ASSERT_EQ(this->run("calls = {}"), "");
			this->interpreter = std::make_unique<Interpreter>(this->ownerWithId("cook"));
			auto* script = new SequenceScript(false);
			script->setRawScript(c.chunk);
			this->interpreter->addScript(script);
			const int top = lua_gettop(bindra::L);

			const bool completed = this->interpreter->executeImmediately();

			// Good or bad, a chunk must leave the stack as it was, even when it returned two
			// values.
			EXPECT_EQ(lua_gettop(bindra::L), top) << c.chunk;
			EXPECT_FALSE(this->interpreter->hasScripts()) << c.chunk;
			const darray<dstr> reports = this->tarvosLines("Actions table not valid");
			// Turned into a string first because comparing the two char pointers would compare
			// addresses.
			if (std::string(c.report).empty())
			{
				EXPECT_TRUE(completed);
				EXPECT_EQ(reports.size(), 0) << c.chunk;
				EXPECT_EQ(this->calls(), "ran");
				continue;
			}
			EXPECT_FALSE(completed);
			ASSERT_EQ(reports.size(), 1) << c.chunk;
			// The position of the throw is part of the expected text, so moving that line in the
			// source means changing the number here too.
			EXPECT_EQ(std::string(reports[0]), "[SequenceScript:145] " + std::string(c.report) +
			                                       "\nContext: name: cook, raw script -> \nC++ file: SequenceScript:145");
		}
	}

	// The failed script goes and the one behind it stays, whether the chunk did not compile or
	// raised an error. The interpreter is shared by both cases, which works because the queue is
	// empty again after each.
	TEST_F(SequenceScriptTest, ChunksThatDoNotCompileOrFailAreReportedAndLeaveTheQueue)
	{
		// Here the report holds the whole message, with the position and the context.
		const ChunkCase cases[] = {
		    {"return { function() end", "[Utility:54] Syntax Error: <>:1: '}' expected near '<eof>'\nContext: string 'return { function() "
		                                "end'\nC++ file: Utility:54"},
		    {"error('no kitchen today')",
		     "[bindra:277] <>:1: no kitchen today\nContext: string 'error('no kitchen today')'\nC++ file: bindra:277"},
		};
		for (const ChunkCase& c : cases)
		{
			this->clearLog();
			auto* script = new SequenceScript(false);
			script->setRawScript(c.chunk);
			this->interpreter->addScript(script);
			this->queue({"log('next')"});
			const int top = lua_gettop(bindra::L);

			EXPECT_FALSE(this->interpreter->executeImmediately());

			EXPECT_EQ(lua_gettop(bindra::L), top);
			const darray<dstr> errors = this->tarvosLines("Context: ");
			ASSERT_EQ(errors.size(), 1) << c.chunk;
			EXPECT_EQ(std::string(errors[0]), c.report);
			// The failed script left; the next one runs at the next run.
			EXPECT_EQ(this->interpreter->scripts.size(), 1);
			EXPECT_TRUE(this->interpreter->executeImmediately());
			EXPECT_EQ(this->calls(), "next");
			ASSERT_EQ(this->run("calls = {}"), "");
		}
	}

	TEST_F(SequenceScriptTest, ALoadedScriptKeepsItsTableAndDropsItsFileBytes)
	{
		// The file starts with a UTF-8 byte order mark, which has to be skipped before Lua sees
		// the text.
		this->writeFile("scripts/walk.lua", "\xEF\xBB\xBFreturn {\n\tfunction() log('a') end,\n\tfunction() log('b') end,\n}\n");
		SequenceScript script("scripts/./walk.lua", false);
		// The constructor already simplifies the path, but it does not read the file.
		EXPECT_EQ(std::string(script.filename), "scripts/walk.lua");
		EXPECT_FALSE(script.isLoaded());

		ASSERT_TRUE(script.loadActions("chef"));

		EXPECT_TRUE(script.isLoaded());
		EXPECT_EQ(script.actionCount, 2);
		EXPECT_EQ(std::string(script.name), "chef");
		EXPECT_EQ(std::string(script.filename), "scripts/walk.lua");
		// The value -1 means that no table is held. Afterwards the table is reached through this
		// reference.
		EXPECT_NE(script.actionsReference, -1);
		// Loading again evaluates nothing.
		ASSERT_EQ(this->run("calls = {}"), "");
		EXPECT_TRUE(script.loadActions("other"));
		// The second call returns early with true, so the new name is not taken over.
		EXPECT_EQ(std::string(script.name), "chef");
		bindra::pushReference(script.actionsReference);
		EXPECT_EQ(lua_objlen(bindra::L, -1), 2u);
		// Removes the table that pushReference put on the stack.
		lua_pop(bindra::L, 1);
	}

	// A file that cannot be read gives two log lines with its name, the loading message and the
	// failure, and the script forgets the name.
	TEST_F(SequenceScriptTest, AMissingFileIsAFailedLoad)
	{
		SequenceScript script("scripts/none.lua", false);
		EXPECT_FALSE(script.loadActions(""));
		EXPECT_EQ(this->tarvosLines("none.lua").size(), 2);
		EXPECT_EQ(std::string(script.filename), "");
		EXPECT_EQ(this->tarvosLines("Loading script: '' -> 'scripts/none.lua'").size(), 1);
	}

	// What counts is where the path ends up, not whether it contains dots: a/../../x.lua climbs
	// one level above the root, while scripts/../inside.lua resolves to inside.lua and loads.
	TEST_F(SequenceScriptTest, FileNamesOutsideTheResourceRootAreRefused)
	{
		this->writeFile("inside.lua", "return { function() end }");
		for (const char* name : {"../inside.lua", "scripts/../../inside.lua", "/etc/passwd", "a/../../x.lua"})
		{
			this->clearLog();
			SequenceScript script(name, false);
			EXPECT_FALSE(script.loadActions("")) << name;
			EXPECT_EQ(this->tarvosLines("lies outside the resource folder").size(), 1) << name;
		}
		SequenceScript inside("scripts/../inside.lua", false);
		EXPECT_TRUE(inside.loadActions(""));
	}

	// The index picks the function block out of the raw text, with its tabs and all its body
	// lines. An index before the first or past the last action gives an empty text.
	TEST_F(SequenceScriptTest, TheActionSourceIsCutFromBuilderText)
	{
		SequenceScript* script = scriptOf({"log('one')", "local a = 1\nlog('two')", "log('three')"});
		// This script goes into no queue, so the test has to own it.
		std::unique_ptr<SequenceScript> owned(script);
		ASSERT_TRUE(script->loadActions(""));
		const char* expected[] = {
		    "string '\n\tfunction()\n\t\tlog('one')\n\tend,'",
		    "string '\n\tfunction()\n\t\tlocal a = 1\n\t\tlog('two')\n\tend,'",
		    "string '\n\tfunction()\n\t\tlog('three')\n\tend,'",
		};
		for (int i = 0; i < 3; ++i)
		{
			script->index = i;
			EXPECT_EQ(std::string(script->_getActionSource()), expected[i]);
		}
		script->index = 3;
		EXPECT_EQ(std::string(script->_getActionSource()), "");
		script->index = -1;
		EXPECT_EQ(std::string(script->_getActionSource()), "");
	}

	// One action whose text contains two functions cannot be matched block by block, so no source
	// is given rather than a wrong one. A script from a file has no raw text to cut from.
	TEST_F(SequenceScriptTest, TheActionSourceIsEmptyWhenTheTextIsNotOneFunctionPerAction)
	{
		SequenceScript script(false);
		script.setRawScript("return { function() log(function() end) end }");
		ASSERT_TRUE(script.loadActions(""));
		EXPECT_EQ(std::string(script._getActionSource()), "");

		SequenceScript file("x.lua", false);
		EXPECT_EQ(std::string(file._getActionSource()), "");
	}

	// Letters, digits, hyphens and underscores stay, and the other characters in these cases
	// become underscores: the two dots and the slash of ../x give three. With no separators left,
	// a name cannot lead to another folder.
	TEST_F(SequenceScriptTest, DumpFileNamesStayInsideTheDumpFolder)
	{
		const struct
		{
			const char* name;
			const char* file;
		} cases[] = {
		    {"../x", "___x"},
		    {"name: cook, raw script -> ", "name__cook__raw_script_-__"},
		    {"a/b\\c.d:e f", "a_b_c_d_e_f"},
		    {"ok-name_1", "ok-name_1"},
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(std::string(SequenceScript::_dumpFilename(c.name)), c.file) << c.name;
		}

		scriptDumpPath = "dump";
		SequenceScript::dumpScript("../../escape", "return {}");
		// The second dump under the same name is added after the first with its own header, so
		// both texts are in the file.
		SequenceScript::dumpScript("../../escape", "return { }");
		SequenceScript::dumpScript("", "x");
		scriptDumpPath = "";
		const std::string rule = "-----------------------------------------------------------\n";
		EXPECT_EQ(readWhole("dump/tarvos_scripts/______escape.lua"),
		          rule + "-- ../../escape -> 0\n" + rule + "return {}\n" + rule + "-- ../../escape -> 0\n" + rule + "return { }\n");
		EXPECT_EQ(readWhole("dump/tarvos_scripts/0.lua"), rule + "-- UNKNOWN -> 0\n" + rule + "x\n");
		// From dump/tarvos_scripts the unchanged name would lead two folders up, to the working
		// folder, so that is where a stray file would show.
		EXPECT_FALSE(std::filesystem::exists("escape.lua"));
	}

	// The assertion guards against a path left over from another test, which would make the check
	// below meaningless.
	TEST_F(SequenceScriptTest, TheDumpStaysOffWithoutAPath)
	{
		ASSERT_EQ(std::string(scriptDumpPath), "");
		this->queue({"log('a')"});
		this->interpreter->executeImmediately();
		EXPECT_FALSE(std::filesystem::exists("tarvos_scripts"));
	}

	// The dump happens when the run loads the script, and the file name is made from the same
	// context text that the load errors show.
	TEST_F(SequenceScriptTest, LoadedRawScriptsAreDumpedUnderTheirHeader)
	{
		scriptDumpPath = "dump";
		this->interpreter = std::make_unique<Interpreter>(this->ownerWithId("cook"));
		this->queue({"log('a')"});
		this->interpreter->executeImmediately();
		scriptDumpPath = "";
		EXPECT_TRUE(std::filesystem::exists("dump/tarvos_scripts/name__cook__raw_script_-__.lua"));
	}
} // namespace tarvos::test
