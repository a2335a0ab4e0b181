#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/Screens.h"

// The gallery program itself, as ./check runs it: the same pictures on every run, written where it was
// told from the folder it was started in.
namespace
{
	namespace fs = std::filesystem;

	std::string bytesOf(const fs::path& path)
	{
		std::ifstream file(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}

	std::set<std::string> picturesIn(const fs::path& folder)
	{
		std::set<std::string> names;
		std::error_code ignored;
		for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
		{
			if (entry.path().extension() == ".png")
			{
				names.insert(entry.path().filename().string());
			}
		}
		return names;
	}

	// The gallery started in that folder, its output into the file; its exit code.
	int runGallery(const fs::path& in, const std::string& arguments, const fs::path& output)
	{
		const std::string command =
		    "cd '" + in.string() + "' && exec '" OLVENA_GALLERY "' " + arguments + " >'" + output.string() + "' 2>&1";
		const int status = std::system(command.c_str());
		return (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
	}
} // namespace

// The first start meets a level with its guests, particles and lesson; the players' road only menus.
TEST(GalleryTest, TwoRunsGiveTheSamePicturesAndARelativeFolderIsTakenFromWhereTheGalleryWasStarted)
{
	char pattern[] = "/tmp/olvena-gallery-test-XXXXXX";
	ASSERT_NE(nullptr, ::mkdtemp(pattern));
	const fs::path folder = pattern;
	const std::string roads = "first-start,players";
	const std::string common = " --languages en --sizes 640x360 --jobs 2 --roads " + roads;
	ASSERT_EQ(0, runGallery(folder, "--out first" + common, folder / "first.txt")) << bytesOf(folder / "first.txt");
	ASSERT_EQ(0, runGallery("/", "--out '" + (folder / "second").string() + "'" + common, folder / "second.txt"))
	    << bytesOf(folder / "second.txt");

	std::set<std::string> expected;
	for (const screens::Place& place : screens::places())
	{
		if (place.road->name == "first-start" || place.road->name == "players")
		{
			expected.insert(place.id + ".png");
		}
	}
	const fs::path first = folder / "first/en/640x360";
	const fs::path second = folder / "second/en/640x360";
	EXPECT_EQ(expected, picturesIn(first)) << "the relative --out is taken from where the gallery was started";
	EXPECT_EQ(expected, picturesIn(second));
	for (const std::string& name : expected)
	{
		const std::string picture = bytesOf(first / name);
		EXPECT_FALSE(picture.empty()) << name;
		EXPECT_TRUE(picture == bytesOf(second / name)) << name << " differs between two runs";
	}
	EXPECT_TRUE(fs::exists(folder / "first/index.html"));
	std::error_code ignored;
	fs::remove_all(folder, ignored);
}
