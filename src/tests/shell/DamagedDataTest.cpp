// The game's own data damaged or missing in the run folder: the real program stops on the fatal path
// with an error box that names the file, never a game without text or a message full of the file's bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameDriver.h"

namespace
{
	void overwrite(const std::string& path, const std::string& text)
	{
		std::ofstream file(path, std::ios::binary | std::ios::trunc);
		file << text;
	}

	struct ProgramRun
	{
		int exitCode = -1;
		std::string output;
	};

	// The program itself in the driver's run folder and per-user folder (the driver only prepares them).
	// Headless, an error box's title and text go to standard error. A program that does not stop by itself (a
	// game running without its fonts) is ended after a while with the exit code 124.
	ProgramRun runProgram(const driver::GameDriver& game)
	{
		const std::string output = game.runtimeFolder() + "/output.txt";
		const std::string command = "cd '" + game.runFolder() + "' && timeout 300 ./olvena > '" + output + "' 2>&1";
		const int status = std::system(command.c_str());
		ProgramRun run;
		run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		std::ifstream stream(output, std::ios::binary);
		run.output.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
		return run;
	}
} // namespace

TEST(DamagedDataTest, AMissingFontOfTheStartLanguageStopsTheStartUpWithABoxNamingTheFile)
{
	driver::GameDriver game;
	// The staged pack links the font; without the link nothing else has it under this path.
	ASSERT_TRUE(std::filesystem::remove(game.runFolder() + "/data/gui/fonts/Comfortaa-Bold.ttf"));
	const ProgramRun run = runProgram(game);
	EXPECT_EQ(1, run.exitCode) << run.output;
	// The platform's box (headless: its text on standard error), which needs none of the game's fonts.
	const size_t box = run.output.find("Olvena Kitchen: ERROR!");
	ASSERT_NE(std::string::npos, box) << run.output;
	EXPECT_NE(std::string::npos,
	          run.output.find("The font file 'data/gui/fonts/Comfortaa-Bold.ttf' could not be loaded! The game cannot show any text without it.",
	                          box))
	    << run.output;
}

TEST(DamagedDataTest, ABrokenDatabaseFileIsNamedWithTheFaultsPlaceAndNoneOfItsBytes)
{
	const struct
	{
		const char* label;
		std::string file;
		std::string text;
		std::string expected;
	} cases[] = {
	    {"cut inside an attribute", "data/database/customers.svx",
	     "<Strova version=\"3.0\">\n<Container type=\"A1\" sub_types=\"62\">\n<Object name=\"kelda::data::Customer\">\n  <v "
	     "name=RAW-BYTES",
	     "An error occurred parsing XML file 'data/database/customers.svx': expected ' or \" (line 4, column 11)"},
	    {"a stray closing tag after control bytes", "data/database/checkouts.svx",
	     "<Strova version=\"3.0\">\x01\x02RAW-BYTES</Container></Strova>",
	     "An error occurred parsing XML file 'data/database/checkouts.svx': invalid closing tag name (line 1, column 45)"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.label);
		driver::GameDriver game;
		overwrite(game.runFolder() + "/" + c.file, c.text);
		const ProgramRun run = runProgram(game);
		EXPECT_EQ(1, run.exitCode) << run.output;
		const size_t box = run.output.find("Olvena Kitchen: ERROR!");
		ASSERT_NE(std::string::npos, box) << run.output;
		EXPECT_NE(std::string::npos, run.output.find(c.expected, box)) << run.output;
		EXPECT_EQ(std::string::npos, run.output.find("RAW-BYTES")) << run.output;
	}
}
