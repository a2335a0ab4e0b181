/*
 * Exercises saving and loading of the game state against real files in a temporary folder. A save
 * goes from the live state through the manager into a slot file with a 20-byte header, the
 * serialized graph and a checksum companion; a load checks the file, falls back to the backup if
 * needed, reads the graph and copies it into the live object. The tests share the library's global
 * pointers to state, manager and profile, which the fixture sets before and resets after each
 * test. Failure cases damage or hand-write files and then check that the live state kept its
 * values.
 */
#include "ludra/SaveManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "ludra/FileNotice.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "strova/strova.h"
#include "support/LogCapture.h"
#include "support/TestStates.h"

namespace ludra::test
{
	namespace
	{
		namespace fs = std::filesystem;

		// A file that cannot be opened gives an empty string, so callers that index into the
		// result check its size first or know the file exists.
		std::string readBytes(const std::string& path)
		{
			std::ifstream file(path, std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		}

		void writeBytes(const std::string& path, const std::string& bytes)
		{
			// Some tests write a file before any save has created the folder, and ofstream does
			// not create folders itself.
			fs::create_directories(fs::path(path).parent_path());
			std::ofstream file(path, std::ios::binary | std::ios::trunc);
			file.write(bytes.data(), (std::streamsize)bytes.size());
		}

		uint32_t readUint32(const std::string& bytes, size_t offset)
		{
			uint32_t value = 0;
			// Builds the value from the highest byte down, as the file is little-endian: 4E 00 00
			// 00 gives 78. The cast to unsigned char keeps bytes above 7F from being
			// sign-extended. Four bytes must exist from offset on.
			for (int i = 3; i >= 0; --i)
			{
				value = (value << 8) | (unsigned char)bytes[offset + i];
			}
			return value;
		}

		// A save file written by hand: header with the given version, then the graph of root; no companion.
		void writeSaveFile(const std::string& path, const dversion& version, strova::Serializable* root)
		{
			dorvik::Stream stream;
			// Zero stands where a real save has its time. The four version numbers follow, so the
			// graph starts at byte 20. Without a checksum companion, load reads the file as it is.
			stream.dump((uint32_t)0);
			stream.dump(version.major);
			stream.dump(version.minor);
			stream.dump(version.revision);
			stream.dump(version.build);
			strova::serialize(stream, root);
			writeBytes(path, std::string((const char*)&stream[0], (size_t)stream.size()));
		}

		// A save folder of its own, a live game state held by the library and by the game, and the game version.
		class SaveManagerTest : public ::testing::Test
		{
		protected:
			std::string root;
			// Lies one level below root, so that a test can list root and notice anything written
			// outside the save folder.
			std::string folder;
			SaveManager manager;
			KitchenState live;
			// What the game's own frameworks keep: set once, never read from ludra::gameState again.
			KitchenState* holder = &live;

			void SetUp() override
			{
				// mkdtemp replaces the X characters in place, so this has to be a writable array
				// and not a pointer to a literal.
				char pattern[] = "/tmp/ludra-save-XXXXXX";
				ASSERT_NE(mkdtemp(pattern), nullptr);
				this->root = pattern;
				this->folder = this->root + "/save";
				// The slot file name is appended directly to path, hence the closing slash.
				this->manager.path = this->folder + "/";
				gameVersion = dversion(1, 4, 0, 78);
				gameState = &this->live;
				saveManager = &this->manager;
				profile = nullptr;
			}

			void TearDown() override
			{
				// The globals point at fixture members or at locals of a test, so they are reset
				// before those members go. The live state is cleared because the base state logs a
				// warning when it is destroyed while still set up.
				profile = nullptr;
				saveManager = nullptr;
				gameState = nullptr;
				gameVersion = dversion();
				this->live._clear();
				fs::remove_all(this->root);
			}

			void fillLive(int32_t score, const char* chef)
			{
				// Clearing first lets a test call this repeatedly to overwrite one set of values
				// with another.
				this->live._clear();
				this->live.setup();
				this->live.start();
				this->live.time = 125.5;
				this->live.tutorialStepIndex = 2;
				this->live.score = score;
				this->live.chef = chef;
				this->live.dishes.clear();
				this->live.dishes.add("stew");
				this->live.dishes.add("pie");
			}
		};
	} // namespace

