/*
 * Checks how FileManager keeps a file set: the main file, its backup (.bkp) and a checksum
 * companion for each, named .crc or, with a data key, .x32. A helper class saves as a derived
 * manager would, backing up first and writing second, and loads by asking for the readable copy.
 * Between these calls the tests change, remove or move members of the set, then compare the bytes
 * under each name and the payload that comes back. The rule behind many of them is that a copy
 * with a matching checksum must not give way to one without. The fixture points ludra::systemPath
 * at a temporary folder.
 */
#include "ludra/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "dorvik/Util.h"
#include "ludra/ludra.h"
#include "support/FileModesObeyed.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace
{
	class TestFileManager : public ludra::FileManager
	{
	public:
		using ludra::FileManager::_backupFile;
		using ludra::FileManager::_checkFile;
		using ludra::FileManager::_findReadableFile;
		using ludra::FileManager::_hasReadableFile;
		using ludra::FileManager::_inspectFile;
		using ludra::FileManager::_makeFilePath;
		using ludra::FileManager::_readFile;
		using ludra::FileManager::_writeFile;

		// A save as the derived managers do it.
		void save(const dstr& filename, const std::string& payload)
		{
			// Has to run before the write: it moves a sound main file to the backup's place and a
			// damaged one aside. After the write it would move the new payload instead of the
			// previous one.
			this->_backupFile(filename);
			dorvik::Stream stream(payload.data(), (int)payload.size());
			// Written whole whatever the position.
			stream.seek(0, dorvik::StreamBase::SeekMode::End);
			this->_writeFile(filename, stream);
		}

		// The readable copy's payload, "<none>" when there is none.
		std::string load(const dstr& filename)
		{
			dstr readable = this->_findReadableFile(filename);
			if (readable.empty())
			{
				// Keeps "no usable copy" apart from a copy with an empty payload, which loads as
				// "".
				return "<none>";
			}
			dorvik::Stream stream;
			this->_readFile(readable, stream);
			// The stream is back at its start after the read; otherwise readRaw below would begin
			// at the end of the payload.
			EXPECT_EQ(stream.position(), 0);
			std::string result((size_t)stream.size(), '\0');
			stream.readRaw(result.data(), (int)result.size());
			return result;
		}
	};

	// Binary mode lets '\r' and zero bytes through unchanged. A missing file gives "" as well.
	std::string bytesOf(const dstr& path)
	{
		std::ifstream in(path.c_str(), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Replaces the content and leaves the companion alone, so the two no longer match unless the
	// test writes a new companion too.
	void writeBytes(const dstr& path, const std::string& bytes)
	{
		std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), (std::streamsize)bytes.size());
	}

	bool exists(const dstr& path)
	{
		return std::filesystem::exists(path.c_str());
	}

	// Lowest byte first: 0xCBF43926 becomes 26 39 F4 CB.
	std::string littleEndian(uint32_t value)
	{
		return std::string{(char)(value & 0xFF), (char)((value >> 8) & 0xFF), (char)((value >> 16) & 0xFF), (char)((value >> 24) & 0xFF)};
	}

	// Toggles the lowest bit of one byte and keeps the size. At index 0 "third" becomes "uhird"; a
	// second call would restore it. An index beyond the file throws.
	void flipByte(const dstr& path, size_t index)
	{
		std::string bytes = bytesOf(path);
		bytes.at(index) ^= 0x01;
		writeBytes(path, bytes);
	}

	class FileManagerTest : public ::testing::Test
	{
	protected:
		support::TempDir folder;
		// systemPath belongs to the whole process, so its value is kept here and put back in
		// TearDown.
		dstr savedSystemPath;

		void SetUp() override
		{
			this->savedSystemPath = ludra::systemPath;
			// Set before the test body runs, because a new manager takes its starting path from
			// it.
			ludra::systemPath = this->folder.path() + "/";
		}
		void TearDown() override { ludra::systemPath = this->savedSystemPath; }
	};
} // namespace

