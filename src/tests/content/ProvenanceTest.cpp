/*
 * Checks where the staged files come from and the exact contents of two of them. The first test
 * reads a list of origins, walks the data and cfg folders and holds each file against its origin:
 * a package link against dpkg and the licence text, a copied file against the bytes of its source.
 * The other two read the cursor's binary header and the default configuration. Each test enters
 * the run folder first, because the paths they read are relative to it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/RunFolder.h"

namespace
{
	namespace fs = std::filesystem;

	// "staged file<TAB>made from" lines the generator writes beside the run tree.
	std::map<std::string, std::string> provenance()
	{
		std::map<std::string, std::string> result;
		std::istringstream lines(content::readFile("provenance.txt"));
		std::string line;
		while (std::getline(lines, line))
		{
			if (line.empty() || line[0] == '#')
			{
				continue;
			}
			// Without a tab the whole line becomes the file name and its origin is empty. If a
			// file is listed twice, the later line wins.
			size_t tab = line.find('\t');
			result[line.substr(0, tab)] = (tab == std::string::npos ? "" : line.substr(tab + 1));
		}
		return result;
	}

	// The Debian package that owns a file, as dpkg knows it; empty for none.
	std::string owningPackage(const std::string& path)
	{
		std::string command = "dpkg -S '" + path + "' 2>/dev/null";
		FILE* pipe = popen(command.c_str(), "r");
		if (pipe == nullptr)
		{
			return "";
		}
		char buffer[512] = {};
		std::string output;
		while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
		{
			output += buffer;
		}
		pclose(pipe);
		// dpkg prints the package before a colon, so "libc6:amd64: /lib/x" gives "libc6". With no
		// owner the output is empty and so is the result.
		size_t colon = output.find(':');
		return (colon == std::string::npos ? "" : output.substr(0, colon));
	}
} // namespace

TEST(ContentProvenance, EveryFileOfTheRunTreeComesFromACommittedSourceOrADebianPackage)
{
	content::enterRunFolder();
	std::map<std::string, std::string> origins = provenance();
	ASSERT_FALSE(origins.empty());
	std::string licenses = content::readFile(content::sourcePath("content/LICENSES.md"));
	ASSERT_FALSE(licenses.empty());
	int staged = 0;
	for (const char* top : {"data", "cfg"})
	{
		for (const auto& entry : fs::recursive_directory_iterator(top))
		{
			// A link to a directory is not skipped: it counts as one staged entry with an origin
			// of its own, and the iterator does not descend into it by default.
			if (entry.is_directory() && !entry.is_symlink())
			{
				continue;
			}
			std::string path = entry.path().string();
			if (path == "cfg/local.cfg")
			{
				continue;
			}
			SCOPED_TRACE(path);
			++staged;
			// This has to come before the lookup below, since operator[] would add an empty origin
			// for an unlisted path.
			ASSERT_TRUE(origins.count(path) > 0) << "no source made this file";
			const std::string& origin = origins[path];
			if (origin.rfind("debian:", 0) == 0)
			{
				ASSERT_TRUE(entry.is_symlink());
				std::string target = fs::read_symlink(entry.path()).string();
				EXPECT_EQ("debian:" + owningPackage(target), origin) << target;
				// The 7 characters dropped are "debian:", leaving the bare package name.
				EXPECT_NE(licenses.find(origin.substr(7)), std::string::npos) << "LICENSES.md names the package";
				continue;
			}
			ASSERT_FALSE(entry.is_symlink());
			ASSERT_TRUE(fs::is_regular_file(content::sourcePath(origin))) << origin;
			if (origin.rfind("content/", 0) == 0)
			{
				// Made from a source of the pack: LICENSES.md accounts for the file or its folder.
				std::string folder = origin.substr(0, origin.rfind('/') + 1);
				// For an origin "content/gui/star.svg" the folder is "content/gui/", and naming
				// either one is enough.
				EXPECT_TRUE(licenses.find(origin) != std::string::npos || licenses.find(folder) != std::string::npos) << origin;
			}
			else
			{
				// A copy of committed text data.
				EXPECT_TRUE(content::readFile(path) == content::readFile(content::sourcePath(origin))) << origin;
			}
		}
	}
	EXPECT_GT(staged, 300);
}

TEST(ContentProvenance, TheCursorIsACurFileWithOnePngEntryAndItsHotspot)
{
	content::enterRunFolder();
	std::string bytes = content::readFile("data/cursor.cur");
	// A cursor file starts with a 6-byte header and one 16-byte entry, 22 bytes together; the PNG
	// signature takes 8 more.
	ASSERT_GE(bytes.size(), 22u + 8u);
	// Little-endian reads. The cast to uint8_t comes first so that a byte above 0x7f is not
	// sign-extended.
	auto u16 = [&](size_t at) { return (unsigned)(uint8_t)bytes[at] | ((unsigned)(uint8_t)bytes[at + 1] << 8); };
	auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
	EXPECT_EQ(u16(0), 0u);
	EXPECT_EQ(u16(2), 2u) << "type 2: a cursor, not an icon";
	EXPECT_EQ(u16(4), 1u);
	EXPECT_EQ((uint8_t)bytes[6], 32);
	EXPECT_EQ((uint8_t)bytes[7], 32);
	EXPECT_EQ(u16(10), 2u) << "hotspot x at the arrow's tip";
	EXPECT_EQ(u16(12), 2u) << "hotspot y at the arrow's tip";
	// The entry's size and offset fields say that the picture starts right after the 22 bytes and
	// runs to the end of the file.
	EXPECT_EQ(u32(14), bytes.size() - 22);
	EXPECT_EQ(u32(18), 22u);
	EXPECT_EQ(bytes.substr(22, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(ContentProvenance, TheDefaultConfigurationHoldsTheSystemValuesTheGameStartsWith)
{
	content::enterRunFolder();
	std::istringstream lines(content::readFile("cfg/default.cfg"));
	std::map<std::string, std::string> values;
	std::string line;
	std::string category;
	while (std::getline(lines, line))
	{
		if (line.empty() || line[0] == '#')
		{
			continue;
		}
		if (line[0] == '[')
		{
			category = line;
			continue;
		}
		size_t colon = line.find(':');
		ASSERT_NE(colon, std::string::npos) << line;
		EXPECT_EQ(category, "[System]") << line;
		// emplace refuses a key that is already there, so a repeated setting is reported instead
		// of replacing the first.
		EXPECT_TRUE(values.emplace(line.substr(0, colon), line.substr(colon + 1)).second) << "repeated: " << line;
	}
	const std::map<std::string, std::string> expected = {
	    {"GUI", "normal"},
	    {"AllowedFullscreenChange", "1"},
	    {"Fullscreen", "0"},
	    {"Resolution", "1280\t720"},
	    {"AudioEnabled", "1"},
	    {"MoreGamesEnabled", "0"},
	    {"SocialLikeEnabled", "0"},
	    {"DebugLogging", "0"},
	    {"FrameRateLimit", "display"},
	    {"SupportedLocalizations", "en\tde\tes\tfr\tid\tit\tja\tko\tnl\tpl\tpt-BR\tru\tsv\tth\ttl\tvi\tzh\tzh-HANT"},
	    {"DefaultLocalization", "en"},
	    {"LocalizationSwitcher", "1"},
	};
	// Whole maps are compared, so a missing, extra or changed setting fails alike.
	EXPECT_EQ(values, expected);
}
