/*
 * Checks the panel that offers other games, from the parts of the redirect address to the page
 * opened by the play button. The address tests pass plain values to static functions and need no
 * scene. The panel tests begin with openPanel, which goes from the title scene through the
 * navigation menu to the visible panel. Clicks and showing or hiding take effect over simulated
 * frames, so frames are run before the results are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "Menu/MoreGames.h"
#include "Menu/Navigation.h"
#include "support/FrontEnd.h"
#include "vessaui/vessaui.h"

namespace
{
	class MoreGamesTest : public game::FrontEndTest
	{
	protected:
		Menu::MoreGames* panel = nullptr;

		void openPanel()
		{
			makeProfiles(darray<dstr>{"Ann"});
			Scene::Title* title = enter<Scene::Title>("Scene::Title");
			ASSERT_NE(nullptr, title);
			Menu::Navigation* navigation = title->getTitleMenu()->getNavigation();
			panel = navigation->getMoreGames();
			navigation->show();
			frames(40);
			// The panel is opened by its button, as a player would do it, so the link from the
			// navigation menu is tested along the way.
			click(navigation->getObject("button_more_games"));
			frames(40);
			ASSERT_TRUE(panel->isVisible());
		}
	};
} // namespace

TEST(MoreGamesAddressTest, TheLanguageGetsItsCountry)
{
	// A bare language code gains a country that need not repeat its letters, as en gives en-US and
	// sv gives sv-SE. Codes that already have a second part, such as pt-BR and zh-Hans, stay
	// unchanged.
	const std::pair<const char*, const char*> cases[] = {{"en", "en-US"}, {"sv", "sv-SE"}, {"pt-BR", "pt-BR"},
	                                                     {"fr", "fr-FR"}, {"de", "de-DE"}, {"zh-Hans", "zh-Hans"}};
	for (const auto& [code, expected] : cases)
	{
		EXPECT_EQ(dstr(expected), Menu::MoreGames::makeLanguageCode(code)) << code;
	}
}

TEST(MoreGamesAddressTest, TheAddressCarriesEveryValuePercentEncoded)
{
	struct Case
	{
		const char* game;
		const char* language;
		const char* partner;
		const char* query;
	};
	// Encoding keeps a value like a&b=c from being read as a second parameter: & becomes %26 and =
	// becomes %3D. A space becomes %20, not a plus sign, and ä becomes its two UTF-8 bytes,
	// %C3%A4. An empty game still leaves its subject key in the address.
	const Case cases[] = {{"game04", "en", "pentora", "&subject=game04&lang=en-US&partner=pentora&pf=win&version=1.4.0"},
	                      {"", "pt-BR", "pentora", "&subject=&lang=pt-BR&partner=pentora&pf=win&version=1.4.0"},
	                      {"a&b=c", "sv", "x y/z?", "&subject=a%26b%3Dc&lang=sv-SE&partner=x%20y%2Fz%3F&pf=win&version=1.4.0"},
	                      {"g", "fr", "Pä#", "&subject=g&lang=fr-FR&partner=P%C3%A4%23&pf=win&version=1.4.0"}};
	for (const Case& c : cases)
	{
		// The fourth version number, 78, must not appear in the address, which ends with 1.4.0.
		dstr url = Menu::MoreGames::makeRedirectUrl(c.game, c.language, c.partner, dversion(1, 4, 0, 78));
		EXPECT_EQ(Menu::MoreGames::serverUrl + "/redirect?ac=up&game=olvena" + c.query, url);
	}
}

TEST_F(MoreGamesTest, PlayOpensThePartnerPageForTheChosenGame)
{
	openPanel();
	click(panel->getObject("button_game_3"));
	frames(10);
	// Buttons count from 0 and game ids from 1, so button_game_3 selects game04.
	EXPECT_EQ("game04", panel->selectedGameId);
	click(panel->getObject("button_play"));
	frames(10);
	// This has to be fatal, because the next check reads the first element.
	ASSERT_EQ(1u, openedPages.size());
	EXPECT_EQ("https://games.example.org/redirect?ac=up&game=olvena&subject=game04&lang=en-US&partner=pentora&pf=win&version=1.4.0",
	          openedPages[0]);
	// Partner and language change while the panel stays open and the game stays chosen, so the
	// second address shows that both are read when play is clicked.
	config("MoreGamesPartner", "north star");
	vessaui::setLocalization("de");
	click(panel->getObject("button_play"));
	frames(10);
	ASSERT_EQ(2u, openedPages.size());
	EXPECT_NE(std::string::npos, openedPages[1].find("&lang=de-DE&partner=north%20star&pf=win"));
	vessaui::setLocalization("en");
}

TEST_F(MoreGamesTest, PlayWaitsForAGameToBeChosen)
{
	openPanel();
	vessaui::Object* play = panel->getObject("button_play");
	EXPECT_FALSE(play->isEnabled());
	click(play);
	frames(10);
	EXPECT_TRUE(openedPages.empty());
	click(panel->getObject("button_game_0"));
	frames(10);
	EXPECT_TRUE(play->isEnabled());
	// Shown again, the panel has nothing chosen.
	panel->hide();
	frames(40);
	panel->show();
	frames(40);
	EXPECT_FALSE(play->isEnabled());
}

TEST_F(MoreGamesTest, TheFirstSelectionOpensTheRowsAndASecondChangesOnlyTheTexts)
{
	openPanel();
	vessaui::Object* top = panel->getObject("container_games_top");
	vessaui::Object* bottom = panel->getObject("container_games_bottom");
	vessaui::Object* description = panel->getObject("container_description");
	// The dataset's places of the rows are their closed-up positions.
	const float closedTop = 240.0f;
	const float closedBottom = 552.0f;
	// Each row moves this far away from the other: the top one from 240 to 90, the bottom one from
	// 552 to 702.
	const float opening = 150.0f;
	EXPECT_EQ(closedTop, top->getY());
	EXPECT_EQ(closedBottom, bottom->getY());
	EXPECT_FALSE(description->isVisible());
	click(panel->getObject("button_game_3"));
	frames(60);
	// The text keys are compared instead of the translated texts. They carry the button's number,
	// 3, not the number in the game's id.
	EXPECT_EQ("texts.MoreGames3TitleFull", textKey(panel, "label_game_title"));
	EXPECT_EQ("texts.MoreGames3Description", textKey(panel, "label_game_description"));
	EXPECT_TRUE(description->isVisible());
	EXPECT_NEAR(closedTop - opening, top->getY(), 0.5f);
	EXPECT_NEAR(closedBottom + opening, bottom->getY(), 0.5f);
	EXPECT_EQ(255, description->getAlpha());
	// The chosen game stands in its row's frame; the other row's frame is hidden.
	vessaui::Object* topFrame = panel->getObject("frame_selected_top");
	vessaui::Object* bottomFrame = panel->getObject("frame_selected_bottom");
	EXPECT_TRUE(topFrame->isVisible());
	EXPECT_FALSE(bottomFrame->isVisible());
	EXPECT_EQ(panel->getObject("button_game_3")->getRect().getCenter(), topFrame->getRect().getCenter());
	// A second game from the lower row, below the open description.
	panel->getObject("button_game_10")->triggerEvent("Click", vessa::Key::MouseL);
	frames(60);
	EXPECT_EQ("texts.MoreGames10TitleFull", textKey(panel, "label_game_title"));
	EXPECT_EQ("game11", panel->selectedGameId);
	// The rows were already open, so they must not move again: another 150 would take the top one
	// to -60.
	EXPECT_NEAR(closedTop - opening, top->getY(), 0.5f);
	EXPECT_NEAR(closedBottom + opening, bottom->getY(), 0.5f);
	EXPECT_FALSE(topFrame->isVisible());
	EXPECT_TRUE(bottomFrame->isVisible());
	EXPECT_EQ(panel->getObject("button_game_10")->getRect().getCenter(), bottomFrame->getRect().getCenter());
	// Showing again closes the rows and forgets the game.
	panel->hide();
	frames(60);
	panel->show();
	// Only five frames pass here, against sixty for the opening, so the rows must already be
	// closed or close almost at once when the panel is shown.
	frames(5);
	EXPECT_EQ("", panel->selectedGameId);
	EXPECT_EQ(closedTop, top->getY());
	EXPECT_EQ(closedBottom, bottom->getY());
	EXPECT_FALSE(description->isVisible());
	EXPECT_FALSE(topFrame->isVisible());
	EXPECT_FALSE(bottomFrame->isVisible());
}
