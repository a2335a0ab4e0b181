#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "support/Look.h"
#include "vessa/Image.h"
#include "vessa/Key.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/EditBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/ToggleButton.h"
#include "vessaui/vessaui.h"

// The first-run screen and the profile list as a player meets them.
namespace
{
	const char* const firstRun = "menu/profile_new_first";

	bool toggled(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* option = dynamic_cast<vessaui::ToggleButton*>(game.findObject(dataset, name));
		return option != nullptr && option->isToggled();
	}

	std::string textOf(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject(dataset, name));
		return (label != nullptr ? std::string(label->getText().c_str()) : "<none>");
	}

	std::string textKeyOf(driver::GameDriver& game, const std::string& dataset, const std::string& name)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(game.findObject(dataset, name));
		return (label != nullptr ? std::string(label->getTextKey().c_str()) : "<none>");
	}
	// A first start up to the first-run screen standing still, the loading notice gone.
	bool openFirstRun(driver::GameDriver& game)
	{
		return game.start() && game.waitForScene("Scene::ProfileNewFirst", 3000) && game.waitForStill(firstRun, "button_ok") &&
		       game.waitUntil(
		           [&]
		           {
			           vessaui::Object* notice = game.findObject("menu/overlay/loading", "root");
			           return notice == nullptr || !notice->isDerivedVisible();
		           },
		           "the loading notice gone", 300);
	}
} // namespace

TEST(ProfileScreensTest, TheFirstRunScreenOffersTheDefaultNameTheDescribedDifficultyAndTheSoundAsItPlays)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openFirstRun(game));
		look::shoot(game, view, "first-run");
		// The default name is the cook's; the text under the options describes the option that is on.
		EXPECT_EQ("Olvena", textOf(game, firstRun, "editbox_entry"));
		EXPECT_TRUE(toggled(game, firstRun, "Difficulty_option_Normal"));
		EXPECT_FALSE(toggled(game, firstRun, "Difficulty_option_Easy"));
		EXPECT_FALSE(toggled(game, firstRun, "Difficulty_option_Hard"));
		EXPECT_EQ("texts.DescriptionNormal", textKeyOf(game, firstRun, "Difficulty_description"));
		// The music and sounds play at their first volumes: "On" it is.
		EXPECT_TRUE(toggled(game, firstRun, "Audio_option_On"));
		EXPECT_FALSE(toggled(game, firstRun, "Audio_option_Off"));
		for (const char* name : {"label_title", "label_difficulty", "Difficulty_description", "label_audio", "Difficulty_text_Easy",
		                         "Difficulty_text_Normal", "Difficulty_text_Hard", "Audio_text_On", "Audio_text_Off"})
		{
			std::string why;
			EXPECT_TRUE(look::textFits(dynamic_cast<vessaui::Label*>(game.findObject(firstRun, name)), &why)) << name << ": " << why;
		}
		// OK as it stands keeps what the screen showed.
		ASSERT_TRUE(game.click(firstRun, "button_ok"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ("Olvena", std::string(ludra::profile->getName().c_str()));
		EXPECT_EQ("Normal", std::string(ludra::profile->get("Difficulty").c_str()));
		EXPECT_EQ("0.400000", std::string(ludra::profile->get("MusicVolume").c_str()));
		EXPECT_EQ("0.700000", std::string(ludra::profile->get("SoundVolume").c_str()));
	}
}