TEST_F(FileManagerTest, StartsInTheSystemPathWithPlainDatFiles)
{
	TestFileManager manager;
	EXPECT_EQ(manager.path, this->folder.path() + "/");
	EXPECT_EQ(manager.fileExtension, "dat");
	EXPECT_EQ(manager.dataKey, "");
	EXPECT_EQ(manager.getLoadedVersion(), dversion());
	EXPECT_EQ(manager.getLuaClassName(), "ludra.FileManager");
	EXPECT_EQ(manager.getLuaMetatableName(), "ludra.FileManager.__class_metatable");
}

// A slash is put in when the path does not end in one. The name may bring its own folder or dots,
// and the extension is still appended: "a.b" with "cfg" gives a.b.cfg.
TEST_F(FileManagerTest, FilePathJoinsFolderNameAndExtension)
{
	TestFileManager manager;
	struct Case
	{
		const char* path;
		const char* extension;
		const char* name;
		const char* expected;
	};
	const std::vector<Case> cases = {
	    {"/data/user/", "dat", "slot", "/data/user/slot.dat"},
	    {"/data/user", "dat", "slot", "/data/user/slot.dat"},
	    {"/data/user/save", "sav", "Anna/auto", "/data/user/save/Anna/auto.sav"},
	    {"rel", "cfg", "a.b", "rel/a.b.cfg"},
	};
	for (const Case& each : cases)
	{
		manager.path = each.path;
		manager.fileExtension = each.extension;
		EXPECT_EQ(manager._makeFilePath(each.name), each.expected);
	}
}

TEST_F(FileManagerTest, WritesThePayloadWithALittleEndianCrcCompanion)
{
	struct Case
	{
		std::string payload;
		// Zero beside a payload that is not empty means that no value is given here and the loop
		// computes it with dorvik::crc32.
		uint32_t crc;
	};
	// 0xCBF43926 is the standard check value of CRC-32 for "123456789", so it pins the variant.
	// The last payload has a zero byte and a line end, which a text-mode write or a string cut at
	// the zero byte would change.
	const std::vector<Case> cases = {
	    {"", 0x00000000u},
	    {"123456789", 0xCBF43926u},
	    {"hello", 0x3610A686u},
	    {std::string("\0\xFF\r\n", 4), 0},
	};
	for (const Case& each : cases)
	{
		TestFileManager manager;
		// Neither folder exists before the first save, so the save has to create them.
		dstr file = this->folder.path() + "/sets/deeper/set.dat";
		// The companion of the previous case goes, so the one found below comes from this save.
		dorvik::File::remove(file + ".crc");
		manager.save(file, each.payload);
		EXPECT_EQ(bytesOf(file), each.payload);
		uint32_t crc = each.crc != 0 || each.payload.empty() ? each.crc : dorvik::crc32(each.payload.data(), each.payload.size());
		EXPECT_EQ(bytesOf(file + ".crc"), littleEndian(crc));
		EXPECT_FALSE(exists(file + ".x32"));
		// Temporary names are used while writing and must be gone once the save is done.
		EXPECT_FALSE(exists(file + ".tmp"));
		EXPECT_FALSE(exists(file + ".crc.tmp"));
		EXPECT_EQ(manager.load(file), each.payload);
	}
}

// Each save moves the set on by one: after the third, the backup holds "second" and "first" is
// gone. The companion travels with its file, so .bkp.crc holds the checksum of "first" after the
// second save.
TEST_F(FileManagerTest, SecondSaveKeepsTheFirstAsBackup)
{
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	EXPECT_FALSE(exists(file + ".bkp"));
	EXPECT_FALSE(exists(file + ".bkp.crc"));
	manager.save(file, "second");
	EXPECT_EQ(bytesOf(file), "second");
	EXPECT_EQ(bytesOf(file + ".bkp"), "first");
	EXPECT_EQ(bytesOf(file + ".bkp.crc"), littleEndian(dorvik::crc32("first", 5)));
	EXPECT_EQ(bytesOf(file + ".crc"), littleEndian(dorvik::crc32("second", 6)));
	manager.save(file, "third");
	EXPECT_EQ(bytesOf(file + ".bkp"), "second");
}

