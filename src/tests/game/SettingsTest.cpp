/*
 * Drives the settings menu as a player would and checks what reaches the widgets, the profile, the
 * sound categories and the window. The fixture creates the two sound categories and one profile;
 * openSettings then walks from the title scene through the navigation to the menu and stores the
 * pointer that the other helpers read, so it has to run before them. Input goes in as clicks or
 * triggered events, some frames run, and then the results are compared. The pointer-to-volume
 * mapping is tested apart, without the fixture, because it is a static function.
 */
#include <gtest/gtest.h>

#include <string>

#include "Menu/Navigation.h"
#include "Menu/OptionCaption.h"
#include "Menu/Settings.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"
#include "support/FrontEnd.h"
#include "vessaui/Event.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ToggleButton.h"

namespace
{
	class SettingsTest : public game::FrontEndTest
	{
	protected:
		// Null until openSettings fills it. Each call fetches it again from the title scene just
		// entered, so a pointer kept from an earlier scene is not reused.
		Menu::Settings* settings = nullptr;

		// The category names matter: gain() looks them up, and the click sound of the release test
		// is created in "sound".
		void SetUp() override
		{
			FrontEndTest::SetUp();
			sonra::manager->createCategory("music", sonra::BufferMode::Full, sonra::SourceMode::Disk);
			sonra::manager->createCategory("sound", sonra::BufferMode::Full, sonra::SourceMode::Disk);
			makeProfiles(darray<dstr>{"Ann"});
		}
		// Must return void, because gtest's ASSERT macros leave the function with a plain return.
		// Frames run after showing the navigation and again after the click, before visibility is
		// checked.
		void openSettings()
		{
			Scene::Title* title = enter<Scene::Title>("Scene::Title");
			ASSERT_NE(nullptr, title);
			Menu::Navigation* navigation = title->getTitleMenu()->getNavigation();
			settings = navigation->getSettings();
			navigation->show();
			frames(40);
			click(navigation->getObject("button_settings"));
			frames(40);
			ASSERT_TRUE(settings->isVisible());
		}
		vessaui::ProgressBar* bar(const dstr& name) const { return settings->getDataset()->getObject<vessaui::ProgressBar>(name); }
		// The pointer at m on the setter, as the progress bar reports a drag.
		void drag(const dstr& key, float m)
		{
			// The setter that takes the pointer and the bar that shows the level are two objects.
			// m is a position on the setter, not a volume: the two agree at 0.5 but differ towards
			// the ends.
			vessaui::ProgressBar* setter = bar(key + "_progress_setter");
			setter->setProgress(m);
			setter->triggerEvent("SetProgressValue", (void*)nullptr);
			frame();
		}
		bool isOn(const dstr& name) const { return settings->getDataset()->getObject<vessaui::ToggleButton>(name)->isToggled(); }
		float gain(const char* name) const
		{
			// The lock covers the lookup and is released at the end of the inner block, before the
			// gain is read. The name must be one created in SetUp, since the result is used
			// directly.
			sonra::Category* category = nullptr;
			{
				dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
				category = sonra::manager->getCategory(name);
			}
			return category->getGain();
		}
	};
} // namespace

TEST(SettingsVolumeTest, ThePointerMapsToTheBarFromMarginToMargin)
{
	// A setter 352 wide over a bar of 320: margins of 16 (o = 1/22).
	const float h = 352.0f;
	const float l = 320.0f;
	const float o = 16.0f / 352.0f;
	struct Case
	{
		float m;
		float level;
	};
	// The level is the distance past the start margin over the bar's width, clamped to 0..1. For
	// the fifth case the pointer is at 96 of 352: (96 - 16) / 320 = 0.25. Positions inside either
	// margin give exactly the end values.
	const Case cases[] = {{0.0f, 0.0f},     {o * 0.5f, 0.0f},        {o, 0.0f},   {0.5f, 0.5f}, {(16.0f + 80.0f) / h, 0.25f},
	                      {1.0f - o, 1.0f}, {1.0f - o * 0.5f, 1.0f}, {1.0f, 1.0f}};
	for (const Case& c : cases)
	{
		EXPECT_NEAR(c.level, Menu::SettingsBase::volumeFromPointer(c.m, h, l), 1e-5f) << c.m;
	}
	// Exactly 1 at the end margin, never above.
	EXPECT_EQ(1.0f, Menu::SettingsBase::volumeFromPointer(1.0f - o, h, l));
	for (float m = 0.0f; m <= 1.0f; m += 0.01f)
	{
		float level = Menu::SettingsBase::volumeFromPointer(m, h, l);
		EXPECT_GE(level, 0.0f);
		EXPECT_LE(level, 1.0f);
	}
}

