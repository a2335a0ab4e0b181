/*
 * Plays two complete visits to the front end on a fake window: a new player from the logos through
 * the first profile into the game, and a known player from the title through settings and credits
 * to quitting. Each step clicks an object and then runs enough frames for the next screen to be
 * ready. What the player chose is checked in the written profile file or after reading it again,
 * not just in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Menu/Navigation.h"
#include "Menu/ProfileNewFirst.h"
#include "Menu/Settings.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "support/FrontEnd.h"
#include "vessaui/EditBox.h"
#include "vessaui/ProgressBar.h"

// The two roads through the front end on the framework's fake window, screen by screen as a player
// takes them: clicks on the pack's objects, typed text, frames.
namespace
{
	class FrontEndRoadTest : public game::FrontEndTest
	{
	protected:
		void SetUp() override
		{
			FrontEndTest::SetUp();
			sonra::manager->createCategory("music", sonra::BufferMode::Full, sonra::SourceMode::Disk);
			sonra::manager->createCategory("sound", sonra::BufferMode::Full, sonra::SourceMode::Disk);
		}
		// Past every logo.
		void watchLogos()
		{
			manager()->switchScene("Scene::Logos");
			frames(3);
			Scene::Logos* logos = dynamic_cast<Scene::Logos*>(manager()->getScene());
			// A fatal check leaves just this helper, not the calling test, so both tests check the
			// scene they expect for null themselves.
			ASSERT_NE(nullptr, logos);
			// 30 frames of 0.1 s give each logo three seconds, and 40 more frames cover the change
			// of scene. With two logos that is 100 frames, or ten seconds.
			frames((int)(logos->logos.size() * 30) + 40, 0.1f);
		}
		std::string file(const char* name) const
		{
			// A file that cannot be opened gives an empty string, so the searches in the tests
			// fail instead of crashing.
			std::ifstream in((folder->path() + "/" + name).c_str(), std::ios::binary);
			std::stringstream content;
			content << in.rdbuf();
			return content.str();
		}
	};
} // namespace

TEST_F(FrontEndRoadTest, ANewPlayerGoesFromTheLogosThroughTheFirstProfileIntoTheGame)
{
	// Set before the logos run, since they decide at their end which scene follows.
	temp.createFirstProfile = true;
	watchLogos();
	Scene::ProfileNewFirst* scene = dynamic_cast<Scene::ProfileNewFirst*>(manager()->getScene());
	ASSERT_NE(nullptr, scene);
	Menu::ProfileNewFirst* menu = scene->getProfileMenu();
	vessaui::EditBox* box = menu->getDataset()->getObject<vessaui::EditBox>("editbox_entry");
	// Emptied, so that the typed letters are the whole name.
	box->setText("");
	for (char c : std::string("Mira"))
	{
		vantor::input->onChar((unsigned int)c);
	}
	frame();
	EXPECT_EQ("Mira", box->getText());
	click(menu->getObject("Difficulty_option_Easy"));
	frames(5);
	click(menu->getObject("Audio_option_Off"));
	frames(5);
	click(menu->getObject("button_ok"));
	frames(60);
	EXPECT_EQ("Scene::Game", manager()->getSceneName());
	std::string profiles = file("profile.cfg");
	EXPECT_NE(std::string::npos, profiles.find("[Profile]:Mira")) << profiles;
	EXPECT_NE(std::string::npos, profiles.find("Difficulty:Easy")) << profiles;
	// Choosing audio off is stored as a volume of zero for both music and sound.
	EXPECT_NE(std::string::npos, profiles.find("MusicVolume:0.000000")) << profiles;
	EXPECT_NE(std::string::npos, profiles.find("SoundVolume:0.000000")) << profiles;
	// Shut down first, so that the file is looked for after the achievements are closed; starting
	// them again shows that the profile is read back from it.
	trofel::destroy();
	EXPECT_TRUE(std::filesystem::exists((folder->path() + "/achievements/trofel.bin").c_str()));
	startAchievements();
	EXPECT_TRUE(trofel::getManager()->hasProfile("Mira"));
}

TEST_F(FrontEndRoadTest, APlayerVisitsTheSettingsAndTheCreditsAndQuitsFromTheTitle)
{
	makeProfiles(darray<dstr>{"Mira"});
	watchLogos();
	Scene::Title* title = dynamic_cast<Scene::Title*>(manager()->getScene());
	ASSERT_NE(nullptr, title);
	Menu::Title* menu = title->getTitleMenu();
	EXPECT_TRUE(textOf(menu, "label_hello").contains("Mira"));
	click(menu->getObject("button_navigation"));
	frames(40);
	Menu::Navigation* navigation = menu->getNavigation();
	click(navigation->getObject("button_settings"));
	frames(40);
	Menu::Settings* settings = navigation->getSettings();
	ASSERT_TRUE(settings->isVisible());
	vessaui::ProgressBar* setter = settings->getDataset()->getObject<vessaui::ProgressBar>("MusicVolume_progress_setter");
	// The event below carries a null argument, so the new value has to be in the bar before it is
	// sent.
	setter->setProgress(0.5f);
	setter->triggerEvent("SetProgressValue", (void*)nullptr);
	frames(5);
	EXPECT_EQ("0.500000", ludra::profile->get("MusicVolume"));
	click(settings->getObject("button_ok"));
	frames(40);
	EXPECT_FALSE(settings->isVisible());
	click(navigation->getObject("button_credits"));
	frames(60);
	Scene::Credits* credits = dynamic_cast<Scene::Credits*>(manager()->getScene());
	ASSERT_NE(nullptr, credits);
	click(credits->getObject("button_back"));
	frames(60);
	// Fetched again, because the credits replaced the title scene and the earlier pointers no
	// longer count.
	title = dynamic_cast<Scene::Title*>(manager()->getScene());
	ASSERT_NE(nullptr, title);
	menu = title->getTitleMenu();
	EXPECT_TRUE(menu->isVisible());
	click(menu->getObject("button_navigation"));
	frames(40);
	click(menu->getNavigation()->getObject("button_exit"));
	frames(40);
	vantor::menu::Overlay* quit = manager()->findOverlay("menu/overlay/quit");
	ASSERT_TRUE(quit->isVisible());
	click(quit->getObject("button_yes"));
	frames(5);
	EXPECT_TRUE(manager()->finished);
	// The volume chosen on the way stays in the file.
	restartProfiles();
	EXPECT_EQ("0.500000", ludra::profile->get("MusicVolume"));
}