TEST_F(FileManagerTest, ReadsTheMainFileElseTheBackupElseNothing)
{
	struct Case
	{
		const char* damage;
		// Called with the main file's path after both saves, to bring the set into the state to
		// test.
		std::function<void(const dstr&)> apply;
		// The suffix of the copy that must be chosen: "" for the main file, ".bkp" for the backup,
		// null for neither.
		const char* readable;
		const char* payload;
	};
	// A main file that passes its check is chosen first, then a backup that passes. A main file
	// without a companion is used when the backup cannot be verified either, and a copy that fails
	// its check is not used. The first four bytes of a companion count: a fifth does no harm, but
	// with three the main file is taken as damaged.
	const std::vector<Case> cases = {
	    {"none", [](const dstr&) {}, "", "second"},
	    // Nothing vouches for the main file while the backup's companion does.
	    {"main companion missing", [](const dstr& f) { dorvik::File::remove(f + ".crc"); }, ".bkp", "first"},
	    {"main companion missing, backup damaged", [](const dstr& f) { dorvik::File::remove(f + ".crc"), flipByte(f + ".bkp", 0); }, "",
	     "second"},
	    {"both companions missing", [](const dstr& f) { dorvik::File::remove(f + ".crc"), dorvik::File::remove(f + ".bkp.crc"); }, "",
	     "second"},
	    {"main changed by one byte", [](const dstr& f) { flipByte(f, 3); }, ".bkp", "first"},
	    {"main companion changed", [](const dstr& f) { flipByte(f + ".crc", 0); }, ".bkp", "first"},
	    {"main companion of 3 bytes", [](const dstr& f) { writeBytes(f + ".crc", bytesOf(f + ".crc").substr(0, 3)); }, ".bkp", "first"},
	    {"main companion of 5 bytes", [](const dstr& f) { writeBytes(f + ".crc", bytesOf(f + ".crc") + "x"); }, "", "second"},
	    {"main missing", [](const dstr& f) { dorvik::File::remove(f); }, ".bkp", "first"},
	    {"main and backup changed", [](const dstr& f) { flipByte(f, 0), flipByte(f + ".bkp", 0); }, nullptr, "<none>"},
	    {"main changed, backup companion empty", [](const dstr& f) { flipByte(f, 0), writeBytes(f + ".bkp.crc", ""); }, nullptr, "<none>"},
	    {"everything missing", [](const dstr& f) { ludra::FileManager::deleteFileSet(f); }, nullptr, "<none>"},
	};
	for (const Case& each : cases)
	{
		TestFileManager manager;
		dstr file = manager._makeFilePath("set");
		// The cases share one name, so each starts by clearing what the last one left and then
		// saves twice: "second" as the main file and "first" as the backup, both with companions.
		ludra::FileManager::deleteFileSet(file);
		manager.save(file, "first");
		manager.save(file, "second");
		each.apply(file);
		dstr expected = each.readable == nullptr ? dstr() : file + each.readable;
		EXPECT_EQ(manager._findReadableFile(file), expected) << each.damage;
		EXPECT_EQ(manager._hasReadableFile(file), each.readable != nullptr) << each.damage;
		EXPECT_EQ(manager.load(file), each.payload) << each.damage;
	}
}

TEST_F(FileManagerTest, ADamagedMainFileNeverReplacesAGoodBackup)
{
	support::DebugLogCapture log;
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	manager.save(file, "second");
	// The companion still holds the checksum of "second", so the main file counts as damaged from
	// here on.
	flipByte(file, 0);
	std::string damaged = bytesOf(file);
	manager.save(file, "third");
	EXPECT_EQ(bytesOf(file + ".bkp"), "first");
	EXPECT_EQ(bytesOf(file), "third");
	// Kept aside with its companion, so the pair can still be looked at.
	EXPECT_EQ(bytesOf(file + ".bad"), damaged);
	// The companion was moved, not computed anew, so it still holds the checksum of the bytes
	// before the damage.
	EXPECT_EQ(bytesOf(file + ".bad.crc"), littleEndian(dorvik::crc32("second", 6)));
	EXPECT_EQ(manager.load(file), "third");
	// The main file is now "uhird", and the save of "third" had left the backup alone, so "first"
	// is what can still be read.
	flipByte(file, 0);
	EXPECT_EQ(manager.load(file), "first");
	// The good copy moves on again once the main file is sound.
	manager.save(file, "fourth");
	// The save of "fourth" put "uhird" aside as .bad.2. This one finds a sound main file again and
	// moves "fourth" to the backup.
	manager.save(file, "fifth");
	EXPECT_EQ(bytesOf(file + ".bkp"), "fourth");
	// A second damaged file does not replace the first one kept aside.
	EXPECT_EQ(bytesOf(file + ".bad.2"), "uhird");
	EXPECT_EQ(bytesOf(file + ".bad"), damaged);
}

// Neither copy passes its check, yet no bytes are thrown away: the main file goes to .bad, and the
// backup keeps its name because a damaged main file does not replace it.
TEST_F(FileManagerTest, ADamagedSetKeepsItsMainFileAsideAndItsBackupInPlace)
{
	support::DebugLogCapture log;
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	manager.save(file, "second");
	flipByte(file, 0);
	flipByte(file + ".bkp", 0);
	std::string damagedMain = bytesOf(file);
	std::string damagedBackup = bytesOf(file + ".bkp");
	manager.save(file, "third");
	EXPECT_EQ(bytesOf(file + ".bkp"), damagedBackup);
	EXPECT_EQ(bytesOf(file + ".bad"), damagedMain);
	EXPECT_EQ(manager.load(file), "third");
}

TEST_F(FileManagerTest, AMainFileWithoutCompanionNeverReplacesAVerifiedBackup)
{
	support::DebugLogCapture log;
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	manager.save(file, "second");
	// Copied in by hand, or half written: no companion, while the backup's companion vouches for it.
	dorvik::File::remove(file + ".crc");
	writeBytes(file, "by hand");
	// Nothing confirms the main file, while the backup matches its companion, so the older payload
	// wins.
	EXPECT_EQ(manager.load(file), "first");
	// For the same reason the save puts the main file aside, as if it were damaged, instead of
	// moving it over the verified backup.
	manager.save(file, "third");
	EXPECT_EQ(bytesOf(file + ".bkp"), "first");
	EXPECT_TRUE(manager._checkFile(file + ".bkp"));
	EXPECT_EQ(bytesOf(file + ".bad"), "by hand");
	// The file had no companion, and none is made up for it.
	EXPECT_FALSE(exists(file + ".bad.crc"));
	EXPECT_EQ(manager.load(file), "third");
}

// A save stopped (killed) after moving the main file's companion to the backup's place and before moving the
// file: the main file is whole and that companion vouches for it, whether its bytes differ from the backup's
// or not (an autosave of an unchanged profile). It is read without a word, and the next save goes on.
TEST_F(FileManagerTest, ASaveStoppedBetweenItsTwoMovesLeavesTheMainFileReadable)
{
	// With "first" the backup's bytes do not fit the moved checksum and the main file's do. With
	// "second" both fit, so the main file must be accepted even though the backup matches as well.
	for (const char* earlier : {"first", "second"})
	{
		SCOPED_TRACE(earlier);
		support::DebugLogCapture log;
		TestFileManager manager;
		dstr file = manager._makeFilePath("set");
		// Takes the folder itself along with the files of the previous round, so it has to be
		// created again.
		std::filesystem::remove_all(this->folder.path().c_str());
		std::filesystem::create_directories(this->folder.path().c_str());
		manager.save(file, earlier);
		manager.save(file, "second");
		// Sets up the state between the two moves: .bkp still has the earlier payload, .bkp.crc
		// already has the checksum of the main file, and the main file has no companion of its
		// own.
		ASSERT_TRUE(dorvik::File::move(file + ".crc", file + ".bkp.crc"));
		ludra::FileManager::FileCheck check = manager._inspectFile(file);
		EXPECT_EQ(check.state, ludra::FileManager::FileState::Verified);
		EXPECT_EQ(manager.load(file), "second");
		// Completes the interrupted backup: "second" joins its checksum at the backup's place,
		// which is why the backup is verified afterwards.
		manager.save(file, "third");
		EXPECT_EQ(bytesOf(file + ".bkp"), "second");
		EXPECT_EQ(manager._inspectFile(file + ".bkp").state, ludra::FileManager::FileState::Verified);
		EXPECT_EQ(manager.load(file), "third");
		EXPECT_FALSE(exists(file + ".bad"));
		// Looks through the captured lines of every channel; a whole main file must not be
		// reported as a damaged one that was moved away.
		for (const std::string& line : log.lines())
		{
			EXPECT_EQ(line.find("kept aside"), std::string::npos) << line;
		}
	}
}

// With no companions at all, nothing speaks for the backup over the main file, so the main file is
// read and may replace the backup. The new backup has no companion either, since there was none to
// move.
TEST_F(FileManagerTest, ASetWithoutAnyCompanionsStillReadsAndMovesOn)
{
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	writeBytes(file, "by hand");
	writeBytes(file + ".bkp", "older by hand");
	EXPECT_EQ(manager.load(file), "by hand");
	manager.save(file, "saved");
	EXPECT_EQ(bytesOf(file + ".bkp"), "by hand");
	EXPECT_FALSE(exists(file + ".bkp.crc"));
	EXPECT_EQ(manager.load(file), "saved");
}

// The key runs from its last byte to its first and then repeats: with "ab", byte 0 is XORed with
// 'b', byte 1 with 'a' and byte 2 with 'b' again. The size does not change, so an empty payload
// stays empty.
TEST_F(FileManagerTest, KeyedModeScramblesWithTheReversedKey)
{
	struct Case
	{
		std::string key;
		std::string payload;
	};
	const std::vector<Case> cases = {
	    {"ab", "payload bytes"},
	    {std::string("k\0y", 3), "AAAAAAA"},
	    {"secret", ""},
	    {"x", std::string("\0\x01\x02", 3)},
	};
	for (const Case& each : cases)
	{
		TestFileManager manager;
		// Made from the whole std::string, because the zero byte inside "k\0y" is part of the key;
		// cut off there, the key would be just "k".
		manager.dataKey = dstr(each.key);
		dstr file = manager._makeFilePath("keyed");
		ludra::FileManager::deleteFileSet(file);
		manager.save(file, each.payload);
		std::string stored = bytesOf(file);
		// Ends the test on a mismatch, as the loop below uses one index for both strings.
		ASSERT_EQ(stored.size(), each.payload.size());
		std::string reversed(each.key.rbegin(), each.key.rend());
		for (size_t i = 0; i < stored.size(); ++i)
		{
			char keyByte = reversed[i % reversed.size()];
			EXPECT_EQ(stored[i], (char)(each.payload[i] ^ keyByte)) << i;
			// A zero byte in the key leaves its payload byte as it is: with "k\0y" that holds for
			// positions 1 and 4 of the seven.
			EXPECT_EQ(stored[i] != each.payload[i], keyByte != 0) << i;
		}
		// The checksum covers the stored bytes, not the payload, so a file can be checked before
		// it is unscrambled.
		EXPECT_EQ(bytesOf(file + ".x32"), littleEndian(dorvik::crc32(stored.data(), stored.size())));
		EXPECT_FALSE(exists(file + ".crc"));
		EXPECT_EQ(manager.load(file), each.payload);

		manager.save(file, "next");
		// The backup holds the stored bytes as they were; they are not scrambled a second time.
		EXPECT_EQ(bytesOf(file + ".bkp"), stored);
		EXPECT_TRUE(exists(file + ".bkp.x32"));
		EXPECT_EQ(manager.load(file), "next");
	}
}

TEST_F(FileManagerTest, KeyedCompanionsAreCheckedInKeyedMode)
{
	TestFileManager manager;
	manager.dataKey = "key";
	dstr file = manager._makeFilePath("keyed");
	manager.save(file, "first");
	manager.save(file, "second");
	// The main file's bytes are intact, but its checksum no longer fits. The load falls back to
	// the backup, whose own .x32 still does.
	flipByte(file + ".x32", 1);
	EXPECT_EQ(manager.load(file), "first");
}

// deleteFileSet is static and knows no key, so it has to clear both kinds of companion and the
// temporary names. Missing names are no error: a set with nothing in it still gives just the one
// log line.
TEST_F(FileManagerTest, DeletingASetRemovesEveryName)
{
	struct Case
	{
		// Suffixes of the files that exist beforehand; "" is the main file.
		std::vector<const char*> present;
	};
	const std::vector<Case> cases = {
	    {{"", ".crc", ".bkp", ".bkp.crc"}},
	    {{".bkp", ".bkp.crc"}},
	    {{"", ".x32", ".bkp", ".bkp.x32", ".crc", ".bkp.crc"}},
	    {{".tmp", ".crc.tmp"}},
	    {{}},
	};
	for (const Case& each : cases)
	{
		support::DebugLogCapture log;
		dstr file = this->folder.path() + "/slot.sav";
		for (const char* suffix : each.present)
		{
			writeBytes(file + suffix, "x");
		}
		// Another file in the same folder, with the same extension, must survive.
		writeBytes(this->folder.path() + "/other.sav", "kept");
		ludra::FileManager::deleteFileSet(file);
		for (const char* suffix : {"", ".crc", ".x32", ".bkp", ".bkp.crc", ".bkp.x32", ".tmp", ".crc.tmp", ".x32.tmp"})
		{
			EXPECT_FALSE(exists(file + suffix)) << suffix;
		}
		EXPECT_TRUE(exists(this->folder.path() + "/other.sav"));
		EXPECT_EQ(log.lines("ludra"), (std::vector<dstr>{"DEBUG: Deleting fileset: " + file}));
	}
}

TEST_F(FileManagerTest, AStaleTemporaryFileIsReplaced)
{
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	// Longer than the new payload, so a write that failed to cut the old content would leave a
	// tail behind "payload".
	writeBytes(file + ".tmp", "left over from a crash, much longer than the payload");
	manager.save(file, "payload");
	EXPECT_EQ(bytesOf(file), "payload");
	EXPECT_FALSE(exists(file + ".tmp"));
}

TEST_F(FileManagerTest, AnUnwritableFolderRaisesAndKeepsTheSet)
{
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	// A folder in the place of the temporary file makes the write fail, whatever the user's rights.
	std::filesystem::create_directory((file + ".tmp").c_str());
	// The backup step has already run when the write fails, so "first" may by now be under the
	// backup's name. load() must find it either way.
	EXPECT_ANY_THROW(manager.save(file, "second"));
	EXPECT_EQ(manager.load(file), "first");
}

TEST_F(FileManagerTest, EachFileOfASetIsVerifiedUncheckedDamagedOrMissing)
{
	using State = ludra::FileManager::FileState;
	struct Case
	{
		const char* what;
		// Passed on to the manager. In text mode a zero byte in a file without a companion counts
		// as damage; a matching checksum overrides that, and in binary mode the same bytes are
		// merely unverified.
		bool textPayload;
		std::function<void(const dstr&)> make;
		State state;
		const char* problem;
	};
	// The companion that fits the given bytes.
	auto crcOf = [](const std::string& bytes) { return littleEndian(dorvik::crc32(bytes.data(), bytes.size())); };
	// The size limit is inclusive: 64 bytes pass, while 65 are damaged even with a matching
	// companion. A folder under the file's name counts as missing, and a companion longer than
	// four bytes is judged by its first four.
	const std::vector<Case> cases = {
	    {"missing", false, [](const dstr&) {}, State::Missing, ""},
	    {"a folder of that name", false, [](const dstr& f) { std::filesystem::create_directory(f.c_str()); }, State::Missing, ""},
	    {"companion matches", false, [&](const dstr& f) { writeBytes(f, "payload"), writeBytes(f + ".crc", crcOf("payload")); },
	     State::Verified, ""},
	    {"empty with its companion", false, [&](const dstr& f) { writeBytes(f, ""), writeBytes(f + ".crc", crcOf("")); }, State::Verified,
	     ""},
	    {"companion longer than 4 bytes", false,
	     [&](const dstr& f) { writeBytes(f, "payload"), writeBytes(f + ".crc", crcOf("payload") + "tail"); }, State::Verified, ""},
	    {"no companion", false, [](const dstr& f) { writeBytes(f, "payload"); }, State::Unverified, ""},
	    {"binary zero byte, no companion", false, [](const dstr& f) { writeBytes(f, std::string("a\0b", 3)); }, State::Unverified, ""},
	    {"text zero byte, no companion", true, [](const dstr& f) { writeBytes(f, std::string("a\0b", 3)); }, State::Damaged,
	     "it holds a zero byte and has no checksum file"},
	    {"text zero byte, companion matches", true,
	     [&](const dstr& f) { writeBytes(f, std::string("a\0b", 3)), writeBytes(f + ".crc", crcOf(std::string("a\0b", 3))); },
	     State::Verified, ""},
	    {"companion differs", false, [&](const dstr& f) { writeBytes(f, "payload"), writeBytes(f + ".crc", crcOf("other")); },
	     State::Damaged, "its checksum does not match"},
	    {"companion of 3 bytes", false, [&](const dstr& f) { writeBytes(f, "payload"), writeBytes(f + ".crc", "abc"); }, State::Damaged,
	     "its checksum file is shorter than 4 bytes"},
	    {"larger than the limit", false,
	     [&](const dstr& f) { writeBytes(f, std::string(65, 'x')), writeBytes(f + ".crc", crcOf(std::string(65, 'x'))); }, State::Damaged,
	     "it is larger than 64 bytes (65 bytes)"},
	    {"exactly the limit", false, [&](const dstr& f) { writeBytes(f, std::string(64, 'x')); }, State::Unverified, ""},
	};
	for (const Case& each : cases)
	{
		SCOPED_TRACE(each.what);
		TestFileManager manager;
		manager.maxFileSize = 64;
		manager.textPayload = each.textPayload;
		dstr file = manager._makeFilePath("inspected");
		// remove_all, because one case leaves a folder under this name. Neither removal throws
		// when there is nothing to remove.
		std::filesystem::remove_all(file.c_str());
		std::filesystem::remove((file + ".crc").c_str());
		each.make(file);
		ludra::FileManager::FileCheck check = manager._inspectFile(file);
		EXPECT_EQ(check.state, each.state);
		EXPECT_EQ(check.problem, each.problem);
	}
}

