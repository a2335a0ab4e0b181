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

// Absurd numbers in the first level's file: the start-up stops with a box naming the file and the field,
// never a level that opens as if nothing were wrong.
TEST(DamagedDataTest, ALevelNumberOutsideItsBoundsIsNamedWithTheFileAndTheField)
{
	const std::string file = "data/maps/bertin_restaurant/bertin_restaurant_1/level.svx";
	const std::string spawnTime = "<v name=\"time\" type=\"21\" value=\"20\"/>";
	const struct
	{
		const char* label;
		std::string from;
		std::string to;
		std::string expected;
	} cases[] = {
	    {"a time limit of 2^31-1", "<v name=\"timeLimit\" type=\"5\" value=\"60\"/>", "<v name=\"timeLimit\" type=\"5\" value=\"2147483647\"/>",
	     "timeLimit 2147483647 is outside 1..3600"},
	    {"a negative time limit", "<v name=\"timeLimit\" type=\"5\" value=\"60\"/>", "<v name=\"timeLimit\" type=\"5\" value=\"-1\"/>",
	     "timeLimit -1 is outside 1..3600"},
	    {"a guest at NaN", spawnTime, "<v name=\"time\" type=\"21\" value=\"nan\"/>", "customerSpawns[1].time nan is outside 0..3600"},
	    {"a guest at infinity", spawnTime, "<v name=\"time\" type=\"21\" value=\"inf\"/>", "customerSpawns[1].time inf is outside 0..3600"},
	    {"501 guests", "", "", "customerSpawns count 501 is outside 0..500"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.label);
		driver::GameDriver game;
		const std::string path = game.runFolder() + "/" + file;
		std::ifstream stream(path, std::ios::binary);
		std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
		stream.close();
		if (c.from.empty())
		{
			// The first guest, over and over.
			const std::string open = "<Object name=\"kelda::data::Level::CustomerSpawn\">";
			const size_t first = text.find(open);
			const size_t end = text.find("</Object>", first) + 9;
			ASSERT_NE(std::string::npos, first);
			const std::string guest = text.substr(first, end - first);
			// The array ends where its last guest does.
			const size_t close = text.find("</Object></v>", first) + 9;
			std::string crowd;
			for (int i = 0; i < 501; ++i)
			{
				crowd += guest;
			}
			text = text.substr(0, first) + crowd + text.substr(close);
		}
		else
		{
			const size_t at = text.find(c.from);
			ASSERT_NE(std::string::npos, at) << c.from;
			text.replace(at, c.from.size(), c.to);
		}
		// The file is a link into the staged pack: a new file in its place.
		std::filesystem::remove(path);
		overwrite(path, text);
		const ProgramRun run = runProgram(game);
		EXPECT_EQ(1, run.exitCode) << run.output.substr(0, 4000);
		const size_t box = run.output.find("Olvena Kitchen: ERROR!");
		ASSERT_NE(std::string::npos, box) << run.output.substr(0, 4000);
		EXPECT_NE(std::string::npos, run.output.find(file + ": " + c.expected, box)) << run.output.substr(box, 2000);
	}
}
