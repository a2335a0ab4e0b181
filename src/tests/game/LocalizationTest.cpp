/*
 * Drives the language picker of the title menu through clicks and simulated frames, then checks
 * what a choice leaves behind in the GUI, the saved profile and the font renderer. The fixture
 * creates a profile, enters the title scene and keeps its picker for the tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Menu/Localization.h"
#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/FrontEnd.h"
#include "vessaui/vessaui.h"

namespace
{
	class LocalizationTest : public game::FrontEndTest
	{
	protected:
		Menu::Localization* picker = nullptr;

		void SetUp() override
		{
			FrontEndTest::SetUp();
			config("LocalizationSwitcher", "1");
			makeProfiles(darray<dstr>{"Ann"});
			Scene::Title* title = enter<Scene::Title>("Scene::Title");
			// A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
			// null picker.
			ASSERT_NE(nullptr, title);
			picker = title->getTitleMenu()->getLocalization();
		}
		void TearDown() override
		{
			// Both tests end with German selected, so English is put back before the next one
			// starts.
			vessaui::setLocalization("en");
			FrontEndTest::TearDown();
		}
	};
} // namespace

TEST_F(LocalizationTest, TheGridUsesTheGameLayoutAndTheCurrentLanguageFallsBackToTheDefault)
{
	EXPECT_EQ(5, picker->columns);
	EXPECT_EQ(20, picker->cell_gap);
	EXPECT_EQ("gui.flags/", picker->image_prefix);
	EXPECT_EQ("marker_current", picker->marker_name);
	EXPECT_EQ((darray<dstr>{"en", "de"}), picker->getLanguageButtons());
	EXPECT_EQ("en", picker->getCurrentLanguage());
	vessaui::setLocalization("de");
	EXPECT_EQ("de", picker->getCurrentLanguage());
}

TEST_F(LocalizationTest, AChangeIsSavedAndTheFontsAreMadeAgain)
{
	// An extra name the game's font table does not make: gone after the fonts were destroyed.
	lettra::renderer->registerFontAlias("default", "marker");
	ASSERT_TRUE(lettra::renderer->hasFont("marker"));
	picker->show();
	frames(40);
	ASSERT_TRUE(picker->isVisible());
	click(picker->getObject("de"));
	frames(40);
	EXPECT_EQ("de", vessaui::getLocalization());
	EXPECT_EQ("de", ludra::profile->get("Language"));
	EXPECT_FALSE(picker->isVisible());
	EXPECT_FALSE(lettra::renderer->hasFont("marker"));
	EXPECT_TRUE(lettra::renderer->hasFont("default"));
	// The file on disk is read as well, because the profile object in memory would not prove that
	// the change was written.
	std::ifstream in((folder->path() + "/profile.cfg").c_str());
	std::stringstream content;
	content << in.rdbuf();
	EXPECT_NE(std::string::npos, content.str().find("Language:de")) << content.str();
}