TEST_F(FileManagerTest, AnUnreadableMainFileIsDamagedAndTheBackupIsRead)
{
	TestFileManager manager;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	manager.save(file, "second");
	// Bytes and checksum stay intact and the rights alone are taken away, so it is the failed read
	// that must count as damage.
	std::filesystem::permissions(file.c_str(), std::filesystem::perms::none);
	{
		support::FileModesObeyed modes;
		ludra::FileManager::FileCheck check = manager._inspectFile(file);
		EXPECT_EQ(check.state, ludra::FileManager::FileState::Damaged);
		EXPECT_NE(check.problem.find("it cannot be read"), std::string::npos) << check.problem;
		EXPECT_EQ(manager.load(file), "first");
	}
	std::filesystem::permissions(file.c_str(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FileManagerTest, FilesAreKeptAsideUnderTheFirstFreeNameWithTheirCompanions)
{
	dstr file = this->folder.path() + "/profile.cfg";
	struct Round
	{
		std::vector<const char*> present;
		const char* expected;
	};
	// Each round finds the names of the rounds before it taken: the first copy gets plain .bad,
	// the next ones count on from 2. The rounds differ in the companion they bring: .crc, .x32 or
	// none.
	const std::vector<Round> rounds = {
	    {{"", ".crc"}, ".bad"},
	    {{"", ".x32"}, ".bad.2"},
	    {{""}, ".bad.3"},
	};
	int round = 0;
	for (const Round& each : rounds)
	{
		SCOPED_TRACE(round);
		for (const char* suffix : each.present)
		{
			// The content names its round and suffix, so a copy that was overwritten or paired
			// with the wrong companion shows, as with "round 1.x32".
			writeBytes(file + suffix, "round " + std::to_string(round) + suffix);
		}
		dstr aside = ludra::FileManager::keepAside(file);
		EXPECT_EQ(aside, file + each.expected);
		for (const char* suffix : each.present)
		{
			EXPECT_EQ(bytesOf(aside + suffix), "round " + std::to_string(round) + suffix) << suffix;
			EXPECT_FALSE(exists(file + suffix)) << suffix;
		}
		++round;
	}
	// The earlier copies are all still there.
	EXPECT_EQ(bytesOf(file + ".bad"), "round 0");
	EXPECT_EQ(bytesOf(file + ".bad.crc"), "round 0.crc");
	EXPECT_EQ(bytesOf(file + ".bad.2.x32"), "round 1.x32");
	// The last round had no companion, so none may turn up beside its copy.
	EXPECT_FALSE(exists(file + ".bad.3.crc"));
	// Nothing to move.
	EXPECT_EQ(ludra::FileManager::keepAside(file), "");
}

TEST_F(FileManagerTest, ADamagedFileThatCannotBeKeptAsideStopsTheSaveWithNothingChanged)
{
	support::DebugLogCapture log;
	TestFileManager manager;
	// A folder of its own, so the rights can be taken from it without touching the fixture's
	// folder.
	dstr folder = this->folder.path() + "/locked";
	manager.path = folder;
	dstr file = manager._makeFilePath("set");
	manager.save(file, "first");
	manager.save(file, "second");
	flipByte(file, 0);
	std::string damaged = bytesOf(file);
	// Without the write right, files in the folder can still be opened, but no name in it can be
	// created, moved or removed. The damaged file is therefore recognised and cannot be put aside.
	std::filesystem::permissions(folder.c_str(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
	{
		support::FileModesObeyed modes;
		// False tells the caller not to write, since that would replace bytes that were not kept.
		EXPECT_FALSE(manager._backupFile(file));
	}
	std::filesystem::permissions(folder.c_str(), std::filesystem::perms::owner_all);
	// The step gives up before it changes anything: the main file, the backup and the missing .bad
	// are as they were.
	EXPECT_EQ(bytesOf(file), damaged);
	EXPECT_EQ(bytesOf(file + ".bkp"), "first");
	EXPECT_FALSE(exists(file + ".bad"));
	EXPECT_TRUE(log.contains("[ludra] WARNING: '" + std::string(file) + "' could not be kept aside, it is not replaced."));
}
