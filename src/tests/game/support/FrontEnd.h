#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Menu/Dialog/DifficultyHardWarning.h"
#include "Menu/Dialog/Ok.h"
#include "Menu/Dialog/YesNo.h"
#include "Menu/Overlay/Quit.h"
#include "Menu/Title.h"
#include "Scene/Credits.h"
#include "Scene/Logos.h"
#include "Scene/ProfileNewFirst.h"
#include "Scene/Title.h"
#include "System/TempState.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "trofel/Delegate.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/menu/Dialog.h"

namespace game
{
	class NoProgress : public trofel::Delegate
	{
	public:
		float getProgress(const dstr& /*id*/) override { return 0.0f; }
	};

	// The front end's scenes on the pack's datasets: a scratch per-user folder with its profile manager
	// and achievements store, the game's temporary state, a "System" configuration of the test's own,
	// the game's dialogs and quit overlay, the four front-end scenes and recorded stand-ins for the
	// game scene and the level map. Web pages are recorded instead of opened.
	class FrontEndTest : public ScreensTest
	{
	protected:
		std::unique_ptr<support::TempDir> folder;
		System::TempState temp;
		NoProgress progress;
		std::vector<std::string> openedPages;
		dstr savedSystemPath;
		dversion savedGameVersion;
		std::function<bool(const dstr&)> savedOpener;

		void SetUp() override
		{
			ScreensTest::SetUp();
			folder = std::make_unique<support::TempDir>(support::TempDir::belowWorkingFolder);
			savedSystemPath = ludra::systemPath;
			savedGameVersion = ludra::gameVersion;
			ludra::systemPath = folder->path() + "/";
			ludra::gameVersion = dversion(1, 4, 0, 78);
			ludra::Profile::defaults.clear();
			ludra::profile = nullptr;
			ludra::profileManager = new ludra::ProfileManager();
			// The game's declared keys: only these reach the file.
			ludra::Profile::setDefault("Difficulty", "Normal");
			ludra::Profile::setDefaultArray("LevelsUnlocked", darray<dstr>{"bertin_restaurant_1"});
			ludra::ProfileManager::setGlobalDefault("MusicVolume", "0.4");
			ludra::ProfileManager::setGlobalDefault("SoundVolume", "0.7");
			ludra::ProfileManager::setGlobalDefault("Language", "");
			ludra::ProfileManager::setGlobalDefault("Fullscreen", "1");
			ludra::cfgCategories = new ludra::CfgList();
			ludra::cfgCategories->add(new ludra::CfgCategory("System", ""));
			trofel::platformInit();
			startAchievements();
			vantor::tempState = &temp;
			temp.onlineLoginPending = false;
			savedOpener = Menu::openWebPage;
			Menu::openWebPage = [this](const dstr& url)
			{
				openedPages.push_back(url.c_str());
				return true;
			};
			manager()->registerDialog(new Menu::Dialog::DifficultyHardWarning());
			manager()->registerDialog(new Menu::Dialog::Ok());
			manager()->registerDialog(new Menu::Dialog::YesNo());
			manager()->registerOverlay(new Menu::Overlay::Quit());
			manager()->registerScene("Scene::Credits", []() { return new Scene::Credits(); });
			manager()->registerScene("Scene::Logos", []() { return new Scene::Logos(); });
			manager()->registerScene("Scene::ProfileNewFirst", []() { return new Scene::ProfileNewFirst(); });
			manager()->registerScene("Scene::Title", []() { return new Scene::Title(); });
			registerScene("Scene::Game");
			registerScene("Scene::Levels");
		}
		void TearDown() override
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::destroy();
			}
			vantor::tempState = nullptr;
			Menu::openWebPage = savedOpener;
			trofel::destroy();
			delete ludra::cfgCategories;
			ludra::cfgCategories = nullptr;
			delete ludra::profileManager;
			ludra::profileManager = nullptr;
			ludra::profile = nullptr;
			ludra::Profile::defaults.clear();
			ludra::systemPath = savedSystemPath;
			ludra::gameVersion = savedGameVersion;
			ScreensTest::TearDown();
			folder.reset();
		}
		// The store is written only once achievements are registered.
		void startAchievements()
		{
			trofel::init(folder->path() + "/achievements", &progress);
			trofel::getManager()->registerAchievements(darray<dstr>{"first_dish"});
			trofel::getManager()->load();
		}
		void config(const dstr& key, const dstr& value) { ludra::findCfgCategory("System")->set(key, value); }
		// Profiles made and the last one current, each with its achievements profile.
		void makeProfiles(const darray<dstr>& names)
		{
			for (const dstr& name : names)
			{
				ASSERT_TRUE(ludra::ProfileManager::createProfile(name));
				trofel::getManager()->createProfile(name);
			}
		}
		// A fresh profile manager reading the folder, as at the next start.
		static void restartProfiles()
		{
			ludra::profile = nullptr;
			delete ludra::profileManager;
			ludra::profileManager = new ludra::ProfileManager();
			ludra::ProfileManager::load();
		}
		// Switches to the scene and runs frames until it is set up and its menus have settled.
		template <class T> T* enter(const dstr& name, int frameCount = 60)
		{
			manager()->switchScene(name);
			frames(frameCount);
			T* scene = dynamic_cast<T*>(manager()->getScene());
			EXPECT_NE(nullptr, scene) << name.c_str();
			return scene;
		}
		// The dialog open on top, or null.
		vantor::menu::Dialog* openDialog() const
		{
			for (vantor::menu::Dialog* dialog : manager()->getDialogs())
			{
				if (dialog->isVisible())
				{
					return dialog;
				}
			}
			return nullptr;
		}
		// Clicks the dialog's button and lets the answer arrive.
		void answer(int button)
		{
			vantor::menu::Dialog* dialog = openDialog();
			ASSERT_NE(nullptr, dialog);
			frames(30);
			click(dialog->getObject("button_dialog_" + dstr(button)));
			frames(30);
		}
		bool journalHas(const std::string& entry) const
		{
			for (const std::string& line : journal)
			{
				if (line == entry)
				{
					return true;
				}
			}
			return false;
		}
		static dstr textOf(vantor::Context* context, const dstr& name)
		{
			return context->getDataset()->getObject<vessaui::LabelBase>(name)->getText();
		}
	};
} // namespace game