// The default name reads as one to type over: the box has the keys, the caret blinks after the name
// and the name is drawn selected, so the first key typed replaces it; emptied, OK still takes the default.
TEST(ProfileScreensTest, TheFirstRunNameIsADefaultToTypeOver)
{
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(openFirstRun(game));
		auto* box = dynamic_cast<vessaui::EditBox*>(game.findObject(firstRun, "editbox_entry"));
		ASSERT_NE(nullptr, box);
		EXPECT_TRUE(box->isFocused());
		EXPECT_EQ(6, box->getCaretIndex());
		EXPECT_EQ("Olvena", std::string(box->getSelectedText().c_str()));
		// Two pictures, the caret shown and hidden; each frame moves the blink on by a fifteenth.
		auto shootAtBlink = [&](float from, float to, const std::string& name)
		{
			EXPECT_TRUE(game.waitUntil([&] { return box->getBlinkTime() >= from && box->getBlinkTime() < to; }, name, 120));
			return look::shoot(game, view, name);
		};
		std::unique_ptr<vessa::Image> on = shootAtBlink(0.05f, 0.3f, "first-run-name-caret");
		std::unique_ptr<vessa::Image> off = shootAtBlink(0.55f, 0.8f, "first-run-name-no-caret");
		ASSERT_TRUE(on != nullptr && off != nullptr);
		const mrect bounds = look::bounds(box);
		const mvec2 topLeft = game.viewToWindow(mvec2(bounds.x, bounds.y));
		const mvec2 bottomRight = game.viewToWindow(mvec2(bounds.x + bounds.w, bounds.y + bounds.h));
		const mrect caret = box->getCaretRect();
		const mvec2 caretTop = game.viewToWindow(mvec2(bounds.x + caret.x, bounds.y + caret.y));
		const mvec2 caretBottom = game.viewToWindow(mvec2(bounds.x + caret.x, bounds.y + caret.y + caret.h));
		auto pixel = [](const vessa::Image& picture, int x, int y) { return picture.data + ((size_t)y * picture.width + (size_t)x) * 4; };
		// The selection's fill behind the name, and the caret's dark line after it where the blink shows it.
		int selected = 0;
		for (int y = (int)topLeft.y; y < (int)bottomRight.y; ++y)
		{
			for (int x = (int)topLeft.x; x < (int)bottomRight.x; ++x)
			{
				const unsigned char* p = pixel(*off, x, y);
				selected += (std::abs(p[0] - 0xFF) + std::abs(p[1] - 0xC8) + std::abs(p[2] - 0x57) < 40 ? 1 : 0);
			}
		}
		EXPECT_GT(selected, (int)((bottomRight.y - topLeft.y) * 20)) << "no selection drawn behind the name";
		int caretRows = 0;
		for (int y = (int)caretTop.y; y < (int)caretBottom.y; ++y)
		{
			bool dark = false;
			for (int x = (int)caretTop.x - 2; x <= (int)caretTop.x + 2; ++x)
			{
				const unsigned char* a = pixel(*on, x, y);
				const unsigned char* b = pixel(*off, x, y);
				dark = dark || (a[0] + a[1] + a[2] + 120 < b[0] + b[1] + b[2]);
			}
			caretRows += (dark ? 1 : 0);
		}
		EXPECT_GT(caretRows, (int)((caretBottom.y - caretTop.y) * 0.6f)) << "no caret drawn after the name";
		// The first key typed replaces the name.
		game.typeText("Ann");
		game.step(2);
		EXPECT_EQ("Ann", textOf(game, firstRun, "editbox_entry"));
		for (int i = 0; i < 3; ++i)
		{
			game.pressKey(vessa::Key::Backspace);
		}
		game.step(2);
		EXPECT_EQ("", textOf(game, firstRun, "editbox_entry"));
		ASSERT_TRUE(game.click(firstRun, "button_ok"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_NE(nullptr, ludra::profile);
		EXPECT_EQ("Olvena", std::string(ludra::profile->getName().c_str()));
	}
}

TEST(ProfileScreensTest, ANameTakenButForItsLetterCaseIsRefusedWithTheReason)
{
	const look::Look view = look::firstLook();
	driver::GameDriver game(look::options(view));
	ASSERT_TRUE(look::startAtTitle(game, "Mira"));
	struct Case
	{
		const char* name;
		bool taken;
	};
	const Case cases[] = {{"mira", true}, {"MIRA", true}, {"Mira", true}, {"Miras", false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(game.click("menu/title", "button_change_player"));
		ASSERT_TRUE(game.click("menu/profiles", "button_add"));
		ASSERT_TRUE(game.click("menu/profile_new", "editbox_entry"));
		game.typeText(c.name);
		ASSERT_EQ(c.name, textOf(game, "menu/profile_new", "editbox_entry"));
		ASSERT_TRUE(game.click("menu/profile_new", "button_ok"));
		if (c.taken)
		{
			// Told, as for any taken name; the panel stays open for another try.
			ASSERT_TRUE(game.waitForObject("menu/dialog/ok", "button_dialog_0", 120));
			ASSERT_TRUE(game.waitForStill("menu/dialog/ok", "button_dialog_0"));
			game.step(30);
			EXPECT_EQ("texts.WarningNameTaken", textKeyOf(game, "menu/dialog/ok", "text_dialog_0"));
			std::string why;
			EXPECT_TRUE(look::textFits(dynamic_cast<vessaui::Label*>(game.findObject("menu/dialog/ok", "text_dialog_0")), &why)) << why;
			look::shoot(game, view, "profile-name-taken");
			ASSERT_TRUE(game.click("menu/dialog/ok", "button_dialog_0"));
			EXPECT_TRUE(game.findObject("menu/profile_new", "button_cancel")->isDerivedVisible());
			EXPECT_EQ(darray<dstr>{"Mira"}, ludra::ProfileManager::getProfileNames());
			ASSERT_TRUE(game.click("menu/profile_new", "button_cancel"));
		}
		else
		{
			game.step(60);
			EXPECT_EQ((darray<dstr>{"Mira", "Miras"}), ludra::ProfileManager::getProfileNames());
			EXPECT_EQ("Miras", std::string(ludra::profile->getName().c_str()));
		}
		ASSERT_TRUE(game.click("menu/profiles", "button_ok"));
		game.step(30);
	}
}

namespace
{
	// An on-screen keyboard that only says whether it is up.
	class Keyboard : public vessa::Window::VirtualKeyboard
	{
	public:
		float show(bool) override { return 0.4f; }
		bool hide(bool) override { return true; }
		void update() override {}
	};
} // namespace

TEST(ProfileScreensTest, TheNameBoxKeyboardGoesWithTheFirstRunScreen)
{
	driver::GameDriver game(look::options(look::firstLook()));
	ASSERT_TRUE(game.start());
	Keyboard keyboard;
	vessa::window->setVirtualKeyboard(&keyboard);
	ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst", 3000));
	ASSERT_TRUE(game.click(firstRun, "editbox_entry"));
	ASSERT_TRUE(keyboard.visible);
	game.typeText("Ann");
	// OK leaves the screen with the name box still focused.
	ASSERT_TRUE(game.click(firstRun, "button_ok"));
	ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
	EXPECT_FALSE(keyboard.visible);
	vessa::window->setVirtualKeyboard(nullptr);
}

TEST(ProfileScreensTest, AFirstStartSpeaksTheDefaultLanguageWithoutAWarning)
{
	// No language configured and none chosen yet.
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(game.waitForScene("Scene::ProfileNewFirst", 3000));
	EXPECT_EQ("en", std::string(vessaui::getLocalization().c_str()));
	EXPECT_LT(game.findLogLine("not supported, defaulting back"), 0);
	EXPECT_GE(game.findLogLine("Setting localization to: en"), 0);
}
