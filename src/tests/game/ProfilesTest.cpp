/*
 * Works the profile list, its panel for new profiles and the first-run profile screen by clicks
 * and typed text, then compares the widgets with the profile store, the achievements profiles and
 * the saved file. The usual order is to make profiles, open the list and then open the panel,
 * since each step relies on the one before. The current profile and the selected achievements
 * profile are kept in separate places and have to change together, so several tests check both.
 * Restarting the profiles shows what was really saved. A second fixture reuses the helpers but
 * enters the first-run scene directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Menu/ProfileNew.h"
#include "Menu/ProfileNewFirst.h"
#include "Menu/Profiles.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/sonra.h"
#include "support/FrontEnd.h"
#include "vessaui/EditBox.h"
#include "vessaui/TextImageButton.h"
#include "vessaui/ToggleButton.h"

namespace
{
	class ProfilesTest : public game::FrontEndTest
	{
	protected:
		Menu::Title* title = nullptr;
		Menu::Profiles* list = nullptr;
		Menu::ProfileNew* panel = nullptr;

		// Enters the title scene and takes the menu pointers from it, so call it again after
		// leaving that scene. Profiles have to be in place beforehand for the slots to show them.
		void openList()
		{
			Scene::Title* scene = enter<Scene::Title>("Scene::Title");
			ASSERT_NE(nullptr, scene);
			title = scene->getTitleMenu();
			list = title->getProfiles();
			panel = list->getProfileNew();
			click(title->getObject("button_change_player"));
			frames(30);
			ASSERT_TRUE(list->isVisible());
		}
		// Call openList first: this uses the list and panel pointers set there.
		void openPanel()
		{
			click(list->getObject("button_add"));
			frames(40);
			ASSERT_TRUE(panel->isVisible());
		}
		// Takes any menu context, because the panel and the first-run screen both name their box
		// the same.
		vessaui::EditBox* entry(vantor::Context* menu) const { return menu->getDataset()->getObject<vessaui::EditBox>("editbox_entry"); }
		// Characters typed into the focused box, as the window delivers text input.
		void type(const dstr& text)
		{
			// Goes by code point, so a character outside ASCII arrives as one event and not as
			// several bytes. The events go to the global input, so the box must have focus to
			// receive them.
			for (char32_t c : text.toUtf32())
			{
				vantor::input->onChar((unsigned int)c);
			}
			frame();
		}
		bool isOn(vantor::Context* menu, const dstr& name) const
		{
			return menu->getDataset()->getObject<vessaui::ToggleButton>(name)->isToggled();
		}
		// Slots are numbered from 0, so the third profile is in slot 2.
		dstr slotText(int i) const
		{
			return list->getDataset()->getObject<vessaui::TextImageButton>("button_select_" + dstr(i))->getText();
		}
		dstr selectedAchievementsProfile() const
		{
			// The store's selected profile is the one a fresh selection would not change.
			return trofel::getManager()->getSelectedProfile();
		}
		// Reads the file on disk, not the store in memory, to tell what has been written. A file
		// that cannot be opened gives an empty string.
		std::string profileFile() const
		{
			std::ifstream in((folder->path() + "/profile.cfg").c_str());
			std::stringstream content;
			content << in.rdbuf();
			return content.str();
		}
	};
} // namespace

TEST_F(ProfilesTest, TheNameBoxTakesFourteenCharactersAndRefusesBracesAndBrackets)
{
	makeProfiles(darray<dstr>{"Ann"});
	openList();
	openPanel();
	vessaui::EditBox* box = entry(panel);
	ASSERT_TRUE(box->isFocused());
	// The letters a to n are exactly fourteen; the next one typed must be dropped without
	// disturbing the text.
	type("Abcdefghijklmn");
	EXPECT_EQ("Abcdefghijklmn", box->getText());
	type("o");
	EXPECT_EQ("Abcdefghijklmn", box->getText());
	box->setText("");
	// The literal is split because a hex escape swallows every hex digit after it, and the "d"
	// would become part of the control character. Of what is typed, the four letters remain.
	type("A{b}[c]\x01"
	     "d");
	EXPECT_EQ("Abcd", box->getText());
	// Text set directly goes through the same filter.
	box->setText("x[/-]y");
	EXPECT_EQ("x/-y", box->getText());
}

TEST_F(ProfilesTest, AnEmptyOrTakenNameOpensItsWarningAndCreatesNothing)
{
	makeProfiles(darray<dstr>{"Ann"});
	openList();
	struct Case
	{
		const char* name;
		const char* text;
	};
	const Case cases[] = {{"", "texts.WarningNameEmpty"}, {"Ann", "texts.WarningNameTaken"}};
	for (const Case& c : cases)
	{
		openPanel();
		// The text is set after the panel is opened, so it replaces whatever the box held at that
		// point.
		entry(panel)->setText(c.name);
		click(panel->getObject("button_ok"));
		frames(40);
		vantor::menu::Dialog* dialog = openDialog();
		ASSERT_NE(nullptr, dialog) << c.name;
		EXPECT_EQ("menu/dialog/ok", dialog->getName());
		EXPECT_EQ(dstr(c.text), textKey(dialog, "text_dialog_0"));
		// Answering closes the warning but leaves the panel open, so the panel is cancelled below
		// before the next round opens it again.
		answer(0);
		EXPECT_EQ((darray<dstr>{"Ann"}), ludra::ProfileManager::getProfileNames());
		click(panel->getObject("button_cancel"));
		frames(40);
	}
}

TEST_F(ProfilesTest, ANewProfileBecomesCurrentWithItsDifficultySavedAndItsAchievementsProfile)
{
	makeProfiles(darray<dstr>{"Ann"});
	openList();
	openPanel();
	entry(panel)->setText("Bo");
	click(panel->getObject("Difficulty_option_Easy"));
	frames(10);
	click(panel->getObject("button_ok"));
	frames(40);
	// An accepted name opens no warning; a dialog here would mean that nothing had been created.
	EXPECT_EQ(nullptr, openDialog());
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Bo", ludra::profile->getName());
	EXPECT_EQ("Easy", ludra::profile->get("Difficulty"));
	EXPECT_EQ("bertin_restaurant_1", temp.selectedLevelName);
	// One click on OK has to do three things: make the game profile current, create an
	// achievements profile of the same name, and select it.
	EXPECT_TRUE(trofel::getManager()->hasProfile("Bo"));
	EXPECT_EQ("Bo", selectedAchievementsProfile());
	EXPECT_FALSE(panel->isVisible());
	// The file has the difficulty already: a quit now keeps it.
	restartProfiles();
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Bo", ludra::profile->getName());
	EXPECT_EQ("Easy", ludra::profile->get("Difficulty"));
}

TEST_F(ProfilesTest, ANameTakenButForItsLetterCaseGetsTheTakenWarning)
{
	makeProfiles(darray<dstr>{"Ann"});
	openList();
	openPanel();
	// Differs from the existing name in nothing but the capital letter.
	entry(panel)->setText("ann");
	click(panel->getObject("button_ok"));
	frames(40);
	// The profile store matches names without letter case, so the panel tells the player at once.
	ASSERT_NE(nullptr, openDialog());
	EXPECT_EQ("menu/dialog/ok", openDialog()->getName());
	EXPECT_TRUE(panel->isVisible());
	EXPECT_EQ(darray<dstr>{"Ann"}, ludra::ProfileManager::getProfileNames());
	// A refused name must leave no half-made state: Ann stays current, does not pick up a
	// difficulty from the panel, and no achievements profile appears.
	EXPECT_EQ("Ann", ludra::profile->getName());
	EXPECT_EQ("", ludra::profile->values.tryGet("Difficulty", ""));
	EXPECT_FALSE(trofel::getManager()->hasProfile("ann"));
}

TEST_F(ProfilesTest, HardNeedsTwoWarningsAndAnyOtherAnswerKeepsThePreviousChoice)
{
	makeProfiles(darray<dstr>{"Ann"});
	openList();
	openPanel();
	click(panel->getObject("Difficulty_option_Easy"));
	frames(10);
	EXPECT_EQ("Easy", panel->selectedDifficulty);
	// Declined: Easy stays on.
	click(panel->getObject("Difficulty_option_Hard"));
	frames(40);
	ASSERT_NE(nullptr, openDialog());
	EXPECT_EQ("menu/dialog/difficulty_hard_warning", openDialog()->getName());
	// While the question is open the toggles still show the old choice. Hard is not switched on
	// until the player confirms.
	EXPECT_TRUE(isOn(panel, "Difficulty_option_Easy"));
	EXPECT_FALSE(isOn(panel, "Difficulty_option_Hard"));
	// Answer 1 declines and answer 0 confirms.
	answer(1);
	EXPECT_EQ(nullptr, openDialog());
	EXPECT_EQ("Easy", panel->selectedDifficulty);
	EXPECT_TRUE(isOn(panel, "Difficulty_option_Easy"));
	// Confirmed: the second warning follows and Hard is chosen.
	click(panel->getObject("Difficulty_option_Hard"));
	frames(40);
	answer(0);
	vantor::menu::Dialog* second = openDialog();
	ASSERT_NE(nullptr, second);
	EXPECT_EQ("menu/dialog/ok", second->getName());
	EXPECT_EQ("texts.WarningHardSecond", textKey(second, "text_dialog_0"));
	// Hard is already in force while the second warning is open; that dialog offers no way back,
	// and answering it just closes it.
	EXPECT_EQ("Hard", panel->selectedDifficulty);
	EXPECT_TRUE(isOn(panel, "Difficulty_option_Hard"));
	EXPECT_EQ("texts.DescriptionHard", textKey(panel, "Difficulty_description"));
	answer(0);
	// Hard while Hard: nothing opens.
	click(panel->getObject("Difficulty_option_Hard"));
	frames(40);
	EXPECT_EQ(nullptr, openDialog());
	EXPECT_EQ("Hard", panel->selectedDifficulty);
}

TEST_F(ProfilesTest, TheSlotsShowTheProfilesTheCurrentOneMarkedAndTheButtonsFollowTheCount)
{
	struct Case
	{
		int count;
		bool okAndDelete;
		bool add;
	};
	// Adding is possible up to six profiles and shut off from seven. Nine covers a store that
	// holds more than that, and zero leaves nothing to accept or delete.
	const Case cases[] = {{0, false, true}, {1, true, true}, {6, true, true}, {7, true, false}, {9, true, false}};
	for (const Case& c : cases)
	{
		// Empties the store between rounds. The names are fetched again for each deletion, so
		// index 0 is valid as long as the loop runs.
		while (ludra::ProfileManager::getProfileNames().size() > 0)
		{
			ludra::ProfileManager::deleteProfile(ludra::ProfileManager::getProfileNames()[0]);
		}
		darray<dstr> names;
		for (int i = 0; i < c.count; ++i)
		{
			names.add(dorvik::format("P%d", i));
		}
		makeProfiles(names);
		if (c.count > 0)
		{
			// Makes slot 0 the current one, where the check mark is expected; with no profiles
			// there is nothing to activate.
			ludra::ProfileManager::activateProfile("P0");
		}
		openList();
		for (int i = 0; i < Menu::Profiles::slotCount; ++i)
		{
			dstr expected = (i < c.count ? dorvik::format("P%d", i) : dstr(""));
			EXPECT_EQ(expected, slotText(i)) << c.count << " " << i;
			// The mark belongs to slot 0 alone, and to no slot when the store is empty.
			EXPECT_EQ(i == 0 && c.count > 0, list->getObject("checkmark_select_" + dstr(i))->isVisible()) << c.count << " " << i;
		}
		EXPECT_EQ(c.okAndDelete, list->getObject("button_ok")->isEnabled()) << c.count;
		EXPECT_EQ(c.okAndDelete, list->getObject("button_delete")->isEnabled()) << c.count;
		EXPECT_EQ(c.add, list->getObject("button_add")->isEnabled()) << c.count;
		// Leaves the title scene, so that openList enters it anew and the list is filled from the
		// next round's profiles.
		manager()->switchScene("Scene::Levels");
		frames(30);
	}
}

TEST_F(ProfilesTest, DeletingTheThirdOfFiveMakesTheNextOneCurrentAndTheAchievementsFollow)
{
	makeProfiles(darray<dstr>{"A", "B", "C", "D", "E"});
	ludra::ProfileManager::activateProfile("A");
	openList();
	// Index 2 is the third profile, C. Selecting it moves the current profile and the achievements
	// selection at once, without pressing OK.
	click(list->getObject("button_select_2"));
	frames(20);
	EXPECT_EQ("C", ludra::profile->getName());
	EXPECT_EQ("C", selectedAchievementsProfile());
	click(list->getObject("button_delete"));
	frames(40);
	ASSERT_NE(nullptr, openDialog());
	EXPECT_EQ("menu/dialog/yes_no", openDialog()->getName());
	answer(0);
	EXPECT_EQ((darray<dstr>{"A", "B", "D", "E"}), ludra::ProfileManager::getProfileNames());
	// D followed C, so it takes over as current. It also moves up into slot 2, which is why the
	// mark stays on that slot while its name changes.
	EXPECT_EQ("D", ludra::profile->getName());
	EXPECT_FALSE(trofel::getManager()->hasProfile("C"));
	EXPECT_EQ("D", selectedAchievementsProfile());
	EXPECT_EQ("D", slotText(2));
	EXPECT_TRUE(list->getObject("checkmark_select_2")->isVisible());
	// The file was written at once.
	EXPECT_EQ(std::string::npos, profileFile().find("[Profile]:C"));
}

TEST_F(ProfilesTest, DeletingTheLastProfileLeavesNoneAndTheListCannotBeClosed)
{
	makeProfiles(darray<dstr>{"Solo"});
	openList();
	click(list->getObject("button_delete"));
	frames(40);
	answer(0);
	// With the last profile gone the global pointer is null, so the list has to redraw without a
	// current profile.
	EXPECT_EQ(nullptr, ludra::profile);
	EXPECT_EQ(darray<dstr>(), ludra::ProfileManager::getProfileNames());
	for (int i = 0; i < Menu::Profiles::slotCount; ++i)
	{
		EXPECT_EQ("", slotText(i));
	}
	EXPECT_FALSE(list->getObject("button_ok")->isEnabled());
	// The confirm key presses the disabled button's action: the list stays with its warning.
	list->getObject("button_ok")->setEnabled(true);
	click(list->getObject("button_ok"));
	frames(40);
	ASSERT_NE(nullptr, openDialog());
	EXPECT_EQ("texts.WarningNoProfile", textKey(openDialog(), "text_dialog_0"));
	EXPECT_TRUE(list->isVisible());
}

TEST_F(ProfilesTest, AnEmptySlotOpensTheNewProfilePanelAndActivatingMakesAMissingAchievementsProfile)
{
	makeProfiles(darray<dstr>{"A"});
	// Created directly in the store, which makes B current but gives it no achievements profile.
	// The unlocked levels set next therefore go to B, before A is activated again.
	ASSERT_TRUE(ludra::ProfileManager::createProfile("B"));
	ludra::profile->setArray("LevelsUnlocked", darray<dstr>{"bertin_restaurant_1", "bertin_restaurant_2"});
	ludra::ProfileManager::activateProfile("A");
	openList();
	// Two profiles fill slots 0 and 1, so slot 4 is empty and acts like the add button.
	click(list->getObject("button_select_4"));
	frames(40);
	EXPECT_TRUE(panel->isVisible());
	click(panel->getObject("button_cancel"));
	frames(40);
	EXPECT_FALSE(trofel::getManager()->hasProfile("B"));
	// Selecting B fills the gap: its achievements profile is created and then selected.
	click(list->getObject("button_select_1"));
	frames(20);
	EXPECT_EQ("B", ludra::profile->getName());
	EXPECT_TRUE(trofel::getManager()->hasProfile("B"));
	EXPECT_EQ("B", selectedAchievementsProfile());
	// B has two levels unlocked, and the later one becomes the selected level.
	EXPECT_EQ("bertin_restaurant_2", temp.selectedLevelName);
}

namespace
{
	class FirstProfileTest : public ProfilesTest
	{
	protected:
		Menu::ProfileNewFirst* first = nullptr;

		void SetUp() override
		{
			ProfilesTest::SetUp();
			// The sound choice acts on the gain of these two categories, so they exist before the
			// screen is opened.
			sonra::manager->createCategory("music", sonra::BufferMode::Full, sonra::SourceMode::Disk);
			sonra::manager->createCategory("sound", sonra::BufferMode::Full, sonra::SourceMode::Disk);
			temp.createFirstProfile = true;
			Scene::ProfileNewFirst* scene = enter<Scene::ProfileNewFirst>("Scene::ProfileNewFirst");
			ASSERT_NE(nullptr, scene);
			first = scene->getProfileMenu();
		}
		// The manager's mutex is held just for the lookup; the inner block releases it before the
		// gain is read. The name must be one of the categories created in SetUp.
		float gain(const char* name) const
		{
			sonra::Category* category = nullptr;
			{
				dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
				category = sonra::manager->getCategory(name);
			}
			return category->getGain();
		}
	};
} // namespace

TEST_F(FirstProfileTest, TheScreenOffersTheDefaultNameAndTheSoundChoiceActsAtOnce)
{
	ASSERT_TRUE(first->isVisible());
	EXPECT_EQ("Olvena", entry(first)->getText());
	EXPECT_TRUE(entry(first)->isFocused());
	EXPECT_EQ("Olvena", first->profile_name);
	// OK is not pressed anywhere in this test, so the gains can change through the click alone.
	click(first->getObject("Audio_option_Off"));
	frames(5);
	EXPECT_EQ(0.0f, gain("music"));
	EXPECT_EQ(0.0f, gain("sound"));
	click(first->getObject("Audio_option_On"));
	frames(5);
	// On restores two different levels, 0.4 for music and 0.7 for sound, not full volume.
	EXPECT_FLOAT_EQ(0.4f, gain("music"));
	EXPECT_FLOAT_EQ(0.7f, gain("sound"));
}

TEST_F(FirstProfileTest, OkCreatesTheProfileWithItsChoicesAndStartsTheFirstLevel)
{
	entry(first)->setText("Mira");
	click(first->getObject("Difficulty_option_Easy"));
	frames(5);
	click(first->getObject("Audio_option_Off"));
	frames(5);
	// Emptied just before the click, so a transition found in the journal later was started by OK
	// and not by entering the scene.
	clearJournal();
	click(first->getObject("button_ok"));
	frames(60);
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Mira", ludra::profile->getName());
	EXPECT_EQ("Easy", ludra::profile->get("Difficulty"));
	// Volumes are stored as text with six decimals, so they are compared as strings.
	EXPECT_EQ("0.000000", ludra::profile->get("MusicVolume"));
	EXPECT_EQ("0.000000", ludra::profile->get("SoundVolume"));
	EXPECT_TRUE(trofel::getManager()->hasProfile("Mira"));
	EXPECT_EQ("Scene::Game", manager()->getSceneName());
	EXPECT_TRUE(journalHas("transition.start 0 2.000000"));
	EXPECT_EQ("bertin_restaurant_1", temp.selectedLevelName);
	// Loads the profiles afresh, so the checks that follow show that the choices were saved and
	// not merely held in memory.
	restartProfiles();
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Mira", ludra::profile->getName());
	EXPECT_EQ("Easy", ludra::profile->get("Difficulty"));
	EXPECT_EQ("0.000000", ludra::profile->get("MusicVolume"));
	EXPECT_EQ("0.000000", ludra::profile->get("SoundVolume"));
}

TEST_F(FirstProfileTest, AnEmptyNameCreatesTheDefaultProfile)
{
	// Here an empty name falls back to the default one, while the panel in the list answers it
	// with a warning. The untouched difficulty comes out as Normal.
	entry(first)->setText("");
	click(first->getObject("button_ok"));
	frames(60);
	ASSERT_NE(nullptr, ludra::profile);
	EXPECT_EQ("Olvena", ludra::profile->getName());
	EXPECT_EQ("Normal", ludra::profile->get("Difficulty"));
}
