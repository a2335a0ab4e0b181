/*
 * Runs ProfileManager against real files. Values go from the declared defaults and the active
 * profile through save() into profile.cfg, its .crc checksum file and the .bkp backup, and come
 * back through load() or the fixture's restart() to be compared. Many tests change the files in
 * between and check what is read instead, what is kept aside and what the player is told. The
 * manager, the active profile and the defaults are shared globals, and a key must be declared
 * before save() writes it. The last test kills child processes in the middle of saving.
 */
#include "ludra/ProfileManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Random.h"
#include "dorvik/Util.h"
#include "ludra/FileNotice.h"
#include "support/FileModesObeyed.h"
#include "support/LogCapture.h"
#include "support/ProfileFixture.h"

using ludra::Profile;
using ludra::ProfileManager;

namespace
{
	// A file that is missing or cannot be opened gives an empty string, just like an empty file,
	// so tests for absence ask the file system instead.
	std::string bytesOf(const dstr& path)
	{
		std::ifstream in(path.c_str(), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Replaces the content but leaves the .crc file beside it alone, so overwriting a saved file
	// this way also breaks its checksum.
	void writeBytes(const dstr& path, const std::string& bytes)
	{
		std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), (std::streamsize)bytes.size());
	}

	// Finds one whole line among others; tests that must rule out further lines compare the full
	// list instead.
	bool logged(const support::DebugLogCapture& log, const dstr& line)
	{
		for (const dstr& each : log.lines("ludra"))
		{
			if (each == line)
			{
				return true;
			}
		}
		return false;
	}

	class ProfileManagerTest : public ludra::test::ProfileFixture
	{
	protected:
		// The application's declarations.
		static void declare()
		{
			// Global values are one set for all profiles and are written under [Selected], while
			// defaults set through Profile are written in the section of each profile.
			ProfileManager::setGlobalDefault("MusicVolume", "80");
			ProfileManager::setGlobalDefault("Language", "en");
			Profile::setDefault("Gold", "0");
			Profile::setDefault("Level", "1");
		}

		// Anna with 100 gold in the backup and 200 in the profile file.
		static void annaSavedTwice()
		{
			// It is the second save() that makes the backup: the file with 100 becomes .bkp and a
			// new one with 200 takes its place. declare() must have run before, as an undeclared
			// Gold would not reach the file.
			ProfileManager::createProfile("Anna");
			ludra::profile->set("Gold", "100");
			ProfileManager::save();
			ludra::profile->set("Gold", "200");
			ProfileManager::save();
		}

		static std::string names() { return std::string(dorvik::joined(ProfileManager::getProfileNames(), ",")); }

		// Gives the missing profile a text of its own, so that tables can expect it like a name.
		static std::string active() { return ludra::profile == nullptr ? "<none>" : std::string(ludra::profile->getName()); }
	};
} // namespace

TEST_F(ProfileManagerTest, ConstructedForProfileCfgInTheSystemPath)
{
	EXPECT_EQ(manager().filename, this->folder.path() + "/profile.cfg");
	EXPECT_EQ(manager().fileExtension, "cfg");
	// The Lua name is that of FileManager, not of ProfileManager.
	EXPECT_EQ(manager().getLuaClassName(), "ludra.FileManager");
	EXPECT_TRUE(manager().profiles.empty());
}

// Names are matched without regard to case, but a profile keeps the spelling it was created with,
// while the log repeats the spelling of the call. A call that fails leaves the active profile and
// the list as they were.
TEST_F(ProfileManagerTest, CreateActivateAndDeleteIgnoreCase)
{
	support::DebugLogCapture log;
	EXPECT_TRUE(ProfileManager::createProfile("Anna"));
	EXPECT_EQ(active(), "Anna");
	EXPECT_FALSE(ProfileManager::createProfile("aNNA"));
	EXPECT_TRUE(ProfileManager::createProfile("Bob"));
	EXPECT_EQ(active(), "Bob");
	EXPECT_TRUE(ProfileManager::activateProfile("ANNA"));
	EXPECT_EQ(active(), "Anna");
	EXPECT_FALSE(ProfileManager::activateProfile("Carl"));
	EXPECT_EQ(active(), "Anna");
	EXPECT_EQ(manager().findProfile("bob"), manager().profiles[1]);
	EXPECT_FALSE(ProfileManager::deleteProfile("Carl"));
	EXPECT_TRUE(ProfileManager::deleteProfile("BOB"));
	EXPECT_EQ(names(), "Anna");
	EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{
	                                  "DEBUG: Created profile: Anna",
	                                  "DEBUG: Could not create profile (already exists): aNNA",
	                                  "DEBUG: Created profile: Bob",
	                                  "DEBUG: Activated profile: ANNA",
	                                  "DEBUG: Could not activate profile (does not exist): Carl",
	                                  "DEBUG: Could not delete profile (does not exist): Carl",
	                                  "DEBUG: Deleted profile: BOB",
	                              }));
	// Nothing of this writes the file.
	EXPECT_FALSE(std::ifstream(manager().filename.c_str()).good());
}

