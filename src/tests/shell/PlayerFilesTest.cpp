/*
 * Starts the game on a per-user folder that a table row has damaged, locked or left empty, then
 * compares the dialogs, the log and the files on disk with what that row expects. rows() builds
 * the table, and each row carries two functions over a Folder: prepare fills the folder before the
 * start and checkDisk inspects it after the game has quit. The single parameterised test applies
 * the write protection between prepare and the start, and lifts it again before checkDisk. Both
 * functions run long after rows() has returned, so they hold copies of the texts they need.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Shell/Global.h"
#include "dorvik/Util.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "support/FileModesObeyed.h"
#include "support/GameDriver.h"
#include "support/PlayerFiles.h"
#include "trofel/Achievement.h"
#include "trofel/Store.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Label.h"

// The real game started on a per-user folder as a player may have it: damaged, missing, huge or
// unwritable files. One row per case: what is on disk afterwards and what the player and the log
// were told. Every row is its own test (one game per process).
namespace
{
	using shell::dialogText;
	using shell::dialogVisible;
	using shell::okDialog;
	namespace fs = std::filesystem;

	const char* const firstRun = "menu/profile_new_first";

	using shell::crcCompanion;
	using shell::readBytes;
	using shell::writeBytes;

	// The arguments go in as raw text: the two level lists hold names separated by tabs, and an
	// empty list is an empty value. Mira is named twice, as the selected profile and as the head
	// of her own block; the row that cuts the file between the two relies on that order.
	std::string profileText(const char* currency, const char* unlocked, const char* solved)
	{
		return std::string(
		           "[Version]:1.4.0\n\n[Selected]:Mira\nFullscreen:0\nLanguage:en\nMusicVolume:0.400000\nSoundVolume:0.700000\n\n") +
		       "[Profile]:Mira\nCurrency:" + currency + "\nDifficulty:Normal\nLevelsSolved:" + solved + "\nLevelsUnlocked:" + unlocked +
		       "\n";
	}

	// Mira's progress: the older save before her first level, the newer one after it (20 coins).
	const std::string olderProfile = profileText("0", "bertin_restaurant_1", "");
	const std::string newerProfile = profileText("20", "bertin_restaurant_1\tbertin_restaurant_2", "bertin_restaurant_1");

	// The checks call this again and compare its result with trofel.bin, so equal records must
	// give equal bytes on every call.
	std::string achievementStore()
	{
		trofel::ProfileMap profiles;
		profiles["Mira"].add(new trofel::Achievement("mill", 1.0f));
		profiles["Olli"].add(new trofel::Achievement("kettle", 0.5f));
		std::string bytes = trofel::store::write(profiles);
		// The records were made with new above; they are released here, once their bytes have been
		// taken.
		trofel::store::deleteRecords(profiles);
		return bytes;
	}

	// The per-user folder of one run and what the row needs of it.
	struct Folder
	{
		std::string path; // without the final "/"

		std::string file(const std::string& name) const { return this->path + "/" + name; }
		std::string read(const std::string& name) const { return readBytes(this->file(name)); }
		// symlink_status does not follow links, so a link whose target is gone still counts as
		// present.
		bool has(const std::string& name) const { return fs::exists(fs::symlink_status(this->file(name))); }
		void write(const std::string& name, const std::string& bytes) const { writeBytes(this->file(name), bytes); }
		// A file of a set with its checksum companion.
		void writeChecked(const std::string& name, const std::string& bytes) const
		{
			// Both files come from the same bytes and therefore match. A later plain write() to
			// the same name leaves the old companion in place, which is how the damage rows get a
			// checksum that no longer fits.
			this->write(name, bytes);
			this->write(name + ".crc", crcCompanion(bytes));
		}
		// Mira's two saves, as the game leaves them: the newer one and its backup, both with companions,
		// and her achievements.
		void writeMira() const
		{
			fs::create_directories(this->path);
			this->writeChecked("profile.cfg", newerProfile);
			this->writeChecked("profile.cfg.bkp", olderProfile);
			this->write("trofel.bin", achievementStore());
		}
	};

	// Where the per-user folder lives in a row.
	enum class Place
	{
		Writable,
		// Mode 0500, obeyed even by root.
		ReadOnlyFolder,
		// A read-only bind mount over it, in a mount namespace of this test's own.
		ReadOnlyDisk
	};

	// A read-only mount of the folder onto itself for this process alone.
	class ReadOnlyMount
	{
	public:
		explicit ReadOnlyMount(const std::string& folder) : folder(folder)
		{
			// A mount namespace needs privileges. Where the first call is refused, the fallback
			// asks for a user namespace together with the mount namespace.
			if (::unshare(CLONE_NEWNS) != 0 && !this->enterUserNamespace())
			{
				ADD_FAILURE() << "no mount namespace: " << std::strerror(errno);
				return;
			}
			// Making the whole tree private comes first, so that the mounts below do not spread to
			// the namespace this process came from. Binding the folder onto itself then turns it
			// into a mount point with flags of its own.
			bool made = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
			            ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
			this->active = made;
			// Linux does not apply the read-only flag while a bind mount is being made, so it
			// takes this second call, a remount of the bind.
			if (!made || ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
			{
				ADD_FAILURE() << "no read-only mount of " << folder << ": " << std::strerror(errno);
			}
		}
		~ReadOnlyMount()
		{
			// The detaching unmount succeeds even while something in the folder is still open.
			if (this->active)
			{
				::umount2(this->folder.c_str(), MNT_DETACH);
			}
		}

	private:
		std::string folder;
		// True as soon as the bind mount stands, even when the remount to read-only failed, so
		// that the destructor undoes exactly what was made.
		bool active = false;

		// Without root: a user namespace of our own gives the right to mount.
		bool enterUserNamespace()
		{
			// The ids are read before unshare, because inside a new user namespace without a
			// mapping the process sees only the overflow ids.
			std::string uid = std::to_string(::getuid());
			std::string gid = std::to_string(::getgid());
			// The kernel refuses a new user namespace to a process with several threads, so this
			// has to happen before anything starts a thread.
			if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
			{
				return false;
			}
			// An unprivileged process may write gid_map only after setgroups has been denied, so
			// this line has to stay ahead of it. The maps keep the ids as they were: user 1000
			// writes "1000 1000 1", one id mapped to itself, and goes on owning its files.
			writeBytes("/proc/self/setgroups", "deny");
			writeBytes("/proc/self/uid_map", uid + " " + uid + " 1");
			writeBytes("/proc/self/gid_map", gid + " " + gid + " 1");
			return true;
		}
	};

	std::string activeCurrency()
	{
		// Without an active profile the placeholder text makes the comparison fail with a readable
		// message instead of dereferencing null.
		return (ludra::profile != nullptr ? std::string(ludra::profile->get("Currency").c_str()) : std::string("<no profile>"));
	}

	// Counts without overlap: "aa" is found once in "aaa", as the search goes on behind the match.
	// The part must not be empty, since the search advances by its length.
	int countOf(const std::string& text, const std::string& part)
	{
		int count = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		{
			++count;
		}
		return count;
	}

	// One case of the table. The test calls prepare and checkDisk unconditionally, so a row has to
	// set both even if one does nothing; an empty std::function would throw. The fields left empty
	// by default switch their step or check off.
	struct Row
	{
		// Also the suffix of the test's name, so it must be unique in the table and made of
		// letters, digits or underscores.
		std::string name;
		// Sets up the per-user folder before the start.
		std::function<void(const Folder&)> prepare;
		Place place = Place::Writable;
		// The scene after the logos.
		std::string scene;
		// The dialog's text ("" when none is shown); "%folder%" stands for the per-user folder.
		std::string told;
		// After the dialog, a new player "Ann" goes through the first-run screen into the first level.
		bool play = false;
		// Coins of the active profile while the game runs ("" when not looked at).
		std::string currency;
		// On disk after the run.
		std::function<void(const Folder&)> checkDisk;
		// The log (file, or stderr when it fell back) holds each of these, and none of notTold.
		std::vector<std::string> logged;
		std::vector<std::string> notLogged;
		std::vector<driver::AllowedLogLine> allowed;
		// For rows that rest on permission bits: root normally passes over them, so the test keeps
		// a FileModesObeyed alive while the game runs.
		bool obeyModes = false;
		// The log file cannot be written: the log falls back to standard error, which the test reads.
		bool logFallsBack = false;
	};

	// googletest prints a parameter through this operator, so a failure shows the row's name
	// rather than its raw bytes.
	std::ostream& operator<<(std::ostream& stream, const Row& row)
	{
		return stream << row.name;
	}

	const driver::AllowedLogLine keptAsideLine = {"^[ludra] WARNING: Profile file '*' cannot be read (*$",
	                                              "the damaged profile file is kept aside and said so on purpose"};
	const driver::AllowedLogLine profilesNotSavedLine = {"^[ludra] WARNING: Profiles could not be saved: *$",
	                                                     "the per-user folder cannot be written on purpose"};
	const driver::AllowedLogLine achievementsNotSavedLine = {"[trofel] WARNING: Achievements could not be saved!",
	                                                         "the per-user folder cannot be written on purpose"};
	const driver::AllowedLogLine gameNotSavedLine = {"^[ludra] WARNING: Game could not be saved: *$",
	                                                 "the per-user folder cannot be written on purpose"};
	const driver::AllowedLogLine historyKeptAsideLine = {"^[tarvos] WARNING: Console history '*' cannot be read (*), kept aside as '*'.$",
	                                                     "the console history is kept aside on purpose"};
	const driver::AllowedLogLine storeKeptAsideLine = {"^[trofel] ERROR: Achievement store '*, moved aside as '*', starting without profiles.$",
	                                                   "the achievement store is kept aside on purpose"};

	const std::string olderCopyText = "Your progress could not be read; an older copy was loaded.";
	// The test puts the real path in place of the marker before it compares the text with the
	// dialog.
	const std::string keptAsideText =
	    "Your progress could not be read, so the game starts afresh. The damaged file was kept in the folder %folder%.";
	const std::string notSavedText = "Your progress cannot be saved: the folder %folder% cannot be written.";

	// The damaged main file is kept aside byte for byte, the older backup stays the verified backup,
	// and the start-up save wrote the older progress back as the main file.
	std::function<void(const Folder&)> keptAsideWithBackup(const std::string& damaged, bool companionKept)
	{
		// Captured by value: the parameter is a reference that is gone by the time the check runs.
		return [=](const Folder& folder)
		{
			EXPECT_EQ(folder.read("profile.cfg.bad"), damaged);
			// A companion that was there moves aside along with its file; where the row removed
			// it, none may appear.
			EXPECT_EQ(folder.has("profile.cfg.bad.crc"), companionKept);
			EXPECT_EQ(folder.read("profile.cfg.bkp"), olderProfile);
			EXPECT_EQ(folder.read("profile.cfg.bkp.crc"), crcCompanion(olderProfile));
			// The main file is the game's own new writing, so only the older save's coin value is
			// looked for, up to the end of its line, and the companion is checked against whatever
			// bytes were written.
			EXPECT_NE(folder.read("profile.cfg").find("Currency:0\n"), std::string::npos) << folder.read("profile.cfg");
			EXPECT_EQ(folder.read("profile.cfg.crc"), crcCompanion(folder.read("profile.cfg")));
			EXPECT_EQ(folder.read("trofel.bin"), achievementStore());
		};
	}

	// The common shape of a row whose main profile file is bad while the backup is good: the game
	// reaches the title with the older progress and says so. Callers may replace single fields
	// afterwards.
	Row damagedMainRow(const std::string& name, const std::string& damaged, bool withCompanion)
	{
		Row row;
		row.name = name;
		row.prepare = [=](const Folder& folder)
		{
			folder.writeMira();
			// Only the main file is overwritten. Its companion still holds the checksum of
			// newerProfile, so with withCompanion the damage shows as a mismatch; without it the
			// content alone has to give the damage away.
			folder.write("profile.cfg", damaged);
			if (!withCompanion)
			{
				fs::remove(folder.file("profile.cfg.crc"));
			}
		};
		row.scene = "Scene::Title";
		row.told = olderCopyText;
		// The older save has 0 coins and the newer one 20, so this value shows that the backup was
		// the copy read.
		row.currency = "0";
		row.checkDisk = keptAsideWithBackup(damaged, withCompanion);
		row.logged = {"kept aside as '"};
		row.allowed = {keptAsideLine};
		return row;
	}

	std::vector<Row> rows()
	{
		std::vector<Row> result;
		// 1. Profiles.
		result.push_back(damagedMainRow("ProfileCutInHalfWithItsCompanion", newerProfile.substr(0, newerProfile.size() / 2), true));
		result.push_back(damagedMainRow("ProfileOfRandomBytesWithItsCompanion", "\x93\x11\xfe\x02\x7f random bytes", true));
		result.push_back(damagedMainRow("EmptyProfileWithItsCompanion", "", true));
		result.push_back(damagedMainRow("ProfileCutInHalfWithoutCompanion", newerProfile.substr(0, newerProfile.size() / 2), false));
		// The count constructor keeps the zero bytes that a string literal would end at: 40 bytes
		// of text and 8 zeros make a file of 48 bytes.
		result.push_back(damagedMainRow("ProfileWithZeroBytesWithoutCompanion", newerProfile.substr(0, 40) + std::string(8, '\0'), false));
		{
			// The content here is intact and only the mode stands in the way, so prepare and
			// checkDisk are both replaced.
			Row row = damagedMainRow("UnreadableProfileWithAGoodBackup", newerProfile, true);
			row.prepare = [](const Folder& folder)
			{
				folder.writeMira();
				fs::permissions(folder.file("profile.cfg"), fs::perms::none);
			};
			row.obeyModes = true;
			row.logged = {"kept aside as '", "Permission to open the file was denied. System error: Permission denied"};
			row.notLogged = {"appears to be in use"};
			row.checkDisk = [](const Folder& folder)
			{
				EXPECT_TRUE(folder.has("profile.cfg.bad"));
				// The file set aside must still carry its empty mode. Only after that is checked
				// does the test give the owner access, which it needs to compare the bytes.
				EXPECT_EQ(fs::status(folder.file("profile.cfg.bad")).permissions() & fs::perms::all, fs::perms::none);
				fs::permissions(folder.file("profile.cfg.bad"), fs::perms::owner_read | fs::perms::owner_write);
				EXPECT_EQ(folder.read("profile.cfg.bad"), newerProfile);
				EXPECT_EQ(folder.read("profile.cfg.bkp"), olderProfile);
			};
			result.push_back(row);
		}
		{
			// Valid text with a matching companion, only far too long: one line in the log, not one per line.
			std::string huge = newerProfile;
			// Each added line is 22 bytes long, so the loop stops between 1048577 and 1048598
			// bytes, just above the limit of 1048576.
			while (huge.size() <= 1024 * 1024)
			{
				huge += "this line is no entry\n";
			}
			Row row = damagedMainRow("ProfileAboveTheSizeLimit", huge, true);
			// Replaces the shared prepare so that the companion fits the long text. That leaves
			// the size as the only ground for refusing the file.
			row.prepare = [huge](const Folder& folder)
			{
				folder.writeMira();
				folder.writeChecked("profile.cfg", huge);
			};
			row.logged = {"it is larger than 1048576 bytes"};
			// Either message would mean that the file was read entry by entry in spite of its
			// size.
			row.notLogged = {"this line is no entry", "defined more than once"};
			result.push_back(row);
		}
		{
			// Cut just before the profile it names, with nothing to check it against: it holds no profile,
			// so it says nothing about which achievements are gone.
			const std::string cut = newerProfile.substr(0, newerProfile.find("[Profile]"));
			// What remains still says "[Selected]:Mira" but has no block for her. With the
			// companion and both backup files removed, the missing block is the only sign of
			// damage, and there is no copy to fall back on.
			Row row;
			row.name = "ProfileFileCutBeforeItsProfileWithoutCompanionOrBackup";
			row.prepare = [cut](const Folder& folder)
			{
				folder.writeMira();
				folder.write("profile.cfg", cut);
				for (const char* name : {"profile.cfg.crc", "profile.cfg.bkp", "profile.cfg.bkp.crc"})
				{
					fs::remove(folder.file(name));
				}
			};
			row.scene = "Scene::ProfileNewFirst";
			row.told = keptAsideText;
			row.checkDisk = [cut](const Folder& folder)
			{
				EXPECT_EQ(folder.read("profile.cfg.bad"), cut);
				EXPECT_FALSE(folder.has("profile.cfg.bad.crc"));
				EXPECT_EQ(folder.read("trofel.bin"), achievementStore());
			};
			row.logged = {"kept aside as '", "it names the profile 'Mira' and holds none"};
			row.allowed = {keptAsideLine};
			result.push_back(row);
		}
		// The same damage twice: once the game is only started and quit, once a new player goes on
		// into a level, which makes the game write achievements beside those already stored.
		for (bool play : {false, true})
		{
			Row row;
			row.name = play ? "AchievementsStayWhenANewPlayerStartsAfterUnreadableProfiles" : "ProfileAndBackupDamaged";
			row.prepare = [](const Folder& folder)
			{
				folder.writeMira();
				folder.write("profile.cfg", "damaged");
				folder.write("profile.cfg.bkp", "damaged too");
			};
			row.scene = "Scene::ProfileNewFirst";
			row.told = keptAsideText;
			row.play = play;
			row.checkDisk = [play](const Folder& folder)
			{
				EXPECT_EQ(folder.read("profile.cfg.bad"), "damaged");
				// The companions were never rewritten by prepare, so the ones set aside hold the
				// checksums of the two good saves, not of the damaged texts.
				EXPECT_EQ(folder.read("profile.cfg.bad.crc"), crcCompanion(newerProfile));
				EXPECT_EQ(folder.read("profile.cfg.bkp.bad"), "damaged too");
				EXPECT_EQ(folder.read("profile.cfg.bkp.bad.crc"), crcCompanion(olderProfile));
				if (!play)
				{
					EXPECT_EQ(folder.read("trofel.bin"), achievementStore());
					return;
				}
				// Ann's achievements join Mira's and Olli's, which stay until a profile is really deleted.
				trofel::ProfileMap stored;
				dstr error;
				std::string bytes = folder.read("trofel.bin");
				// An ASSERT leaves only this lambda, not the test, so the log checks after
				// checkDisk still run.
				ASSERT_TRUE(trofel::store::read((const unsigned char*)bytes.data(), (int64_t)bytes.size(), stored, error)) << error.c_str();
				EXPECT_EQ(stored.keys(), (darray<dstr>{"Ann", "Mira", "Olli"}));
				// Reading the store filled the map with records that this function has to release.
				trofel::store::deleteRecords(stored);
			};
			row.logged = {"kept aside as '"};
			row.allowed = {keptAsideLine};
			result.push_back(row);
		}
		{
			Row row;
			row.name = "FirstStartWithoutAnyFile";
			row.prepare = [](const Folder&) {};
			row.scene = "Scene::ProfileNewFirst";
			row.checkDisk = [](const Folder& folder)
			{
				EXPECT_TRUE(folder.has("profile.cfg"));
				EXPECT_FALSE(folder.has("profile.cfg.bad"));
			};
			row.logged = {"[ludra] No profiles yet: "};
			row.notLogged = {"[ludra] WARNING", "Profiles not possible to load"};
			result.push_back(row);
		}
		// 2. The achievement store.
		for (bool unreadable : {true, false})
		{
			Row row;
			row.name = unreadable ? "UnreadableAchievementStore" : "AchievementStoreAboveTheSizeLimit";
			// A valid store followed by 1048576 zero bytes, so the total passes the limit by the
			// length of the store itself.
			std::string oversized = achievementStore() + std::string(1024 * 1024, '\0');
			row.prepare = [unreadable, oversized](const Folder& folder)
			{
				folder.writeMira();
				if (unreadable)
				{
					fs::permissions(folder.file("trofel.bin"), fs::perms::none);
				}
				else
				{
					folder.write("trofel.bin", oversized);
				}
			};
			row.obeyModes = unreadable;
			row.scene = "Scene::Title";
			row.currency = "20";
			row.checkDisk = [unreadable, oversized](const Folder& folder)
			{
				// Needed for the unreadable store, whose mode would keep the test from reading it;
				// for the oversized one it changes nothing that is checked.
				fs::permissions(folder.file("trofel.bin.bad"), fs::perms::owner_read | fs::perms::owner_write);
				EXPECT_EQ(folder.read("trofel.bin.bad"), unreadable ? achievementStore() : oversized);
				// A new store for Mira beside it.
				EXPECT_TRUE(folder.has("trofel.bin"));
				EXPECT_NE(folder.read("trofel.bin"), achievementStore());
				// The main profile was good, so a save during the run turned it into the backup in
				// place of olderProfile. In the rows with a damaged main file the older backup
				// stays instead.
				EXPECT_EQ(folder.read("profile.cfg.bkp"), newerProfile);
			};
			row.logged = {"moved aside as '"};
			row.allowed = {storeKeptAsideLine};
			result.push_back(row);
		}
		// 3. The console's history, read at every start.
		for (bool unreadable : {true, false})
		{
			Row row;
			row.name = unreadable ? "UnreadableConsoleHistory" : "ConsoleHistoryAboveTheSizeLimit";
			std::string history = "print(1)\n";
			// The unreadable history stays at its single line; only the other row grows past
			// 1048576 bytes.
			while (!unreadable && history.size() <= 1024 * 1024)
			{
				history += "print('this line is no entry')\n";
			}
			row.prepare = [unreadable, history](const Folder& folder)
			{
				folder.writeMira();
				folder.write("console.dat", history);
				if (unreadable)
				{
					fs::permissions(folder.file("console.dat"), fs::perms::none);
				}
			};
			row.obeyModes = unreadable;
			row.scene = "Scene::Title";
			row.currency = "20";
			row.checkDisk = [history](const Folder& folder)
			{
				fs::permissions(folder.file("console.dat.bad"), fs::perms::owner_read | fs::perms::owner_write);
				EXPECT_EQ(folder.read("console.dat.bad"), history);
				EXPECT_FALSE(folder.has("console.dat"));
				EXPECT_EQ(folder.read("profile.cfg.bkp"), newerProfile);
			};
			row.logged = {"kept aside as '"};
			if (!unreadable)
			{
				row.logged.push_back("it is larger than 1048576 bytes");
			}
			row.allowed = {historyKeptAsideLine};
			result.push_back(row);
		}
		// 4. A per-user folder the game cannot write.
		for (Place place : {Place::ReadOnlyFolder, Place::ReadOnlyDisk})
		{
			Row row;
			row.name = (place == Place::ReadOnlyFolder ? "ReadOnlyUserFolder" : "ReadOnlyDisk");
			row.prepare = [](const Folder& folder) { folder.writeMira(); };
			row.place = place;
			// Mode bits stop root only with the help of obeyModes, while a read-only mount binds
			// root by itself.
			row.obeyModes = (place == Place::ReadOnlyFolder);
			row.scene = "Scene::Title";
			row.told = notSavedText;
			row.currency = "20";
			row.checkDisk = [](const Folder& folder)
			{
				// Nothing may differ from what writeMira() left: no save, no file set aside and no
				// log file.
				EXPECT_EQ(folder.read("profile.cfg"), newerProfile);
				EXPECT_EQ(folder.read("profile.cfg.bkp"), olderProfile);
				EXPECT_EQ(folder.read("trofel.bin"), achievementStore());
				EXPECT_FALSE(folder.has("profile.cfg.bad"));
				EXPECT_FALSE(folder.has("log.txt"));
			};
			row.logged = {"the log goes to standard error only."};
			row.logFallsBack = true;
			row.allowed = {profilesNotSavedLine, achievementsNotSavedLine};
			result.push_back(row);
		}
		for (bool folderIsAFile : {true, false})
		{
			Row row;
			row.name = folderIsAFile ? "UserFolderIsAFile" : "ProfileCfgIsAFolder";
			row.prepare = [folderIsAFile](const Folder& folder)
			{
				if (folderIsAFile)
				{
					// Only the parent is created, so that the folder's own path is free to become
					// a plain file.
					fs::create_directories(fs::path(folder.path).parent_path());
					writeBytes(folder.path, "a file where the folder should be");
				}
				else
				{
					fs::create_directories(folder.file("profile.cfg"));
				}
			};
			row.scene = "Scene::ProfileNewFirst";
			row.told = notSavedText;
			row.play = true;
			row.checkDisk = [folderIsAFile](const Folder& folder)
			{
				if (folderIsAFile)
				{
					// Reads the path itself, as Folder::read() would look for a name beneath it.
					EXPECT_EQ(readBytes(folder.path), "a file where the folder should be");
				}
				else
				{
					EXPECT_TRUE(fs::is_directory(folder.file("profile.cfg")));
					EXPECT_TRUE(fs::is_empty(folder.file("profile.cfg")));
				}
			};
			// Only a file in the folder's place takes the log's location away. With a folder named
			// profile.cfg the per-user folder itself stays writable, so the log file is expected
			// to work.
			if (folderIsAFile)
			{
				row.logged = {"the log goes to standard error only."};
				row.logFallsBack = true;
			}
			row.allowed = {profilesNotSavedLine, achievementsNotSavedLine, gameNotSavedLine};
			result.push_back(row);
		}
		// 5. Files the game creates are the player's alone.
		{
			Row row;
			row.name = "PlayerFilesArePrivate";
			row.prepare = [](const Folder&) {};
			row.scene = "Scene::ProfileNewFirst";
			row.play = true;
			row.checkDisk = [](const Folder& folder)
			{
				// The check starts one level above the per-user folder, so the parent directory
				// and all that lies under it are covered too.
				fs::path maker = fs::path(folder.path).parent_path();
				int files = 0;
				EXPECT_EQ(fs::status(maker).permissions() & fs::perms::all, fs::perms::owner_all);
				for (const fs::directory_entry& entry : fs::recursive_directory_iterator(maker))
				{
					// The mask leaves the nine read, write and execute bits and drops the set-id
					// and sticky bits.
					fs::perms mode = entry.status().permissions() & fs::perms::all;
					if (entry.is_directory())
					{
						EXPECT_EQ(mode, fs::perms::owner_all) << entry.path();
					}
					else
					{
						++files;
						EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << entry.path();
					}
				}
				// The profile set with its backup, the achievements, the log and the lock at least.
				EXPECT_GE(files, 7);
				// These seven names account for the minimum in the count above; further files are
				// allowed as long as their modes are private.
				for (const char* name :
				     {"profile.cfg", "profile.cfg.crc", "profile.cfg.bkp", "profile.cfg.bkp.crc", "trofel.bin", "log.txt", "instance.lock"})
				{
					EXPECT_TRUE(folder.has(name)) << name;
				}
			};
			result.push_back(row);
		}
		return result;
	}

	class PlayerFilesTest : public ::testing::TestWithParam<Row>
	{
	};

	// Steps to append once the first-run screen is showing and no dialog covers it. They end in
	// the level after some more frames, so that a late dialog has time to appear before the caller
	// looks for one.
	std::vector<driver::Step> newPlayerIntoTheFirstLevel()
	{
		return {driver::object(firstRun, "editbox_entry"),
		        driver::check("the edit box is emptied",
		                      [](driver::GameDriver& game)
		                      {
			                      // Sixteen presses remove at most sixteen characters, so a longer
			                      // preset name would leave a rest in front of "Ann".
			                      for (int i = 0; i < 16; ++i)
			                      {
				                      game.pressKey(vessa::Key::Backspace);
			                      }
			                      return true;
		                      }),
		        driver::type("Ann"),
		        driver::click(firstRun, "button_ok"),
		        driver::scene("Scene::Game", 1200),
		        driver::frames(120)};
	}
} // namespace

TEST_P(PlayerFilesTest, TheGameStartsKeepsEveryCopyAndTellsThePlayerOnce)
{
	const Row& row = GetParam();
	driver::Options options;
	options.allowedLogLines = row.allowed;
	options.logFileUnwritable = row.logFallsBack;
	driver::GameDriver game(options);
	Folder folder{std::string(System::Global::makeUserFolderPath().c_str())};
	// The dialog names the folder without a final slash, and Folder::file() adds its own.
	while (!folder.path.empty() && folder.path.back() == '/')
	{
		folder.path.pop_back();
	}
	row.prepare(folder);
	std::string told = row.told;
	size_t mark = told.find("%folder%");
	if (mark != std::string::npos)
	{
		// 8 is the length of "%folder%". Only the first marker is replaced, and the texts in the
		// table hold one at most.
		told.replace(mark, 8, folder.path);
	}

	// Made after prepare, which still has to write. Being optional, it can be ended before the
	// disk checks, and its destructor undoes the mount if an ASSERT leaves the test early.
	std::optional<ReadOnlyMount> mount;
	if (row.place == Place::ReadOnlyDisk)
	{
		mount.emplace(folder.path);
	}
	if (row.place == Place::ReadOnlyFolder)
	{
		// Read and enter but not write: existing files can still be opened, while nothing in the
		// folder can be created, renamed or removed.
		fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
	}
	// Capturing begins before the start, since a log that falls back to standard error may write
	// there from its first line.
	testing::internal::CaptureStderr();
	{
		// The inner block ends the obeyed modes before the folder is opened up again and its files
		// are read.
		std::optional<support::FileModesObeyed> modes;
		if (row.obeyModes)
		{
			modes.emplace();
		}
		ASSERT_TRUE(game.start());
		std::vector<driver::Step> steps = {driver::scene(row.scene, 1200)};
		if (!row.currency.empty())
		{
			steps.push_back(driver::check("the coins of the copy that was read",
			                              [&](driver::GameDriver&)
			                              {
				                              EXPECT_EQ(activeCurrency(), row.currency);
				                              return true;
			                              }));
		}
		// The dialog is closed by its button, so one that shows up in the frames after it is a
		// second telling. For a row without a text, the same later check proves that the player
		// was told nothing.
		if (!told.empty())
		{
			steps.push_back(driver::object(okDialog, "text_dialog_0", 600));
			steps.push_back(driver::check("the player is told",
			                              [&](driver::GameDriver& g)
			                              {
				                              EXPECT_EQ(dialogText(g), told);
				                              return true;
			                              }));
			steps.push_back(driver::click(okDialog, "button_dialog_0", 300));
		}
		steps.push_back(driver::frames(90));
		steps.push_back(driver::check("no dialog (again)", [](driver::GameDriver&) { return !dialogVisible(); }));
		if (row.play)
		{
			for (const driver::Step& step : newPlayerIntoTheFirstLevel())
			{
				steps.push_back(step);
			}
			steps.push_back(driver::check("still told only once", [](driver::GameDriver&) { return !dialogVisible(); }));
		}
		// EXPECT rather than ASSERT: after a failed step the game is still asked to quit, and the
		// mount and the folder's mode are still put back.
		EXPECT_TRUE(driver::play(game, steps));
		EXPECT_EQ(0, game.quitThroughOverlay(1200));
	}
	std::string errors = testing::internal::GetCapturedStderr();
	// The mount and the mode are undone before checkDisk, which may itself change modes in the
	// folder.
	mount.reset();
	if (row.place == Place::ReadOnlyFolder)
	{
		fs::permissions(folder.path, fs::perms::owner_all);
	}
	row.checkDisk(folder);
	std::string log = game.log();
	// Without a log file the lines went to stderr.
	std::string told_log = log.empty() ? errors : log;
	for (const std::string& part : row.logged)
	{
		EXPECT_NE(told_log.find(part), std::string::npos) << "\"" << part << "\" not in the log";
	}
	for (const std::string& part : row.notLogged)
	{
		EXPECT_EQ(told_log.find(part), std::string::npos) << "\"" << part << "\" in the log";
	}
	EXPECT_EQ(errors.find("[FATAL]"), std::string::npos);
	EXPECT_LE(countOf(errors, "the log goes to standard error only."), 1);
	// Two are allowed because the main file and its backup can each be reported once, as when both
	// are damaged; a third line would be a repetition.
	for (const char* line : {"Profile file '", "Profiles could not be saved: "})
	{
		EXPECT_LE(countOf(told_log, line), 2) << line;
	}
}

// The table is built when the tests are registered, before any of them has a folder, so a row gets
// the path only through the Folder handed to its functions.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerFilesTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });
