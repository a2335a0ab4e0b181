#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "FolderListings.h"
#include "dorvik/Dir.h"
#include "dorvik/Resource.h"
#include "support/TempDir.h"
#include "vessaui/vessaui.h"

namespace
{
	// Paths a dataset may ask for, normal or not, with and without a folder.
	const char* const askedPaths[] = {
	    "gui/graphics/a.png",
	    "a.png",
	    "/a.png",
	    "/abs/dir/a.png",
	    "gui/./graphics/a.png",
	    "gui//graphics/a.png",
	    "gui/graphics/../a.png",
	    "./a.png",
	    "../a.png",
	    "../../x/a.png",
	    "gui/../../a.png",
	    "gui/graphics/",
	    "gui/graphics/.",
	    "gui\\graphics\\a.png",
	    "\\\\server\\share\\a.png",
	    "",
	    ".",
	    "..",
	    "/",
	    "//",
	    "/..",
	    "/../a.png",
	    "gui////////////////////////////////////a.png",
	    "a/b/c/d.e.f",
	    "gui/caf\xC3\xA9 menu/\xC3\xBC.png",
	};
} // namespace

// The folder and name a listing answers by are those the path functions give for the normal path, and the paths
// those cannot join back are left to the file system.
TEST(FolderListings, ListedPlaceIsTheFolderAndNameOfTheNormalPath)
{
	for (const char* asked : askedPaths)
	{
		const dstr path(asked);
		const dstr normalized = dorvik::Dir::normalize(path);
		const dstr folder = dorvik::Dir::baseDir(normalized);
		const dstr name = dorvik::Dir::baseName(normalized);
		const bool listed = !(folder == "" || name == "" || dorvik::Dir::joinPath(folder, name) != normalized);

		dstr buffer;
		std::string_view foundFolder;
		std::string_view foundName;
		ASSERT_EQ(vessaui::detail::findListedPlace(path, buffer, foundFolder, foundName), listed) << "'" << asked << "'";
		if (listed)
		{
			EXPECT_EQ(foundFolder, std::string_view(folder)) << "'" << asked << "'";
			EXPECT_EQ(foundName, std::string_view(name)) << "'" << asked << "'";
		}
	}
}

// Answered by the listings or directly, a file is there exactly when the file system says so.
TEST(FolderListings, FileExistsAnswersAsTheFileSystem)
{
	support::TempDir folder;
	support::TempDir::write("top.png", "x");
	support::TempDir::write("gui/a.png", "x");
	support::TempDir::write("gui/sub/b.png", "x");
	support::TempDir::write("gui/caf\xC3\xA9 menu/\xC3\xBC.png", "x");
	vessaui::clearFolderListings();
	const dstr paths[] = {
	    "top.png",
	    "./top.png",
	    "gui/a.png",
	    "gui/./a.png",
	    "gui/sub/../a.png",
	    "gui//sub/b.png",
	    "gui/sub/b.png",
	    "gui/missing.png",
	    "gui/sub/a.png",
	    "gui",
	    "gui/sub",
	    "missing/a.png",
	    "gui/a.png/",
	    folder.path("gui/a.png"),
	    folder.path("gui/none.png"),
	    "gui/caf\xC3\xA9 menu/\xC3\xBC.png",
	};
	// Twice: the second answer comes from what the first one kept.
	for (int round = 0; round < 2; ++round)
	{
		for (const dstr& path : paths)
		{
			EXPECT_EQ(vessaui::detail::fileExists(path), dorvik::Resource::exists(path)) << "'" << path << "' round " << round;
		}
	}
	vessaui::clearFolderListings();
}

// An answer is kept until the listings are forgotten: a file or folder made later is not there before that, and is
// there after it; one answered "missing" first is no different from one asked the first time.
TEST(FolderListings, AFileOrFolderMadeLaterIsThereOnceTheListingsAreForgotten)
{
	support::TempDir folder;
	support::TempDir::write("gui/a.png", "x");
	vessaui::clearFolderListings();
	const struct
	{
		const char* path;
		bool folder;
	} cases[] = {
	    {"gui/late.png", false}, {"gui/new/late.png", false}, {"late.png", false}, {"gui/./later.png", false},
	    {"gui/new", true},       {"gui/other/", true},
	};
	auto exists = [](const dstr& path, bool isFolder)
	{ return (isFolder ? vessaui::detail::folderExists(path) : vessaui::detail::fileExists(path)); };
	for (const auto& c : cases)
	{
		EXPECT_FALSE(exists(c.path, c.folder)) << c.path;
	}
	support::TempDir::write("gui/late.png", "x");
	support::TempDir::write("gui/new/late.png", "x");
	support::TempDir::write("late.png", "x");
	support::TempDir::write("gui/later.png", "x");
	support::TempDir::write("gui/other/x.png", "x");
	for (const auto& c : cases)
	{
		EXPECT_FALSE(exists(c.path, c.folder)) << c.path << ": the first answer is kept";
	}
	vessaui::clearFolderListings();
	for (int round = 0; round < 2; ++round)
	{
		for (const auto& c : cases)
		{
			EXPECT_TRUE(exists(c.path, c.folder)) << c.path << " round " << round;
		}
	}
	EXPECT_TRUE(vessaui::detail::fileExists("gui/a.png"));
	vessaui::clearFolderListings();
}
