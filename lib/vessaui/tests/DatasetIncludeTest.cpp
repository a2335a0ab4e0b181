/*
 * Checks includes that merge a whole folder of dataset files into one host dataset, parsed on a
 * set number of worker threads. Most tests repeat the same include for several worker counts and
 * expect the same objects, messages and errors each time. After an include, whether it succeeded
 * or threw, the host must have its own folder back and the dataset registry must no longer be
 * suspended. The worker count and the folder listings are shared by all datasets, so tests reset
 * them explicitly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DatasetFiles.h"
#include "support/ThrownMessage.h"
#include "vessa/Platform.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/Object.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"
#include "vessaui/vessaui.h"
#include <algorithm>

using support::thrownMessage;

// Folder includes on worker threads. These tests also run under ThreadSanitizer.
namespace
{
	class DatasetIncludeTest : public support::DatasetFileTest
	{
	protected:
		void TearDown() override
		{
			// The count is a static setting that outlives the test; 0 goes back to the number
			// derived from the cores.
			vessaui::Dataset::_setIncludeWorkerCount(0);
			support::DatasetFileTest::TearDown();
		}
	};

	// Against a folder of three files these give one thread for everything, fewer threads than
	// files, one per file, and more threads than files.
	const int workerCounts[] = {1, 2, 3, 5};
} // namespace

TEST_F(DatasetIncludeTest, TheWorkerCountIsTheCoresLessOneAndAtLeastOne)
{
	EXPECT_GE(vessaui::Dataset::_getIncludeWorkerCount(), 1);
	vessaui::Dataset::_setIncludeWorkerCount(7);
	EXPECT_EQ(vessaui::Dataset::_getIncludeWorkerCount(), 7);
	vessaui::Dataset::_setIncludeWorkerCount(0);
	// A machine with 8 cores gives 7 workers; one with a single core gives 0, which is raised to
	// 1.
	EXPECT_EQ(vessaui::Dataset::_getIncludeWorkerCount(), std::max(vessa::getSystemInfo().cpuCores - 1, 1));
}

TEST_F(DatasetIncludeTest, AFolderIncludeMergesEveryFileWhateverTheWorkerCount)
{
	for (int workers : workerCounts)
	{
		vessaui::Dataset::_setIncludeWorkerCount(workers);
		// The log is emptied for each round, since the message counts below expect exactly one per
		// include.
		this->log.clear();
		vessaui::Dataset host("gui/host.gui");
		host.load();
		EXPECT_EQ(vessaui::getDatasets(), darray<vessaui::Dataset*>{&host}) << "temporary datasets stay out of the registry";
		EXPECT_EQ(host.getRoot(), host.getObject("host")) << workers;
		EXPECT_EQ(host.getFilepath(), "gui");
		for (const char* file : {"a", "b", "c"})
		{
			std::string f = file;
			vessaui::Object* child = host.getObject("child_" + f);
			ASSERT_NE(child, nullptr) << workers;
			EXPECT_EQ(child->getParent(), host.getObject("root_" + f));
			EXPECT_EQ(child->getDataset(), &host);
			EXPECT_EQ(child->getAlpha(), 9) << "the including dataset's style, found through the owner";
			EXPECT_EQ(host.getObject("root_" + f)->getParent(), nullptr);
			EXPECT_FALSE(host.hasObject("extra_" + f)) << "only the root of each file is merged";
			EXPECT_EQ(host.getStyle("style_" + f)->getDataset(), &host);
			// The lookup key leaves out the folder of the included file, while the original
			// filename keeps it: graphics/a against gui/folder/graphics/a.
			vessaui::Texture* texture = host.getTexture("graphics/" + f);
			ASSERT_NE(texture, nullptr) << "held under the full name";
			EXPECT_EQ(texture->getOriginalFilename(), "gui/folder/graphics/" + f);
			EXPECT_EQ(texture->getDataset(), &host);
			EXPECT_TRUE(host.hasImage("graphics/" + f));
		}
		// Names are the keys of the object map, so two threads that gave out the same generated
		// name could not both have an entry here.
		int generated = 0;
		for (auto& pair : host.getObjects())
		{
			generated += (pair.first.startsWith("Rect") ? 1 : 0);
		}
		EXPECT_EQ(generated, 3) << "names generated on several threads stay distinct";
		EXPECT_EQ(this->count("Parsing include: 'gui/folder/*.dts', 3 files found"), 1);
		EXPECT_EQ(this->count("Parsed dataset include command: 'gui/folder/*.dts', 3 files parsed"), 1);
		EXPECT_FALSE(vessaui::_isDatasetRegistrySuspended());
	}
}

TEST_F(DatasetIncludeTest, AWorkerThatThrowsEndsTheIncludeWithoutAHangOrALeak)
{
	for (int workers : workerCounts)
	{
		vessaui::Dataset::_setIncludeWorkerCount(workers);
		vessaui::Dataset host("", "host");
		// This dataset has no file to take a folder from, so it is set by hand; the check after
		// the throw shows that the include puts it back.
		host.setFilepath("gui");
		std::string message = thrownMessage<dorvik::_Exception>([&] { host.parseGlobalInclude("gui/broken/*.dts"); });
		EXPECT_NE(message.find("gui/broken/b.dts"), std::string::npos) << message;
		EXPECT_FALSE(host.hasObject("fine")) << "nothing is merged after a failed file";
		EXPECT_FALSE(host.hasObject("alsoFine"));
		EXPECT_EQ(host.getFilepath(), "gui");
		EXPECT_FALSE(vessaui::_isDatasetRegistrySuspended());
		EXPECT_EQ(vessaui::getDatasets(), darray<vessaui::Dataset*>{&host});
	}
}

TEST_F(DatasetIncludeTest, AFailingMergeKeepsWhatWasMergedAndDeletesTheRest)
{
	for (int workers : workerCounts)
	{
		vessaui::Dataset::_setIncludeWorkerCount(workers);
		vessaui::Dataset host("", "host");
		host.setFilepath("gui");
		// The clash is reported for the same object with each worker count, so the merge order
		// does not depend on which thread finishes first.
		std::string message = thrownMessage<vessaui::_ObjectExistsException>([&] { host.parseGlobalInclude("gui/clash/*.dts"); });
		EXPECT_NE(message.find("Object already exists: same in host"), std::string::npos) << message;
		EXPECT_TRUE(host.hasObject("onlyInA"));
		EXPECT_TRUE(host.hasStyle("clashStyle"));
		EXPECT_TRUE(host.hasObject("first")) << "the entries before the clash stay registered";
		EXPECT_TRUE(host.getObject("first")->getChildObjects().empty()) << "the rest was deleted and detached";
		EXPECT_FALSE(host.hasObject("afterClash"));
		EXPECT_FALSE(host.hasObject("neverMerged"));
		EXPECT_EQ(host.getFilepath(), "gui");
		EXPECT_FALSE(vessaui::_isDatasetRegistrySuspended());
	}
}

TEST_F(DatasetIncludeTest, AMissingFolderThrowsUnlessTheIncludeIsOptional)
{
	vessaui::Dataset host("", "host");
	host.setFilepath("gui");
	std::string message = thrownMessage<dorvik::_Exception>([&] { host.parseGlobalInclude("gui/nowhere/*.dts", false); });
	EXPECT_NE(message.find("Failed parsing dataset include dir 'gui/nowhere' (included from 'gui'), dir not found."), std::string::npos)
	    << message;
	EXPECT_EQ(host.getFilepath(), "gui");
	host.parseGlobalInclude("gui/nowhere/*.dts", true);
	EXPECT_EQ(this->count("Parsing include: 'gui/nowhere/*.dts', 0 files found"), 1);
	EXPECT_EQ(this->count("Parsed dataset include command: 'gui/nowhere/*.dts', 0 files parsed"), 1);
	// An include by itself does not mark the dataset as loaded.
	EXPECT_FALSE(host.isLoaded());
}

TEST_F(DatasetIncludeTest, AGlobalPatternMatchesTheEndingWithTheTextBeforeTheStar)
{
	vessaui::Dataset host("", "host");
	// The text around the star is joined to menu_.gui and compared with the end of each file name,
	// so menu_a.gui does not match.
	host.parseGlobalInclude("gui/include/parts/menu_*.gui");
	EXPECT_TRUE(host.hasObject("partOther")) << "other_menu_.gui ends with menu_.gui";
	EXPECT_FALSE(host.hasObject("partA"));
	EXPECT_FALSE(host.hasObject("partB"));
	host.parseGlobalIncludeFile("gui/include/parts/menu_a.gui");
	EXPECT_TRUE(host.hasObject("partA"));
	EXPECT_EQ(host.getFilepath(), ".") << "set back after the include";
}

// A folder include reads the folder listing kept for the game's load, as the texts folders do: every screen that
// includes the same folder does not list it again. A file that appears meanwhile is found once the listings are new.
TEST_F(DatasetIncludeTest, AFolderIncludeIsAnsweredByTheListingOfTheGamesLoad)
{
	support::TempDir::write("gui/kept/a.dts", "<D><Rect name=\"a\"/></D>");
	// Each call uses a dataset of its own that is gone on return. What carries over from one call
	// to the next is therefore the folder listing, not any object. The names come back in the
	// order of the object map.
	auto included = [](const char* name, bool optional = false)
	{
		vessaui::Dataset host("", name);
		host.parseGlobalInclude("gui/kept/*.dts", optional);
		darray<dstr> names;
		for (auto& pair : host.getObjects())
		{
			names.add(pair.first);
		}
		return names;
	};
	EXPECT_EQ(included("first"), darray<dstr>{"a"});
	support::TempDir::write("gui/kept/b.dts", "<D><Rect name=\"b\"/></D>");
	EXPECT_EQ(included("second"), darray<dstr>{"a"}) << "the listing of the first include stands";
	vessaui::setLocalization(vessaui::getLocalization());
	EXPECT_EQ(included("third"), (darray<dstr>{"a", "b"})) << "a language set again lists again";
	std::filesystem::remove("gui/kept/a.dts");
	// The kept listing would still name the removed a.dts, so it has to be dropped before the
	// folder is read again.
	vessaui::clearFolderListings();
	EXPECT_EQ(included("fourth"), darray<dstr>{"b"});
	std::filesystem::remove_all("gui/kept");
	vessaui::clearFolderListings();
	EXPECT_EQ(included("fifth", true), darray<dstr>{}) << "an optional folder that went away";
	EXPECT_NE(thrownMessage<dorvik::_Exception>([] {
		          vessaui::Dataset host("", "sixth");
		          host.parseGlobalInclude("gui/kept/*.dts", false);
	          }).find("dir not found"),
	          std::string::npos);
}

TEST_F(DatasetIncludeTest, AFolderThatIncludesItselfIsACycleNotAnEndlessDescent)
{
	// The pattern inside a.dts is relative to its own folder, so reading a.dts leads straight back
	// to a.dts. The harmless b.dts is not merged either once the cycle is found.
	support::TempDir::write("gui/loop/a.dts", "<D><Rect name=\"a\"/><Include path=\"*.dts\"/></D>");
	support::TempDir::write("gui/loop/b.dts", "<D><Rect name=\"b\"/></D>");
	for (int workers : workerCounts)
	{
		vessaui::Dataset::_setIncludeWorkerCount(workers);
		vessaui::Dataset host("", "host");
		std::string message = thrownMessage<dorvik::_Exception>([&] { host.parseGlobalInclude("gui/loop/*.dts"); });
		EXPECT_NE(message.find("Include cycle: gui/loop/a.dts -> gui/loop/a.dts"), std::string::npos) << message;
		EXPECT_FALSE(host.hasObject("b"));
		EXPECT_FALSE(vessaui::_isDatasetRegistrySuspended());
	}
}