TEST_F(ProfileManagerTest, DeletingTheActiveProfileChoosesTheNext)
{
	struct Case
	{
		const char* profiles;
		const char* activeName;
		const char* deleted;
		const char* next;
		const char* remaining;
		const char* activeAfter;
	};
	// Without a usable next name, the profile that moves into the deleted one's place becomes
	// active, or the last one when there is none: deleting B of A,B,C gives C, deleting C gives B.
	// A next name that exists wins, whatever its case, and an unknown one such as Zed is ignored.
	// Deleting a profile that is not active changes nothing about the active one, even with a next
	// name. When the last profile goes, none is active.
	const std::vector<Case> cases = {
	    {"A,B,C", "B", "B", "", "A,C", "C"},    {"A,B,C", "C", "C", "", "A,B", "B"},  {"A,B,C", "A", "a", "c", "B,C", "C"},
	    {"A,B,C", "A", "A", "Zed", "B,C", "B"}, {"A,B,C", "A", "B", "C", "A,C", "A"}, {"A", "A", "A", "", "", "<none>"},
	    {"A", "A", "A", "A", "", "<none>"},
	};
	for (const Case& each : cases)
	{
		// Profiles of the row before would otherwise stay in the list.
		manager().clear();
		for (const dstr& name : dstr(each.profiles).split(','))
		{
			ProfileManager::createProfile(name);
		}
		// Each creation activates the new profile, so the starting point has to be chosen
		// explicitly.
		ProfileManager::activateProfile(each.activeName);
		EXPECT_TRUE(ProfileManager::deleteProfile(each.deleted, each.next));
		EXPECT_EQ(names(), each.remaining) << each.profiles << " - " << each.deleted;
		EXPECT_EQ(active(), each.activeAfter) << each.profiles << " - " << each.deleted;
	}
}

TEST_F(ProfileManagerTest, GlobalsAreDeclaredSetAndKeptByClear)
{
	support::DebugLogCapture log;
	ProfileManager::setGlobalDefault("Fullscreen", "1");
	EXPECT_TRUE(manager().isGlobal("Fullscreen"));
	// The "?" would come back for a missing key, so this shows that a global default is entered
	// among the profile defaults too.
	EXPECT_EQ(Profile::defaults.tryGet("Fullscreen", "?"), "1");
	// Setting the value it already has returns false and logs nothing, which is why the log holds
	// two lines for three calls.
	EXPECT_FALSE(manager().setGlobal("Fullscreen", "1"));
	EXPECT_TRUE(manager().setGlobal("Fullscreen", "0"));
	EXPECT_EQ(log.lines("ludra"),
	          (std::vector<dstr>{"DEBUG: Global Profile: Fullscreen=\"1\"", "DEBUG: Global Profile: Fullscreen=\"0\""}));
	ProfileManager::createProfile("Anna");
	manager().loadedVersion = dversion(1, 2, 3, 4);
	// Drops the profiles, the active profile and the loaded version but keeps the globals with
	// their current values, here "0" and not the default "1".
	manager().clear();
	EXPECT_TRUE(manager().profiles.empty());
	EXPECT_EQ(ludra::profile, nullptr);
	EXPECT_EQ(manager().getLoadedVersion(), dversion());
	EXPECT_EQ(manager().getGlobal("Fullscreen"), "0");
}

TEST_F(ProfileManagerTest, SavesTheExactLayout)
{
	declare();
	ProfileManager::createProfile("Anna");
	ludra::profile->set("Gold", "10");
	ludra::profile->set("Undeclared", "never saved");
	// A global key set through a profile lands in the globals, so 55 appears under [Selected] and
	// not in Anna's section.
	ludra::profile->set("MusicVolume", "55");
	ProfileManager::createProfile("Bob");
	// Bob became active when he was created; this makes [Selected] name Anna.
	ProfileManager::activateProfile("Anna");
	ProfileManager::save();
	// The keys are in alphabetical order, Language before MusicVolume although it was declared
	// later. Bob's untouched defaults are written out, and the undeclared key is missing.
	EXPECT_EQ(bytesOf(manager().filename), "[Version]:1.4.0\n"
	                                       "\n"
	                                       "[Selected]:Anna\n"
	                                       "Language:en\n"
	                                       "MusicVolume:55\n"
	                                       "\n"
	                                       "[Profile]:Anna\n"
	                                       "Gold:10\n"
	                                       "Level:1\n"
	                                       "\n"
	                                       "[Profile]:Bob\n"
	                                       "Gold:0\n"
	                                       "Level:1\n");
	std::string text = bytesOf(manager().filename);
	// The checksum covers the whole text and is stored as four raw bytes, lowest first: 0x12345678
	// would be 78 56 34 12.
	uint32_t crc = dorvik::crc32(text.data(), text.size());
	EXPECT_EQ(bytesOf(manager().filename + ".crc"),
	          std::string({(char)(crc & 0xFF), (char)(crc >> 8 & 0xFF), (char)(crc >> 16 & 0xFF), (char)(crc >> 24)}));
}

