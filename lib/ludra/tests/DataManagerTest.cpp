/*
 * Checks how DataManager finds, reads and logs serialized data below the folder "data". A test
 * writes binary (.sv3) or XML (.svx) files into a temporary folder, calls a loader through a
 * subclass that opens the protected ones, and compares the names of the loaded objects or the
 * exact lines on the "data" log channel. Tutorial is the sample class, and Tutorial::Step stands
 * in for an object of the wrong type. The loaders hand out raw pointers, so the tests that receive
 * objects from them also free them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Exception.h"
#include "ludra/DataManager.h"
#include "strova/strova.h"
#include "support/DataFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ludra::test
{
	namespace
	{
		using ::testing::ElementsAre;
		using ::testing::IsEmpty;

		// Opens the protected loaders to the tests.
		class OpenDataManager : public DataManager
		{
		public:
			// Both paths are relative, so the manager meets the files that the fixture writes
			// under "data/".
			OpenDataManager() : DataManager("data", "database") {}
			using DataManager::_loadArray;
			using DataManager::_loadArrayOrFolder;
			using DataManager::_loadObject;
		};

		// The caller owns the result.
		Tutorial* tutorialNamed(const dstr& name)
		{
			auto* tutorial = new Tutorial();
			tutorial->name = name;
			return tutorial;
		}

		// The bytes of an array file with a single tutorial. The object is needed just while they
		// are made and is freed on return.
		dstr binaryTutorials(const dstr& name)
		{
			std::unique_ptr<Tutorial> tutorial(tutorialNamed(name));
			return binaryArrayFile(tutorial.get());
		}

		darray<dstr> namesOf(const darray<Tutorial*>& tutorials)
		{
			darray<dstr> names;
			for (Tutorial* tutorial : tutorials)
			{
				// A null element shows up as "(null)" in the comparison instead of crashing the
				// test.
				names.add(tutorial != nullptr ? tutorial->name : dstr("(null)"));
			}
			return names;
		}

		// Members are built in the order of their declaration, so the folder and the log capture
		// are in place before the manager and outlast it.
		class DataManagerTest : public ::testing::Test
		{
		protected:
			support::TempDir folder;
			support::DebugLogCapture log;
			OpenDataManager manager;
		};
	} // namespace

	TEST_F(DataManagerTest, NewManager)
	{
		EXPECT_EQ(manager.getPath(), "data");
		EXPECT_EQ(manager.getDatabasePath(), "database");
		EXPECT_FALSE(manager.loaded);
		EXPECT_EQ(manager.tutorials.size(), 0);
		EXPECT_EQ(manager.getLuaClassName(), "ludra.DataManager");
		EXPECT_EQ(manager.getLuaMetatableName(), "ludra.DataManager.__class_metatable");
	}

	// With both forms present the binary one is opened alone: the log has a single line, and the
	// XML file goes unmentioned.
	TEST_F(DataManagerTest, BinaryFileWinsOverXml)
	{
		folder.write("data/items.sv3", binaryTutorials("binary"));
		folder.write("data/items.svx", xmlArrayFile(xmlTutorial("xml")));
		darray<Tutorial*> items;
		EXPECT_TRUE(manager._loadArray("items", items));
		EXPECT_EQ(namesOf(items), darray<dstr>{"binary"});
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/items.sv3"));
		for (Tutorial* item : items)
		{
			delete item;
		}
	}

	TEST_F(DataManagerTest, XmlFileAloneIsRead)
	{
		folder.write("data/items.svx", xmlArrayFile(xmlTutorial("a") + xmlTutorial("b")));
		darray<Tutorial*> items;
		EXPECT_TRUE(manager._loadArray("items", items));
		EXPECT_EQ(namesOf(items), (darray<dstr>{"a", "b"}));
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/items.svx"));
		for (Tutorial* item : items)
		{
			delete item;
		}
	}

	// _loadArray appends and does not clear, so the caller's own element stays in front of the
	// loaded one.
	TEST_F(DataManagerTest, ArrayIsAppendedToWhatTheCallerHolds)
	{
		folder.write("data/items.sv3", binaryTutorials("loaded"));
		darray<Tutorial*> items;
		items.add(tutorialNamed("kept"));
		EXPECT_TRUE(manager._loadArray("items", items));
		EXPECT_EQ(namesOf(items), (darray<dstr>{"kept", "loaded"}));
		for (Tutorial* item : items)
		{
			delete item;
		}
	}

	// The third argument decides whether a missing array is logged; the result is false either
	// way. The warning names the path without an extension, because neither form was found.
	TEST_F(DataManagerTest, MissingArray)
	{
		darray<strova::Serializable*> objects;
		EXPECT_FALSE(manager._loadArray("nothing", objects, false));
		EXPECT_THAT(log.lines("data"), IsEmpty());
		EXPECT_FALSE(manager._loadArray("nothing", objects, true));
		EXPECT_THAT(log.lines("data"), ElementsAre("WARNING: Could not load: data/nothing"));
		EXPECT_EQ(objects.size(), 0);
	}

	TEST_F(DataManagerTest, ExtensionsAreMatchedCaseSensitively)
	{
		folder.write("data/items.SV3", binaryTutorials("upper"));
		darray<strova::Serializable*> objects;
		EXPECT_FALSE(manager._loadArray("items", objects, false));
		EXPECT_EQ(objects.size(), 0);
	}

	TEST_F(DataManagerTest, SingleObject)
	{
		std::unique_ptr<Tutorial> written(tutorialNamed("single"));
		folder.write("data/sub/one.sv3", binaryObjectFile(written.get()));
		strova::Serializable* object = nullptr;
		EXPECT_TRUE(manager._loadObject("sub/one", &object));
		// Takes ownership ahead of the ASSERT, which leaves the test on failure and would
		// otherwise leak the object.
		std::unique_ptr<strova::Serializable> owner(object);
		// The loader gives back the base type, so the cast is what proves the class that was read.
		ASSERT_NE(dynamic_cast<Tutorial*>(object), nullptr);
		EXPECT_EQ(dynamic_cast<Tutorial*>(object)->name, "single");
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/sub/one.sv3"));

		strova::Serializable* none = nullptr;
		// Drops the line of the first load, so the empty log below speaks for the missing object
		// alone.
		log.clear();
		EXPECT_FALSE(manager._loadObject("sub/two", &none));
		EXPECT_EQ(none, nullptr);
		EXPECT_THAT(log.lines("data"), IsEmpty());
	}

	// A folder counts as one array put together from its files. It is logged itself before its
	// files, and the sub folder is not entered, so "ignored" appears neither in the result nor in
	// the log.
	TEST_F(DataManagerTest, FolderFilesAreLoadedInNameOrder)
	{
		folder.write("data/levels/b.svx", xmlArrayFile(xmlTutorial("b")));
		folder.write("data/levels/a.sv3", binaryTutorials("a"));
		folder.write("data/levels/C.svx", xmlArrayFile(xmlTutorial("C")));
		folder.write("data/levels/sub/ignored.sv3", binaryTutorials("ignored"));
		darray<Tutorial*> levels;
		EXPECT_TRUE(manager._loadArrayOrFolder("levels", levels));
		// Byte order: upper case before lower case.
		EXPECT_EQ(namesOf(levels), (darray<dstr>{"C", "a", "b"}));
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/levels", "Loading: data/levels/C.svx", "Loading: data/levels/a.sv3",
		                                           "Loading: data/levels/b.svx"));
		for (Tutorial* level : levels)
		{
			delete level;
		}
	}

	// The text file is tried under its name without the extension, "data/levels/readme". Neither
	// form exists for that name, which costs a warning but does not turn the result to false.
	TEST_F(DataManagerTest, ForeignFolderFileWarnsAndTheRestLoads)
	{
		folder.write("data/levels/a.sv3", binaryTutorials("a"));
		folder.write("data/levels/readme.txt", "not data");
		darray<Tutorial*> levels;
		EXPECT_TRUE(manager._loadArrayOrFolder("levels", levels));
		EXPECT_EQ(namesOf(levels), darray<dstr>{"a"});
		EXPECT_THAT(log.lines("data"),
		            ElementsAre("Loading: data/levels", "Loading: data/levels/a.sv3", "WARNING: Could not load: data/levels/readme"));
		for (Tutorial* level : levels)
		{
			delete level;
		}
	}

	// Each entry of the folder is cut down to its name and then loaded by that name. Both a.sv3
	// and a.svx become "a", where the binary file wins each time, so the same tutorial arrives
	// twice and the XML file is not read.
	TEST_F(DataManagerTest, NameWithBothFormsInAFolderIsLoadedTwiceFromTheBinaryFile)
	{
		folder.write("data/levels/a.sv3", binaryTutorials("binary"));
		folder.write("data/levels/a.svx", xmlArrayFile(xmlTutorial("xml")));
		darray<Tutorial*> levels;
		EXPECT_TRUE(manager._loadArrayOrFolder("levels", levels));
		EXPECT_EQ(namesOf(levels), (darray<dstr>{"binary", "binary"}));
		for (Tutorial* level : levels)
		{
			delete level;
		}
	}

	// The folder comes into play when no array file of that name exists. Here levels.svx does, so
	// a single line is logged and "folder" is not loaded.
	TEST_F(DataManagerTest, ArrayFileIsPreferredToTheFolder)
	{
		folder.write("data/levels.svx", xmlArrayFile(xmlTutorial("file")));
		folder.write("data/levels/a.sv3", binaryTutorials("folder"));
		darray<Tutorial*> levels;
		EXPECT_TRUE(manager._loadArrayOrFolder("levels", levels));
		EXPECT_EQ(namesOf(levels), darray<dstr>{"file"});
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/levels.svx"));
		for (Tutorial* level : levels)
		{
			delete level;
		}
	}

	// One warning, not two: the search for the array file fails silently before the folder is
	// tried.
	TEST_F(DataManagerTest, NeitherFileNorFolder)
	{
		darray<strova::Serializable*> objects;
		EXPECT_FALSE(manager._loadArrayOrFolder("levels", objects));
		EXPECT_THAT(log.lines("data"), ElementsAre("WARNING: Could not load: data/levels"));
	}

	// The file is well formed, but it holds a Step and the array takes Tutorial pointers. The
	// exception comes before anything is appended, so the test has nothing to free.
	TEST_F(DataManagerTest, ObjectOfAnotherClassInATypedArrayThrowsAndAppendsNothing)
	{
		Tutorial::Step step;
		folder.write("data/items.sv3", binaryArrayFile(&step));
		darray<Tutorial*> items;
		EXPECT_THROW(manager._loadArray("items", items), dorvik::_Exception);
		EXPECT_EQ(items.size(), 0);
	}

	// False is kept for a missing file; a file that is there but cannot be parsed raises an
	// exception instead.
	TEST_F(DataManagerTest, DamagedFileRaisesTheSerialiserException)
	{
		folder.write("data/items.sv3", "SVBD broken");
		darray<strova::Serializable*> objects;
		EXPECT_THROW(manager._loadArray("items", objects), dorvik::_Exception);
	}

	// The result of load() does not tell whether anything was read, as it is true with and without
	// the file. The number of tutorials does.
	TEST_F(DataManagerTest, LoadReadsTheTutorialsSilentlyAndAlwaysSucceeds)
	{
		EXPECT_TRUE(manager.load());
		EXPECT_EQ(manager.tutorials.size(), 0);
		EXPECT_THAT(log.lines("data"), IsEmpty());

		// The database path is joined below the data path, which gives data/database/tutorials.
		folder.write("data/database/tutorials.svx", xmlArrayFile(xmlTutorial("first") + xmlTutorial("second")));
		EXPECT_TRUE(manager.load());
		EXPECT_EQ(namesOf(manager.tutorials), (darray<dstr>{"first", "second"}));
		EXPECT_THAT(log.lines("data"), ElementsAre("Loading: data/database/tutorials.svx"));
		// Reading the tutorials does not set this flag; load() leaves it as it was.
		EXPECT_FALSE(manager.loaded);
	}
} // namespace ludra::test