	TEST_F(SaveManagerTest, NewManagerUsesTheAutoSlotAndSavExtension)
	{
		SaveManager fresh;
		EXPECT_EQ(fresh.slotName, "auto");
		EXPECT_EQ(fresh.fileExtension, "sav");
		// The Lua class name differs from the C++ one; scripts see this name, so it is pinned
		// here.
		EXPECT_EQ(fresh.getLuaClassName(), "ludra.FileManager");
	}

	TEST_F(SaveManagerTest, SlotPaths)
	{
		struct Case
		{
			const char* profileName; // nullptr: no active profile
			const char* slot;
			const char* expected; // inside the save folder
		};
		// An empty slot name falls back to auto. Without an active profile the file lies directly
		// in the save folder, otherwise in a folder named after the profile.
		const Case cases[] = {
		    {nullptr, "auto", "auto.sav"},     {nullptr, "", "auto.sav"},     {nullptr, "quick", "quick.sav"},
		    {"Mara", "auto", "Mara/auto.sav"}, {"Mara", "", "Mara/auto.sav"}, {"Chef Olli 2", "quick", "Chef Olli 2/quick.sav"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.profileName ? c.profileName : "(none)") + " / " + c.slot);
			Profile player(c.profileName ? c.profileName : "");
			profile = (c.profileName ? &player : nullptr);
			this->manager.slotName = c.slot;
			EXPECT_EQ(this->manager._makeFilename(), this->folder + "/" + c.expected);
			// player ends with this round, so the global must not keep pointing at it.
			profile = nullptr;
		}
	}

	TEST_F(SaveManagerTest, ProfileNamesNeverLeaveTheSaveFolder)
	{
		const char* names[] = {"../x", "..", ".", "a/b", "a\\b", "/etc", ".hidden", "tab\there", "x/../../y"};
		for (const char* name : names)
		{
			SCOPED_TRACE(name);
			Profile player(name);
			profile = &player;
			dstr filename = this->manager._makeFilename();
			// One folder level of its own below the save folder, whatever the name holds.
			dstr inside = filename.subString((int)this->folder.size() + 1, -1);
			EXPECT_TRUE(filename.startsWith(this->folder + "/"));
			// Normalizing would shorten a path with . or .. segments, so equality shows that none
			// are left. For ../x the part inside is %2E.%2Fx/auto.sav, with a single slash.
			EXPECT_EQ(dorvik::Dir::normalize(filename), filename);
			EXPECT_EQ(inside.count("/"), 1) << inside;
			EXPECT_FALSE(inside.startsWith("."));
			EXPECT_TRUE(inside.endsWith("/auto.sav"));

			// Goes through the static entry points as a game would, to show that the file on disk
			// lands at the path checked above.
			SaveManager::saveGame(&this->live);
			EXPECT_TRUE(fs::exists(std::string(filename)));
			EXPECT_TRUE(SaveManager::hasGame());
			profile = nullptr;
		}
		// Nothing appeared beside the save folder.
		std::vector<std::string> beside;
		for (const fs::directory_entry& entry : fs::directory_iterator(this->root))
		{
			beside.push_back(entry.path().filename().string());
		}
		EXPECT_EQ(beside, std::vector<std::string>{"save"});
	}