TEST_F(SettingsTest, TheFullscreenRowExistsOnlyWhenTheConfigurationAllowsTheChange)
{
	struct Case
	{
		const char* value;
		bool row;
	};
	// A null value means the key is never written, which must behave like "0".
	const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
	for (const Case& c : cases)
	{
		// Each round starts from a fresh configuration, otherwise a value set by the round before
		// would still be there. It has to be in place before openSettings builds the expectations
		// on it.
		delete ludra::cfgCategories;
		ludra::cfgCategories = new ludra::CfgList();
		ludra::cfgCategories->add(new ludra::CfgCategory("System", ""));
		if (c.value != nullptr)
		{
			config("AllowedFullscreenChange", c.value);
		}
		openSettings();
		EXPECT_EQ(c.row, settings->toggle_options.hasKey("Fullscreen"));
		EXPECT_EQ(c.row, settings->getObject("container_screen_options")->isVisible());
		EXPECT_TRUE(settings->getObject("container_difficulty")->isVisible());
		// Without the row the column closes up over its place: no hole between the volumes and the difficulty.
		const vessaui::Object* sound = settings->getObject("SoundVolume_container");
		const vessaui::Object* screen = settings->getObject("container_screen_options");
		const vessaui::Object* divider = settings->getObject("divider");
		// Expected positions are derived from the neighbour above, not fixed: a gap of 10 after
		// the volumes, 10 more after the screen row if there is one, and 14 below the divider in
		// both cases.
		const float afterVolumes = sound->getY() + sound->getHeight();
		if (c.row)
		{
			EXPECT_FLOAT_EQ(afterVolumes + 10.0f, screen->getY());
			EXPECT_FLOAT_EQ(screen->getY() + screen->getHeight() + 10.0f, divider->getY());
		}
		else
		{
			EXPECT_FLOAT_EQ(afterVolumes + 10.0f, divider->getY());
		}
		EXPECT_FLOAT_EQ(divider->getY() + divider->getHeight() + 14.0f, settings->getObject("container_difficulty")->getY());
		// Leaves the title scene, so that the next round enters it anew under its own
		// configuration.
		manager()->switchScene("Scene::Levels");
		frames(30);
	}
}

TEST_F(SettingsTest, DraggingTheMusicBarSetsTheLevelTheKnobAndTheStoredVolume)
{
	openSettings();
	vessaui::Object* knob = settings->getObject("MusicVolume_slider");
	drag("MusicVolume", 0.5f);
	frame();
	EXPECT_FLOAT_EQ(0.5f, bar("MusicVolume_progress_bar")->getProgress());
	// At half volume this is 320 * 0.5 + 20 = 180.
	EXPECT_FLOAT_EQ((360.0f - 40.0f) * 0.5f + 20.0f, knob->getX());
	// The knob's middle stands where the bar's fill ends.
	mrect fill = bar("MusicVolume_progress_bar")->getBoundingRect();
	mrect handle = knob->getBoundingRect();
	// Half the bar's width is the end of the fill only because the level is 0.5 here; another
	// level needs its own factor.
	EXPECT_NEAR(fill.x + fill.w * 0.5f, handle.x + handle.w * 0.5f, 0.5f);
	EXPECT_FLOAT_EQ(0.5f, ludra::profile->get("MusicVolume").toFloat());
	EXPECT_FLOAT_EQ(0.5f, gain("music"));
	// Near the ends the margins clamp. With the proportions of the mapping test, 0.999 gives
	// (351.6 - 16) / 320, about 1.05, so 1; 0.01 gives a negative value, so 0.
	drag("MusicVolume", 0.999f);
	EXPECT_EQ(1.0f, bar("MusicVolume_progress_bar")->getProgress());
	// The profile keeps the volume as text with six decimals, so this compares the exact string.
	EXPECT_EQ("1.000000", ludra::profile->get("MusicVolume"));
	drag("MusicVolume", 0.01f);
	EXPECT_EQ(0.0f, bar("MusicVolume_progress_bar")->getProgress());
	EXPECT_EQ("0.000000", ludra::profile->get("MusicVolume"));
	EXPECT_EQ(0.0f, gain("music"));
}

