/*
 * Plays through the title screen and its menus with clicks and frames, from the logos before it to
 * the game, map and credits after it. Configuration and profiles are in place before the scene is
 * entered, since the tests look at what the scene makes of them on entry. enterTitle() keeps the
 * scene and its menu in members; they belong to that one scene, so a test that leaves or restarts
 * it has to fetch them again. Results are read from the menu objects, the scene manager, the
 * temporary state and the journal of transitions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Menu/HowToPlay.h"
#include "Menu/Localization.h"
#include "Menu/MoreGames.h"
#include "Menu/Navigation.h"
#include "Menu/Profiles.h"
#include "Menu/Settings.h"
#include "System/DeviceSize.h"
#include "support/FrontEnd.h"
#include "vantor/TransitionManager.h"
#include "vessaui/Label.h"

namespace
{
	class TitleTest : public game::FrontEndTest
	{
	protected:
		Scene::Title* title = nullptr;
		Menu::Title* menu = nullptr;

		// An ASSERT can only stand in a function that returns void, so the scene and its menu are
		// handed over in members.
		void enterTitle()
		{
			title = enter<Scene::Title>("Scene::Title");
			ASSERT_NE(nullptr, title);
			menu = title->getTitleMenu();
		}
	};
} // namespace

// The number of frames follows from the logos: two of them would make 2 * 3 * 10 = 60 frames of a
// tenth of a second, plus 40 more, which leaves four seconds after the last slot for the
// transition and the switch.
TEST_F(TitleTest, TheLogosLeadToTheFirstProfileScreenWithoutAProfileAndToTheTitleWithOne)
{
	for (bool firstProfile : {true, false})
	{
		temp.createFirstProfile = firstProfile;
		Scene::Logos* logos = enter<Scene::Logos>("Scene::Logos", 5);
		ASSERT_NE(nullptr, logos);
		ASSERT_GT(logos->logos.size(), 0);
		// Drops the entries made so far, so the transition found below belongs to this round.
		clearJournal();
		// Every logo's slot of three seconds.
		frames((int)(logos->logos.size() * 3.0f * 10.0f) + 40, 0.1f);
		EXPECT_TRUE(journalHas("transition.start 1 2.000000")) << firstProfile;
		dstr expected = (firstProfile ? "Scene::ProfileNewFirst" : "Scene::Title");
		EXPECT_EQ(expected, manager()->getSceneName());
		frames(30);
	}
}

// A new player has nothing or only the first level unlocked; both go straight into
// "bertin_restaurant_1". From two unlocked levels on, the button opens the map with a different
// transition.
TEST_F(TitleTest, PlayNowStartsTheFirstLevelForANewPlayerAndOpensTheMapOtherwise)
{
	struct Case
	{
		darray<dstr> unlocked;
		const char* scene;
		const char* transition;
	};
	const Case cases[] = {{{"bertin_restaurant_1"}, "Scene::Game", "transition.start 0 2.000000"},
	                      {{}, "Scene::Game", "transition.start 0 2.000000"},
	                      {{"bertin_restaurant_1", "bertin_restaurant_2"}, "Scene::Levels", "transition.start 1 4.000000"}};
	for (const Case& c : cases)
	{
		makeProfiles(darray<dstr>{"Ann"});
		ludra::profile->setArray("LevelsUnlocked", c.unlocked);
		// A name that cannot be the result, so the check below proves that the click itself wrote
		// the first level.
		temp.selectedLevelName = "somewhere";
		enterTitle();
		clearJournal();
		click(menu->getObject("button_play_now"));
		frames(60);
		EXPECT_EQ(dstr(c.scene), manager()->getSceneName());
		EXPECT_TRUE(journalHas(c.transition)) << c.scene;
		if (dstr(c.scene) == "Scene::Game")
		{
			EXPECT_EQ("bertin_restaurant_1", temp.selectedLevelName);
		}
		// Removed so that the next round can make "Ann" again with other unlocked levels.
		ludra::ProfileManager::deleteProfile("Ann");
	}
}

// A missing key leaves its button shown, "0" and "false" hide it, "1" and "yes" show it.
// Neighbours in the column stand 96 apart: settings, More Games, credits, exit, or settings,
// credits, exit when More Games is off.
TEST_F(TitleTest, ConfigurationKeysShowOrHideTheButtons)
{
	struct Case
	{
		const char* key;
		const char* value;
		bool moreGames;
		bool social;
	};
	const Case cases[] = {{"", "", true, true},
	                      {"MoreGamesEnabled", "0", false, true},
	                      {"MoreGamesEnabled", "1", true, true},
	                      {"SocialLikeEnabled", "false", true, false},
	                      {"SocialLikeEnabled", "yes", true, true}};
	for (const Case& c : cases)
	{
		// Each round gets a fresh list with an empty "System" section, so the key of the round
		// before is gone.
		delete ludra::cfgCategories;
		ludra::cfgCategories = new ludra::CfgList();
		ludra::cfgCategories->add(new ludra::CfgCategory("System", ""));
		if (dstr(c.key) != "")
		{
			config(c.key, c.value);
		}
		makeProfiles(darray<dstr>{"Ann"});
		enterTitle();
		vantor::Context* navigation = menu->getNavigation();
		EXPECT_EQ(c.moreGames, navigation->getObject("button_more_games")->isVisible()) << c.key;
		// Without More Games the credits take its place right under the settings: no gap in the column.
		float expectedY = navigation->getObject("button_more_games")->getY() + (c.moreGames ? 96.0f : 0.0f);
		// When More Games is hidden the credits stand at exactly its y, hence the offset of 0
		// instead of 96.
		EXPECT_EQ(expectedY, navigation->getObject("button_credits")->getY()) << c.key;
		EXPECT_EQ(navigation->getObject("button_settings")->getY() + 96.0f, (c.moreGames ? navigation->getObject("button_more_games")
		                                                                                  : navigation->getObject("button_credits"))
		                                                                     ->getY())
		    << c.key;
		EXPECT_EQ(navigation->getObject("button_credits")->getY() + 96.0f, navigation->getObject("button_exit")->getY()) << c.key;
		EXPECT_EQ(c.social, menu->getObject("button_social_like")->isVisible()) << c.key;
		// The balloon is hidden by the dataset; only the switch touches it.
		EXPECT_FALSE(menu->getObject("balloon_social")->isVisible());
		EXPECT_FALSE(menu->getObject("button_social_invite")->isVisible());
		ludra::ProfileManager::deleteProfile("Ann");
		// Leaves the title, so the next round enters it afresh under its own configuration.
		manager()->switchScene("Scene::Levels");
		frames(30);
	}
}

TEST_F(TitleTest, TheSocialBalloonHidesWithItsButtonWhenShownByTheDataset)
{
	config("SocialLikeEnabled", "0");
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	menu->getObject("balloon_social")->setVisible(true);
	// A second dataset creation is what a language change or restart does.
	manager()->restartScene();
	frames(60);
	// The restart builds the scene again, so the menu is fetched from the current scene and the
	// pointer kept by enterTitle() is no longer used.
	menu = dynamic_cast<Scene::Title*>(manager()->getScene())->getTitleMenu();
	EXPECT_FALSE(menu->getObject("balloon_social")->isVisible());
	EXPECT_FALSE(menu->getObject("button_social_like")->isVisible());
}

// Braces and brackets are taken out of the name because the key uses them itself: "Ann[/-]{x}"
// becomes "Ann/-x". Left in, the name's own [/-] could end the tag before the name does. Other
// characters, such as those in "Bö Ø", stay as they are.
TEST_F(TitleTest, TheGreetingCarriesTheNameInsideNoFormattingTagsWithoutBracesOrBrackets)
{
	struct Case
	{
		const char* name;
		const char* key;
	};
	const Case cases[] = {{"Mira", "{%f} texts.HelloPlayer {[-]Mira[/-]}"},
	                      {"Ann[/-]{x}", "{%f} texts.HelloPlayer {[-]Ann/-x[/-]}"},
	                      {"Bö Ø", "{%f} texts.HelloPlayer {[-]Bö Ø[/-]}"}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(dstr(c.key), Menu::makeGreetingKey(c.name)) << c.name;
	}
	// A name from an older profile file, spliced into the label.
	ludra::profileManager->profiles.add(new ludra::Profile("Ann]{"));
	// Index 0 is the profile just added, as this test has made no other.
	ludra::profile = ludra::profileManager->profiles[0];
	enterTitle();
	vessaui::Label* hello = menu->getDataset()->getObject<vessaui::Label>("label_hello");
	EXPECT_EQ("{%f} texts.HelloPlayer {[-]Ann[/-]}", hello->getTextKey());
	EXPECT_TRUE(hello->getText().contains("Ann")) << hello->getText().c_str();
	EXPECT_FALSE(hello->getText().contains("]{"));
	// Without a current profile the greeting is empty.
	ludra::profile = nullptr;
	// The scene is already built, so refresh() is what brings the change of profile into the
	// label.
	menu->refresh();
	EXPECT_EQ("", hello->getText());
}

TEST_F(TitleTest, TheLanguageButtonIsBoundAndShownOnlyWithTheSwitcher)
{
	for (const char* value : {"", "1"})
	{
		delete ludra::cfgCategories;
		ludra::cfgCategories = new ludra::CfgList();
		ludra::cfgCategories->add(new ludra::CfgCategory("System", ""));
		if (dstr(value) != "")
		{
			config("LocalizationSwitcher", value);
		}
		makeProfiles(darray<dstr>{"Ann"});
		enterTitle();
		vessaui::Object* button = menu->getObject("button_localization");
		// Shown by hand so that the click can land in both rounds. Without the switcher the panel
		// must still stay shut, which proves that the button has no action and is not merely
		// hidden.
		button->setVisible(true);
		click(button);
		frames(60);
		EXPECT_EQ(dstr(value) != "", menu->getLocalization()->isVisible()) << value;
		ludra::ProfileManager::deleteProfile("Ann");
		manager()->switchScene("Scene::Levels");
		frames(30);
	}
}

// The switch first changes the manager's scene name and only later the scene itself. The wait
// begins at a third of a second and runs down with the frames, so after two frames it must lie
// between 0.25 and 0.3333.
TEST_F(TitleTest, TheCreditsWaitAThirdOfASecondBeforeTheSwitch)
{
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	click(menu->getObject("button_navigation"));
	frames(60);
	Menu::Navigation* navigation = menu->getNavigation();
	ASSERT_TRUE(navigation->isVisible());
	click(navigation->getObject("button_credits"));
	frame();
	frame();
	EXPECT_GT(title->waitTime, 0.25f);
	EXPECT_LE(title->waitTime, 0.33333334f);
	EXPECT_EQ("Scene::Credits", manager()->getSceneName());
	// The title is still shown while it waits.
	EXPECT_EQ(title, manager()->getScene());
	frames(60);
	EXPECT_NE(nullptr, dynamic_cast<Scene::Credits*>(manager()->getScene()));
}

// The root's x tells the state: -480 is shut and 0 is open. show() and hide() need frames to get
// there, and one frame after show() the root is already strictly between the two. instantShow()
// and instantHide() set the end value without any frame.
TEST_F(TitleTest, TheSlideInHooksMoveTheRootBetweenMinusWidthAndZero)
{
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	Menu::Navigation* navigation = menu->getNavigation();
	vessaui::Object* root = navigation->getRoot();
	float width = root->getWidth();
	ASSERT_EQ(480.0f, width);
	EXPECT_EQ(-width, root->getX());
	navigation->show();
	frame();
	float early = root->getX();
	EXPECT_LT(early, 0.0f);
	EXPECT_GT(early, -width);
	frames(60);
	EXPECT_EQ(0.0f, root->getX());
	EXPECT_EQ(255, root->getAlpha());
	navigation->hide();
	frames(60);
	EXPECT_EQ(-width, root->getX());
	navigation->instantShow();
	EXPECT_EQ(0.0f, root->getX());
	navigation->instantHide();
	EXPECT_EQ(-width, root->getX());
}

// One entry into the title uses up one flag, and a pending log-in goes first. With both set,
// onlineLoginPending is cleared while returnFromCredits stays true.
TEST_F(TitleTest, ComingBackFromTheCreditsAnimatesTheTitleMenuInAgain)
{
	makeProfiles(darray<dstr>{"Ann"});
	temp.returnFromCredits = true;
	enterTitle();
	EXPECT_FALSE(temp.returnFromCredits);
	// The first setup consumes the pending log-in instead.
	temp.onlineLoginPending = true;
	temp.returnFromCredits = true;
	manager()->switchScene("Scene::Levels");
	frames(30);
	enterTitle();
	EXPECT_FALSE(temp.onlineLoginPending);
	EXPECT_TRUE(temp.returnFromCredits);
}

// Asks with nothing following, with the map following and with the game following. Only the last
// may say yes, and then only on a machine with low memory or a tiny display, so the expected value
// is worked out from the machine the test runs on.
TEST_F(TitleTest, TheMemoryReleaseIsOnlyConsideredWhenTheGameFollows)
{
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	EXPECT_FALSE(Scene::Title::shouldReleaseMemory());
	// The question comes right after the switch, before any frame, because the answer depends on
	// the scene that is to follow.
	manager()->switchScene("Scene::Levels");
	EXPECT_FALSE(Scene::Title::shouldReleaseMemory());
	frames(30);
	manager()->switchScene("Scene::Title");
	frames(30);
	manager()->switchScene("Scene::Game");
	EXPECT_EQ(System::isLowMemory() || System::isTinyDisplay(), Scene::Title::shouldReleaseMemory());
}

TEST_F(TitleTest, TheNavigationLeadsToItsPanelsAndExitAsksWhetherToQuit)
{
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	Menu::Navigation* navigation = menu->getNavigation();
	struct Case
	{
		const char* button;
		// A function and not a pointer, so the panel is looked up after the click; the quit
		// overlay need not exist while the table is built.
		std::function<vantor::Context*()> panel;
	};
	const Case cases[] = {{"button_how_to_play", [navigation]() -> vantor::Context* { return navigation->getHowToPlay(); }},
	                      {"button_more_games", [navigation]() -> vantor::Context* { return navigation->getMoreGames(); }},
	                      {"button_settings", [navigation]() -> vantor::Context* { return navigation->getSettings(); }},
	                      {"button_exit", []() -> vantor::Context* { return vantor::sceneManager->findOverlay("menu/overlay/quit"); }}};
	for (const Case& c : cases)
	{
		click(menu->getObject("button_navigation"));
		frames(40);
		ASSERT_TRUE(navigation->isVisible()) << c.button;
		click(navigation->getObject(c.button));
		frames(40);
		vantor::Context* panel = c.panel();
		EXPECT_TRUE(panel->isVisible()) << c.button;
		// Panel and navigation are both closed again, so the next round's click on
		// "button_navigation" finds the same state as the first.
		panel->hide();
		frames(40);
		navigation->hide();
		frames(40);
	}
}

// Two taps on the same button: the first only marks it as preselected and leaves the navigation
// shut, the second runs its action and clears the mark.
TEST_F(TitleTest, UnderTouchAPreselectableButtonIsOnlyPreselectedByTheFirstTap)
{
	makeProfiles(darray<dstr>{"Ann"});
	enterTitle();
	vessaui::Object* button = menu->getObject("button_navigation");
	menu->preselectableButtons.add(button);
	// A frame follows before the first tap, so the menu can take notice of the new input mode.
	window->setInputMode(vessa::InputMode::Touch);
	frame();
	click(button);
	frames(40);
	EXPECT_FALSE(menu->getNavigation()->isVisible());
	EXPECT_EQ(button, menu->getPreselectedButton());
	click(button);
	frames(40);
	EXPECT_TRUE(menu->getNavigation()->isVisible());
	// The action ran: the preselection is gone.
	EXPECT_EQ(nullptr, menu->getPreselectedButton());
	window->setInputMode(vessa::InputMode::Mouse);
}
