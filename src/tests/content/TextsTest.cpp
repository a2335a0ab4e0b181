#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "support/RunFolder.h"
#include "vessaui/Dataset.h"

namespace
{
	namespace fs = std::filesystem;

	// Every key of the texts files of one language folder, read as the UI library reads them.
	std::set<std::string> keysOf(const fs::path& folder)
	{
		dmap<dstr, dstr> texts;
		for (const auto& entry : fs::directory_iterator(folder))
		{
			if (entry.is_regular_file())
			{
				vessaui::Dataset::_parseTexts(dstr(content::readFile(entry.path().string()).c_str()), texts);
			}
		}
		std::set<std::string> keys;
		for (const auto& pair : texts)
		{
			keys.insert(pair.first.c_str());
		}
		return keys;
	}

	// The folders named "en" below data/, each a texts folder of some dataset.
	std::vector<fs::path> englishFolders()
	{
		std::vector<fs::path> result;
		for (const auto& entry : fs::recursive_directory_iterator(content::sourcePath("data")))
		{
			if (entry.is_directory() && entry.path().filename() == "en")
			{
				result.push_back(entry.path());
			}
		}
		return result;
	}
} // namespace

TEST(ContentTexts, EveryKeyOfEnglishExistsInGermanAndTheOtherWayRound)
{
	std::vector<fs::path> folders = englishFolders();
	ASSERT_GE(folders.size(), 2u) << "the shared texts and the texts of \"gui\"";
	for (const fs::path& english : folders)
	{
		SCOPED_TRACE(english.string());
		fs::path german = english.parent_path() / "de";
		ASSERT_TRUE(fs::is_directory(german));
		std::set<std::string> en = keysOf(english);
		std::set<std::string> de = keysOf(german);
		EXPECT_FALSE(en.empty());
		for (const std::string& key : en)
		{
			EXPECT_TRUE(de.count(key) > 0) << "German lacks " << key;
		}
		for (const std::string& key : de)
		{
			EXPECT_TRUE(en.count(key) > 0) << "English lacks " << key;
		}
	}
}

TEST(ContentTexts, TheKeysTheShellFormatsTakeExactlyOneArgumentInBothLanguages)
{
	// The shell passes one argument to these ("{%f} texts.HelloPlayer {name}"); a text without its "%s"
	// would drop the name, one with two would fail to format.
	for (const char* language : {"en", "de"})
	{
		dmap<dstr, dstr> texts;
		fs::path folder = fs::path(content::sourcePath("data/gui/texts/global")) / language;
		for (const auto& entry : fs::directory_iterator(folder))
		{
			vessaui::Dataset::_parseTexts(dstr(content::readFile(entry.path().string()).c_str()), texts);
		}
		for (const char* key : {"HelloPlayer", "Version", "AchievementUnlocked"})
		{
			ASSERT_TRUE(texts.hasKey(key)) << language << " " << key;
			EXPECT_EQ(texts[key].count("%s"), 1) << language << " " << key << ": " << texts[key].c_str();
		}
	}
}

TEST(ContentTexts, TheLevelsKeysExistInBothLanguagesAndTheNumberedOnesTakeOneArgument)
{
	std::vector<std::string> shared = {"LevelNum",          "BonusNum",      "LevelStart_bertin_restaurant",
	                                   "LevelWin",          "LevelLose",     "InGameUnlocked",
	                                   "YesNoRestartLevel", "YesNoExitLevel"};
	for (const char* kind : {"Combo", "FullOrder", "QuickServe", "Bonus", "Mouse", "Task", "Secret"})
	{
		shared.push_back(std::string("ScoreAnimation") + kind);
	}
	for (const char* level : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"})
	{
		for (const char* family : {"LevelStart_", "LevelTitle_", "TaskDescription_"})
		{
			shared.push_back(std::string(family) + "bertin_restaurant_" + level);
		}
	}
	// Each product set and its steps, each upgrade's levels.
	std::vector<std::string> map = {"ItemSet_soups",       "ItemSetGroup_soups_house", "ItemSetGroup_soups_pumpkin", "ItemSetGroup_soups_onion",
	                                "ItemSet_breads",      "ItemSetGroup_bread",       "ItemSetGroup_rye_bread"};
	for (const char* upgrade : {"stove", "tray", "flowers", "tip_jar"})
	{
		for (int n = 0; n < 3; ++n)
		{
			map.push_back(std::string("UpgradableTitle_") + upgrade + "_level_" + std::to_string(n));
			map.push_back(std::string("UpgradableDescription_") + upgrade + "_level_" + std::to_string(n));
		}
	}
	for (const char* language : {"en", "de"})
	{
		std::set<std::string> global = keysOf(fs::path(content::sourcePath("data/gui/texts/global")) / language);
		std::set<std::string> restaurant = keysOf(fs::path(content::sourcePath("data/gui/texts/1_bertin_restaurant")) / language);
		for (const std::string& key : shared)
		{
			EXPECT_TRUE(global.count(key) > 0) << language << " lacks " << key;
		}
		for (const std::string& key : map)
		{
			EXPECT_TRUE(restaurant.count(key) > 0) << language << " lacks bertin_restaurant." << key;
		}
		// The level menus pass the number as the one argument.
		dmap<dstr, dstr> texts;
		vessaui::Dataset::_parseTexts(
		    dstr(content::readFile(content::sourcePath("data/gui/texts/global/") + language + "/level.txt").c_str()), texts);
		for (const char* key : {"LevelNum", "BonusNum"})
		{
			EXPECT_EQ(texts[key].count("%s"), 1) << language << " " << key;
		}
	}
}
