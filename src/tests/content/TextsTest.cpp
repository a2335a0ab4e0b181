/*
 * Compares the UI texts of each shipped language with the English ones and reports every
 * difference as a test failure. textsFaults does the comparison and returns one line per fault;
 * the first test runs it on the real texts, and the second on a scratch folder with planted
 * faults, which shows that the checks do fire. The allow-list and hasLetter keep it from flagging
 * texts that may rightly match English. The last two tests parse the files themselves and check
 * fixed lists of keys, so a key lost from English too is still noticed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "support/Languages.h"
#include "support/RunFolder.h"
#include "vessaui/Dataset.h"

namespace
{
	namespace fs = std::filesystem;

	// Every key of the texts files of one language folder, read as the UI library reads them.
	std::set<std::string> keysOf(const fs::path& folder)
	{
		// All files of the folder are parsed into one map, so the result does not tell which file
		// a key came from, and a key may move between files without a test failing.
		dmap<dstr, dstr> texts;
		// The iterator throws when the folder does not exist, so a language without this folder
		// fails the test rather than yielding an empty set.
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

	// Texts that read the same as English: names and international words in every language (""), and
	// where a language's own word is spelt as the English one, or its glossary keeps the English word.
	const std::map<std::string, std::set<std::string>> sameAsEnglishAllowed = {
	    {"",
	     {"ButtonOk", "GiftName_smartphone", "ScoreAnimationBonus", "ScoreAnimationCombo", "BonusNum", "LevelNum", "Version",
	      "SettingsNormal", "Menu"}},
	    // "Score" is the French and Dutch word too (the cheat panel's buttons, the results' label).
	    {"fr", {"AchievementName_blender", "AchievementName_roses", "CheatScorePlus", "CheatScoreMinus", "ResultsScore"}},
	    {"nl",
	     {"AchievementName_blender", "CheatScorePlus", "CheatScoreMinus", "RestaurantOpened", "ShopUpgrades",
	      "UpgradableTitle_grill_hood_level_0", "Region_tomaso_restaurant", "LevelStart_tomaso_restaurant", "ResultsScore"}},
	    {"es", {"ButtonNo"}},
	    {"it", {"ButtonNo"}},
	    {"id", {"AchievementName_blender"}},
	    {"pl", {"AchievementName_blender"}},
	    // Filipino keeps English for dishes as menus write them, for upgrades, tips, coins and the day's task,
	    // the inn's name, and the kitchen appliance Filipino homes call a blender.
	    {"tl",
	     {"ItemSetGroup_rye_bread", "ItemSetGroup_soups_onion", "ShopUpgrades", "UpgradableTitle_tip_jar_level_1",
	      "Region_dunrow_restaurant", "CheatScorePlus", "CheatScoreMinus", "AchievementName_blender", "LevelTask", "ResultsCoins"}},
	};

	bool mayReadAsEnglish(const std::string& language, const std::string& key)
	{
		// The empty name comes first and stands for the entries allowed in every language. For
		// "fr" and "ResultsScore" the first round finds nothing and the second finds the key under
		// "fr"; a language with no entry of its own has just the common ones.
		for (const std::string& which : {std::string(), language})
		{
			auto found = sameAsEnglishAllowed.find(which);
			if (found != sameAsEnglishAllowed.end() && found->second.count(key) > 0)
			{
				return true;
			}
		}
		return false;
	}

	bool hasLetter(const dstr& text)
	{
		// The placeholder and the tags go first because their own letters would count: "%s / %s"
		// holds nothing to translate, yet its "s" is a letter.
		const std::string plain = content::withoutFormatTags(text.replace("%s", "").c_str());
		for (size_t i = 0; i < plain.size(); ++i)
		{
			// Any byte of a multi-byte character counts: such a character is a letter of some script.
			if (std::isalpha((unsigned char)plain[i]) || (unsigned char)plain[i] >= 0x80)
			{
				return true;
			}
		}
		return false;
	}

	// What is wrong with one language's texts against English, one line per fault naming the file and key.
	std::vector<std::string> textsFaults(const std::string& language)
	{
		std::vector<std::string> faults;
		std::map<std::string, dmap<dstr, dstr>> own;
		// Indexed by file name, so that each English file can be matched with its counterpart
		// whatever order the two lists come in.
		for (const content::TextsFile& file : content::textsFiles(language))
		{
			own[file.name] = file.texts;
		}
		// A task English repeats word for word reads the same in every level.
		std::map<std::string, std::pair<std::string, std::string>> taskTranslations;
		for (const content::TextsFile& english : content::textsFiles("en"))
		{
			const std::string where = language + " " + english.name;
			// A missing file gives one fault and skips the key checks, which would otherwise
			// report each of its keys as well.
			if (own.count(english.name) == 0)
			{
				faults.push_back(where + ": the file is missing");
				continue;
			}
			const dmap<dstr, dstr>& texts = own[english.name];
			for (const auto& [key, value] : english.texts)
			{
				const std::string at = where + " " + key.c_str() + ": ";
				// The checks below all need the translated text, so a missing key ends here with
				// its single fault.
				if (!texts.hasKey(key))
				{
					faults.push_back(at + "the key is missing");
					continue;
				}
				const dstr& translated = texts.at(key);
				// A blank translation is accepted where the English text is blank too.
				if (translated.trim() == "" && value.trim() != "")
				{
					faults.push_back(at + "the text is empty");
				}
				// Just the number of placeholders is compared, so a translation is free to move
				// them within the sentence.
				if (translated.count("%s") != value.count("%s"))
				{
					faults.push_back(at + std::to_string(translated.count("%s")) + " \"%s\" where English has " +
					                 std::to_string(value.count("%s")));
				}
				if (content::formatTags(translated.c_str()) != content::formatTags(value.c_str()))
				{
					faults.push_back(at + "the formatting tags differ from English's");
				}
				// A text without letters, such as "+", may match English in any language; one with
				// letters needs an entry in sameAsEnglishAllowed.
				if (translated == value && hasLetter(value) && !mayReadAsEnglish(language, key.c_str()))
				{
					faults.push_back(at + "the text is English: \"" + value.c_str() + "\"");
				}
				if (key.startsWith("TaskDescription_"))
				{
					// emplace keeps the first translation seen for an English text, and later ones
					// are compared with that one. The map outlives the file loop, so repeats in
					// different files are found too. In the scratch test TaskDescription_1 stores
					// "Serviere zwei Suppen."; TaskDescription_2 has the same English, is not
					// added, and differs by its tags, which gives the fault.
					auto [first, added] = taskTranslations.emplace(value.c_str(), std::make_pair(key.c_str(), translated.c_str()));
					if (!added && first->second.second != translated.c_str())
					{
						faults.push_back(at + "English repeats the task of " + first->second.first + ", this text does not: \"" +
						                 translated.c_str() + "\" and \"" + first->second.second + "\"");
					}
				}
			}
			// The loop above follows the English keys and cannot see extra ones, so this one goes
			// the other way.
			for (const auto& pair : texts)
			{
				if (!english.texts.hasKey(pair.first))
				{
					faults.push_back(where + " " + pair.first.c_str() + ": English has no such key");
				}
			}
		}
		// Likewise for whole files that exist in this language alone.
		for (const auto& pair : own)
		{
			if (!content::hasTextsFile("en", pair.first))
			{
				faults.push_back(language + " " + pair.first + ": English has no such file");
			}
		}
		return faults;
	}
} // namespace

TEST(ContentTexts, EveryShippedLanguageHasEveryTextOfEnglishTranslatedWithItsArgumentsAndTags)
{
	const std::vector<std::string> languages = content::shippedLanguages();
	// Fatal, because with English alone the loop below would compare nothing and the test would
	// pass.
	ASSERT_GE(languages.size(), 2u);
	EXPECT_EQ(languages[0], "en");
	ASSERT_GE(content::textsFiles("en").size(), 10u) << "the shared texts and the restaurants' texts";
	for (const std::string& language : languages)
	{
		if (language == "en")
		{
			continue;
		}
		for (const std::string& fault : textsFaults(language))
		{
			// A non-fatal failure, so one run lists the faults of all languages.
			ADD_FAILURE() << fault;
		}
	}
}

TEST(ContentTexts, TheChecksOfATranslationFindAMissingKeyAnEmptyTextALostArgumentATagAndEnglish)
{
	// A language made in a scratch run folder from English with one fault of each kind.
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("olvena-texts-" + std::to_string(getpid()));
	// The process id in the folder's name keeps test processes that run at the same time out of
	// each other's files.
	std::filesystem::create_directories(folder / "cfg");
	std::filesystem::create_directories(folder / "data/graphics");
	std::ofstream(folder / "data/graphics/gui.dts") << "";
	std::ofstream(folder / "cfg/default.cfg") << "[System]\nSupportedLocalizations:en\txx\n";
	struct File
	{
		const char* name;
		const char* english;
		// Null means that the language gets no such file at all.
		const char* translated;
	};
	const File files[] = {
	    {"global/a.txt",
	     "Hello\n{\nHello, %s!\n}\nTaskDescription_1\n{\nServe [c:FF002F]two[/c] soups.\n}\nOk\n{\nOK\n}\n"
	     "TaskDescription_2\n{\nServe [c:FF002F]two[/c] soups.\n}\n",
	     "Hello\n{\nHallo!\n}\nTaskDescription_1\n{\nServiere zwei Suppen.\n}\nOk\n{\n\n}\nExtra\n{\nx\n}\n"
	     "TaskDescription_2\n{\nServiere [c:FF002F]zwei[/c] Suppen.\n}\n"},
	    {"global/b.txt", "Quit\n{\nQuit\n}\nPlus\n{\n+\n}\nLeft\n{\nGone\n}\n", "Quit\n{\nQuit\n}\nPlus\n{\n+\n}\n"},
	    {"global/c.txt", "Only\n{\nEnglish\n}\n", nullptr},
	};
	for (const File& file : files)
	{
		const std::string name = file.name;
		// Split at the slash so that the language folder can go between: "global/a.txt" becomes
		// global/en/a.txt and global/xx/a.txt.
		const std::string folderName = name.substr(0, name.find('/'));
		const std::string fileName = name.substr(name.find('/') + 1);
		std::filesystem::create_directories(folder / "data/gui/texts" / folderName / "en");
		std::filesystem::create_directories(folder / "data/gui/texts" / folderName / "xx");
		// The temporary stream closes at the end of the statement, so the text is on disk before
		// anything reads it.
		std::ofstream(folder / "data/gui/texts" / folderName / "en" / fileName) << file.english;
		if (file.translated != nullptr)
		{
			std::ofstream(folder / "data/gui/texts" / folderName / "xx" / fileName) << file.translated;
		}
	}
	const std::filesystem::path before = std::filesystem::current_path();
	// The working folder belongs to the whole process, so it must be put back for the tests that
	// follow, and before the scratch folder is removed.
	std::filesystem::current_path(folder);
	// EXPECT rather than ASSERT: a mismatch must not return before the working folder is restored.
	EXPECT_EQ(content::shippedLanguages(), (std::vector<std::string>{"en", "xx"}));
	const std::vector<std::string> faults = textsFaults("xx");
	std::filesystem::current_path(before);
	std::filesystem::remove_all(folder);
	// The order matters: files in turn, keys sorted within each, then keys unknown to English.
	// "Plus" is absent because "+" has no letters, and TaskDescription_2 has one fault because its
	// tags do match.
	const std::vector<std::string> expected = {
	    "xx global/a.txt Hello: 0 \"%s\" where English has 1",
	    "xx global/a.txt Ok: the text is empty",
	    "xx global/a.txt TaskDescription_1: the formatting tags differ from English's",
	    "xx global/a.txt TaskDescription_2: English repeats the task of TaskDescription_1, this text does not: \"Serviere "
	    "[c:FF002F]zwei[/c] Suppen.\" and \"Serviere zwei Suppen.\"",
	    "xx global/a.txt Extra: English has no such key",
	    "xx global/b.txt Left: the key is missing",
	    "xx global/b.txt Quit: the text is English: \"Quit\"",
	    "xx global/c.txt: the file is missing",
	};
	EXPECT_EQ(faults, expected);
}

TEST(ContentTexts, TheKeysTheShellFormatsTakeExactlyOneArgumentInEveryLanguage)
{
	// The shell passes one argument to these ("{%f} texts.HelloPlayer {name}"); a text without its "%s"
	// would drop the name, one with two would fail to format.
	for (const std::string& language : content::shippedLanguages())
	{
		// A fresh map for each language, so that a key left from the previous one cannot hide a
		// missing one.
		dmap<dstr, dstr> texts;
		fs::path folder = fs::path(content::sourcePath("data/gui/texts/global")) / language;
		for (const auto& entry : fs::directory_iterator(folder))
		{
			vessaui::Dataset::_parseTexts(dstr(content::readFile(entry.path().string()).c_str()), texts);
		}
		for (const char* key : {"HelloPlayer", "Version", "AchievementUnlocked"})
		{
			// Fatal, so the count below is taken only from a text that exists.
			ASSERT_TRUE(texts.hasKey(key)) << language << " " << key;
			EXPECT_EQ(texts[key].count("%s"), 1) << language << " " << key << ": " << texts[key].c_str();
		}
	}
}

TEST(ContentTexts, TheLevelsKeysExistInEveryLanguageAndTheNumberedOnesTakeOneArgument)
{
	// Keys looked for in the global folder; those in map belong to the restaurant's own folder.
	std::vector<std::string> shared = {"LevelNum",          "BonusNum",      "LevelStart_bertin_restaurant",
	                                   "LevelWin",          "LevelLose",     "InGameUnlocked",
	                                   "YesNoRestartLevel", "YesNoExitLevel"};
	for (const char* kind : {"Combo", "FullOrder", "QuickServe", "Bonus", "Mouse", "Task", "Secret"})
	{
		shared.push_back(std::string("ScoreAnimation") + kind);
	}
	// Fifteen levels by three families add 45 keys, such as "LevelTitle_bertin_restaurant_x1".
	for (const char* level : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "x1", "x2", "x3", "x4", "x5"})
	{
		for (const char* family : {"LevelStart_", "LevelTitle_", "TaskDescription_"})
		{
			shared.push_back(std::string(family) + "bertin_restaurant_" + level);
		}
	}
	// Each product set and its steps, each upgrade's levels.
	std::vector<std::string> map = {"ItemSet_soups",  "ItemSetGroup_soups_house", "ItemSetGroup_soups_pumpkin", "ItemSetGroup_soups_onion",
	                                "ItemSet_breads", "ItemSetGroup_bread",       "ItemSetGroup_rye_bread"};
	for (const char* upgrade : {"stove", "tray", "flowers", "tip_jar"})
	{
		// Levels count from 0, so "tip_jar" needs a title and a description for levels 0, 1 and 2.
		for (int n = 0; n < 3; ++n)
		{
			map.push_back(std::string("UpgradableTitle_") + upgrade + "_level_" + std::to_string(n));
			map.push_back(std::string("UpgradableDescription_") + upgrade + "_level_" + std::to_string(n));
		}
	}
	for (const std::string& language : content::shippedLanguages())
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
		// Only level.txt is read here, while the sets above merge every file of the folder.
		vessaui::Dataset::_parseTexts(
		    dstr(content::readFile(content::sourcePath("data/gui/texts/global/") + language + "/level.txt").c_str()), texts);
		for (const char* key : {"LevelNum", "BonusNum"})
		{
			EXPECT_EQ(texts[key].count("%s"), 1) << language << " " << key;
		}
	}
}
