#include <gtest/gtest.h>

#include <string>

#include "ludra/ProfileManager.h"
#include "support/Look.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

// The language picker over the title: its flags under its title, inside its panel.
TEST(LanguageMenuTest, TheFlagsStandUnderTheTitleInsideThePanel)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(game.click("menu/title", "button_localization"));
		ASSERT_TRUE(game.waitForStill("menu/localization", "button_cancel"));
		game.step(20);
		mrect panel = look::bounds(game.findObject("menu/localization", "background"));
		auto* title = dynamic_cast<vessaui::Label*>(game.findObject("menu/localization", "label_title"));
		ASSERT_NE(nullptr, title);
		mrect heading = look::textBounds(title);
		std::string why;
		EXPECT_TRUE(look::textFits(title, &why)) << why;
		mrect cancel = look::bounds(game.findObject("menu/localization", "button_cancel"));
		for (const char* language : {"en", "de"})
		{
			SCOPED_TRACE(language);
			vessaui::Object* flag = game.findObject("menu/localization", language);
			ASSERT_NE(nullptr, flag);
			mrect box = look::bounds(flag);
			EXPECT_TRUE(look::inside(box, mrect(panel.x + 20.0f, panel.y + 20.0f, panel.w - 40.0f, panel.h - 40.0f))) << "past the panel";
			EXPECT_FALSE(look::overlap(box, heading)) << "over the title";
			EXPECT_FALSE(look::overlap(box, cancel)) << "over the cancel button";
		}
		// The two flags side by side in the middle of the panel.
		mrect en = look::bounds(game.findObject("menu/localization", "en"));
		mrect de = look::bounds(game.findObject("menu/localization", "de"));
		EXPECT_NEAR(panel.x + panel.w * 0.5f, (en.x + de.x + de.w) * 0.5f, 2.0f);
		look::shoot(game, view, "language-menu");
		// A flag picks its language, kept for the next start.
		const std::string other = (view.language == "en" ? "de" : "en");
		ASSERT_TRUE(game.click("menu/localization", other));
		game.step(60);
		EXPECT_EQ(other, std::string(vessaui::getLocalization().c_str()));
		EXPECT_EQ(other, std::string(ludra::profileManager->getGlobal("Language").c_str()));
		EXPECT_NE(std::string::npos, game.profileCfg().find("Language:" + other));
	}
}