TEST_F(ProfileManagerTest, SelectedFallsBackToTheFirstProfileOrNothing)
{
	declare();
	ProfileManager::save();
	// With no profile at all the section header stands without a colon and a name.
	EXPECT_EQ(bytesOf(manager().filename), "[Version]:1.4.0\n\n[Selected]\nLanguage:en\nMusicVolume:80\n");
	ProfileManager::createProfile("Anna");
	ProfileManager::createProfile("Bob");
	// Profiles exist but none is active, so the first one, Anna, has to be named.
	ludra::profile = nullptr;
	ProfileManager::save();
	EXPECT_TRUE(bytesOf(manager().filename).starts_with("[Version]:1.4.0\n\n[Selected]:Anna\n"));
}

TEST_F(ProfileManagerTest, SaveAndLoadRoundTrip)
{
	declare();
	ProfileManager::createProfile("Anna");
	ludra::profile->set("Gold", "10");
	ProfileManager::createProfile("Bob");
	ludra::profile->set("Level", "3");
	// Set while Bob is active, yet read back below from the globals.
	ludra::profile->set("Language", "fr");
	ProfileManager::save();

	restart();
	EXPECT_EQ(names(), "Anna,Bob");
	EXPECT_EQ(active(), "Bob");
	EXPECT_EQ(manager().getLoadedVersion(), dversion(1, 4, 0, 0));
	EXPECT_EQ(manager().findProfile("Anna")->get("Gold"), "10");
	EXPECT_EQ(manager().findProfile("Bob")->get("Level"), "3");
	EXPECT_EQ(manager().getGlobal("Language"), "fr");
	// Loaded values are stored in every profile, so they stay when a default changes.
	Profile::setDefault("Level", "9");
	EXPECT_EQ(manager().findProfile("Anna")->get("Level"), "1");
}

TEST_F(ProfileManagerTest, LoadsHandWrittenFiles)
{
	struct Case
	{
		const char* text;
		const char* names;
		const char* activeName;
		const char* probes; // "global:key=value" or "profile:key=value" for the active profile
		dversion version;
	};
	// An unknown selected name falls back to the first profile, and a known one is found in any
	// case. Two profiles of the same name are both kept and the first is active. A [Profile]
	// without a name is skipped together with its entries, so Bob shows the default 0 and not 5. A
	// declared global key counts as global even inside a profile, as do entries under [Selected],
	// [Version] or an unknown header. A version that cannot be read leaves the empty one.
	const std::vector<Case> cases = {
	    {"[Selected]:Ghost\n[Profile]:Anna\n[Profile]:Bob\n", "Anna,Bob", "Anna", "", {}},
	    {"[Selected]:bob\n[Profile]:Anna\n[Profile]:Bob\n", "Anna,Bob", "Bob", "", {}},
	    {"[Profile]:Anna\nGold:1\n[Profile]:Anna\nGold:2\n", "Anna,Anna", "Anna", "profile:Gold=1", {}},
	    {"[Profile]\nGold:5\n[Profile]:Bob\n", "Bob", "Bob", "profile:Gold=0", {}},
	    {"[Profile]:Anna\nMusicVolume:12\n", "Anna", "Anna", "global:MusicVolume=12", {}},
	    {"[Selected]:Anna\nExtra:x\n[Profile]:Anna\n", "Anna", "Anna", "global:Extra=x", {}},
	    {"[Other]\nFree:1\n", "", "<none>", "global:Free=1", {}},
	    {"[Version]:2.5\n", "", "<none>", "", dversion(2, 5, 0, 0)},
	    {"[Version]:1.4.0\n[Selected]:\n", "", "<none>", "", dversion(1, 4, 0, 0)},
	    {"[Version]:junk\n", "", "<none>", "", {}},
	    {"[Version]\nV:1\n", "", "<none>", "global:V=1", {}},
	    {"", "", "<none>", "global:Language=en", {}},
	};
	for (const Case& each : cases)
	{
		// This already loads the text of the row before, so the names checked below also show that
		// load() replaces the list instead of adding to it.
		restart();
		declare();
		// Nothing is saved in this test, so neither a checksum file nor a backup stands beside the
		// text.
		writeBytes(manager().filename, each.text);
		support::DebugLogCapture log;
		ProfileManager::load();
		EXPECT_TRUE(logged(log, "DEBUG: Loading profiles: " + manager().filename)) << each.text;
		EXPECT_EQ(names(), each.names) << each.text;
		EXPECT_EQ(active(), each.activeName) << each.text;
		EXPECT_EQ(manager().getLoadedVersion(), each.version) << each.text;
		dstr probe = each.probes;
		if (probe.startsWith("global:"))
		{
			dstr key, value;
			// Skips the 7 characters of "global:" and takes the rest, so that "global:V=1" yields
			// the key V and the value 1; the other branch skips the 8 of "profile:".
			probe.subString(7, -1).splitOnce('=', key, value);
			EXPECT_EQ(manager().getGlobal(key), value) << each.text;
		}
		else if (probe.startsWith("profile:"))
		{
			dstr key, value;
			probe.subString(8, -1).splitOnce('=', key, value);
			EXPECT_EQ(ludra::profile->get(key), value) << each.text;
		}
	}
}

