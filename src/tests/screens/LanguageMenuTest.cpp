#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Shell/Startup.h"
#include "ludra/ProfileManager.h"
#include "support/Look.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace
{
	// The picker over the title, still and taking input.
	bool openPicker(driver::GameDriver& game)
	{
		return game.click("menu/title", "button_localization") && game.waitForStill("menu/localization", "button_cancel");
	}

	mvec2 centre(const mrect& rect)
	{
		return mvec2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
	}

	// The frame stands centred behind the current language's card.
	void expectMarked(driver::GameDriver& game, const std::string& language)
	{
		vessaui::Object* marker = game.findObject("menu/localization", "marker_current");
		ASSERT_NE(nullptr, marker);
		EXPECT_TRUE(marker->isVisible());
		mvec2 expected = centre(look::bounds(game.findObject("menu/localization", language)));
		mvec2 actual = centre(look::bounds(marker));
		EXPECT_NEAR(expected.x, actual.x, 0.5f) << "the frame is not on " << language;
		EXPECT_NEAR(expected.y, actual.y, 0.5f) << "the frame is not on " << language;
	}
} // namespace

// The language picker over the title: its flags under its title, inside its panel, centred.
TEST(LanguageMenuTest, TheFlagsStandUnderTheTitleInsideThePanel)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(openPicker(game));
		game.step(20);
		mrect panel = look::bounds(game.findObject("menu/localization", "background"));
		auto* title = dynamic_cast<vessaui::Label*>(game.findObject("menu/localization", "label_title"));
		ASSERT_NE(nullptr, title);
		mrect heading = look::textBounds(title);
		std::string why;
		EXPECT_TRUE(look::textFits(title, &why)) << why;
		mrect cancel = look::bounds(game.findObject("menu/localization", "button_cancel"));
		darray<dstr> languages = vessaui::getSupportedLocalizations();
		ASSERT_FALSE(languages.empty());
		float left = panel.x + panel.w;
		float right = panel.x;
		for (const dstr& language : languages)
		{
			SCOPED_TRACE(language.c_str());
			vessaui::Object* flag = game.findObject("menu/localization", language.c_str());
			ASSERT_NE(nullptr, flag);
			mrect box = look::bounds(flag);
			EXPECT_TRUE(look::inside(box, mrect(panel.x + 20.0f, panel.y + 20.0f, panel.w - 40.0f, panel.h - 40.0f))) << "past the panel";
			EXPECT_FALSE(look::overlap(box, heading)) << "over the title";
			EXPECT_FALSE(look::overlap(box, cancel)) << "over the cancel button";
			left = std::min(left, box.x);
			right = std::max(right, box.x + box.w);
		}
		EXPECT_NEAR(panel.x + panel.w * 0.5f, (left + right) * 0.5f, 2.0f);
		expectMarked(game, view.language);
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

// Every language the game ships has its card on the screen, clear of the others and of the cancel
// button, and a click on it picks that language; the frame follows.
TEST(LanguageMenuTest, EveryShippedLanguageHasACardOnScreenThatPicksIt)
{
	const darray<dstr> shipped = System::shippedLocalizations();
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::Options options = look::options(view);
		std::string list;
		for (const dstr& language : shipped)
		{
			list += (list.empty() ? "" : "\t") + std::string(language.c_str());
		}
		options.config.push_back({"SupportedLocalizations", list});
		driver::GameDriver game(options);
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(openPicker(game));
		game.step(20);
		mrect screen = vessaui::getViewport();
		mrect cancel = look::bounds(game.findObject("menu/localization", "button_cancel"));
		EXPECT_TRUE(look::inside(cancel, screen)) << "the cancel button is off the screen";
		for (int i = 0; i < shipped.size(); ++i)
		{
			SCOPED_TRACE(shipped[i].c_str());
			vessaui::Object* flag = game.findObject("menu/localization", shipped[i].c_str());
			ASSERT_NE(nullptr, flag);
			mrect box = look::bounds(flag);
			EXPECT_TRUE(look::inside(box, screen)) << "off the screen";
			EXPECT_FALSE(look::overlap(box, cancel)) << "over the cancel button";
			for (int j = 0; j < i; ++j)
			{
				EXPECT_FALSE(look::overlap(box, look::bounds(game.findObject("menu/localization", shipped[j].c_str()))))
				    << "over " << shipped[j].c_str();
			}
		}
		look::shoot(game, view, "language-menu-shipped");
		// From the language after the start one round to it: each click is a change.
		const int start = shipped.indexOf(dstr(view.language.c_str()));
		ASSERT_GE(start, 0);
		for (int k = 1; k <= shipped.size(); ++k)
		{
			const dstr& language = shipped[(start + k) % shipped.size()];
			SCOPED_TRACE(language.c_str());
			ASSERT_TRUE(game.click("menu/localization", language.c_str()));
			game.step(30);
			EXPECT_EQ(language, vessaui::getLocalization());
			EXPECT_EQ(language, ludra::profileManager->getGlobal("Language"));
			ASSERT_TRUE(openPicker(game));
			expectMarked(game, language.c_str());
		}
	}
}