	TEST_F(SaveManagerTest, RoundTripIntoTheLiveObject)
	{
		this->fillLive(4200, "Mara");
		// Not part of the save: the 7 has to survive both the refill below and the load.
		this->live.updates = 7;
		SaveManager::saveGame(&this->live);

		// Score, chef, dishes and the finished flag now differ from the saved ones, so the values
		// checked after loading must come from the file.
		this->fillLive(1, "Olli");
		this->live.finish();
		this->live.dishes.clear();
		support::DebugLogCapture log;
		ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));

		// Loading fills the existing object instead of replacing it, so pointers such as holder
		// that were taken earlier stay valid.
		EXPECT_EQ(gameState, &this->live);
		EXPECT_EQ(this->holder->score, 4200);
		EXPECT_EQ(this->holder->chef, "Mara");
		ASSERT_EQ(this->holder->dishes.size(), 2);
		EXPECT_EQ(this->holder->dishes[1], "pie");
		EXPECT_EQ(this->holder->time, 125.5);
		EXPECT_EQ(this->holder->tutorialStepIndex, 2);
		EXPECT_TRUE(this->holder->loaded);
		EXPECT_TRUE(this->holder->running);
		EXPECT_FALSE(this->holder->finished);
		// Members that are not saved stay with the live object.
		EXPECT_EQ(this->holder->updates, 7);
		EXPECT_EQ(this->manager.getLoadedVersion(), dversion(1, 4, 0, 78));
		EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"DEBUG: Loading game: " + this->folder + "/auto.sav"});
	}

	TEST_F(SaveManagerTest, FileHoldsTheHeaderThenTheGraph)
	{
		this->fillLive(9, "Mara");
		// The clock may tick during the save, so the stored time is checked against a range and
		// not one value.
		uint32_t before = (uint32_t)std::time(nullptr);
		support::DebugLogCapture log;
		SaveManager::saveGame(&this->live);
		uint32_t after = (uint32_t)std::time(nullptr);
		EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"DEBUG: Saving game: " + this->folder + "/auto.sav"});

		std::string bytes = readBytes(this->folder + "/auto.sav");
		// Guards the reads at fixed offsets below, which would otherwise run past the end of a
		// short file.
		ASSERT_GT(bytes.size(), 20u);
		EXPECT_GE(readUint32(bytes, 0), before);
		EXPECT_LE(readUint32(bytes, 0), after);
		EXPECT_EQ(readUint32(bytes, 4), 1u);
		EXPECT_EQ(readUint32(bytes, 8), 4u);
		EXPECT_EQ(readUint32(bytes, 12), 0u);
		EXPECT_EQ(readUint32(bytes, 16), 78u);
		// Serializing the unchanged state again has to give the same bytes as the file holds after
		// its header.
		dorvik::Stream graph;
		strova::serialize(graph, &this->live);
		EXPECT_EQ(bytes.substr(20), std::string((const char*)&graph[0], (size_t)graph.size()));
		EXPECT_EQ(readBytes(this->folder + "/auto.sav.crc").size(), 4u);
	}

	TEST_F(SaveManagerTest, SaveOfAnotherGameVersionLoadsAndReportsItsVersion)
	{
		KitchenState old;
		old.score = 77;
		writeSaveFile(this->folder + "/auto.sav", dversion(1, 3, 9, 12), &old);
		ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));
		EXPECT_EQ(this->holder->score, 77);
		EXPECT_EQ(this->manager.getLoadedVersion(), dversion(1, 3, 9, 12));
	}

	TEST_F(SaveManagerTest, RefusedRootsLeaveTheLiveStateAlone)
	{
		Recipe recipe;
		recipe.title = "soup";
		ForgetfulState otherClass;
		otherClass.level = 3;
		otherClass.setup();
		struct Case
		{
			const char* name;
			strova::Serializable* root;
			const char* error;
		};
		const Case cases[] = {
		    {"not a game state", &recipe, "ERROR: Loading game failed: Root object is not a ludra::GameState derived instance!"},
		    {"null root", nullptr, "ERROR: Loading game failed: Loaded data is NULL!"},
		    {"another game state class", &otherClass,
		     "ERROR: Loading game failed: Root object is a test::ForgetfulState, the game state a test::KitchenState!"},
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Refilled in each round, so that a state changed by one case cannot hide or cause a
			// failure in the next.
			this->fillLive(31, "Mara");
			writeSaveFile(this->folder + "/auto.sav", dversion(2, 0, 0, 5), c.root);
			support::DebugLogCapture log;
			EXPECT_FALSE(this->manager.load(this->manager._makeFilename()));
			EXPECT_EQ(gameState, &this->live);
			EXPECT_EQ(this->live.score, 31);
			EXPECT_EQ(this->live.chef, "Mara");
			EXPECT_TRUE(this->live.running);
			// The first line announces the load, the second gives the reason for the refusal.
			ASSERT_EQ(log.lines("ludra").size(), 2u);
			EXPECT_EQ(log.lines("ludra")[1], c.error);
			// The header was read before the root was refused.
			EXPECT_EQ(this->manager.getLoadedVersion(), dversion(2, 0, 0, 5));
		}
		otherClass._clear();
	}

	TEST_F(SaveManagerTest, StateThatCannotTakeOverEverySavedMemberIsRefusedUnchanged)
	{
		// Live and saved state have the same class here, so the class comparison passes and the
		// refusal comes from the check on what the state takes over. The file holds 9 and 60.0, so
		// 4 and 0.0 afterwards show that nothing was copied.
		ForgetfulState forgetful;
		forgetful.level = 4;
		gameState = &forgetful;
		ForgetfulState saved;
		saved.level = 9;
		saved.time = 60.0;
		writeSaveFile(this->folder + "/auto.sav", dversion(1, 4, 0, 78), &saved);
		support::DebugLogCapture log;
		EXPECT_FALSE(this->manager.load(this->manager._makeFilename()));
		EXPECT_EQ(gameState, &forgetful);
		EXPECT_EQ(forgetful.level, 4);
		EXPECT_EQ(forgetful.time, 0.0);
		ASSERT_EQ(log.lines("ludra").size(), 2u);
		EXPECT_EQ(log.lines("ludra")[1], "ERROR: Loading game failed: test::ForgetfulState does not take over every saved member!");
	}

	TEST_F(SaveManagerTest, WithoutALiveStateTheLoadedOneBecomesTheGameState)
	{
		this->fillLive(12, "Mara");
		SaveManager::saveGame(&this->live);
		// With no object to fill, load keeps the one it read and publishes it through gameState.
		// It is a new object outside the fixture's care, so the test deletes it.
		gameState = nullptr;
		ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));
		KitchenState* loaded = dynamic_cast<KitchenState*>(gameState);
		ASSERT_NE(loaded, nullptr);
		EXPECT_NE(loaded, &this->live);
		EXPECT_EQ(loaded->score, 12);
		delete loaded;
	}

	TEST_F(SaveManagerTest, DamagedMainFileFallsBackToThePreviousSave)
	{
		this->fillLive(100, "first");
		SaveManager::saveGame(&this->live);
		this->fillLive(200, "second");
		// The second save turns the first into the .bkp file, which the load below falls back to.
		SaveManager::saveGame(&this->live);
		std::string main = this->folder + "/auto.sav";
		std::string bytes = readBytes(main);
		// XOR with a nonzero value changes the byte whatever it was, so the content no longer
		// matches its checksum while the size stays the same.
		bytes[bytes.size() - 1] ^= 0x5A;
		writeBytes(main, bytes);

		this->fillLive(0, "");
		// A damaged main file still counts as a game as long as the backup can be loaded.
		EXPECT_TRUE(SaveManager::hasGame());
		support::DebugLogCapture log;
		ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));
		EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"DEBUG: Loading game: " + main + ".bkp"});
		EXPECT_EQ(this->holder->score, 100);
		EXPECT_EQ(this->holder->chef, "first");
	}

	TEST_F(SaveManagerTest, ASaveThatCannotBeWrittenKeepsThePreviousSaveAndIsReported)
	{
		this->fillLive(100, "first");
		SaveManager::saveGame(&this->live);
		// Drops notices from before, so that the count below covers just the two failing saves.
		resetFileNotices();
		std::string main = this->folder + "/auto.sav";
		// A folder in the place of the temporary file makes the write fail, whatever the user's rights.
		fs::create_directory(main + ".tmp");
		support::LogCapture log;
		for (int score : {200, 300})
		{
			this->fillLive(score, "next");
			EXPECT_NO_THROW(SaveManager::saveGame(&this->live));
		}
		// Two saves fail, but the same problem is logged once and leaves one notice, so repeated
		// saving does not flood the player.
		EXPECT_EQ(log.lines("ludra").size(), 1u);
		EXPECT_TRUE(log.lines("ludra")[0].startsWith("WARNING: Game could not be saved: ")) << log.lines("ludra")[0];
		darray<FileNotice> notices = takeFileNotices();
		ASSERT_EQ(notices.size(), 1);
		EXPECT_EQ(notices[0].kind, FileNoticeKind::NotSaved);
		EXPECT_EQ(notices[0].filename, main);
		// With the obstacle gone, the load has to find the first save and its 100, which shows
		// that the failed writes did not touch it.
		fs::remove(main + ".tmp");
		this->fillLive(0, "");
		ASSERT_TRUE(this->manager.load(this->manager._makeFilename()));
		EXPECT_EQ(this->holder->score, 100);
	}

	TEST_F(SaveManagerTest, MissingOrDeletedSlotLoadsNothing)
	{
		this->fillLive(5, "Mara");
		EXPECT_FALSE(SaveManager::hasGame());
		SaveManager::saveGame(&this->live);
		EXPECT_TRUE(SaveManager::hasGame());
		SaveManager::deleteGame();
		EXPECT_FALSE(SaveManager::hasGame());
		EXPECT_FALSE(fs::exists(this->folder + "/auto.sav"));
		EXPECT_FALSE(fs::exists(this->folder + "/auto.sav.crc"));

		support::DebugLogCapture log;
		// An absent save is an ordinary result: load returns false with a warning and does not
		// throw.
		EXPECT_FALSE(this->manager.load(this->manager._makeFilename()));
		EXPECT_EQ(log.lines("ludra"),
		          std::vector<dstr>{"WARNING: Save not possible to load (CRC32 and backup failed): " + this->folder + "/auto.sav"});
		EXPECT_EQ(this->live.score, 5);
	}

	TEST_F(SaveManagerTest, TruncatedSaveThrowsAndLeavesTheLiveStateAlone)
	{
		this->fillLive(8, "Mara");
		SaveManager::saveGame(&this->live);
		std::string main = this->folder + "/auto.sav";
		// Thirty bytes keep the whole 20-byte header and ten bytes of the graph, so reading fails
		// inside the graph.
		writeBytes(main, readBytes(main).substr(0, 30));
		// With the companion in place the checksum would reject the file before any reading, and
		// load would return false instead of throwing.
		fs::remove(main + ".crc");
		EXPECT_THROW(this->manager.load(this->manager._makeFilename()), dorvik::_Exception);
		EXPECT_EQ(gameState, &this->live);
		EXPECT_EQ(this->live.score, 8);
	}

	TEST_F(SaveManagerTest, AStateHalfReadFromACutSaveGoesWithoutAWarning)
	{
		// A state that warns as the base does when deleted set up; its flags are read first.
		ForgetfulState saved;
		saved.loaded = true;
		saved.level = 3;
		const std::string main = this->folder + "/auto.sav";
		writeSaveFile(main, gameVersion, &saved);
		saved._clear();
		const std::string whole = readBytes(main);
		// Both cuts are at the end of the graph, after the flags, so the unfinished object already
		// carries them when the data runs out and it is destroyed.
		for (size_t cut : {(size_t)4, (size_t)1})
		{
			SCOPED_TRACE(cut);
			writeBytes(main, whole.substr(0, whole.size() - cut));
			// This capture leaves out DEBUG lines, unlike DebugLogCapture, so an empty list means
			// that no warning was logged.
			support::LogCapture log;
			EXPECT_THROW(this->manager.load(this->manager._makeFilename()), dorvik::_Exception);
			EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{});
			EXPECT_EQ(gameState, &this->live);
		}
		// The live state the application set up still warns when it goes uncleared.
		{
			support::LogCapture log;
			auto* owned = new ForgetfulState();
			// Set up and deleted without _clear() on purpose: the warning must still appear, or
			// the silence above would prove nothing.
			owned->setup();
			delete owned;
			EXPECT_EQ(log.lines("ludra"), std::vector<dstr>{"WARNING: GameState not cleared before deleting!"});
		}
	}

	TEST_F(SaveManagerTest, StaticOperationsNeedTheManager)
	{
		// The static functions work through this pointer; without it they throw instead of
		// dereferencing null.
		saveManager = nullptr;
		EXPECT_THROW(SaveManager::hasGame(), dorvik::_Exception);
	}
} // namespace ludra::test