TEST_F(ProfileManagerTest, UndeclaredKeysLiveForTheRunButAreNotSaved)
{
	declare();
	writeBytes(manager().filename, "[Selected]:Anna\nExtra:x\n[Profile]:Anna\nOwn:y\n");
	ProfileManager::load();
	EXPECT_EQ(manager().getGlobal("Extra"), "x");
	EXPECT_EQ(ludra::profile->get("Own"), "y");
	// Loading accepts undeclared keys for the globals and the profile alike; it is the writing
	// that leaves them out.
	ProfileManager::save();
	std::string text = bytesOf(manager().filename);
	EXPECT_EQ(text.find("Extra"), std::string::npos);
	EXPECT_EQ(text.find("Own"), std::string::npos);
}

TEST_F(ProfileManagerTest, TheFirstStartLoadsNothingAndSaysSoWithoutAWarning)
{
	declare();
	support::DebugLogCapture log;
	ProfileManager::load();
	// Compares the whole log, so no warning can hide beside this line. NoFile also keeps a first
	// start apart from files that exist but cannot be used.
	EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"No profiles yet: " + manager().filename}));
	EXPECT_EQ(manager().loadResult, ProfileManager::LoadResult::NoFile);
	EXPECT_EQ(names(), "");
	EXPECT_EQ(active(), "<none>");
	EXPECT_EQ(manager().getGlobal("MusicVolume"), "80");
	EXPECT_EQ(ludra::takeFileNotices().size(), 0);
}

namespace
{
	// Joins the kinds in the order they were reported, so a table row can state all expected
	// notices as one text and "" for none.
	std::string noticesText(const darray<ludra::FileNotice>& notices)
	{
		std::string result;
		for (const ludra::FileNotice& notice : notices)
		{
			result += (result.empty() ? "" : ",");
			switch (notice.kind)
			{
			case ludra::FileNoticeKind::OlderCopyLoaded:
				result += "older copy";
				break;
			case ludra::FileNoticeKind::KeptAside:
				result += "kept aside";
				break;
			case ludra::FileNoticeKind::NotSaved:
				result += "not saved";
				break;
			}
		}
		return result;
	}

	// Makes a valid profile file followed by count lines of 22 bytes without a separator. 50000 of
	// them are 1100000 bytes, more than the limit of 1048576. With 500, the first is taken as the
	// entry "" and the other 499 are skipped.
	std::string cfgLines(int count)
	{
		std::string text = "[Version]:1.4.0\n[Selected]:Anna\n[Profile]:Anna\nGold:200\n";
		for (int i = 0; i < count; ++i)
		{
			text += "this line is no entry\n";
		}
		return text;
	}
} // namespace

