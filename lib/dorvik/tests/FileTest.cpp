/*
 * Checks File against a real file system: opening in the six access modes, typed and raw input and
 * output, error texts, and the static helpers that create, move, write and read whole files. Tests
 * that touch files begin with a TempDir, and many read the result back with TempDir::read,
 * independently of File. Failures that are hard to provoke come from InjectedFailure objects,
 * scoped to the calls they are to affect.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "support/FileModesObeyed.h"
#include "support/InjectedFailure.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using dorvik::File;
using support::InjectedFailure;
using support::TempDir;
using AccessMode = dorvik::FileBase::AccessMode;
using SeekMode = dorvik::StreamBase::SeekMode;
namespace fs = std::filesystem;

namespace
{
	// Returns the message of the expected exception, or the text "no exception" when the action
	// succeeds, so that tests can compare both outcomes as strings.
	std::string couldNotOpen(const std::function<void()>& action)
	{
		return support::thrownMessage<dorvik::_FileCouldNotOpenException>(action);
	}
}

TEST(File, AccessModeValues)
{
	const std::pair<AccessMode, const char*> values[] = {
		{AccessMode::Read, "Read"},			  {AccessMode::Write, "Write"},
		{AccessMode::Append, "Append"},		  {AccessMode::ReadWrite, "ReadWrite"},
		{AccessMode::ReadWriteCreate, "ReadWriteCreate"}, {AccessMode::ReadAppend, "ReadAppend"},
	};
	// The rows stand in the order of the numeric values, so the index doubles as the expected
	// value.
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_EQ(values[i].first.value, i);
		EXPECT_EQ(values[i].first.getName(), values[i].second);
	}
}

TEST(File, EveryAccessMode)
{
	struct Case
	{
		AccessMode mode;
		int64_t sizeAtOpen;
		const char* readAtStart;
		const char* afterWrite;
		bool opensMissing;
	};
	// Write and ReadWriteCreate empty the file on opening. Read ignores the write and keeps the
	// ten digits. In ReadWrite the two bytes read leave the position at 2, so AB replaces 23;
	// ReadAppend also reads from the start, but its write goes to the end.
	const Case cases[] = {
		{AccessMode::Read, 10, "01", "0123456789", false},
		{AccessMode::Write, 0, "", "AB", true},
		{AccessMode::Append, 10, "", "0123456789AB", true},
		{AccessMode::ReadWrite, 10, "01", "01AB456789", false},
		{AccessMode::ReadWriteCreate, 0, "", "AB", true},
		{AccessMode::ReadAppend, 10, "01", "0123456789AB", true},
	};
	TempDir temp;
	for (const Case& c : cases)
	{
		const char* name = c.mode.getName().c_str();
		// Written anew for each mode, because the round before may have emptied or extended it.
		TempDir::write("file.bin", "0123456789");
		{
			File file;
			file.open("file.bin", c.mode);
			EXPECT_TRUE(file.isOpen()) << name;
			EXPECT_EQ(file.size(), c.sizeAtOpen) << name;
			EXPECT_EQ(file.read(2), c.readAtStart) << name;
			file.writeRaw("AB", 2);
			file.close();
			EXPECT_FALSE(file.isOpen()) << name;
		}
		EXPECT_EQ(TempDir::read("file.bin"), c.afterWrite) << name;

		// A mode that creates files leaves this one behind for the next round.
		fs::remove("missing.bin");
		File missing;
		std::string outcome = couldNotOpen([&] { missing.open("missing.bin", c.mode); });
		EXPECT_EQ(outcome == "no exception", c.opensMissing) << name << ": " << outcome;
		EXPECT_EQ(missing.isOpen(), c.opensMissing) << name;
	}
}

TEST(File, BytesPassUntranslated)
{
	TempDir temp;
	File file;
	file.open("crlf.bin", AccessMode::Write);
	// The length is given because the data holds a zero byte. 1A and the line ends are bytes that
	// a text mode on some platforms would alter or stop at.
	file.writeRaw("a\r\nb\n\x1A\0z", 8);
	file.close();
	EXPECT_EQ(TempDir::read("crlf.bin"), std::string("a\r\nb\n\x1A\0z", 8));
	EXPECT_EQ(File::getInfo("crlf.bin").size, 8);
}

TEST(File, TypedValuesRoundTrip)
{
	TempDir temp;
	File file;
	file.open("values.bin", AccessMode::ReadWriteCreate);
	file.dump((int32_t)-2);
	file.dump(dstr("abc"));
	file.dump(2.5);
	file.rewind();
	EXPECT_EQ(file.loadInt32(), -2);
	EXPECT_EQ(file.loadString(), "abc");
	EXPECT_EQ(file.loadDouble(), 2.5);
	EXPECT_EQ(file.loadUint8(), 0) << "past the end";
	file.close();
	// The prefix is -2 as four bytes with the lowest first, then the length 3 in four bytes, then
	// abc: 4 + 4 + 3 = 11.
	EXPECT_EQ(TempDir::read("values.bin").substr(0, 11), std::string("\xFE\xFF\xFF\xFF\x03\0\0\0abc", 11));
}

TEST(File, DataSizeFollowsWrites)
{
	TempDir temp;
	File file;
	file.open("grow.bin", AccessMode::Write);
	EXPECT_EQ(file.size(), 0);
	file.writeRaw("0123456789", 10);
	EXPECT_EQ(file.size(), 10);
	EXPECT_TRUE(file.seek(0, SeekMode::End));
	EXPECT_EQ(file.position(), 10);
	EXPECT_TRUE(file.seek(-4, SeekMode::Current));
	EXPECT_EQ(file.position(), 6);
	// A target before the first byte is refused with false, not an exception.
	EXPECT_FALSE(file.seek(-1, SeekMode::Start));
	file.close();
	EXPECT_EQ(file.getFilename(), "grow.bin");

	TempDir::write("hundred.bin", std::string(100, 'h'));
	file.open("hundred.bin", AccessMode::ReadWrite);
	// Overwriting ten of the hundred bytes moves the position to 10 but leaves the size at 100.
	file.writeRaw("0123456789", 10);
	EXPECT_EQ(file.size(), 100);
	EXPECT_EQ(file.position(), 10);
	file.close();
}

TEST(File, ReadThenWriteOnOneHandle)
{
	TempDir temp;
	TempDir::write("mixed.bin", "0123456789");
	File file;
	file.open("mixed.bin", AccessMode::ReadWrite);
	EXPECT_EQ(file.read(2), "01");
	// Switching between reading and writing must keep the position: after 01 the write covers
	// bytes 2 and 3, and the next read starts at 4.
	file.writeRaw("XY", 2);
	EXPECT_EQ(file.read(2), "45");
	file.close();
	EXPECT_EQ(TempDir::read("mixed.bin"), "01XY456789");
}

TEST(File, LargeFilesUseSixtyFourBitOffsets)
{
	TempDir temp;
	// This is 5368709123 bytes, which in 32 bits would shrink to 1073741827.
	const int64_t size = (int64_t(5) << 30) + 3;
	TempDir::write("sparse.bin", "");
	ASSERT_EQ(::truncate("sparse.bin", (off_t)size), 0);
	File file;
	file.open("sparse.bin");
	EXPECT_EQ(file.size(), size);
	EXPECT_TRUE(file.seek(-1, SeekMode::End));
	EXPECT_EQ(file.position(), size - 1);
	EXPECT_EQ(file.loadUint8(), 0);
	// loadUint8 also gives 0 past the end, so the moved position is what shows that a byte was
	// read.
	EXPECT_EQ(file.position(), size);
}

TEST(File, ClosedFileNamesItself)
{
	TempDir temp;
	TempDir::write("dir/name.txt", "x");
	File file;
	// A file that was never opened has an empty name in the message.
	EXPECT_EQ(support::thrownMessage<dorvik::_FileNotOpenException>([&] { file.close(); }), "[dsbase:249] '' is not open!");
	file.open("./dir//name.txt");
	EXPECT_EQ(file.getFilename(), "dir/name.txt");
	file.close();
	EXPECT_EQ(file.getFilename(), "dir/name.txt") << "kept after close";
}

TEST(File, OperationsOnAClosedFileThrow)
{
	TempDir temp;
	TempDir::write("dir/name.txt", "x");
	File file;
	file.open("dir/name.txt");
	file.close();
	// The last name is kept after closing, so one expected text serves for all the operations.
	const std::string expected = "[dsbase:249] 'dir/name.txt' is not open!";
	const std::pair<const char*, std::function<void()>> operations[] = {
		{"close", [&] { file.close(); }},
		{"size", [&] { file.size(); }},
		{"position", [&] { file.position(); }},
		{"seek", [&] { file.seek(0, SeekMode::Start); }},
		{"read", [&] { file.read(1); }},
		{"dump", [&] { file.dump(true); }},
		{"loadUint8", [&] { file.loadUint8(); }},
		{"writeRaw", [&] { file.writeRaw("x", 1); }},
	};
	for (const auto& [name, operation] : operations)
	{
		EXPECT_EQ(support::thrownMessage<dorvik::_FileNotOpenException>(operation), expected) << name;
	}
}

TEST(File, ReopeningClosesTheOldFile)
{
	TempDir temp;
	TempDir::write("first.txt", "first");
	TempDir::write("second.txt", "second!");
	File file;
	file.open("first.txt");
	file.open("second.txt");
	EXPECT_EQ(file.size(), 7);
	EXPECT_EQ(file.read(""), "second!");
	EXPECT_EQ(file.getFilename(), "second.txt");
}

TEST(File, CouldNotOpenDiagnosis)
{
	TempDir temp;
	TempDir::write("data/Hello.TXT", "x");
	TempDir::write("data/busy.txt", "x");
	TempDir::write("Assets/Sub/x.txt", "x");
	fs::create_directories("adir");
	const std::string absolute = temp.path();
	struct Case
	{
		std::string path;
		int injected;
		std::string message;
	};
	// The texts quote the normalized path, so ./data/../nodir/x.txt appears as nodir/x.txt. A
	// wrong case in the last segment yields the full real path; in an earlier segment the hint
	// ends at the part that differs, so assets/Sub/x.txt gives only Assets. A path without a near
	// match gets the system's text alone.
	const Case cases[] = {
		{"missing.txt", 0, "[dfbase:148] 'missing.txt' could not be opened! System error: No such file or directory"},
		{"./data/../nodir/x.txt", 0, "[dfbase:148] 'nodir/x.txt' could not be opened! System error: No such file or directory"},
		{"data/hello.txt", 0,
		 "[dfbase:148] 'data/hello.txt' could not be opened! But there is a file with a different case: data/Hello.TXT System error: "
		 "No such file or directory"},
		{"Assets/sub/x.txt", 0,
		 "[dfbase:148] 'Assets/sub/x.txt' could not be opened! But part of the path seems to have a different case: Assets/Sub "
		 "System error: No such file or directory"},
		{"assets/Sub/x.txt", 0,
		 "[dfbase:148] 'assets/Sub/x.txt' could not be opened! But part of the path seems to have a different case: Assets "
		 "System error: No such file or directory"},
		{absolute + "/Assets/SUB/x.txt", 0,
		 "[dfbase:148] '" + absolute + "/Assets/SUB/x.txt' could not be opened! But part of the path seems to have a different case: " +
			 absolute + "/Assets/Sub System error: No such file or directory"},
		{"adir", 0, "[dfbase:148] 'adir' could not be opened! System error: Is a directory"},
	};
	for (const Case& c : cases)
	{
		InjectedFailure failure("open", "busy.txt", c.injected);
		File file;
		EXPECT_EQ(couldNotOpen([&] { file.open(c.path); }), c.message) << c.path;
		EXPECT_FALSE(file.isOpen());
	}
}

// A file that is there but does not open: the reason follows from the system's error, so a player
// (or whoever reads the log) is not sent looking for another program that holds it.
TEST(File, CouldNotOpenAnExistingFileSaysWhy)
{
	TempDir temp;
	TempDir::write("data/f.txt", "x");
	const std::string prefix = "[dfbase:148] 'data/f.txt' could not be opened! ";
	// The explanation depends on the error number, and several numbers share one. EACCES and EPERM
	// both mean a denied permission but keep their own system text, and the last two get no
	// explanation.
	const std::pair<int, std::string> cases[] = {
		{EACCES, "Permission to open the file was denied. System error: Permission denied"},
		{EPERM, "Permission to open the file was denied. System error: Operation not permitted"},
		{EROFS, "The file is on a disk that cannot be written. System error: Read-only file system"},
		{EBUSY, "File appears to be in use. System error: Device or resource busy"},
		{ETXTBSY, "File appears to be in use. System error: Text file busy"},
		{EAGAIN, "File appears to be in use. System error: Resource temporarily unavailable"},
		{EIO, "The file or its disk appears to be damaged. System error: Input/output error"},
		{ENOSPC, "System error: No space left on device"},
		{EMFILE, "System error: Too many open files"},
	};
	for (const auto& [error, reason] : cases)
	{
		InjectedFailure failure("open", "f.txt", error);
		File file;
		EXPECT_EQ(couldNotOpen([&] { file.open("data/f.txt"); }), prefix + reason) << error;
	}
	// The real thing: a file of mode 000, with the modes obeyed even by root.
	fs::permissions("data/f.txt", fs::perms::none);
	// Declared outside the block so that the check can wait until the file's permissions are
	// restored.
	std::string message;
	{
		support::FileModesObeyed modes;
		File file;
		message = couldNotOpen([&] { file.open("data/f.txt"); });
	}
	fs::permissions("data/f.txt", fs::perms::owner_read | fs::perms::owner_write);
	EXPECT_EQ(message, prefix + "Permission to open the file was denied. System error: Permission denied");
}

TEST(File, CouldNotOpenType)
{
	TempDir temp;
	try
	{
		File::readWhole("missing");
		FAIL() << "no exception";
	}
	catch (const dorvik::_Exception& e)
	{
		EXPECT_EQ(e.getType(), "FileCouldNotOpenException");
	}
}

TEST(File, OpenTriesOnceByDefaultAndRetriesWhenAsked)
{
	TempDir temp;
	{
		// Error 0 is used here to count the calls; the failure itself comes from the missing file.
		InjectedFailure counter("open", "missing.txt", 0);
		File file;
		EXPECT_NE(couldNotOpen([&] { file.open("missing.txt"); }), "no exception");
		EXPECT_EQ(counter.calls(), 1);
	}
	{
		InjectedFailure counter("open", "missing.txt", 0);
		File file;
		// One first try plus the 2 retries asked for makes 3 calls.
		EXPECT_NE(couldNotOpen([&] { file.open("missing.txt", AccessMode::Read, 2, 1.0f); }), "no exception");
		EXPECT_EQ(counter.calls(), 3);
	}
}

TEST(File, Exists)
{
	TempDir temp;
	TempDir::write("dir/File.txt", "");
	// Ignoring case applies to the last segment only, hence DIR/file.txt is not found, and a
	// directory does not count as a file in either mode.
	const std::tuple<const char*, bool, bool> cases[] = {
		{"dir/File.txt", true, true},  {"./dir/../dir//File.txt", true, true}, {"dir\\File.txt", true, true},
		{"dir/file.txt", true, false}, {"dir/file.txt", false, true},		   {"DIR/file.txt", false, false},
		{"dir", true, false},		   {"dir", false, false},				   {"dir/none", false, false},
	};
	for (const auto& [path, caseSensitive, expected] : cases)
	{
		EXPECT_EQ(File::exists(path, caseSensitive), expected) << path << " caseSensitive " << caseSensitive;
	}
}

TEST(File, CreateNewClearAndCreate)
{
	TempDir temp;
	EXPECT_TRUE(File::createNew("a/b/new.txt"));
	EXPECT_TRUE(fs::is_regular_file("a/b/new.txt"));
	EXPECT_EQ(fs::file_size("a/b/new.txt"), 0u);

	TempDir::write("kept.txt", "content");
	// createNew refuses an existing file and keeps its content, whereas create empties it.
	EXPECT_FALSE(File::createNew("kept.txt"));
	EXPECT_EQ(TempDir::read("kept.txt"), "content");
	EXPECT_TRUE(File::create("kept.txt"));
	EXPECT_EQ(TempDir::read("kept.txt"), "");

	EXPECT_FALSE(File::clear("nothing.txt"));
	EXPECT_FALSE(fs::exists("nothing.txt"));
	TempDir::write("full.txt", "full");
	EXPECT_TRUE(File::clear("full.txt"));
	EXPECT_EQ(TempDir::read("full.txt"), "");

	EXPECT_TRUE(File::create("c/d/made.txt"));
	EXPECT_TRUE(fs::is_regular_file("c/d/made.txt"));
}

TEST(File, Remove)
{
	TempDir temp;
	TempDir::write("gone.txt", "x");
	fs::create_directories("folder");
	EXPECT_TRUE(File::remove("./gone.txt"));
	EXPECT_FALSE(fs::exists("gone.txt"));
	EXPECT_FALSE(File::remove("gone.txt"));
	EXPECT_FALSE(File::remove("folder"));
	EXPECT_TRUE(fs::is_directory("folder"));
}

TEST(File, Move)
{
	TempDir temp;
	TempDir::write("target.txt", "old target");
	// The target must survive when there is no source, so it may not be deleted ahead of the move.
	EXPECT_FALSE(File::move("missing.txt", "target.txt"));
	EXPECT_EQ(TempDir::read("target.txt"), "old target");

	TempDir::write("source.txt", "new content");
	EXPECT_TRUE(File::move("source.txt", "target.txt"));
	EXPECT_FALSE(fs::exists("source.txt"));
	EXPECT_EQ(TempDir::read("target.txt"), "new content");

	EXPECT_TRUE(File::move("target.txt", "deep/er/moved.txt"));
	EXPECT_EQ(TempDir::read("deep/er/moved.txt"), "new content");
}

TEST(File, FailedMoveKeepsTheTarget)
{
	TempDir temp;
	TempDir::write("save.dat", "previous save");
	TempDir::write("save.tmp", "next save");
	// The rename onto the target fails, and both files must still be whole, so the caller can try
	// again.
	InjectedFailure failure("rename", "save.dat", EIO);
	EXPECT_FALSE(File::move("save.tmp", "save.dat"));
	EXPECT_EQ(TempDir::read("save.dat"), "previous save");
	EXPECT_EQ(TempDir::read("save.tmp"), "next save");
}

TEST(File, WriteAtomicallyReplacesTheTargetAndLeavesNoTemporary)
{
	TempDir temp;
	TempDir::write("store.bin", "old store");
	// The text has eleven bytes with its inner zero; the count of 12 takes in the literal's
	// closing zero too.
	const std::string bytes("new\0store\r\n", 12);
	EXPECT_TRUE(File::writeAtomically("store.bin", bytes.data(), (int64_t)bytes.size()));
	EXPECT_EQ(TempDir::read("store.bin"), bytes);
	EXPECT_FALSE(fs::exists("store.bin.tmp"));

	// A null pointer is accepted with size 0 and gives an empty file, its missing folders
	// included.
	EXPECT_TRUE(File::writeAtomically("new/folder/empty.bin", nullptr, 0));
	EXPECT_TRUE(fs::exists("new/folder/empty.bin"));
	EXPECT_EQ(fs::file_size("new/folder/empty.bin"), 0u);
}

TEST(File, FailedAtomicWriteKeepsTheTarget)
{
	struct Case
	{
		const char* operation;
		const char* pathEnd;
	};
	// One row fails at opening the temporary file, the other at renaming it over the target. In
	// both the old content must stay and no temporary may be left.
	for (const Case& each : {Case{"open", "store.bin.tmp"}, Case{"rename", "store.bin"}})
	{
		SCOPED_TRACE(each.operation);
		TempDir temp;
		TempDir::write("store.bin", "old store");
		{
			InjectedFailure failure(each.operation, each.pathEnd, EIO);
			EXPECT_FALSE(File::writeAtomically("store.bin", "new", 3));
			EXPECT_EQ(failure.calls(), 1);
		}
		EXPECT_EQ(TempDir::read("store.bin"), "old store");
		EXPECT_FALSE(fs::exists("store.bin.tmp"));
	}
}

TEST(File, ReadWhole)
{
	TempDir temp;
	TempDir::write("text.txt", "a\r\nb");
	// Unlike the raw calls above, this turns a carriage return and line feed into a single line
	// feed.
	EXPECT_EQ(File::readWhole("text.txt"), "a\nb");
	TempDir::write("parts.txt", "head;tail");
	// Reading stops at the given delimiter, which is not part of the result.
	EXPECT_EQ(File::readWhole("parts.txt", ";"), "head");
	TempDir::write("empty.txt", "");
	EXPECT_EQ(File::readWhole("empty.txt"), "");
	EXPECT_NE(couldNotOpen([] { File::readWhole("absent.txt"); }), "no exception");
}

TEST(File, Extensions)
{
	// Only a dot in the last segment counts, and the last one of several: b.tar.gz gives gz,
	// dir.old/file gives nothing. A name such as .hidden is all extension, and x. loses its dot
	// though its extension is empty.
	const std::tuple<const char*, const char*, const char*> cases[] = {
		{"a/b.tar.gz", "gz", "a/b.tar"}, {"dir.old/file", "", "dir.old/file"}, {".hidden", "hidden", ""},
		{"plain", "", "plain"},			 {"x.", "", "x"},						{"./a.b/c.d", "d", "./a.b/c"},
		{"", "", ""},
	};
	for (const auto& [path, extension, without] : cases)
	{
		EXPECT_EQ(File::extensionOf(path), extension) << path;
		EXPECT_EQ(File::withoutExtension(path), without) << path;
	}
}

TEST(File, GetInfoUsesThePathAsGiven)
{
	TempDir temp;
	TempDir::write("info.txt", "1234");
	EXPECT_EQ(File::getInfo("info.txt").size, 4);
	EXPECT_EQ(File::getInfo("nope.txt").size, -1);
	EXPECT_EQ(File::getInfo("nope.txt").modificationTime, 0);
}

TEST(File, WriteFromAFileLeavesItsPosition)
{
	TempDir temp;
	TempDir::write("source.txt", "0123456789");
	File file;
	file.open("source.txt");
	file.seek(3, SeekMode::Start);
	dorvik::Stream memory;
	// Copies from the position to the end, 10 - 3 = 7 bytes, and then the source stands at 3
	// again.
	EXPECT_EQ(memory.writeFrom(file), 7);
	EXPECT_EQ(file.position(), 3);
	memory.rewind();
	EXPECT_EQ(memory.read(20), "3456789");

	File copy;
	copy.open("copy.txt", AccessMode::Write);
	// Five of the seven bytes remain after position 2, so the copy gets 56789.
	memory.seek(2, SeekMode::Start);
	EXPECT_EQ(copy.writeFrom(memory), 5);
	copy.close();
	EXPECT_EQ(TempDir::read("copy.txt"), "56789");
}
