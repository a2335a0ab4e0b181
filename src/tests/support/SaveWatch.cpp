/*
 * Lets a test process follow a child game through its saves, and supplies the scripted clicks that
 * bring the game to them. The child calls attachChild first; after that the save hook and the mark
 * steps write lines to one descriptor, and a holding child waits on the other at each watched save
 * step. The step lists chain in the order they stand, each starting on the screen where the one
 * before ends. For judging the files left behind, readableProfile loads a copy of them as the game
 * would, and valueIn picks one value from the text.
 */
#include "support/SaveWatch.h"

#include <unistd.h>

#include <filesystem>

#include "Shell/Global.h"
#include "dorvik/Util.h"
#include "ludra/FileManager.h"
#include "ludra/FileNotice.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "shell/support/PlayerFiles.h"
#include "vessaui/Object.h"

namespace savewatch
{
	namespace fs = std::filesystem;

	const std::string cheatProfile = "[Version]:1.4.0\n\n[Selected]:pelwoxdamu\nFullscreen:0\nLanguage:en\nMusicVolume:0.400000\n"
	                                 "SoundVolume:0.700000\n\n[Profile]:pelwoxdamu\nCurrency:5000\nDifficulty:Normal\n"
	                                 "LevelsUnlocked:bertin_restaurant_1\n";
	// Returned by readableProfile in place of file text.
	const std::string damagedProfile = "<damaged: the player would be told>";

	namespace
	{
		// Process-wide, as the save hook is a plain function.
		int toTest = -1;
		int fromTest = -1;
		bool holding = false;
		std::string watched;

		void atSaveStep(const dstr& filename, const char* step)
		{
			// An empty ending watches every file; with "profile.cfg" the step for
			// "profile.cfg.bkp" is passed over.
			if (!watched.empty() && !filename.endsWith(watched.c_str()))
			{
				return;
			}
			// Sent before the wait, so the test knows at which step the child is held.
			tell(std::string("S ") + step + " @ " + fs::path(filename.c_str()).filename().string());
			if (holding)
			{
				// The result is dropped, so a closed pipe or an error ends the wait just as a byte
				// does.
				char go = 0;
				(void)!::read(fromTest, &go, 1);
			}
		}
	} // namespace

	void attachChild(int toParent, int fromParent, bool holdAtSteps, const std::string& fileEnding)
	{
		toTest = toParent;
		fromTest = fromParent;
		holding = holdAtSteps;
		watched = fileEnding;
		// Set last, so the hook finds its descriptors in place.
		ludra::FileManager::saveStepHook = &atSaveStep;
	}

	void tell(const std::string& line)
	{
		std::string text = line + "\n";
		(void)!::write(toTest, text.data(), text.size());
	}

	driver::Step mark(const std::string& line)
	{
		// Captures the line by value, because the step runs after mark has returned.
		return {"tell the test " + line, [=](driver::GameDriver&)
		        {
			        tell(line);
			        return true;
		        }};
	}

	std::vector<driver::Step> toSettings()
	{
		return {driver::scene("Scene::Title", 1800), driver::click("menu/title", "button_navigation"),
		        driver::click("menu/navigation", "button_settings"), driver::frames(30)};
	}

	std::vector<driver::Step> settingsChange()
	{
		return {driver::click("menu/settings", "MusicVolume_increase"), driver::frames(10)};
	}

	std::vector<driver::Step> settingsToLevel()
	{
		return {driver::click("menu/settings", "button_ok"), driver::click("menu/navigation", "button_ok"),
		        driver::click("menu/title", "button_play_now"), driver::scene("Scene::Game", 1800),
		        driver::click("menu/game/gui", "bottom_button_pause")};
	}

	std::vector<driver::Step> levelEnd()
	{
		// Waits for the results button without clicking it; resultsToShop does that.
		return {driver::click("menu/game/pause", "button_cheat_win"), driver::object("menu/game/finish", "button_ok", 1800),
		        driver::frames(60)};
	}

	std::vector<driver::Step> resultsToShop()
	{
		return {driver::click("menu/game/finish", "button_ok", 1800),
		        driver::scene("Scene::Levels", 1800),
		        driver::click("menu/levels", "button_bertin_restaurant_2"),
		        driver::click("menu/play_level", "button_play"),
		        driver::scene("Scene::Shop", 1800),
		        {"answer the new-product question when it comes",
		         [](driver::GameDriver& game)
		         {
			         // The question may not come, so running out of the 120 tries also counts as
			         // success.
			         for (int i = 0; i < 120; ++i)
			         {
				         vessaui::Object* button = game.findObject("menu/dialog/use_new_product", "button_dialog_0");
				         if (button != nullptr && button->isDerivedVisible())
				         {
					         return game.click("menu/dialog/use_new_product", "button_dialog_0");
				         }
				         game.step(1);
			         }
			         return true;
		         }},
		        driver::click("menu/game/shop", "bottom_button_upgradables"),
		        driver::frames(30),
		        driver::clickMapObject("stove_upgradable")};
	}

	std::vector<driver::Step> purchase()
	{
		return {driver::click("menu/dialog/buy_upgradable", "button_dialog_0"), driver::frames(60)};
	}

	std::string readableProfile(const std::string& userFolder, const std::string& scratch)
	{
		// Emptied first, so that files of an earlier call cannot stand in for ones now absent;
		// scratch must therefore never be the user folder.
		fs::remove_all(scratch);
		fs::create_directories(scratch);
		for (const char* suffix : {"", ".crc", ".bkp", ".bkp.crc"})
		{
			// A game still running may move a file aside between a look and the copy: then it is not there, as
			// for a kill at that moment.
			std::error_code absent;
			fs::copy_file(userFolder + "/profile.cfg" + suffix, scratch + "/profile.cfg" + suffix, absent);
		}
		dstr savedPath = ludra::systemPath;
		// Points the loader at the copies. The path is put back below, but profileManager is
		// overwritten and ends null, so call this only where no manager is in use.
		ludra::systemPath = dstr(scratch.c_str()) + "/";
		ludra::profileManager = new ludra::ProfileManager();
		ludra::ProfileManager::load();
		ludra::ProfileManager::LoadResult result = ludra::profileManager->loadResult;
		delete ludra::profileManager;
		ludra::profileManager = nullptr;
		ludra::systemPath = savedPath;
		bool told = (ludra::takeFileNotices().size() > 0);
		// A notice counts as damage even if the load succeeded.
		if (told || (result != ludra::ProfileManager::LoadResult::Loaded && result != ludra::ProfileManager::LoadResult::FromBackup))
		{
			return damagedProfile;
		}
		// After a fallback the text comes from the backup, as that is what was loaded.
		return shell::readBytes(scratch + "/profile.cfg" + (result == ludra::ProfileManager::LoadResult::Loaded ? "" : ".bkp"));
	}

	std::string valueIn(const std::string& text, const std::string& key)
	{
		// The leading newline keeps a key from matching inside a longer one, but also means a key
		// on the very first line is not found.
		size_t at = text.find("\n" + key + ":");
		if (at == std::string::npos)
		{
			return "<missing>";
		}
		size_t start = at + key.size() + 2;
		// For "Currency" in cheatProfile this gives "5000". Without a closing newline the value
		// runs to the end of the text.
		return text.substr(start, text.find('\n', start) - start);
	}
} // namespace savewatch
