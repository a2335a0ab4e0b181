#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Shell/Startup.h"
#include "ludra/ProfileManager.h"
#include "support/Look.h"
#include "vessa/Image.h"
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

// The language button stays the current language's flag while the picker it opened is up, the cursor
// still on it: pressed or hovered, darker or brighter, never the globe it shows before the title sets it.
TEST(LanguageMenuTest, TheLanguageButtonKeepsItsFlagWhileThePickerIsOpen)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(game, "Mira"));
		ASSERT_TRUE(openPicker(game));
		std::unique_ptr<vessa::Image> picture = look::shoot(game, view, "language-menu-flag-button");
		ASSERT_NE(nullptr, picture);
		const mrect box = look::bounds(game.findObject("menu/title", "button_localization"));
		const std::string folder = driver::GameDriver::stagedRunFolder() + "/data/graphics/";
		// How far the drawn button is from a picture, after the best brightness for it (the picker's shade
		// and the button's own hover or press change that): a grid of points inside the button.
		auto misfit = [&](const look::Pixels& candidate)
		{
			std::vector<std::pair<float, float>> pairs;
			for (int j = 1; j < 10; ++j)
			{
				for (int i = 1; i < 10; ++i)
				{
					const mvec2 at = game.viewToWindow(mvec2(box.x + box.w * i / 10.0f, box.y + box.h * j / 10.0f));
					const unsigned char* drawn = picture->data + ((size_t)at.y * picture->width + (size_t)at.x) * 4;
					const unsigned char* source = candidate.at(candidate.width * i / 10, candidate.height * j / 10);
					for (int k = 0; k < 3; ++k)
					{
						pairs.push_back({(float)drawn[k], (float)source[k] * source[3] / 255.0f});
					}
				}
			}
			float dot = 0.0f, norm = 0.0f;
			for (const auto& [d, c] : pairs)
			{
				dot += d * c;
				norm += c * c;
			}
			const float scale = (norm > 0.0f ? dot / norm : 0.0f);
			float residual = 0.0f;
			for (const auto& [d, c] : pairs)
			{
				residual += (d - scale * c) * (d - scale * c);
			}
			return residual;
		};
		look::Pixels flag = look::readPng(folder + "flags/" + view.language + ".png");
		ASSERT_GT(flag.width, 0);
		const float toFlag = misfit(flag);
		for (const char* globe : {"gui/button_icon_localization", "gui/button_icon_localization_hover"})
		{
			look::Pixels other = look::readPng(folder + globe + ".png");
			ASSERT_GT(other.width, 0) << globe;
			EXPECT_LT(toFlag, misfit(other)) << "drawn as " << globe;
		}
	}
}