TEST_F(SettingsTest, ReleasingTheSoundSetterPlaysTheClickAndTheMusicSetterNothing)
{
	support::writeSilentWav((folder->path() + "/click.wav").c_str(), 1600);
	{
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		// The sound must exist before the setter is released, or there would be nothing to play
		// and count.
		ASSERT_NE(nullptr, sonra::manager->createSound(folder->path() + "/click.wav", "sound", ""));
	}
	openSettings();
	auto players = []()
	{
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		return sonra::manager->getManagedPlayers().size();
	};
	int before = players();
	settings->getObject("MusicVolume_progress_setter")->triggerEvent("MouseUp", vessa::Key::MouseL);
	frame();
	EXPECT_EQ(before, players());
	// The count is still compared with the value from before the music release, so exactly one new
	// player may come from both releases together.
	settings->getObject("SoundVolume_progress_setter")->triggerEvent("MouseUp", vessa::Key::MouseL);
	frame();
	EXPECT_EQ(before + 1, players());
}

TEST_F(SettingsTest, HardIsSavedOnlyWhenItsWarningIsConfirmed)
{
	ludra::profile->set("Difficulty", "Normal");
	openSettings();
	click(settings->getObject("Difficulty_option_Hard"));
	frames(40);
	ASSERT_NE(nullptr, openDialog());
	EXPECT_EQ("menu/dialog/difficulty_hard_warning", openDialog()->getName());
	// While the warning is open the option shows Hard, the profile still Normal.
	EXPECT_TRUE(isOn("Difficulty_option_Hard"));
	EXPECT_EQ("Normal", ludra::profile->get("Difficulty"));
	// Button 1 declines: the toggles must fall back to the stored Normal. Button 0, used further
	// down, confirms.
	answer(1);
	EXPECT_EQ("Normal", ludra::profile->get("Difficulty"));
	EXPECT_TRUE(isOn("Difficulty_option_Normal"));
	EXPECT_FALSE(isOn("Difficulty_option_Hard"));
	click(settings->getObject("Difficulty_option_Hard"));
	frames(40);
	answer(0);
	EXPECT_EQ("Hard", ludra::profile->get("Difficulty"));
	EXPECT_TRUE(isOn("Difficulty_option_Hard"));
	EXPECT_TRUE(settings->getObject("Difficulty_tooltip_Hard")->isVisible());
	EXPECT_FALSE(settings->getObject("Difficulty_tooltip_Normal")->isVisible());
	// Reading Hard again after the restart shows that it was saved and not just held in memory.
	restartProfiles();
	EXPECT_EQ("Hard", ludra::profile->get("Difficulty"));
	// Easy goes through the framework's own option handling.
	openSettings();
	click(settings->getObject("Difficulty_option_Easy"));
	frames(20);
	EXPECT_EQ(nullptr, openDialog());
	EXPECT_EQ("Easy", ludra::profile->get("Difficulty"));
}

TEST_F(SettingsTest, ApplyingSwitchesTheWindowToTheStoredScreenMode)
{
	// Has to come before openSettings, because the Fullscreen row clicked below exists only with
	// this value.
	config("AllowedFullscreenChange", "1");
	openSettings();
	// The starting mode is read, not assumed, so the test works from a window in either mode.
	bool before = window->isFullscreen();
	click(settings->getObject("Fullscreen_value"));
	frames(20);
	EXPECT_EQ(before ? "0" : "1", ludra::profile->get("Fullscreen"));
	EXPECT_EQ(!before, window->isFullscreen());
	// The label's colour is judged by the mode the window really has after the switch.
	vessa::Color expected(window->isFullscreen() ? Menu::optionChosenColour : Menu::optionOtherColour);
	EXPECT_EQ(expected, settings->getDataset()->getObject<vessaui::Label>("Fullscreen_text")->getTextColor());
}

TEST_F(SettingsTest, TheVersionLabelShowsAllFourParts)
{
	openSettings();
	vessaui::Label* version = settings->getDataset()->getObject<vessaui::Label>("label_version");
	// The key carries the version as an argument to a text pattern. Of the resolved text only the
	// number is checked, as the words around it come from the texts.
	EXPECT_EQ("{%f} texts.Version {1.4.0.78}", version->getTextKey());
	EXPECT_TRUE(version->getText().contains("1.4.0.78")) << version->getText().c_str();
}
