/*
 * Runs the pack's Python build script as a child process on a private copy of its sources, and
 * judges it by its status, its printed text and the files it leaves. The fixture fills "source",
 * stage() builds that into "run", and times() records the outputs so that two stagings can be
 * compared. The failure tests each change the copy first, mostly by replacing an exact piece of
 * text, and then look for the message that names the fault. All these paths are relative to the
 * working directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "support/RunFolder.h"
#include "support/TempDir.h"

namespace
{
	namespace fs = std::filesystem;

	struct Result
	{
		// The raw value from pclose, not the exit code: on Linux an exit code of 1 arrives here as
		// 256. Compare it only with 0. It is -1 when the pipe could not be opened.
		int status;
		std::string output;
	};

	Result run(const std::string& command)
	{
		// Error output is joined to standard output, because the tests search the output for the
		// script's error messages.
		FILE* pipe = popen((command + " 2>&1").c_str(), "r");
		if (pipe == nullptr)
		{
			return {-1, ""};
		}
		std::string output;
		char buffer[512];
		// A line longer than 511 characters arrives in pieces, which the appending joins again.
		// Reading to the end before pclose matters: a child still writing to a closed pipe could
		// be killed by that and report a false status.
		while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
		{
			output += buffer;
		}
		return {pclose(pipe), output};
	}

	// A copy of the pack's sources in a fresh folder, so that a test may change them.
	class ContentGenerator : public ::testing::Test
	{
	protected:
		// googletest builds a new fixture for each test, so every test gets its own folder and its
		// edits cannot reach the next one.
		support::TempDir dir;

		void SetUp() override
		{
			for (const char* top : {"data", "cfg", "content", "tools/content"})
			{
				// The recursive copy creates only the last folder of its target, so "source/tools"
				// has to exist before "tools/content" is copied.
				fs::create_directories(fs::path("source") / top);
				fs::copy(content::sourcePath(top), fs::path("source") / top,
				         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
			}
			// A copy without this file is fine too: remove then returns false and raises no error.
			fs::remove("source/cfg/local.cfg");
		}

		// Runs the copied script, not the one in the source tree, so a test can also change the
		// builder itself.
		Result stage() { return run(std::string(OLVENA_PYTHON) + " source/tools/content/build.py --source source --run run"); }

		// Maps each output's path to its write time. It needs an earlier successful staging, since
		// the iterator throws when "run/data" does not exist.
		static std::map<std::string, fs::file_time_type> times()
		{
			std::map<std::string, fs::file_time_type> result;
			for (const auto& entry : fs::recursive_directory_iterator("run/data"))
			{
				// is_regular_file follows links, so without the second check a link would be
				// listed with the time of its target.
				if (entry.is_regular_file() && !entry.is_symlink())
				{
					result[entry.path().string()] = entry.last_write_time();
				}
			}
			return result;
		}
	};
} // namespace

TEST_F(ContentGenerator, ASecondStagingWithNothingChangedRemakesNothing)
{
	Result first = this->stage();
	ASSERT_EQ(first.status, 0) << first.output;
	// The first staging has to render something, or the zero found after the second would prove
	// nothing.
	EXPECT_EQ(first.output.find("(0 images rendered)"), std::string::npos) << first.output;
	auto before = times();
	ASSERT_FALSE(before.empty());
	Result second = this->stage();
	ASSERT_EQ(second.status, 0) << second.output;
	EXPECT_NE(second.output.find("(0 images rendered)"), std::string::npos) << second.output;
	// The maps compare paths as well as times, so an added or vanished file fails here too.
	EXPECT_EQ(times(), before) << "no file was written again";
}

TEST_F(ContentGenerator, AChangedSourceRemakesItsOutputAndARemovedOneTakesItsFileAway)
{
	ASSERT_EQ(this->stage().status, 0);
	auto before = times();
	// One recipe changed, one text file gone.
	std::string recipe = support::TempDir::read("source/content/sound/sound/click.sound");
	// The added line changes one recipe only; click.ogg must then get a new time while coin_0.ogg
	// keeps its old one.
	support::TempDir::write("source/content/sound/sound/click.sound", recipe + "post vol 0.5\n");
	fs::remove("source/data/gui/texts/global/de/credits.txt");
	Result again = this->stage();
	ASSERT_EQ(again.status, 0) << again.output;
	auto after = times();
	// at() throws when the path is missing, so an output that disappeared fails the test instead
	// of passing as different.
	EXPECT_NE(after.at("run/data/audio/sound/click.ogg"), before.at("run/data/audio/sound/click.ogg"));
	EXPECT_EQ(after.at("run/data/audio/sound/coin_0.ogg"), before.at("run/data/audio/sound/coin_0.ogg"));
	EXPECT_EQ(after.count("run/data/gui/texts/global/de/credits.txt"), 0u);
	// An unrelated file must survive, which shows that the removal took away just the orphaned
	// text.
	EXPECT_EQ(after.count("run/data/gui/definitions/mobile/menu/title.gui"), 1u);
}

TEST_F(ContentGenerator, AnImageDatasetThatDriftedFromTheImageTableStopsTheBuild)
{
	std::string dataset = support::TempDir::read("source/data/graphics/gui.dts");
	size_t at = dataset.find("rect=\"0,0,");
	ASSERT_NE(at, std::string::npos);
	// The searched text is 10 characters long and so is its replacement. Only the first match
	// changes: its second number goes from 0 to 1, and the rest of the dataset stays intact.
	dataset.replace(at, 10, "rect=\"0,1,");
	support::TempDir::write("source/data/graphics/gui.dts", dataset);
	Result result = this->stage();
	EXPECT_NE(result.status, 0);
	EXPECT_NE(result.output.find("data/graphics/gui.dts out of date with the image table"), std::string::npos) << result.output;
	// This is the first staging in a fresh folder, so a file found here could only come from the
	// failed run.
	EXPECT_FALSE(fs::exists("run/data/graphics/gui.dts")) << "nothing staged from a stale table";
}

TEST_F(ContentGenerator, AMissingRequiredFontPackageIsNamedInTheError)
{
	// Replaces the whole list, so the result hangs on this one entry and not on the fonts
	// installed on the machine.
	support::TempDir::write("source/content/fonts.txt", "Nowhere.ttf  fonts-olvena-missing  Nowhere.ttf  required\n");
	Result result = this->stage();
	EXPECT_NE(result.status, 0);
	EXPECT_NE(result.output.find("needs the Debian package fonts-olvena-missing"), std::string::npos) << result.output;
}

TEST_F(ContentGenerator, ABadgeGlyphTheShapesDoNotDrawStopsTheBuildInsteadOfPrintingALetter)
{
	std::string table = support::TempDir::read("source/tools/content/build.py");
	const std::string cross = "glyph=\"cross\"";
	size_t at = table.find(cross);
	ASSERT_NE(at, std::string::npos);
	// Edits the image table inside the copied script; only the first badge with this glyph
	// changes.
	table.replace(at, cross.size(), "glyph=\"none\"");
	support::TempDir::write("source/tools/content/build.py", table);
	Result result = this->stage();
	EXPECT_NE(result.status, 0);
	EXPECT_NE(result.output.find("badge glyph 'none' is not drawn by the shapes"), std::string::npos) << result.output;
}

TEST_F(ContentGenerator, ALevelMapPageWhosePiecesMeetStopsTheBuildNamingThem)
{
	struct Case
	{
		const char* file;
		// Has to match the file's text exactly, spaces included; the first match is replaced by
		// the next field.
		const char* from;
		const char* to;
		// The page the builder reports. A trail between two pages is reported under the page it
		// leads to, so the trail to tomaso_restaurant_1 counts for the third region even where it
		// crosses a mark of the second.
		const char* region;
		const char* fault;
	};
	const char* const table = "source/content/kitchen/bertin_restaurant.py";
	const char* const fishHouse = "source/content/kitchen/marisel_restaurant.py";
	const char* const menu = "source/data/gui/definitions/normal/menu/levels.gui";
	const char* const first = "bertin_restaurant";
	const char* const second = "marisel_restaurant";
	const char* const trattoria = "source/content/kitchen/tomaso_restaurant.py";
	const char* const third = "tomaso_restaurant";
	const char* const market = "source/content/kitchen/farmer_market.py";
	const char* const fourth = "farmer_market";
	// The fish house's last bend, followed by a bent trail in from the first restaurant's tenth level.
	const char* const lastBend = "(640, 866), (620, 820)]";
	// Each row breaks one page with a small edit: moving level 3 from x = 70 to x = 200 at the
	// same height pushes its button into that of level 4. Rows using lastBend keep that bend and
	// append a further trail after its closing bracket. Two rows make the same edit but expect
	// different faults, so the builder has to report more than the first one it finds.
	const Case cases[] = {
	    {table, "\"bertin_restaurant_3\": (70, 526)", "\"bertin_restaurant_3\": (200, 526)", first,
	     "button_bertin_restaurant_3 overlaps button_bertin_restaurant_4"},
	    {table, "MAP_TREES = [(420, 120, 40)", "MAP_TREES = [(500, 500, 40)", first, "stars of bertin_restaurant_5 overlaps tree 0"},
	    {table, "\"bertin_restaurant_x5\": (1170, 330)", "\"bertin_restaurant_x5\": (1290, 330)", first,
	     "button_bertin_restaurant_x5 lies outside the page"},
	    {table, "[(200, 578), (220, 545), (221, 470)]", "[(200, 578), (262, 545), (221, 470)]", first,
	     "the trail to bertin_restaurant_x2 crosses stars of bertin_restaurant_4"},
	    {table, "[(1280, 570), (1310, 480), (1290, 400)]", "[(1100, 620), (1060, 560), (1140, 450)]", first,
	     "the trails to bertin_restaurant_10 and bertin_restaurant_x5 cross"},
	    {table, "\"bertin_restaurant_x1\": (470, 724)", "\"bertin_restaurant_x1\": (470, 760)", first,
	     "the start bubble of bertin_restaurant_x1 has its pointer off the panel's side"},
	    {table, "\"bertin_restaurant_6\": (545, 526)", "\"bertin_restaurant_6\": (560, 526)", first,
	     "at 4:3 the start bubble of bertin_restaurant_6 leaves the window"},
	    {menu, "name=\"button_arrow_left\" rect=\"16,830,80,80\"", "name=\"button_arrow_left\" rect=\"16,472,80,80\"", first,
	     "at 4:3 the start bubble of bertin_restaurant_7 covers button_arrow_left"},
	    // A tree of the fish house's page behind a level's stars.
	    {fishHouse, "MAP_TREES = [(420, 120, 40)", "MAP_TREES = [(590, 455, 30)", second,
	     "stars of marisel_restaurant_4 overlaps trunk of tree 0"},
	    // Trails under the arrows and the navigation buttons, on their own page and as the page before shows them.
	    {fishHouse, "[(1140, 610), (1140, 676), (1010, 676), (975, 740)]", "[(1300, 610), (1300, 870), (1010, 676), (975, 740)]", second,
	     "at 4:3 the trail to marisel_restaurant_9 runs under button_arrow_right"},
	    {fishHouse, lastBend,
	     "(640, 866), (620, 820)], (\"bertin_restaurant_10\", \"marisel_restaurant_1\"): [(-60, 930), (60, 930), (60, 640)]", second,
	     "at 4:3 the trail to marisel_restaurant_1 runs under button_back"},
	    {fishHouse, lastBend,
	     "(640, 866), (620, 820)], (\"bertin_restaurant_10\", \"marisel_restaurant_1\"): [(-60, 930), (60, 930), (60, 640)]", second,
	     "at 4:3 with page 0 in view the trail to marisel_restaurant_1 runs under button_gifts"},
	    // The trail in from the page before keeps clear of that page's marks and trails.
	    {fishHouse, lastBend, "(640, 866), (620, 820)], (\"bertin_restaurant_10\", \"marisel_restaurant_1\"): [(-140, 645)]", second,
	     "the trail to marisel_restaurant_1 crosses checkmark_mouse_bertin_restaurant_10"},
	    {fishHouse, lastBend, "(640, 866), (620, 820)], (\"bertin_restaurant_10\", \"marisel_restaurant_1\"): [(-60, 500), (0, 540)]",
	     second, "the trails to marisel_restaurant_1 and bertin_restaurant_x5 cross"},
	    // The trattoria's page: a tree behind a level's stars; the trail in from the fish house's tenth over
	    // the marks of its eighth.
	    {trattoria, "MAP_TREES = [(430, 130, 40)", "MAP_TREES = [(425, 455, 30)", third,
	     "stars of tomaso_restaurant_3 overlaps trunk of tree 0"},
	    {trattoria, "[(-60, 700), (30, 610)]", "[(-150, 640), (30, 610)]", third,
	     "the trail to tomaso_restaurant_1 crosses checkmark_mouse_marisel_restaurant_8"},
	    // The market's page: the trail in from the trattoria's tenth over the stars of its ninth; a level under
	    // the market hall's name plate.
	    {market, "(-233, 260), (-100, 250)", "(-233, 260), (-150, 312)", fourth,
	     "the trail to farmer_market_1 crosses stars of tomaso_restaurant_9"},
	    {market, "\"farmer_market_7\": (1000, 526)", "\"farmer_market_7\": (1000, 230)", fourth,
	     "button_farmer_market_7 overlaps plate_region_farmer_market"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.to);
		std::string original = support::TempDir::read(c.file);
		std::string changed = original;
		size_t at = changed.find(c.from);
		// Stops the whole test when the pack's text has moved on, before anything is written, so a
		// row cannot pass without having made its edit.
		ASSERT_NE(at, std::string::npos) << c.from;
		changed.replace(at, std::string(c.from).size(), c.to);
		support::TempDir::write(c.file, changed);
		Result result = run(std::string(OLVENA_PYTHON) + " source/tools/content/build.py --source source --write-datasets");
		// Restored before the checks, so the next row starts from sound sources even when this one
		// fails.
		support::TempDir::write(c.file, original);
		EXPECT_NE(result.status, 0);
		// The page and the fault are searched separately, so other faults may be listed between
		// them.
		EXPECT_NE(result.output.find(std::string("the level map's page of ") + c.region + " is unsound"), std::string::npos)
		    << result.output;
		EXPECT_NE(result.output.find(c.fault), std::string::npos) << result.output;
	}
	// The pack's own page passes.
	Result sound = run(std::string(OLVENA_PYTHON) + " source/tools/content/build.py --source source --write-datasets");
	// Also shows that the failures above came from the edits, and that each edit was undone.
	EXPECT_EQ(sound.status, 0) << sound.output;
}
