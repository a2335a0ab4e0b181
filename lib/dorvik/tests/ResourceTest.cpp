/*
 * Checks how resources map paths, read, seek, list folders and refuse writes. Apart from the pure
 * path mapping, each test builds a TempDir before it touches a file, puts small files down with
 * the static TempDir::write, and then opens them by relative path. Refusals are compared as exact
 * message texts, which support::thrownMessage takes from the expected exception type. The
 * whole-read test sends the same bytes through an unbuffered file stream and a memory stream by
 * way of StreamBase, so both must agree on text and position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dorvik/Dir.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "dorvik/WholeRead.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using dorvik::Resource;
using dorvik::ResourceDir;
using support::TempDir;
using SeekMode = dorvik::StreamBase::SeekMode;
namespace fs = std::filesystem;

TEST(Resource, MapPathStaysBelowTheWorkingFolder)
{
	// Leading, doubled and trailing separators vanish and backslashes count as slashes, so
	// "//data//x/" becomes "data/x". An empty path stays empty while "." stays ".", so the two
	// remain distinct results.
	const std::pair<const char*, const char*> cases[] = {
		{"data/./x", "data/x"}, {"/data/x", "data/x"}, {"\\data\\x", "data/x"}, {"//data//x/", "data/x"},
		{"", ""},				{".", "."},			   {"a/../..", ".."},		  {"/", ""},
	};
	for (const auto& [path, mapped] : cases)
	{
		EXPECT_EQ(Resource::mapPath(path), mapped) << path;
	}
}

TEST(Resource, OpensMappedPathsForReading)
{
	TempDir temp;
	TempDir::write("data/x", "resource\r\nbytes");
	for (const char* path : {"data/./x", "/data/x", "data//x"})
	{
		Resource resource;
		resource.open(path);
		EXPECT_TRUE(resource.isOpen()) << path;
		EXPECT_EQ(resource.getFilename(), "data/x") << path;
		// The size counts raw bytes: 8 for "resource", 2 for the line end and 5 for "bytes" make
		// 15, although reading drops the carriage return.
		EXPECT_EQ(resource.size(), 15) << path;
		EXPECT_EQ(resource.read("\n"), "resource") << path;
		// The position also counts the dropped carriage return and the consumed delimiter: 8 + 2 =
		// 10.
		EXPECT_EQ(resource.position(), 10) << path;
		resource.close();
		EXPECT_FALSE(resource.isOpen()) << path;
	}
	Resource named;
	named.open("./data/x");
	EXPECT_EQ(named.getResourceName(), "data/x");
}

TEST(Resource, WholeReadsKeepEachChunkUpToItsZeroByteAndDropCarriageReturns)
{
	TempDir temp;
	// The first 4096-byte chunk holds a zero byte after "a"; the second starts with the last 'x'.
	std::string bytes = std::string("a\0b", 3) + std::string(4094, 'x') + "c\r\nd|e\rf";
	// The layout is 'a' at 0, zero at 1, 'b' at 2, the x run from 3 to 4096, and "c\r\nd|e\rf"
	// from 4097, 4105 bytes in total. The explicit length 3 in the first string keeps its zero
	// byte.
	TempDir::write("data/zero.txt", bytes);
	Resource resource;
	resource.open("data/zero.txt");
	EXPECT_EQ(resource.size(), (int64_t)bytes.size());
	// The first chunk gives just "a", because its text ends at the zero byte; the second gives
	// "xc\nd|ef". The position must still reach the end, as the bytes behind the zero are consumed
	// too.
	EXPECT_EQ(std::string(resource.read("")), "axc\nd|ef");
	EXPECT_EQ(resource.position(), (int64_t)bytes.size());
	EXPECT_EQ(std::string(Resource::readWhole("data/zero.txt", "|")), "axc\nd");

	// The rest from where the stream stands, its chunks counted from there, through every kind of stream.
	struct Case
	{
		int64_t from;
		std::string rest;
	};
	// Starting at 2 moves the chunk borders: the zero byte is already behind, so nothing is lost
	// and the whole x run appears. Starting at 4096 leaves one 'x'. Starting at the size gives an
	// empty text, not an error.
	const Case cases[] = {
	    {2, "b" + std::string(4094, 'x') + "c\nd|ef"},
	    {4096, "xc\nd|ef"},
	    {(int64_t)bytes.size() - 1, "f"},
	    {(int64_t)bytes.size(), ""},
	};
	for (const Case& c : cases)
	{
		dorvik::UnbufferedResource unbuffered;
		unbuffered.open("data/zero.txt");
		dorvik::Stream memory(bytes.data(), (int)bytes.size());
		// The casts give the list one element type, so the same checks run through the base class
		// for both streams.
		for (dorvik::StreamBase* stream : {(dorvik::StreamBase*)&unbuffered, (dorvik::StreamBase*)&memory})
		{
			stream->seek(c.from, SeekMode::Start);
			EXPECT_EQ(std::string(stream->read("")), c.rest) << c.from;
			EXPECT_EQ(stream->position(), (int64_t)bytes.size()) << c.from;
		}
	}
}

TEST(Resource, LoadsWorkAndSeeksFollowTheFile)
{
	TempDir temp;
	// Eleven bytes: FE FF FF FF is -2 in little-endian order, 02 00 00 00 is the length of "hi",
	// and 01 is the bool. The length is passed explicitly because the literal contains zero bytes.
	TempDir::write("values.bin", std::string("\xFE\xFF\xFF\xFF\x02\0\0\0hi\x01", 11));
	Resource resource;
	resource.open("values.bin");
	EXPECT_EQ(resource.loadInt32(), -2);
	EXPECT_EQ(resource.loadString(), "hi");
	EXPECT_TRUE(resource.loadBool());
	EXPECT_FALSE(resource.loadBool()) << "past the end";
	// 11 - 3 = 8 is the offset of "hi". The seek also has to work after the load that ran past the
	// end.
	EXPECT_TRUE(resource.seek(-3, SeekMode::End));
	EXPECT_EQ(resource.read(2), "hi");
	resource.rewind();
	EXPECT_EQ(resource.position(), 0);
}

TEST(Resource, EveryWriteIsRefused)
{
	TempDir temp;
	TempDir::write("data/x", "abc");
	Resource resource;
	resource.open("data/./x");
	dorvik::Stream source("xyz", 3);
	// The message names the mapped path "data/x", not the "data/./x" that was passed to open.
	const std::string expected = "[dresource:240] 'data/x' is not writeable!";
	// Each way of writing needs its own entry, as each is a separate overload or method. The cast
	// in the last one picks the StreamBase overload of writeFrom instead of the one for memory
	// streams.
	const std::pair<const char*, std::function<void()>> writes[] = {
		{"dump int", [&] { resource.dump((int32_t)1); }},
		{"dump bool", [&] { resource.dump(true); }},
		{"dump string", [&] { resource.dump(dstr("s")); }},
		{"dump text", [&] { resource.dump("s"); }},
		{"dump double", [&] { resource.dump(1.0); }},
		{"writeRaw", [&] { resource.writeRaw("x", 1); }},
		{"writeFrom memory", [&] { resource.writeFrom(source); }},
		{"writeFrom any", [&] { resource.writeFrom((dorvik::StreamBase&)source, 2); }},
	};
	for (const auto& [name, write] : writes)
	{
		EXPECT_EQ(support::thrownMessage<dorvik::_FileNotWriteableException>(write), expected) << name;
	}
	// A refused write must leave no trace: the file keeps its bytes, and the resource stays open
	// and readable after eight exceptions.
	EXPECT_EQ(TempDir::read("data/x"), "abc");
	resource.rewind();
	EXPECT_EQ(resource.read(""), "abc");
}

TEST(Resource, ClosedResourceRefusesWritesAsNotOpen)
{
	TempDir temp;
	TempDir::write("r.txt", "r");
	Resource resource;
	resource.open("r.txt");
	resource.close();
	// Being closed is reported before being read-only, so the exception type differs from the one
	// an open resource throws. The file name survives close, since the message still quotes it. A
	// second close throws as well.
	EXPECT_EQ(support::thrownMessage<dorvik::_FileNotOpenException>([&] { resource.dump(1); }), "[dsbase:249] 'r.txt' is not open!");
	EXPECT_EQ(support::thrownMessage<dorvik::_FileNotOpenException>([&] { resource.close(); }), "[dsbase:249] 'r.txt' is not open!");
}

TEST(Resource, StaticOperations)
{
	TempDir temp;
	TempDir::write("data/Text.txt", "a\r\nb;c");
	EXPECT_TRUE(Resource::exists("data/Text.txt"));
	EXPECT_TRUE(Resource::exists("/data/Text.txt"));
	EXPECT_FALSE(Resource::exists("data/text.txt"));
	// The second argument turns off case sensitivity. A folder is not a resource, so "data" on its
	// own does not exist here.
	EXPECT_TRUE(Resource::exists("data/text.txt", false));
	EXPECT_FALSE(Resource::exists("data"));
	EXPECT_EQ(Resource::getInfo("./data/Text.txt").size, 6);
	// A missing file is reported through a size of -1, not by an exception. The size of the
	// existing file is 6 because the carriage return counts.
	EXPECT_EQ(Resource::getInfo("missing").size, -1);
	EXPECT_EQ(Resource::readWhole("data/Text.txt"), "a\nb;c");
	EXPECT_EQ(Resource::readWhole("data/Text.txt", ";"), "a\nb");
	// The message carries a hint with the real spelling and the system's error text, so this check
	// needs a file system that tells upper and lower case apart.
	EXPECT_EQ(support::thrownMessage<dorvik::_FileCouldNotOpenException>([] { Resource::readWhole("data/text.txt"); }),
			  "[dfbase:148] 'data/text.txt' could not be opened! But there is a file with a different case: data/Text.txt System error: "
			  "No such file or directory");
}

TEST(ResourceDir, ExistsBelowTheRoot)
{
	TempDir temp;
	fs::create_directories("data/Sub");
	TempDir::write("data/file.txt", "");
	// The columns are path, case sensitivity and expected result. The empty path and "." both mean
	// the root, and a file is not accepted as a folder.
	const std::tuple<const char*, bool, bool> cases[] = {
		{"", true, true},		   {"./", true, true},		  {".", true, true},		  {"data", true, true},
		{"/data/Sub", true, true}, {"data/sub", true, false}, {"data/sub", false, true}, {"data/file.txt", true, false},
		{"missing", false, false},
	};
	for (const auto& [path, caseSensitive, expected] : cases)
	{
		EXPECT_EQ(ResourceDir::exists(path, caseSensitive), expected) << path << " caseSensitive " << caseSensitive;
	}
}

TEST(ResourceDir, Listings)
{
	TempDir temp;
	// Created in reverse alphabetical order, so a listing that merely followed creation order
	// would not match the sorted results below.
	fs::create_directories("data/b_dir");
	fs::create_directories("data/a_dir");
	TempDir::write("data/z.txt", "");
	TempDir::write("data/m.txt", "");

	// Without the second argument the entries are bare names; with it they carry the folder's
	// path, here tidied from "data/../data" to "data".
	EXPECT_EQ(ResourceDir::files("data/../data"), (darray<dstr>{"m.txt", "z.txt"}));
	EXPECT_EQ(ResourceDir::files("data/../data", true), (darray<dstr>{"data/m.txt", "data/z.txt"}));
	EXPECT_EQ(ResourceDir::directories("data"), (darray<dstr>{"a_dir", "b_dir"}));
	EXPECT_EQ(ResourceDir::directories("./data/", true), (darray<dstr>{"data/a_dir", "data/b_dir"}));
	EXPECT_EQ(ResourceDir::contents("data"), (darray<dstr>{"a_dir", "b_dir", "m.txt", "z.txt"}));
	EXPECT_EQ(ResourceDir::contents("data", true), (darray<dstr>{"data/a_dir", "data/b_dir", "data/m.txt", "data/z.txt"}));
	EXPECT_EQ(ResourceDir::files("/data", true), (darray<dstr>{"/data/m.txt", "/data/z.txt"}))
		<< "the prefix is the resource path, which maps back below the root";
	EXPECT_TRUE(Resource::exists(ResourceDir::files("/data", true)[0]));
	// A missing folder lists as empty and does not throw.
	EXPECT_EQ(ResourceDir::files("missing"), darray<dstr>());
	EXPECT_TRUE(ResourceDir::directories(".").has("data"));
}
