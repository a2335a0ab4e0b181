/*
 * Exercises the tracker that records which textures of registered datasets get loaded, writes them
 * to a log file and later preloads from such a file. The tracker's calls are static but work on
 * one global object, which the fixture creates and deletes around each test. A load is recorded
 * only when vessaui::processEvents delivers its announcement, so the tests load, deliver and then
 * look. The log path can change only while no names are waiting; a successful flush, clearLogs or
 * unloadTextures empties the logs again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dorvik/File.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"
#include "support/UiTextures.h"
#include "tarvos/TextureUsageTracker.h"
#include "tarvos/tarvos.h"
#include "vessaui/Dataset.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"

using tarvos::TextureUsageTracker;

namespace
{
	// The render library on the fake window and the recording back-end, a tracker as the framework's,
	// and the dataset "textures" with three small PNG textures (apple, bread, cheese) loaded on demand.
	class TextureUsageTrackerTest : public support::UiTest
	{
	protected:
		support::TempDir folder;
		vessaui::Dataset* textures = nullptr;

		// Set in the constructor because gtest runs it before SetUp, so the flag is in place when
		// the base fixture starts.
		TextureUsageTrackerTest() { this->withRenderLibrary = true; }

		void SetUp() override
		{
			// The environment variable takes precedence over the path compiled in as
			// TARVOS_TEST_DATA.
			const char* data = std::getenv("OLVENA_TEST_DATA");
			std::filesystem::copy(std::filesystem::path(data != nullptr ? data : TARVOS_TEST_DATA) / "gui", "gui",
			                      std::filesystem::copy_options::recursive);
			for (const char* name : {"apple", "bread", "cheese", "dough"})
			{
				support::writePng(std::string("gui/art/") + name + ".png", 2, 2, vessa::Color::Red);
			}
			support::UiTest::SetUp();
			vessa::setTextureExtensions(darray<dstr>{".png"});
			// The static calls of TextureUsageTracker are refused while this pointer is null, so
			// it has to be set before a test registers a dataset.
			tarvos::textureUsageTracker = new TextureUsageTracker();
			this->textures = this->loadDataset("gui/textures.gui");
		}
		void TearDown() override
		{
			// The tracker goes first, while the fixture's dataset still exists. Deleting null is
			// harmless, which matters to the test that has already removed the tracker itself.
			delete tarvos::textureUsageTracker;
			tarvos::textureUsageTracker = nullptr;
			delete this->textures;
			support::UiTest::TearDown();
		}

		// The caller owns the result. Passing a name gives a second dataset from the same file,
		// which the logs then list under that name.
		static vessaui::Dataset* loadDataset(const dstr& file, const dstr& name = "")
		{
			vessaui::Dataset* dataset = new vessaui::Dataset(file, name);
			dataset->load();
			return dataset;
		}
		// Loads the named textures in order, as drawing them would, and delivers the announcements.
		void loadTextures(vessaui::Dataset* dataset, std::initializer_list<const char*> names)
		{
			for (const char* name : names)
			{
				vessaui::Texture* texture = dataset->getTexture(name);
				// A failed ASSERT leaves only this helper, not the calling test, and the events
				// below are then not delivered.
				ASSERT_NE(texture, nullptr) << name;
				// A texture announces only the load that found it unloaded.
				texture->unload();
				EXPECT_TRUE(texture->load()) << name;
			}
			vessaui::processEvents();
		}
		std::vector<dstr> tarvosLines() const { return this->log.lines("tarvos"); }
		static std::string fileText(const std::string& path) { return dorvik::File::readWhole(path); }
		static void writeText(const std::string& path, const std::string& text) { support::TempDir::write(path, text); }
	};
} // namespace

TEST_F(TextureUsageTrackerTest, FlushWritesEachRecordedNameOnceInTheOrderOfItsFirstLoad)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	ASSERT_TRUE(TextureUsageTracker::setLogPath("level.lua.tul"));
	this->loadTextures(this->textures, {"bread", "apple", "bread", "bread"});
	// The raw log keeps each load, so bread stands here three times. Duplicates are removed only
	// in the file, where bread comes before apple because it was loaded first.
	EXPECT_EQ(TextureUsageTracker::getLog(this->textures), (darray<dstr>{"bread", "apple", "bread", "bread"})) << "repeats are recorded";
	EXPECT_TRUE(TextureUsageTracker::hasLogs());
	// Refused while names wait: the path stays.
	EXPECT_FALSE(TextureUsageTracker::setLogPath("other.tul"));
	EXPECT_EQ(TextureUsageTracker::getLogPath(), "level.lua.tul");

	ASSERT_TRUE(TextureUsageTracker::flush());
	// A block is the dataset's name followed by one texture per line, with no line break after the
	// last.
	EXPECT_EQ(fileText("level.lua.tul"), "textures\nbread\napple");
	EXPECT_FALSE(TextureUsageTracker::hasLogs()) << "flushed logs are emptied";
	EXPECT_TRUE(TextureUsageTracker::setLogPath("other.tul")) << "accepted once flushed";
	std::vector<dstr> lines = this->tarvosLines();
	EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR: Cannot change logPath in TextureUsageTracker, logs have not been flushed!"),
	          lines.end());
	EXPECT_NE(std::find(lines.begin(), lines.end(), "Flushing log in TextureUsageTracker to: level.lua.tul"), lines.end());
}

TEST_F(TextureUsageTrackerTest, TwoDatasetsMakeTwoBlocksSeparatedByOneEmptyLine)
{
	vessaui::Dataset* pantry = loadDataset("gui/textures.gui", "pantry");
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	ASSERT_TRUE(TextureUsageTracker::registerDataset(pantry));
	ASSERT_TRUE(TextureUsageTracker::setLogPath("two.tul"));
	this->loadTextures(this->textures, {"apple"});
	this->loadTextures(pantry, {"cheese", "bread"});
	ASSERT_TRUE(TextureUsageTracker::flush());
	dstr text = fileText("two.tul");
	// The order of the blocks carries no meaning.
	std::set<std::string> blocks;
	for (const dstr& block : text.split("\n\n"))
	{
		blocks.insert(block);
	}
	// Comparing sets leaves the order of the blocks open but keeps the order of names within each
	// one. The count of one separator below also rules out an empty line at the end of the file.
	EXPECT_EQ(blocks, (std::set<std::string>{"textures\napple", "pantry\ncheese\nbread"})) << text;
	EXPECT_EQ(text.count("\n\n"), 1);
	delete pantry;
}

TEST_F(TextureUsageTrackerTest, FlushWithoutAPathOrWithoutNames)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	// The missing path is reported even though nothing has been recorded, so the path is checked
	// ahead of the empty log.
	EXPECT_FALSE(TextureUsageTracker::flush());
	EXPECT_EQ(this->tarvosLines().back(), "ERROR: Cannot flush log in TextureUsageTracker, no log path has been specified!");
	ASSERT_TRUE(TextureUsageTracker::setLogPath("empty.tul"));
	EXPECT_TRUE(TextureUsageTracker::flush());
	EXPECT_FALSE(std::filesystem::exists("empty.tul")) << "nothing recorded, no file";
}

TEST_F(TextureUsageTrackerTest, AFailedWriteKeepsTheNames)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	// A directory of the same name makes the write fail. setLogPath accepts the path all the same,
	// so the failure shows only in flush, which must then keep the names.
	std::filesystem::create_directory("taken.tul");
	ASSERT_TRUE(TextureUsageTracker::setLogPath("taken.tul"));
	this->loadTextures(this->textures, {"apple"});
	EXPECT_FALSE(TextureUsageTracker::flush());
	EXPECT_TRUE(this->tarvosLines().back().startsWith("ERROR: Cannot flush log in TextureUsageTracker: ")) << this->tarvosLines().back();
	EXPECT_TRUE(TextureUsageTracker::hasLogs());
}

TEST_F(TextureUsageTrackerTest, ClearLogsLetsThePathChange)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	this->loadTextures(this->textures, {"apple"});
	// Names are recorded without a log path too, and they block even the first path until they are
	// flushed or cleared.
	EXPECT_FALSE(TextureUsageTracker::setLogPath("a.tul"));
	TextureUsageTracker::clearLogs();
	EXPECT_FALSE(TextureUsageTracker::hasLogs());
	EXPECT_TRUE(TextureUsageTracker::setLogPath("a.tul"));
}

TEST_F(TextureUsageTrackerTest, ASecondRegistrationIsRefusedAndKeepsTheFirstLog)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	this->loadTextures(this->textures, {"apple"});
	EXPECT_FALSE(TextureUsageTracker::registerDataset(this->textures));
	EXPECT_EQ(this->tarvosLines().back(), "ERROR: Cannot register dataset in TextureUsageTracker, it's already registered: textures");
	this->loadTextures(this->textures, {"bread"});
	// Had the refused call added another handler, the load of bread would appear twice.
	EXPECT_EQ(TextureUsageTracker::getLog(this->textures), (darray<dstr>{"apple", "bread"})) << "one handler, one log";
}

TEST_F(TextureUsageTrackerTest, UnloadTexturesUnloadsEveryTextureAndStartsAfresh)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	this->loadTextures(this->textures, {"apple", "bread"});
	TextureUsageTracker::unloadTextures();
	for (const char* name : {"apple", "bread", "cheese"})
	{
		EXPECT_FALSE(this->textures->getTexture(name)->isLoadedAny()) << name;
	}
	EXPECT_FALSE(TextureUsageTracker::hasLogs());
	// The registration survives unloadTextures, so this load is recorded without registering
	// again. It needs no unload first, as cheese was just found unloaded.
	this->textures->getTexture("cheese")->load();
	vessaui::processEvents();
	EXPECT_EQ(TextureUsageTracker::getLog(this->textures), (darray<dstr>{"cheese"}));
}

TEST_F(TextureUsageTrackerTest, PreloadLoadsTheListedTexturesAtOnceAndRecordsNothing)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	// Lines from another system, a dataset that is gone and a texture that is gone.
	writeText("start.lua.tul", "textures\r\napple\r\nnothing\r\ncheese\r\n\r\nmissing\r\nbread\n\ntextures");
	ASSERT_TRUE(TextureUsageTracker::setLogPath("start.lua.tul"));
	ASSERT_TRUE(TextureUsageTracker::preload());
	EXPECT_TRUE(this->textures->getTexture("apple")->isLoaded()) << "loaded synchronously";
	EXPECT_TRUE(this->textures->getTexture("cheese")->isLoaded());
	EXPECT_FALSE(this->textures->getTexture("bread")->isLoadedAny()) << "listed only under a dataset that does not exist";
	// Announcements arrive only here, so checking the logs any earlier would prove nothing about
	// the preload's own loads.
	vessaui::processEvents();
	EXPECT_FALSE(TextureUsageTracker::hasLogs()) << "the preload's own loads are not recorded";

	std::vector<dstr> lines = this->tarvosLines();
	std::vector<dstr> expected = {"Preloading textures in TextureUsageTracker from: start.lua.tul",
	                              "WARNING: Cannot preload texture with TextureUsageTracker, could not find texture: textures.nothing",
	                              "WARNING: Cannot preload textures with TextureUsageTracker, could not find dataset: missing"};
	for (const dstr& line : expected)
	{
		EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
	}
	// Loads after the preload are recorded again.
	this->loadTextures(this->textures, {"bread"});
	EXPECT_EQ(TextureUsageTracker::getLog(this->textures), (darray<dstr>{"bread"}));
}

TEST_F(TextureUsageTrackerTest, PreloadWithoutAPathOrWithoutAFile)
{
	EXPECT_FALSE(TextureUsageTracker::preload());
	EXPECT_EQ(this->tarvosLines().back(), "ERROR: Cannot preload textures with TextureUsageTracker, no log path has been specified");
	ASSERT_TRUE(TextureUsageTracker::setLogPath("absent.tul"));
	size_t before = this->tarvosLines().size();
	EXPECT_TRUE(TextureUsageTracker::preload()) << "a missing file is no failure";
	// Not even the line that announces a preload is written when the file is absent.
	EXPECT_EQ(this->tarvosLines().size(), before);
}

TEST_F(TextureUsageTrackerTest, ABlockOfOnlyTheDatasetLineLoadsNothing)
{
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	// The text after the line break is empty and must not be taken for a texture name.
	writeText("short.tul", "textures\n");
	ASSERT_TRUE(TextureUsageTracker::setLogPath("short.tul"));
	EXPECT_TRUE(TextureUsageTracker::preload());
	for (const char* name : {"apple", "bread", "cheese"})
	{
		EXPECT_FALSE(this->textures->getTexture(name)->isLoadedAny()) << name;
	}
}

TEST_F(TextureUsageTrackerTest, ADestroyedDatasetIsDroppedWithAWarning)
{
	vessaui::Dataset* pantry = loadDataset("gui/textures.gui", "pantry");
	ASSERT_TRUE(TextureUsageTracker::registerDataset(this->textures));
	ASSERT_TRUE(TextureUsageTracker::registerDataset(pantry));
	this->loadTextures(pantry, {"apple"});
	delete pantry;
	// Pantry still had apple waiting, which would normally block a new path. The log of the
	// deleted dataset is dropped with a warning instead.
	EXPECT_TRUE(TextureUsageTracker::setLogPath("after.tul")) << "the names of a dataset that is gone hold nothing up";
	std::vector<dstr> lines = this->tarvosLines();
	EXPECT_NE(std::find(lines.begin(), lines.end(),
	                    "WARNING: Dropping the texture log of a dataset that no longer exists in TextureUsageTracker: pantry"),
	          lines.end());
	this->loadTextures(this->textures, {"cheese"});
	TextureUsageTracker::unloadTextures();
	EXPECT_FALSE(this->textures->getTexture("cheese")->isLoadedAny()) << "the live dataset is still served";
	this->loadTextures(this->textures, {"bread"});
	ASSERT_TRUE(TextureUsageTracker::flush());
	// Cheese is missing because unloadTextures emptied the log after it was loaded, and pantry
	// because its log was dropped.
	EXPECT_EQ(fileText("after.tul"), "textures\nbread");
}

TEST_F(TextureUsageTrackerTest, WithoutTheTrackerEveryCallIsRefused)
{
	delete tarvos::textureUsageTracker;
	tarvos::textureUsageTracker = nullptr;
	EXPECT_FALSE(TextureUsageTracker::registerDataset(this->textures));
	EXPECT_FALSE(TextureUsageTracker::setLogPath("x.tul"));
	EXPECT_FALSE(TextureUsageTracker::flush());
	EXPECT_FALSE(TextureUsageTracker::preload());
	// These two return nothing, so the test only shows that they come back without a tracker to
	// work on.
	TextureUsageTracker::clearLogs();
	TextureUsageTracker::unloadTextures();
}
