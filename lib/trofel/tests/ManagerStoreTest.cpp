/*
 * Checks how Manager writes, reads and recovers its store, trofel.bin. A test usually places bytes
 * on disk or drives the manager through profile calls, then compares the resulting file byte for
 * byte with a sequence built by storeBytes(), and the log with exact lines. Relative file names
 * work because the fresh folder is also the working folder. Creating, selecting and deleting a
 * profile each save by themselves, so many tests check the store without calling save().
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FileModesObeyed.h"
#include "support/InjectedFailure.h"
#include "support/LargestAllocation.h"
#include "support/LogCapture.h"
#include "support/StoreBytes.h"
#include "support/TempDir.h"
#include "support/TestManager.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"

using support::FakeDelegate;
using support::InjectedFailure;
using support::LogCapture;
using support::storeBytes;
using support::TempDir;
using support::TestManager;
using trofel::Achievement;
namespace fs = std::filesystem;

namespace
{
	// Deliberately not in alphabetical order: the expected stores list records as mill, kettle,
	// roses, so a change that sorted them by name would show.
	const darray<dstr> ids = {"mill", "kettle", "roses"};

	// A registered manager over a fresh folder (the working folder) and its log.
	struct Fixture
	{
		// The order of these members matters. The manager is built last, from the folder and the
		// delegate, and is destroyed first; its destructor may still save, which needs the folder,
		// the log and the delegate alive.
		TempDir temp;
		LogCapture log;
		FakeDelegate delegate;
		TestManager manager{temp.path(), &delegate};

		Fixture() { this->manager.registerAchievements(ids); }

		// Plain strings, so that a failure prints them as text.
		std::vector<std::string> lines() const
		{
			std::vector<std::string> result;
			for (const dstr& line : this->log.lines("trofel"))
			{
				result.push_back(line);
			}
			return result;
		}
		std::string store() const { return TempDir::read("trofel.bin"); }
	};

	// Covers just the selected profile, since getAchievements() returns that one's records.
	// std::to_string prints six decimals, so 0.5 reads "mill=0.500000".
	std::string progressOf(trofel::Manager& manager)
	{
		std::string result;
		for (const Achievement* record : manager.getAchievements())
		{
			result += (result.empty() ? "" : " ") + std::string(record->id) + "=" + std::to_string(record->progress);
		}
		return result;
	}

	// Two profiles as another run would have left them.
	const std::string twoProfiles = storeBytes()
	                                    .header()
	                                    .u32(2)
	                                    .str("anna")
	                                    .u32(3)
	                                    .achievement("mill", 0.5f)
	                                    .achievement("kettle", 1.0f)
	                                    .achievement("roses", 0.0f)
	                                    .str("bert")
	                                    .u32(0)
	                                    .bytes;
} // namespace

TEST(ManagerStoreTest, ProfilesAreWrittenInByteOrderWhateverTheCreationOrder)
{
	Fixture f;
	f.manager.createProfile("bert");
	f.delegate.progress = {{"mill", 0.25f}};
	// Creating a profile selects it, so at this point bert alone takes the 0.25. The two profiles
	// created afterwards start at zero although the delegate still answers 0.25, because nothing
	// asks it again.
	f.manager.updateAllAchievements();
	f.manager.createProfile("Anna");
	f.manager.createProfile("anna");
	ASSERT_TRUE(f.manager.save());
	// Names compare by byte value: 'A' (0x41) comes before 'a' (0x61), which gives Anna, anna,
	// bert although bert was created first.
	const std::string none = storeBytes().achievement("mill", 0.0f).achievement("kettle", 0.0f).achievement("roses", 0.0f).bytes;
	EXPECT_EQ(f.store(), storeBytes()
	                         .header()
	                         .u32(3)
	                         .str("Anna")
	                         .u32(3)
	                         .raw(none)
	                         .str("anna")
	                         .u32(3)
	                         .raw(none)
	                         .str("bert")
	                         .u32(3)
	                         .achievement("mill", 0.25f)
	                         .achievement("kettle", 0.0f)
	                         .achievement("roses", 0.0f)
	                         .bytes);
	EXPECT_FALSE(fs::exists("trofel.bin.tmp"));
}

TEST(ManagerStoreTest, LoadingAndSavingAgainGivesTheSameBytes)
{
	Fixture f;
	TempDir::write("trofel.bin", twoProfiles);
	ASSERT_TRUE(f.manager.load());
	EXPECT_TRUE(f.manager.isLoaded());
	EXPECT_EQ(f.manager.getProfileNames(), (darray<dstr>{"anna", "bert"}));
	// Loading selects nothing, even when the store holds profiles; the caller has to select one
	// before it can reach any records.
	EXPECT_EQ(f.manager.getSelectedProfile(), "");
	ASSERT_TRUE(f.manager.selectProfile("anna"));
	EXPECT_EQ(progressOf(f.manager), "mill=0.500000 kettle=1.000000 roses=0.000000");
	// Selecting has saved, so these bytes were written by the manager from the decoded profiles
	// and are no longer the input placed above.
	EXPECT_EQ(f.store(), twoProfiles);
	// A profile without records stays one: nothing adds the registered ids to it.
	ASSERT_TRUE(f.manager.selectProfile("bert"));
	EXPECT_EQ(f.manager.getAchievements().size(), 0);
	EXPECT_EQ(f.store(), twoProfiles);
}

TEST(ManagerStoreTest, SavingRightAfterLoadingWritesButQueuesNothing)
{
	Fixture f;
	// With online support but no connection a filled queue would be kept, so the zero pending
	// records below mean that nothing was queued, not that a queue was dropped.
	f.manager.onlineSupport = true;
	TempDir::write("trofel.bin", twoProfiles);
	f.manager.load();
	// Drops the lines from registering and loading, so that the exact comparison below sees the
	// save alone.
	f.log.clear();
	ASSERT_TRUE(f.manager.save());
	EXPECT_EQ(f.lines(), (std::vector<std::string>{
	                         "Achievements saved successfully.",
	                         "Not sending achievements, online service not connected.",
	                     }));
	EXPECT_EQ(f.manager.pending().size(), 0);
	EXPECT_EQ(f.store(), twoProfiles);
}

// Loading leaves no record marked as changed, yet the first selection afterwards treats the whole
// profile as unsent: anna's three records are queued although their values came unchanged from the
// store.
TEST(ManagerStoreTest, SelectingAfterLoadingQueuesEveryRecordOfTheProfile)
{
	struct Case
	{
		const char* name;
		bool onlineSupport;
		// Records still waiting after the selection. Without online support nothing could ever
		// send them, so 0 remain; with support but no connection anna's 3 stay queued.
		int pending;
		const char* sendLine;
	};
	const Case cases[] = {
	    {"without online support the queue is dropped", false, 0, "Not sending achievements, no online support."},
	    {"with a service that is not connected it waits", true, 3, "Not sending achievements, online service not connected."},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		f.manager.onlineSupport = each.onlineSupport;
		TempDir::write("trofel.bin", twoProfiles);
		f.manager.load();
		f.log.clear();
		ASSERT_TRUE(f.manager.selectProfile("anna"));
		EXPECT_EQ(f.lines(), (std::vector<std::string>{
		                         "Selected profile: anna",
		                         "Achievement 'mill': 50%",
		                         "Achievement 'kettle': 100%",
		                         "Achievement 'roses': 0%",
		                         "Achievements saved successfully.",
		                         each.sendLine,
		                     }));
		EXPECT_EQ(f.manager.pending().size(), each.pending);
		// The save inside selectProfile() has already cleared the changed marks. The pending queue
		// is separate and keeps its entries.
		EXPECT_EQ(f.manager.getChangedAchievements().size(), 0);
	}
}

TEST(ManagerStoreTest, DeletingTheLastProfileLeavesAStoreWithoutProfiles)
{
	Fixture f;
	f.manager.createProfile("anna");
	ASSERT_TRUE(f.manager.deleteProfile("anna", ""));
	// Deleting saves without a further call. The header and a count of zero are written, rather
	// than the file being removed or left with the deleted profile in it.
	EXPECT_EQ(f.store(), storeBytes().header().u32(0).bytes);

	// The next run finds no profile at all.
	ASSERT_TRUE(f.manager.load());
	EXPECT_TRUE(f.manager.getProfileNames().empty());
}

TEST(ManagerStoreTest, AProgramThatNeverHadProfilesCreatesNoStore)
{
	Fixture f;
	f.manager.load();
	f.log.clear();
	// Nothing to write is not a failure: no error, no warning.
	EXPECT_FALSE(f.manager.save());
	EXPECT_TRUE(f.lines().empty());
	EXPECT_FALSE(fs::exists("trofel.bin"));
}

TEST(ManagerStoreTest, NothingIsSavedBeforeRegistration)
{
	TempDir temp;
	support::DebugLogCapture log;
	FakeDelegate delegate;
	{
		// The inner scope ends the manager before the file is looked for, so the save in its
		// destructor is covered as well and must not create a store either.
		trofel::Manager manager(temp.path(), &delegate);
		EXPECT_FALSE(manager.save());
		EXPECT_EQ(log.lines("trofel"), std::vector<dstr>{"DEBUG: Not saving achievements, none registered."});
	}
	EXPECT_FALSE(fs::exists("trofel.bin"));
}

TEST(ManagerStoreTest, TheStoreGoesIntoTheFolderGivenCreatedWhenMissing)
{
	struct Case
	{
		const char* path;
		const char* store;
	};
	// A trailing slash makes no difference to the resulting path, and an empty path means the
	// working folder.
	for (const Case& each : {Case{"per/user", "per/user/trofel.bin"}, Case{"per/user/", "per/user/trofel.bin"}, Case{"", "trofel.bin"}})
	{
		SCOPED_TRACE(each.path);
		TempDir temp;
		LogCapture log;
		FakeDelegate delegate;
		trofel::Manager manager(each.path, &delegate);
		manager.registerAchievements(ids);
		// The folders per and per/user do not exist at the start of a case; they must be there
		// once this call has saved.
		ASSERT_TRUE(manager.createProfile("anna"));
		EXPECT_TRUE(fs::exists(each.store));
		ASSERT_TRUE(manager.load());
		EXPECT_EQ(manager.getProfileNames(), darray<dstr>{"anna"});
	}
}

TEST(ManagerStoreTest, AFailedWriteKeepsTheOldStoreAndWarns)
{
	Fixture f;
	TempDir::write("trofel.bin", twoProfiles);
	f.manager.load();
	f.manager.selectProfile("anna");
	f.delegate.progress["roses"] = 1.0f;
	// Moves roses from 0 to 1 in memory. Updating does not save, so the file still equals
	// twoProfiles when the failing save starts.
	f.manager.updateAchievement("roses");
	f.log.clear();
	{
		// Renaming onto trofel.bin fails with EIO as long as this object lives. The scope confines
		// the failure to one save, so the fixture's own save on destruction is not affected.
		InjectedFailure failure("rename", "trofel.bin", EIO);
		EXPECT_FALSE(f.manager.save());
	}
	EXPECT_EQ(f.lines(), std::vector<std::string>{"WARNING: Achievements could not be saved!"});
	EXPECT_EQ(f.store(), twoProfiles);
	// A failed save also cleans up its temporary file, so no partly finished store is left in the
	// folder.
	EXPECT_FALSE(fs::exists("trofel.bin.tmp"));
	// Still to be written.
	EXPECT_EQ(f.manager.getChangedAchievements().size(), 1);
}

TEST(ManagerStoreTest, TheManagerSavesWhenItGoes)
{
	TempDir temp;
	LogCapture log;
	FakeDelegate delegate;
	{
		// No save() follows the update below, and createProfile() stored mill as 0. The 1.0 found
		// in the file afterwards can therefore only come from the destructor.
		trofel::Manager manager(temp.path(), &delegate);
		manager.registerAchievements(ids);
		manager.createProfile("anna");
		delegate.progress["mill"] = 1.0f;
		manager.updateAchievement("mill");
	}
	EXPECT_EQ(TempDir::read("trofel.bin"), storeBytes()
	                                           .header()
	                                           .u32(1)
	                                           .str("anna")
	                                           .u32(3)
	                                           .achievement("mill", 1.0f)
	                                           .achievement("kettle", 0.0f)
	                                           .achievement("roses", 0.0f)
	                                           .bytes);
}

// Damage never makes load() fail: it returns true, the manager counts as loaded and has no
// profiles, and the damaged bytes are kept under another name before anything new is written.
TEST(ManagerStoreTest, ADamagedStoreIsMovedAsideAndTheGameStartsWithoutProfiles)
{
	struct Case
	{
		const char* name;
		std::string bytes;
		const char* reason;
	};
	const std::string good = twoProfiles;
	// The expected numbers follow from the layout. The header takes 6 bytes and the profile count
	// 4, so substr(10) starts at the first profile. Strings are a 4-byte length plus text, so anna
	// takes 8 bytes, her count 4, her records 12 + 14 + 13 = 39, and bert 8 + 4: together the 63
	// bytes left. Cutting 2 bytes splits bert's count. In the last case 4 bytes of text and a
	// 4-byte count follow the length, hence 8.
	const Case cases[] = {
	    {"truncated", good.substr(0, good.size() - 2), "the file ends before the number of achievements"},
	    {"wrong magic", "RIFF" + good.substr(4), "the magic is not \"TRFL\""},
	    {"count 0x7fffffff", storeBytes().header().u32(0x7fffffff).raw(good.substr(10)).bytes,
	     "2147483647 profiles claimed, 63 bytes left"},
	    {"string length past the end", storeBytes().header().u32(1).u32(0xfffffff0).raw("anna").u32(0).bytes,
	     "a string of 4294967280 bytes claimed, 8 bytes left"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		TempDir::write("trofel.bin", each.bytes);
		support::LargestAllocation largest;
		ASSERT_TRUE(f.manager.load());
		// Read straight after loading, so that allocations made by the checks below do not count.
		size_t largestBytes = largest.bytes();
		EXPECT_TRUE(f.manager.isLoaded());
		EXPECT_TRUE(f.manager.getProfileNames().empty());
		EXPECT_EQ(f.manager.getSelectedProfile(), "");
		EXPECT_FALSE(fs::exists("trofel.bin"));
		EXPECT_EQ(TempDir::read("trofel.bin.bad"), each.bytes);
		const dstr file = f.temp.path("trofel.bin");
		EXPECT_EQ(f.lines(),
		          (std::vector<std::string>{
		              dorvik::format("ERROR: Achievement store '%s' is damaged (%s), moved aside as '%s.bad', starting without profiles.",
		                             file.c_str(), each.reason, file.c_str()),
		              "Achievements loaded successfully.",
		          }));
		if (support::LargestAllocation::available())
		{
			// Claimed sizes have to be checked against the bytes left before memory is reserved.
			// Reserving for 2147483647 profiles or a string of 4294967280 bytes would go far
			// beyond 64 KiB.
			EXPECT_LT(largestBytes, 64u * 1024u);
		}
		// The game goes on: a new profile writes a sound store beside the damaged one.
		ASSERT_TRUE(f.manager.createProfile("anna"));
		// The first ten bytes are the header and the profile count. A count of 1 shows that
		// nothing from the damaged store was carried over.
		EXPECT_EQ(TempDir::read("trofel.bin").substr(0, 10), storeBytes().header().u32(1).bytes);
		EXPECT_EQ(TempDir::read("trofel.bin.bad"), each.bytes);
	}
}

TEST(ManagerStoreTest, AnUnreadableOrOversizedStoreIsMovedAsideLikeADamagedOne)
{
	struct Case
	{
		const char* name;
		std::string bytes;
		int openError;
		const char* reasonStart;
	};
	// The second case starts with a sound store and pads it with zero bytes to maxFileSize + 1 =
	// 1048577 bytes, so its size alone must cause the refusal. It passes 0 as open error because
	// no failing open is wanted there.
	const Case cases[] = {
	    {"unreadable", twoProfiles, EACCES, "[dfbase:148] '"},
	    {"one byte above the size limit", twoProfiles + std::string((size_t)trofel::store::maxFileSize + 1 - twoProfiles.size(), '\0'), 0,
	     "its size 1048577 is out of range"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.name);
		Fixture f;
		TempDir::write("trofel.bin", each.bytes);
		{
			// Only opening is made to fail; moving the file aside must still work meanwhile. The
			// scope ends before the files are read back below.
			InjectedFailure failure("open", "trofel.bin", each.openError);
			ASSERT_TRUE(f.manager.load());
		}
		EXPECT_TRUE(f.manager.getProfileNames().empty());
		std::vector<std::string> lines = f.lines();
		// Has to be an ASSERT, because the lines are indexed below.
		ASSERT_EQ(lines.size(), 2u);
		const dstr file = f.temp.path("trofel.bin");
		EXPECT_TRUE(dstr(lines[0]).startsWith("ERROR: Achievement store '" + file + "' cannot be read (" + each.reasonStart)) << lines[0];
		EXPECT_TRUE(dstr(lines[0]).endsWith("), moved aside as '" + file + ".bad', starting without profiles.")) << lines[0];
		EXPECT_EQ(lines[1], "Achievements loaded successfully.");
		EXPECT_FALSE(fs::exists("trofel.bin"));
		EXPECT_EQ(TempDir::read("trofel.bin.bad"), each.bytes);
		// A new profile writes a new store beside the one kept aside.
		ASSERT_TRUE(f.manager.createProfile("cleo"));
		EXPECT_EQ(TempDir::read("trofel.bin").substr(0, 10), storeBytes().header().u32(1).bytes);
		EXPECT_EQ(TempDir::read("trofel.bin.bad"), each.bytes);
	}
}

TEST(ManagerStoreTest, ASecondDamagedStoreKeepsTheFirstOneKeptAside)
{
	Fixture f;
	TempDir::write("trofel.bin", "first damaged");
	ASSERT_TRUE(f.manager.load());
	// The name trofel.bin.bad is taken by now, so this one has to get a numbered name instead of
	// replacing the earlier evidence.
	TempDir::write("trofel.bin", "second damaged");
	ASSERT_TRUE(f.manager.load());
	EXPECT_EQ(TempDir::read("trofel.bin.bad"), "first damaged");
	EXPECT_EQ(TempDir::read("trofel.bin.bad.2"), "second damaged");
}

TEST(ManagerStoreTest, AStoreThatCanNeitherBeReadNorMovedAsideIsNeverWrittenOver)
{
	Fixture f;
	TempDir::write("trofel.bin", twoProfiles);
	// A file nobody may read in a folder nobody may change.
	fs::permissions("trofel.bin", fs::perms::none);
	// Without write permission on the folder a rename inside it fails, while the execute
	// permission still lets names in it be looked up.
	fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
	{
		support::FileModesObeyed modes;
		ASSERT_TRUE(f.manager.load());
		std::vector<std::string> lines = f.lines();
		ASSERT_GE(lines.size(), 1u);
		EXPECT_TRUE(
		    dstr(lines[0]).endsWith("and could not be moved aside, starting without profiles; achievements are not saved in this run."))
		    << lines[0];
		// The game goes on without saving achievements.
		EXPECT_TRUE(f.manager.createProfile("cleo"));
		// After such a load the manager refuses to save for the rest of the run. Writing cleo's
		// profile would destroy a store whose content was never seen.
		EXPECT_FALSE(f.manager.save());
	}
	// Permissions are given back first, because the checks that follow read the store themselves.
	fs::permissions(".", fs::perms::owner_all);
	fs::permissions("trofel.bin", fs::perms::owner_read | fs::perms::owner_write);
	EXPECT_EQ(f.store(), twoProfiles);
	EXPECT_FALSE(fs::exists("trofel.bin.bad"));
	// Even when the folder can be written again, this run does not write over it.
	EXPECT_FALSE(f.manager.save());
	EXPECT_EQ(f.store(), twoProfiles);
	// A later load that can read it again takes it up.
	ASSERT_TRUE(f.manager.load());
	// The successful load lifts the refusal. It also replaces the profiles in memory, so cleo,
	// which never reached the disk, is gone.
	EXPECT_EQ(f.manager.getProfileNames(), (darray<dstr>{"anna", "bert"}));
	EXPECT_TRUE(f.manager.selectProfile("anna"));
	EXPECT_TRUE(f.manager.save());
}

// Any profile found in the trofel folder takes precedence as a whole: the two sources are not
// merged, so anna and bert from trofel.bin disappear with the next save.
TEST(ManagerStoreTest, TheOlderFolderLayoutWinsOverTheStoreFileAndIsRemoved)
{
	Fixture f;
	TempDir::write("trofel.bin", twoProfiles);
	// Files of the older layout: the profile is the name without its last four characters.
	TempDir::write("trofel/cleo.dat",
	               storeBytes().raw("TRFL\x01\x01").u32(2).achievement("mill", 0.75f).achievement("kettle", 0.125f).bytes);
	// Six arbitrary bytes stand where cleo's file has its header, and dan is still accepted: for
	// this layout those bytes are skipped, not checked.
	TempDir::write("trofel/dan.dat", storeBytes().raw("abcdef").u32(0).bytes);
	// An empty file yields no profile and no error, and does not keep the folder from being
	// removed.
	TempDir::write("trofel/empty.dat", "");
	ASSERT_TRUE(f.manager.load());
	EXPECT_EQ(f.manager.getProfileNames(), (darray<dstr>{"cleo", "dan"}));
	EXPECT_FALSE(fs::exists("trofel"));
	// The store file was not read, and is rewritten at the next save.
	EXPECT_EQ(f.store(), twoProfiles);
	// This selection performs the save that replaces trofel.bin. Cleo keeps her two records; the
	// registered roses is not added.
	ASSERT_TRUE(f.manager.selectProfile("cleo"));
	EXPECT_EQ(progressOf(f.manager), "mill=0.750000 kettle=0.125000");
	EXPECT_EQ(
	    f.store(),
	    storeBytes().header().u32(2).str("cleo").u32(2).achievement("mill", 0.75f).achievement("kettle", 0.125f).str("dan").u32(0).bytes);
}

TEST(ManagerStoreTest, ADamagedFileOfTheOlderLayoutIsMovedAsideAndTheOthersAreRead)
{
	Fixture f;
	// The count claims 2147483647 records while just one follows, which takes 4 + 4 + 4 = 12
	// bytes. That is the "12 bytes left" in the expected message.
	const std::string lying = storeBytes().raw("TRFL\x01\x01").u32(0x7fffffff).achievement("mill", 1.0f).bytes;
	TempDir::write("trofel/anna.dat", lying);
	TempDir::write("trofel/bert.dat", storeBytes().raw("TRFL\x01\x01").u32(1).achievement("roses", 1.0f).bytes);
	// The content is well formed, but taking four characters off the three in "x.y" leaves no
	// profile name.
	TempDir::write("trofel/x.y", storeBytes().raw("TRFL\x01\x01").u32(0).bytes);
	support::LargestAllocation largest;
	ASSERT_TRUE(f.manager.load());
	size_t largestBytes = largest.bytes();
	EXPECT_EQ(f.manager.getProfileNames(), darray<dstr>{"bert"});
	EXPECT_FALSE(fs::exists("trofel"));
	// Damaged files go next to the folder, not into it, with the folder's name as prefix; that way
	// the folder can still be removed.
	EXPECT_EQ(TempDir::read("trofel.anna.dat.bad"), lying);
	EXPECT_TRUE(fs::exists("trofel.x.y.bad"));
	std::vector<std::string> lines = f.lines();
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0],
	          dorvik::format("ERROR: Achievement file '%s' cannot be read (2147483647 achievements claimed, 12 bytes left), moved "
	                         "aside as '%s'.",
	                         f.temp.path("trofel/anna.dat").c_str(), f.temp.path("trofel.anna.dat.bad").c_str()));
	EXPECT_TRUE(dstr(lines[1]).startsWith("ERROR: Achievement file '" + f.temp.path("trofel/x.y") +
	                                      "' cannot be read (its name holds no profile name)"))
	    << lines[1];
	EXPECT_EQ(lines[2], "Achievements loaded successfully.");
	if (support::LargestAllocation::available())
	{
		EXPECT_LT(largestBytes, 64u * 1024u);
	}
}

TEST(ManagerStoreTest, LoadingAgainReplacesEveryProfile)
{
	Fixture f;
	f.manager.createProfile("zoe");
	f.manager.createProfile("yann");
	TempDir::write("trofel.bin", twoProfiles);
	ASSERT_TRUE(f.manager.load());
	// Creating zoe and yann had saved them, but the store was overwritten since. Load follows the
	// file and does not merge it with the profiles in memory.
	EXPECT_EQ(f.manager.getProfileNames(), (darray<dstr>{"anna", "bert"}));
	// Yann was selected until the load. The selection is cleared along with the replaced profiles.
	EXPECT_EQ(f.manager.getSelectedProfile(), "");
}
