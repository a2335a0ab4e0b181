/*
 * Checks the path rules and directory operations of Dir, and the file details returned by
 * _fsGetInfo. The string functions run mainly from two tables, so a new rule is one more row,
 * while list joining and splitting are checked call by call. The remaining tests act on a real
 * file system: each creates a TempDir first, and most prepare or inspect it with std::filesystem,
 * so that Dir is judged by independent means.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"
#include "dorvik/Dir.h"
#include "support/TempDir.h"

using dorvik::Dir;
using support::TempDir;
namespace fs = std::filesystem;

namespace
{
	struct UnaryCase
	{
		const char* operation;
		dstr (*function)(const dstr&);
		const char* path;
		const char* expected;
	};

	dstr systemize(const dstr& path) { return Dir::systemize(path); }
	dstr normalize(const dstr& path) { return Dir::normalize(path); }
	dstr baseDir(const dstr& path) { return Dir::baseDir(path); }
	dstr baseName(const dstr& path) { return Dir::baseName(path); }

	// In the literals two backslashes stand for one, so the first row keeps a leading pair and
	// turns the others into slashes. Read from the left, a/../../b/../c becomes ../c: the first ..
	// cancels a, the second has nothing to cancel and stays, the third cancels b. Under a root the
	// surplus .. is dropped, so /../a gives /a. baseDir does not resolve dots: a/../b gives a/..
	// as its parent.
	const UnaryCase unaryCases[] = {
		{"systemize", systemize, "\\\\host\\share\\a", "\\\\host/share/a"},
		{"systemize", systemize, "//host/share", "/host/share"},
		{"systemize", systemize, "a\\\\b", "a/b"},
		{"systemize", systemize, "/a/", "/a/"},
		{"systemize", systemize, "a////b//c", "a/b/c"},
		{"systemize", systemize, "a/./b/..", "a/./b/.."},
		{"systemize", systemize, "", ""},
		{"normalize", normalize, "", ""},
		{"normalize", normalize, ".", "."},
		{"normalize", normalize, "./a/./b/", "a/b"},
		{"normalize", normalize, "a/b/../c", "a/c"},
		{"normalize", normalize, "a/..", "."},
		{"normalize", normalize, "a/../..", ".."},
		{"normalize", normalize, "../../a", "../../a"},
		{"normalize", normalize, "a/../../b/../c", "../c"},
		{"normalize", normalize, "C:\\x\\..\\y", "C:/y"},
		{"normalize", normalize, "\\\\host\\share\\..\\x", "\\\\host/x"},
		{"normalize", normalize, "/a", "/a"},
		{"normalize", normalize, "/", "/"},
		{"normalize", normalize, "//a//./b/", "/a/b"},
		{"normalize", normalize, "/../a", "/a"},
		{"normalize", normalize, "/a/../..", "/"},
		// Paths that are normal already come back as they are; one character more and they are not.
		{"normalize", normalize, "data/graphics/gui.png", "data/graphics/gui.png"},
		{"normalize", normalize, "/data/.hidden/a...b/...", "/data/.hidden/a...b/..."},
		{"normalize", normalize, "data/graphics/./gui.png", "data/graphics/gui.png"},
		{"normalize", normalize, "data/graphics/../gui.png", "data/gui.png"},
		{"normalize", normalize, "data//graphics", "data/graphics"},
		{"normalize", normalize, "data/graphics/", "data/graphics"},
		{"normalize", normalize, "/data/graphics/", "/data/graphics"},
		{"normalize", normalize, "data/graphics/./", "data/graphics"},
		{"normalize", normalize, "data/graphics//", "data/graphics"},
		{"normalize", normalize, "data\\graphics", "data/graphics"},
		{"normalize", normalize, "./data", "data"},
		{"normalize", normalize, "data/.", "data"},
		{"normalize", normalize, "..", ".."},
		{"baseDir", baseDir, "a", "."},
		{"baseDir", baseDir, "", "."},
		{"baseDir", baseDir, "a/b/c", "a/b"},
		{"baseDir", baseDir, "a/../b", "a/.."},
		{"baseDir", baseDir, "a\\b", "a"},
		{"baseDir", baseDir, "/a", "/"},
		{"baseDir", baseDir, "/a/b/", "/a"},
		{"baseDir", baseDir, "/", "/"},
		{"baseDir", baseDir, "/a/b", "/a"},
		{"baseDir", baseDir, "a/./b", "a/."},
		{"baseName", baseName, "a/b/", "b"},
		{"baseName", baseName, "", ""},
		{"baseName", baseName, "a", "a"},
		{"baseName", baseName, "x\\y.txt", "y.txt"},
		{"baseName", baseName, "/a", "a"},
		{"baseName", baseName, "/a/b.c", "b.c"},
		{"baseName", baseName, "a/../b", "b"},
	};

	struct JoinCase
	{
		const char* path1;
		const char* path2;
		bool systemizeResult;
		const char* expected;
	};

	// A separator is added when neither side has one and dropped when both do, but a run inside
	// the first part survives unless the result is systemized: a// and b give a//b or a/b. An
	// empty first part still gets the separator, so a relative name becomes rooted: /b.
	const JoinCase joinCases[] = {
		{"a/", "/b", false, "a/b"},   {"a", "b", false, "a/b"},		{"a/", "b", false, "a/b"},
		{"a", "/b", false, "a/b"},	{"", "b", false, "/b"},		{"a", "", false, "a/"},
		{"a//", "b", false, "a//b"},  {"a//", "b", true, "a/b"},	{"a\\", "\\b", true, "a/b"},
		{"/", "b", false, "/b"},
	};
}

TEST(Dir, PathRules)
{
	for (const UnaryCase& c : unaryCases)
	{
		EXPECT_EQ(c.function(c.path), dstr(c.expected)) << c.operation << "('" << c.path << "')";
	}
}

TEST(Dir, JoinPath)
{
	for (const JoinCase& c : joinCases)
	{
		EXPECT_EQ(Dir::joinPath(c.path1, c.path2, c.systemizeResult), dstr(c.expected))
			<< "'" << c.path1 << "' + '" << c.path2 << "' systemize " << c.systemizeResult;
	}
}

TEST(Dir, JoinPathTakesTheSecondPartUpToAZeroByte)
{
	// The length 3 keeps the zero byte in the argument, which a plain literal would lose; of b,
	// zero, c only b is joined.
	EXPECT_EQ(Dir::joinPath("a", dstr(std::string("b\0c", 3))), "a/b");
	EXPECT_EQ(Dir::joinPath(dstr(std::string("a\0b", 3)), "c"), dstr(std::string("a\0b/c", 5))) << "the first part is kept whole";
}

TEST(Dir, JoinPathsFoldsFromTheRight)
{
	EXPECT_EQ(Dir::joinPaths(darray<dstr>()), "");
	// A single segment has nothing to be joined to, so it comes back unsystemized even with the
	// flag set.
	EXPECT_EQ(Dir::joinPaths(darray<dstr>{"x//y"}, true), "x//y");
	EXPECT_EQ(Dir::joinPaths(darray<dstr>{"a", "b/", "/c"}), "a/b/c");
	// a and b are joined first, then the empty segment in front adds the root, as in the row of
	// joinCases with an empty first part.
	EXPECT_EQ(Dir::joinPaths(darray<dstr>{"", "a", "b"}), "/a/b");
	EXPECT_EQ(Dir::joinPaths(darray<dstr>{"a\\", "b"}, true), "a/b");
	darray<dstr> segments{"a", "b"};
	Dir::joinPaths(segments);
	EXPECT_EQ(segments, (darray<dstr>{"a", "b"}));
}

TEST(Dir, SplitPathAndPrependDirectory)
{
	EXPECT_EQ(Dir::_splitPath(""), darray<dstr>{""});
	EXPECT_EQ(Dir::_splitPath("a\\b//c//"), (darray<dstr>{"a", "b", "c"}));
	// The empty first segment marks the root, and joinPaths turns it back into a leading slash.
	EXPECT_EQ(Dir::_splitPath("/a"), (darray<dstr>{"", "a"}));
	darray<dstr> listing{"x", "y"};
	// An empty directory must add nothing; a plain join would turn x into /x.
	Dir::_prependDirectory("", listing);
	EXPECT_EQ(listing, (darray<dstr>{"x", "y"}));
	Dir::_prependDirectory("d/", listing);
	EXPECT_EQ(listing, (darray<dstr>{"d/x", "d/y"}));
}

TEST(Dir, CreateMakesEveryMissingParent)
{
	TempDir temp;
	fs::create_directory("x");
	EXPECT_TRUE(Dir::create("x/y/z"));
	EXPECT_TRUE(fs::is_directory("x/y"));
	EXPECT_TRUE(fs::is_directory("x/y/z"));
	// The result says whether a directory was made, not whether one is there afterwards.
	EXPECT_FALSE(Dir::create("x/y")) << "an existing directory";
	EXPECT_FALSE(Dir::create(""));
	// The path is normalized to q/r before anything is made, so p must not appear on disk.
	EXPECT_TRUE(Dir::create("./p/../q\\r/"));
	EXPECT_TRUE(fs::is_directory("q/r"));
	EXPECT_FALSE(fs::exists("p"));

	dstr absolute = temp.path() + "/abs/deep";
	EXPECT_TRUE(Dir::create(absolute));
	EXPECT_TRUE(fs::is_directory(absolute.c_str()));
}

TEST(Dir, CreateGrantsNoWriteAccessToOthers)
{
	TempDir temp;
	// umask belongs to the whole process. Clearing it shows the mode that create itself asks for,
	// since a usual mask of 022 would turn 0777 into 0755 as well; it is put back before an
	// assertion can leave the test.
	mode_t previous = ::umask(0);
	bool created = Dir::create("open/inner");
	::umask(previous);
	ASSERT_TRUE(created);
	struct stat info;
	ASSERT_EQ(::stat("open/inner", &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST(Dir, CreateFailsWhereAFileStands)
{
	TempDir temp;
	TempDir::write("blocker", "x");
	EXPECT_FALSE(Dir::create("blocker/sub"));
	EXPECT_EQ(TempDir::read("blocker"), "x");
}

TEST(Dir, RemoveDeletesTheWholeTree)
{
	TempDir temp;
	TempDir::write("tree/a.txt", "a");
	TempDir::write("tree/sub/b.txt", "b");
	TempDir::write("tree/sub/deeper/c.txt", "c");
	fs::create_directories("tree/empty");
	// Deleted, missing and empty paths all give false, so the result cannot prove the deletion;
	// the exists check below does.
	EXPECT_FALSE(Dir::remove("tree/")) << "false: the directory is gone";
	EXPECT_FALSE(fs::exists("tree"));
	EXPECT_FALSE(Dir::remove("tree")) << "missing";
	EXPECT_FALSE(Dir::remove(""));
}

TEST(Dir, RemoveNeverFollowsSymbolicLinks)
{
	TempDir temp;
	TempDir::write("outside/keep.txt", "keep");
	TempDir::write("outside/nested/keep2.txt", "keep");
	TempDir::write("tree/own.txt", "own");
	// A link target is resolved from the folder that holds the link, so ../outside leads out of
	// tree to its sibling.
	fs::create_directory_symlink("../outside", "tree/linkdir");
	fs::create_symlink("../outside/keep.txt", "tree/linkfile");
	fs::create_symlink("missing-target", "tree/dangling");

	EXPECT_FALSE(Dir::remove("tree"));
	// symlink_status looks at the entry itself, so a leftover link would be noticed even with its
	// target gone.
	EXPECT_FALSE(fs::exists(fs::symlink_status("tree")));
	EXPECT_EQ(TempDir::read("outside/keep.txt"), "keep");
	EXPECT_EQ(TempDir::read("outside/nested/keep2.txt"), "keep");

	// A link named as the directory itself goes alone.
	fs::create_directory_symlink("outside", "alias");
	EXPECT_FALSE(Dir::remove("alias"));
	EXPECT_FALSE(fs::exists(fs::symlink_status("alias")));
	EXPECT_EQ(TempDir::read("outside/keep.txt"), "keep");
}

TEST(Dir, ListingsAreSortedAndSeparated)
{
	TempDir temp;
	for (const char* name : {"b.txt", "B.txt", "_x", "a.txt", "Z"})
	{
		TempDir::write(dstr("list/") + name, "");
	}
	for (const char* name : {"zdir", "Adir", "mdir"})
	{
		fs::create_directories(dstr("list/") + name);
	}
	// linked leads to a directory and is listed as one, while dangling must show up in neither
	// list.
	fs::create_directory_symlink("mdir", "list/linked");
	fs::create_symlink("nowhere", "list/dangling");

	// The order is by byte value: capitals, then the underscore (95), then small letters, so Z
	// precedes a.
	EXPECT_EQ(Dir::files("list"), (darray<dstr>{"B.txt", "Z", "_x", "a.txt", "b.txt"}));
	EXPECT_EQ(Dir::files("./list/"), Dir::files("list"));
	EXPECT_EQ(Dir::directories("list"), (darray<dstr>{"Adir", "linked", "mdir", "zdir"}));
	EXPECT_EQ(Dir::directories("missing"), darray<dstr>());
	EXPECT_EQ(Dir::files("list/a.txt"), darray<dstr>()) << "a file is no directory";
	EXPECT_EQ(Dir::directories(""), darray<dstr>());
	EXPECT_TRUE(Dir::directories(".").has("list"));
	EXPECT_FALSE(Dir::directories(".").has("."));
	EXPECT_FALSE(Dir::directories(".").has(".."));
}

TEST(Dir, ExistsWithAndWithoutLetterCase)
{
	TempDir temp;
	fs::create_directories("Parent/Data");
	TempDir::write("Parent/file", "");
	EXPECT_TRUE(Dir::exists("Parent/Data"));
	EXPECT_FALSE(Dir::exists("Parent/data", true));
	EXPECT_TRUE(Dir::exists("Parent/data", false));
	EXPECT_TRUE(Dir::exists("Parent/./DATA/", false));
	EXPECT_FALSE(Dir::exists("parent/data", false)) << "only the last segment may differ";
	EXPECT_FALSE(Dir::exists("Parent/file"));
	// Ignoring case widens the match of names only; a file still does not count as a directory.
	EXPECT_FALSE(Dir::exists("Parent/FILE", false));
	EXPECT_FALSE(Dir::exists("Parent/none", false));
	EXPECT_TRUE(Dir::exists(temp.path()));
}

TEST(Dir, FileInfo)
{
	TempDir temp;
	dorvik::FileInfo missing = dorvik::_fsGetInfo("missing");
	EXPECT_EQ(missing.size, -1);
	EXPECT_EQ(missing.creationTime, 0);
	EXPECT_EQ(missing.accessTime, 0);
	EXPECT_EQ(missing.modificationTime, 0);

	TempDir::write("five", "12345");
	fs::last_write_time("five", fs::file_time_type::clock::now());
	dorvik::FileInfo info = dorvik::_fsGetInfo("five");
	EXPECT_EQ(info.size, 5);
	int64_t now = (int64_t)::time(nullptr);
	EXPECT_NEAR((double)info.modificationTime, (double)now, 60.0);
	EXPECT_NEAR((double)info.creationTime, (double)now, 60.0);
	EXPECT_GT(info.accessTime, 0);
}

TEST(Dir, FileInfoKeepsSizesBeyondFourGibibytes)
{
	TempDir temp;
	// This is 5368709127 bytes; cut to 32 bits it would read 1073741831. The cast comes before the
	// shift because 5 << 30 does not fit an int.
	const int64_t size = (int64_t(5) << 30) + 7;
	TempDir::write("sparse", "");
	ASSERT_EQ(::truncate("sparse", (off_t)size), 0);
	EXPECT_EQ(dorvik::_fsGetInfo("sparse").size, size);
}