// Every way a profile file set can be found at a start: what is read, what is kept aside, what the
// player is told, how many warnings the log gets, and that the next save keeps the verified backup.
TEST_F(ProfileManagerTest, ADamagedProfileFileIsKeptAsideTheBestCopyIsReadAndThePlayerIsTold)
{
	using Result = ProfileManager::LoadResult;
	// Builds the content of a matching checksum file, lowest byte first, so that a damaged text
	// passes the checksum and has to be caught by another check.
	auto crcOf = [](const std::string& bytes)
	{
		uint32_t crc = dorvik::crc32(bytes.data(), bytes.size());
		return std::string{(char)(crc & 0xFF), (char)((crc >> 8) & 0xFF), (char)((crc >> 16) & 0xFF), (char)((crc >> 24) & 0xFF)};
	};
	struct Case
	{
		const char* what;
		// Turns the set (backup Gold 100, main Gold 200, both with companions) into the case.
		std::function<void(const dstr& file)> damage;
		Result result;
		// Tells which copy was read: 200 stands for the main file and 100 for the backup.
		const char* gold; // of the active profile; "" for none
		const char* notices;
		// Files that are kept aside, each with the bytes it must hold ("main" = the damaged main file).
		std::vector<const char*> keptAside;
		int warnings;
		// Has to occur in each warning of the row, including both when main and backup are
		// damaged.
		const char* warningPart;
		// When set, load() runs under FileModesObeyed. A privileged user could otherwise read the
		// file in spite of its mode, and the case would not arise.
		bool obeyModes = false;
	};
	// A damaged main file leads to the backup and the notice "older copy"; if no copy is usable,
	// the notice is "kept aside". A main file that is merely missing is read from the backup with
	// neither a warning nor a notice. A missing checksum file counts against the main file while
	// the backup has one that fits, but not when the backup itself is damaged: then the main file
	// is loaded.
	const std::vector<Case> cases = {
	    {"main cut in half",
	     [](const dstr& f) { writeBytes(f, bytesOf(f).substr(0, bytesOf(f).size() / 2)); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "its checksum does not match"},
	    {"main random bytes",
	     [](const dstr& f) { writeBytes(f, "\x93\x11\xfe\x02 random"); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "its checksum does not match"},
	    {"main empty",
	     [](const dstr& f) { writeBytes(f, ""); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "its checksum does not match"},
	    {"main cut within its profile, no companion",
	     [](const dstr& f) { writeBytes(f, bytesOf(f).substr(0, bytesOf(f).find("Gold:"))), dorvik::File::remove(f + ".crc"); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad"},
	     1,
	     "no checksum file while its backup has one"},
	    {"main with zero bytes, no companion",
	     [](const dstr& f) { writeBytes(f, std::string("[Profile]:Anna\0\0\0", 17)), dorvik::File::remove(f + ".crc"); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad"},
	     1,
	     "it holds a zero byte and has no checksum file"},
	    {"main unreadable",
	     [](const dstr& f) { std::filesystem::permissions(f.c_str(), std::filesystem::perms::none); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "it cannot be read",
	     true},
	    {"main above the size limit with its companion",
	     [&](const dstr& f) { writeBytes(f, cfgLines(50000)), writeBytes(f + ".crc", crcOf(cfgLines(50000))); },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "it is larger than 1048576 bytes"},
	    {"main missing (a save cut off)", [](const dstr& f) { dorvik::File::remove(f); }, Result::FromBackup, "100", "", {}, 0, ""},
	    {"main and backup damaged",
	     [](const dstr& f) { writeBytes(f, "x"), writeBytes(f + ".bkp", "y"); },
	     Result::NothingReadable,
	     "",
	     "kept aside",
	     {".bad", ".bad.crc", ".bkp.bad", ".bkp.bad.crc"},
	     2,
	     "its checksum does not match"},
	    {"main with zero bytes, no companion, no backup",
	     [](const dstr& f)
	     {
		     // The 15 are the 14 characters of the line and one zero byte. Without the explicit
		     // length the string would end before the zero. The backup goes too, so there is
		     // nothing to fall back on.
		     writeBytes(f, std::string("[Profile]:Anna\0", 15)), dorvik::File::remove(f + ".crc");
		     dorvik::File::remove(f + ".bkp"), dorvik::File::remove(f + ".bkp.crc");
	     },
	     Result::NothingReadable,
	     "",
	     "kept aside",
	     {".bad"},
	     1,
	     "it holds a zero byte"},
	    // Cut off just before the profile it names: what it lost cannot be told, so it is not read.
	    {"main cut before its profile, with its companion",
	     [&](const dstr& f)
	     {
		     // Keeps [Selected]:Anna but loses her section. As the checksum is made to fit the cut
		     // text, the missing profile is the one sign of damage left.
		     std::string cut = bytesOf(f).substr(0, bytesOf(f).find("[Profile]"));
		     writeBytes(f, cut), writeBytes(f + ".crc", crcOf(cut));
	     },
	     Result::OlderCopy,
	     "100",
	     "older copy",
	     {".bad", ".bad.crc"},
	     1,
	     "it names the profile 'Anna' and holds none"},
	    {"main cut before its profile, no companion, no backup",
	     [](const dstr& f)
	     {
		     writeBytes(f, bytesOf(f).substr(0, bytesOf(f).find("[Profile]"))), dorvik::File::remove(f + ".crc");
		     dorvik::File::remove(f + ".bkp"), dorvik::File::remove(f + ".bkp.crc");
	     },
	     Result::NothingReadable,
	     "",
	     "kept aside",
	     {".bad"},
	     1,
	     "it names the profile 'Anna' and holds none"},
	    {"main without companion, backup damaged",
	     [](const dstr& f) { dorvik::File::remove(f + ".crc"), writeBytes(f + ".bkp", "y"); },
	     Result::Loaded,
	     "200",
	     "",
	     {},
	     0,
	     ""},
	    // The first line without a separator is the entry "" (as the format reads it), the others repeat it.
	    {"lines that are no entries, with a companion",
	     [&](const dstr& f) { writeBytes(f, cfgLines(500)), writeBytes(f + ".crc", crcOf(cfgLines(500))); },
	     Result::Loaded,
	     "200",
	     "",
	     {},
	     1,
	     "499 lines could not be read and were skipped"},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.what);
		restart();
		// Files kept aside by the row before, such as .bad, would otherwise pass for those of this
		// row.
		dorvik::Dir::remove(this->folder.path());
		dorvik::Dir::create(this->folder.path());
		declare();
		annaSavedTwice();
		dstr file = manager().filename;
		// The bytes of the first save, with Gold 100, kept for the comparison after the next save.
		std::string backup = bytesOf(file + ".bkp");
		each.damage(file);
		// Read before loading, because load() moves damaged files away.
		std::string damagedMain = bytesOf(file);
		std::string damagedBackup = bytesOf(file + ".bkp");
		// Notices from the row before or from the preparation must not be counted for the load
		// under test.
		ludra::takeFileNotices();
		ludra::resetFileNotices();

		// Replaced by hand instead of through restart(), which would load at once, before the
		// capture and the file modes are in place.
		delete ludra::profileManager;
		ludra::profileManager = new ProfileManager();
		support::LogCapture log;
		{
			// Filled only in the row that needs it. The end of this block ends the effect, so the
			// checks and the save below run with the usual rights.
			std::optional<support::FileModesObeyed> modes;
			if (each.obeyModes)
			{
				modes.emplace();
			}
			declare();
			ProfileManager::load();
		}
		EXPECT_EQ(manager().loadResult, each.result);
		EXPECT_EQ(ludra::profile == nullptr ? std::string() : std::string(ludra::profile->get("Gold")), each.gold);
		EXPECT_EQ(noticesText(ludra::takeFileNotices()), each.notices);
		for (const char* kept : each.keptAside)
		{
			std::string name = kept;
			EXPECT_TRUE(std::filesystem::exists((file + kept).c_str())) << kept;
			// In the row with the unreadable file, bytesOf() may have got nothing after the mode
			// was taken away, so there is no content to compare with.
			if (name == ".bad" && !each.obeyModes)
			{
				EXPECT_EQ(bytesOf(file + kept), damagedMain);
			}
			if (name == ".bkp.bad")
			{
				EXPECT_EQ(bytesOf(file + kept), damagedBackup);
			}
		}
		if (each.keptAside.empty())
		{
			EXPECT_FALSE(std::filesystem::exists((file + ".bad").c_str()));
		}
		int warnings = 0;
		for (const dstr& line : log.lines("ludra"))
		{
			if (line.startsWith("WARNING: "))
			{
				// Rows without warnings have an empty part, which any line contains; for them it
				// is the count below that fails.
				++warnings;
				EXPECT_TRUE(line.contains(each.warningPart)) << line;
			}
		}
		EXPECT_EQ(warnings, each.warnings);

		// The next save never replaces a backup that passed its check with anything unchecked.
		if (ludra::profile != nullptr)
		{
			ludra::profile->set("Gold", "300");
		}
		ProfileManager::save();
		// In these two results the backup is the one copy known to be good, so the save must leave
		// it byte for byte as it was.
		if (each.result == Result::OlderCopy || each.result == Result::FromBackup)
		{
			EXPECT_EQ(bytesOf(file + ".bkp"), backup);
		}
		// Reads what the save wrote. The result is Loaded even where no copy was usable before,
		// since save() then wrote a proper file without profiles.
		restart();
		declare();
		EXPECT_EQ(manager().loadResult, Result::Loaded);
		EXPECT_EQ(ludra::profile == nullptr ? std::string() : std::string(ludra::profile->get("Gold")), *each.gold ? "300" : "");
		// Gives the owner access to the kept file again after the row that removed it. Other rows
		// may have no .bad file, and with the error code the call does not throw for them.
		std::error_code ignored;
		std::filesystem::permissions((file + ".bad").c_str(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
		                             ignored);
	}
}

TEST_F(ProfileManagerTest, RecoversFromTheBackupAfterDamage)
{
	declare();
	annaSavedTwice();
	std::string firstSave = bytesOf(manager().filename + ".bkp");

	std::string text = bytesOf(manager().filename);
	// Turns Gold:200 into Gold:900, which is still a proper entry of the same length, so nothing
	// but the checksum can show the change.
	text[text.find("200")] = '9';
	writeBytes(manager().filename, text);
	support::DebugLogCapture log;
	// Loads while the capture is active, so the lines about the backup can be checked.
	restart();
	EXPECT_TRUE(logged(log, "DEBUG: Loading profiles: " + manager().filename + ".bkp"));
	EXPECT_EQ(ludra::profile->get("Gold"), "100");
	// The damaged file is kept for whoever wants to look at it.
	EXPECT_EQ(bytesOf(manager().filename + ".bad"), text);

	// Saving now keeps the good backup.
	ludra::profile->set("Gold", "300");
	ProfileManager::save();
	// A save normally makes the previous file the backup; here the previous file was the damaged
	// one, so the first save has to stay.
	EXPECT_EQ(bytesOf(manager().filename + ".bkp"), firstSave);
	restart();
	EXPECT_EQ(ludra::profile->get("Gold"), "300");
}

TEST_F(ProfileManagerTest, ASaveThatCannotBeWrittenChangesNothingAndIsReportedOnce)
{
	declare();
	ProfileManager::createProfile("Anna");
	ludra::profile->set("Gold", "100");
	ProfileManager::save();
	std::string saved = bytesOf(manager().filename);
	// Clears what was reported earlier, so the single notice expected below belongs to the failing
	// saves.
	ludra::resetFileNotices();
	// A folder in the place of the temporary file makes every write fail, whatever the user's rights.
	std::filesystem::create_directory((manager().filename + ".crc.tmp").c_str());
	support::DebugLogCapture log;
	// Three failing saves must not throw, and together they may give one warning and one notice,
	// not three.
	for (int i = 0; i < 3; ++i)
	{
		ludra::profile->set("Gold", dstr(200 + i));
		EXPECT_NO_THROW(ProfileManager::save());
	}
	int warnings = 0;
	for (const dstr& line : log.lines("ludra"))
	{
		warnings += line.startsWith("WARNING: Profiles could not be saved: ") ? 1 : 0;
	}
	EXPECT_EQ(warnings, 1);
	darray<ludra::FileNotice> notices = ludra::takeFileNotices();
	ASSERT_EQ(notices.size(), 1);
	EXPECT_EQ(notices[0].kind, ludra::FileNoticeKind::NotSaved);
	EXPECT_EQ(notices[0].filename, manager().filename);
	// Takes the obstacle away before the files are loaded again.
	std::filesystem::remove((manager().filename + ".crc.tmp").c_str());
	restart();
	EXPECT_EQ(ludra::profile->get("Gold"), "100");
	// The backup holds the bytes of the successful save, so none of the values 200 to 202 has
	// reached it.
	EXPECT_EQ(bytesOf(manager().filename + ".bkp"), saved);
}

// The format has one entry per line, split at a colon. A line break in a name or value could
// therefore start a section of its own, and a colon in a key would move the split.
TEST_F(ProfileManagerTest, TextThatWouldInjectLinesIsRefused)
{
	declare();
	Profile::setDefault("Motto", "none");
	// Not refused here, but the key must not appear in the saved text.
	Profile::setDefault("Bad:Key", "x");
	support::DebugLogCapture log;
	EXPECT_FALSE(ProfileManager::createProfile("Evil\n[Profile]:Intruder"));
	EXPECT_FALSE(ProfileManager::createProfile("Trailing "));
	EXPECT_EQ(names(), "");
	ProfileManager::createProfile("Anna");
	ludra::profile->set("Gold", "7");
	ludra::profile->set("Motto", "hi\n[Profile]:Intruder\nGold:999999");
	ludra::profile->set("Language", "de\nMusicVolume:0");
	ProfileManager::save();
	std::string text = bytesOf(manager().filename);
	EXPECT_EQ(text.find("Intruder"), std::string::npos);
	EXPECT_EQ(text.find("Bad"), std::string::npos);

	restart();
	EXPECT_EQ(names(), "Anna");
	EXPECT_EQ(ludra::profile->get("Gold"), "7");
	EXPECT_EQ(ludra::profile->get("Motto"), "none");
	// The volume smuggled in behind the language has not arrived. Nothing has been declared since
	// restart(), so Language could be global only if the file held it, and its refused value was
	// not written.
	EXPECT_EQ(manager().getGlobal("MusicVolume"), "80");
	EXPECT_FALSE(manager().isGlobal("Language"));
}

TEST_F(ProfileManagerTest, StaticOperationsNeedTheManager)
{
	delete ludra::profileManager;
	// The null pointer is how the static operations can tell that there is no manager; they throw
	// instead of using it.
	ludra::profileManager = nullptr;
	EXPECT_THROW(ProfileManager::load(), dorvik::_Exception);
	EXPECT_THROW(ProfileManager::createProfile("Anna"), dorvik::_Exception);
	// Profiles alone still answer: no key is global then.
	Profile::setDefault("Gold", "3");
	// Belongs to no manager and has no value of its own, so the answer comes from the defaults.
	Profile loose("Loose");
	EXPECT_EQ(loose.get("Gold"), "3");
}

namespace
{
	// A folder in memory when the system has one: a kill does not need the disk, and syncing to a real
	// disk would make every save slow; removed at the end.
	class MemoryFolder
	{
	public:
		explicit MemoryFolder(const dstr& fallback)
		{
			// mkdtemp() writes the chosen name over the X characters, so this has to be a writable
			// array. It returns null when the folder cannot be made, and then the fallback is
			// used.
			char pattern[] = "/dev/shm/ludra-test-XXXXXX";
			this->path = ::mkdtemp(pattern) != nullptr ? dstr(pattern) : fallback;
			// The fallback belongs to the caller and must survive this object.
			this->owned = this->path != fallback;
		}
		~MemoryFolder()
		{
			if (this->owned)
			{
				dorvik::Dir::remove(this->path);
			}
		}
		// A copy would remove the same folder a second time, or while the other object still uses
		// it.
		MemoryFolder(const MemoryFolder&) = delete;
		MemoryFolder& operator=(const MemoryFolder&) = delete;

		dstr path;

	private:
		bool owned = false;
	};
} // namespace

namespace
{
	// Linux lists one entry for each thread of the process in this folder.
	bool singleThreaded()
	{
		int threads = 0;
		for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
		{
			++threads;
		}
		return threads == 1;
	}

	// fork() under the address sanitizer locks and unlocks its whole stack depot around the call, which
	// copies megabytes on every fork and makes the child crawl. The plain system call skips that; it is
	// safe while no other thread can hold a lock of the process.
	pid_t forkQuickly()
	{
		// Counted at the first call and kept for all later ones, so no thread may be started
		// between two forks.
		static const bool plain = singleThreaded();
		// With SIGCHLD as the sole flag and no stack of its own, the child gets a copy of the
		// process as from fork(), and waitpid() can collect it in the usual way.
		return plain ? (pid_t)::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr) : ::fork();
	}

	// A game that saves the profile after every change until it is killed, in a child process holding
	// the state the parent loaded last. It writes one byte to the pipe when it runs and one after
	// every complete save.
	pid_t startSavingGame(int& reportEnd)
	{
		int ends[2];
		if (::pipe(ends) != 0)
		{
			return -1;
		}
		pid_t child = forkQuickly();
		// The parent, which also gets here with -1 when no child could be made. It must close its
		// writing end, or readReports() would wait forever for the end of the pipe after the child
		// has died.
		if (child != 0)
		{
			::close(ends[1]);
			reportEnd = ends[0];
			return child;
		}
		::close(ends[0]);
		char byte = 1;
		// No exception may leave the child, or it would go on running the tests as a second copy
		// of the process. For the same reason it ends with _exit(), which skips the exit handlers
		// and static destructors inherited from the parent.
		try
		{
			// The write stands before the save, so the first byte says that the game runs and each
			// later one that the save before it is complete: three bytes mean two complete saves.
			while (::write(ends[1], &byte, 1) == 1)
			{
				int counter = Profile::getInt("Counter") + 1;
				ludra::profile->set("Counter", dstr(counter));
				// Writes the counter a second time, into one of eight slots: 13 goes to Stat05.
				// The test compares the two to see that they come from the same save.
				ludra::profile->set(dorvik::format("Stat%02d", counter % 8), dstr(counter));
				ProfileManager::save();
			}
		}
		catch (...)
		{
		}
		::_exit(1);
	}

	// Bytes until the end of the pipe.
	int readReports(int reportEnd)
	{
		int count = 0;
		char bytes[256];
		ssize_t got;
		// Bytes written before the kill stay in the pipe. read() returns 0 once they are used up
		// and the child, the last holder of the writing end, is gone.
		while ((got = ::read(reportEnd, bytes, sizeof(bytes))) > 0)
		{
			count += (int)got;
		}
		::close(reportEnd);
		return count;
	}

	int64_t microsecondsSince(std::chrono::steady_clock::time_point start)
	{
		return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
	}
} // namespace

// A player's profile survives the game being killed at any moment of a save: after each of 200 kills
// the file set loads, holding every save the game reported complete, and at most the ones after it.
TEST_F(ProfileManagerTest, AKillDuringSaveNeverLosesTheProfile)
{
	MemoryFolder memory(this->folder.path());
	// Both fields have to change, so that the main file and those named after it end up in the new
	// folder.
	manager().path = memory.path + "/";
	manager().filename = manager().path + "profile.cfg";
	declare();
	// Undeclared keys are not saved, so each slot the child may use is declared, and so is the
	// counter.
	for (int i = 0; i < 8; ++i)
	{
		Profile::setDefault(dorvik::format("Stat%02d", i), "0");
	}
	Profile::setDefault("Counter", "0");
	ProfileManager::createProfile("Player");
	ProfileManager::save();
	// Holds the earlier setting, which is put back at the end; in between, the many loads and
	// saves write no debug lines.
	bool quiet = dlog::levelDebug;
	dlog::levelDebug = false;

	// A fixed seed repeats the same sequence of choices; where a kill falls within a save still
	// depends on the timing.
	dorvik::srand(20240611);
	// How long the game takes for one save, learnt while it runs.
	int64_t saveTime = 0;
	int last = 0;
	for (int round = 0; round < 200; ++round)
	{
		int reports = -1;
		pid_t child = startSavingGame(reports);
		ASSERT_GT(child, 0);
		char byte = 0;
		// Waits for the byte that says the child is running, so the kill cannot come before its
		// first save may begin.
		ASSERT_EQ(::read(reports, &byte, 1), 1);
		// Now and then let the game finish a save first; kill it at a random point of the next one.
		int wanted = dorvik::rand() % 4 == 0 ? 1 : 0;
		for (int i = 0; i < wanted; ++i)
		{
			auto before = std::chrono::steady_clock::now();
			ASSERT_EQ(::read(reports, &byte, 1), 1) << "round " << round;
			int64_t took = microsecondsSince(before);
			// A running average that takes the first measurement whole and then gives a new one a
			// quarter of the weight: 1000 followed by 2000 makes 1250. A single slow save hardly
			// shifts the range of the kills.
			saveTime = saveTime == 0 ? took : (3 * saveTime + took) / 4;
		}
		if (saveTime > 0)
		{
			// Any delay from 0 up to just below the time of one save, so the kills spread over all
			// its steps.
			std::this_thread::sleep_for(std::chrono::microseconds(dorvik::rand30() % saveTime));
		}
		else
		{
			// Until a save has been measured, the delay is anything below 20 milliseconds.
			std::this_thread::sleep_for(std::chrono::microseconds(dorvik::rand30() % 20000));
		}
		::kill(child, SIGKILL);
		int status = 0;
		::waitpid(child, &status, 0);
		// The child must have died from the signal. A normal exit would mean that saving had
		// failed in the child itself.
		ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
		// Adds the reports still in the pipe to those already read; the first byte, which reports
		// no save, is not among them.
		int completed = wanted + readReports(reports);

		// Loads into the parent, whose memory the next child copies, so each round goes on from
		// the files the kill has left.
		ProfileManager::load();
		ASSERT_NE(ludra::profile, nullptr) << "round " << round;
		ASSERT_EQ(names(), "Player") << "round " << round;
		ASSERT_EQ(manager().getGlobal("MusicVolume"), "80") << "round " << round;
		int counter = Profile::getInt("Counter");
		if (counter > 0)
		{
			ASSERT_EQ(ludra::profile->get(dorvik::format("Stat%02d", counter % 8)), dstr(counter)) << "round " << round;
		}
		// Beyond the reported saves, one done but not yet reported and the one in progress may be there.
		ASSERT_GE(counter, last + completed) << "round " << round;
		// With 10 from the round before and 2 reported saves, 12 to 14 are accepted: less would be
		// a lost save, more one that was never made.
		ASSERT_LE(counter, last + completed + 2) << "round " << round;
		// The value found on disk, not the reported count, because the next child counts on from
		// what was loaded.
		last = counter;
	}
	dlog::levelDebug = quiet;
}
