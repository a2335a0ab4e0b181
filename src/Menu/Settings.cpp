/*
 * Runs the settings panel: two volume sliders, an optional fullscreen switch and a difficulty
 * choice. Slider drags and the confirmed warning write to the option maps and report through
 * _onOptionChanged, while _refreshValues brings knobs and captions back in line with the current
 * state. _applyValues lets the base go first, then adjusts sound and window. SettingsBase holds
 * the volume and screen part; Settings adds the difficulty with its balloons and a warning that
 * must be confirmed before Hard is stored. Overrides that extend a base method call it first,
 * because they read or replace what it has set up.
 */
#include "Menu/Settings.h"

#include <algorithm>

#include "Menu/OptionCaption.h"
#include "Menu/PanelColumn.h"
#include "Menu/Title.h"
#include "System/Configuration.h"
#include "System/Volumes.h"
#include "dorvik/Log.h"
#include "ludra/CfgCategory.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/sonra.h"
#include "vantor/Global.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Platform.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ToggleButton.h"

namespace Menu
{
	namespace
	{
		const dstr setterSuffix = "_progress_setter";
		// These names serve both as option keys and as prefixes of the dataset's objects, such as
		// MusicVolume_progress_bar, so the two must change together.
		const char* const volumeKeys[] = {"MusicVolume", "SoundVolume"};
	} // namespace

	SettingsBase::SettingsBase(vantor::Context* owner)
	    : Bound<vantor::menu::Settings>(owner, "menu/settings", "menu/dialog/ok", "gui.MessageRestartGame", "texts.SettingOn",
	                                    "texts.SettingOff")
	{
		always_modal = true;
		visible_on_setup = false;
		use_show_animation = true;
		use_hide_animation = true;
		confirmButtonName = "button_ok";
		cancelButtonName = "button_ok";
		// The presence of this key decides later whether the switch is shown and whether
		// _applyValues changes the window mode.
		if (isSystemKeyOn("AllowedFullscreenChange"))
		{
			toggle_options["Fullscreen"] = BoolOption{true, true};
		}
		for (const char* key : volumeKeys)
		{
			float_options[key] = FloatOption{true, true, 0.05f, 1.0f};
		}
	}

	SettingsBase::~SettingsBase() = default;

	// Turns the pointer's place on the setter, a fraction m of its width h, into a level on a bar
	// of width l centred in it. With h 200 and l 160 each margin is 0.1 of the setter: m 0.1 gives
	// 0, m 0.5 gives 0.4 * 200 / 160 = 0.5, and m 0.9 gives 1. Places in the margins clamp to the
	// ends, and a width of zero or less gives 0 instead of a division by it.
	float SettingsBase::volumeFromPointer(float m, float h, float l)
	{
		if (h <= 0.0f || l <= 0.0f)
		{
			return 0.0f;
		}
		float o = (h - l) / h * 0.5f;
		return std::clamp((m - o) * h / l, 0.0f, 1.0f);
	}

	// Agrees with the drag in _onSetProgress when the bar is narrower than the setter by one knob
	// width: with a setter of 200, a bar of 160 and a knob of 40, level 0.5 puts the knob at x 100
	// either way.
	void SettingsBase::_placeKnob(const dstr& key, float width, float level)
	{
		vessaui::Object* knob = getObject(key + "_slider");
		knob->setX(width * level + knob->getWidth() * 0.5f);
	}

	void SettingsBase::setup()
	{
		Bound<vantor::menu::Settings>::setup();
		// Bar and knob take the same stored value, so they start in step.
		for (const char* key : volumeKeys)
		{
			vessaui::ProgressBar* bar = dataset->getObject<vessaui::ProgressBar>(dstr(key) + "_progress_bar");
			bar->setProgress(float_options[key].value);
			_placeKnob(key, bar->getWidth(), float_options[key].value);
		}
		_colourFullscreen();
	}

	vessaui::Object* SettingsBase::createDataset()
	{
		vessaui::Object* result = Bound<vantor::menu::Settings>::createDataset();
		if (!toggle_options.hasKey("Fullscreen"))
		{
			// The difficulty container takes over the place of the screen options, which would
			// otherwise stay as a gap.
			vessaui::Object* screenOptions = getObject("container_screen_options");
			getObject("container_difficulty")->setY(screenOptions->getY());
			screenOptions->setVisible(false);
		}
		dversion version = ludra::getGameVersion();
		dataset->getObject<vessaui::Label>("label_version")
		    ->setTextKey(
		        dorvik::format("{%%f} texts.Version {%u.%u.%u.%u}", version.major, version.minor, version.revision, version.build));
		_fitPanel();
		return result;
	}

	void SettingsBase::_fitPanel()
	{
		PanelColumn::fit(*dataset,
		                 {{"MusicVolume_container", 0.0f}, {"SoundVolume_container", 10.0f}, {"container_screen_options", 10.0f},
		                  {"divider", 10.0f}, {"container_difficulty", 14.0f}, {"label_version", 10.0f}, {"button_ok", 14.0f}},
		                 120.0f, 20.0f);
	}

	void SettingsBase::_registerButtons()
	{
		Bound<vantor::menu::Settings>::_registerButtons();
		auto close = [this](vessaui::Object*) { return _close(); };
		_bindButton("button_ok", close);
		_bindButton("button_back", close);
		for (const char* key : volumeKeys)
		{
			// Both sliders share one handler, which works out the option from the sender's name.
			getObject(dstr(key) + setterSuffix)
			    ->registerEvent("SetProgressValue", new vessaui::MemberCallbackEvent<SettingsBase>(this, &SettingsBase::_onSetProgress));
		}
		// Only the sound slider answers its release with a click, so the chosen level can be
		// heard.
		getObject("SoundVolume" + setterSuffix)
		    ->registerEvent("MouseUp", new vessaui::MemberCallbackEvent<SettingsBase>(this, &SettingsBase::_onSoundReleased));
	}

	void SettingsBase::_onSetProgress(vessaui::EventArgs* args)
	{
		vessaui::ProgressBar* setter = dynamic_cast<vessaui::ProgressBar*>(args->object);
		if (setter == nullptr)
		{
			return;
		}
		// MusicVolume_progress_setter leaves MusicVolume; a name that yields no known option is
		// ignored.
		dstr key = setter->getName().replace(setterSuffix.c_str());
		if (!float_options.hasKey(key))
		{
			return;
		}
		vessaui::ProgressBar* bar = dataset->getObject<vessaui::ProgressBar>(key + "_progress_bar");
		vessaui::Object* knob = getObject(key + "_slider");
		float h = setter->getWidth();
		float level = volumeFromPointer(setter->getProgress(), h, bar->getWidth());
		bar->setProgress(level);
		knob->setX((h - knob->getWidth()) * level + knob->getWidth() * 0.5f);
		// A drag that leaves the level as it was, for example within a margin where it is clamped,
		// reports no change.
		if (float_options[key].value != level)
		{
			float_options[key].value = level;
			_onOptionChanged(key);
		}
	}

	void SettingsBase::_onSoundReleased(vessaui::EventArgs* /*args*/)
	{
		if (sonra::manager != nullptr)
		{
			sonra::manager->play("click", 0.0f, false, 1.0f);
		}
	}

	bool SettingsBase::_close()
	{
		hide();
		// When options are applied immediately there is nothing left to do here; otherwise closing
		// is what applies them.
		if (!apply_immediately)
		{
			_applyValues();
		}
		vantor::sceneManager->trySceneRefresh();
		return true;
	}

	dstr SettingsBase::_getChoiceText(const dstr& choice)
	{
		return "texts.Settings" + choice;
	}

	void SettingsBase::_colourFullscreen()
	{
		if (!toggle_options.hasKey("Fullscreen") || dataset == nullptr)
		{
			return;
		}
		// Read from the button, not from the option map, so the caption matches what is on screen.
		// The base refresh therefore has to come before this call.
		bool on = dataset->getObject<vessaui::ToggleButton>("Fullscreen_value")->isToggled();
		colourOptionCaption(dataset->getObject<vessaui::Label>("Fullscreen_text"), on);
	}

	void SettingsBase::_refreshValues()
	{
		Bound<vantor::menu::Settings>::_refreshValues();
		// The "+" and "-" buttons change the level without a drag: the knob follows it here.
		if (dataset != nullptr)
		{
			for (const char* key : volumeKeys)
			{
				vessaui::ProgressBar* bar = dataset->getObject<vessaui::ProgressBar>(dstr(key) + "_progress_bar");
				_placeKnob(key, bar->getWidth(), float_options[key].value);
			}
		}
		_colourFullscreen();
	}

	darray<dstr> SettingsBase::_applyValues()
	{
		// The base goes first because the fullscreen wish is read from the profile further down.
		// Without a window the method ends early, and the volumes are not applied here either.
		darray<dstr> changed = Bound<vantor::menu::Settings>::_applyValues();
		if (vessa::window == nullptr)
		{
			return changed;
		}
		if (vantor::global != nullptr)
		{
			vantor::global->onInputModeChanged(vessa::window->getInputMode());
		}
		System::applyVolumes();
		if (toggle_options.hasKey("Fullscreen") && ludra::profile != nullptr)
		{
			bool wanted = vantor::menu::Settings::_toBool(ludra::profile->get("Fullscreen"));
			// The window is touched only when its mode differs from the wish, so changing a volume
			// does not reset its size.
			if (wanted && !vessa::window->isFullscreen())
			{
				vessa::window->setFullscreen(true);
			}
			else if (!wanted && vessa::window->isFullscreen())
			{
				// Back to the window the game opened with, not a fraction of the display.
				mvec2 size = System::windowedSize(ludra::findCfgCategory("System"), vessa::getSystemInfo().displayResolution);
				vessa::window->setResolution((int)size.x, (int)size.y, false);
			}
		}
		// The size is read after the possible switch above, so the scenes learn the new one.
		vantor::sceneManager->onWindowSizeChanged(vessa::window->getWidth(), vessa::window->getHeight(), vessa::window->isFullscreen());
		return changed;
	}

	Settings::Settings(vantor::Context* owner) : Bound<SettingsBase>(owner)
	{
		choice_options["Difficulty"] = ChoiceOption{true, darray<dstr>{"Easy", "Normal", "Hard"}, ""};
	}

	Settings::~Settings() = default;

	void Settings::setup()
	{
		Bound<SettingsBase>::setup();
		// Cleared first, so a repeated setup does not list each difficulty twice.
		difficulties.clear();
		difficulties.add("Easy");
		difficulties.add("Normal");
		difficulties.add("Hard");
	}

	vessaui::Object* Settings::createDataset()
	{
		vessaui::Object* result = Bound<SettingsBase>::createDataset();
		getObject("container_difficulty")->setVisible(true);
		// The panel is fitted a second time because the difficulty container became visible only
		// after the base had fitted it.
		_fitPanel();
		return result;
	}

	void Settings::_registerButtons()
	{
		Bound<SettingsBase>::_registerButtons();
		for (const char* difficulty : {"Easy", "Normal", "Hard"})
		{
			// Captured by value, since the handler runs long after this loop has ended.
			dstr balloon = dstr("Difficulty_tooltip_") + difficulty;
			_bindButton(dstr("Difficulty_button_dismiss_") + difficulty,
			            [this, balloon](vessaui::Object*)
			            {
				            getObject(balloon)->setVisible(false);
				            return true;
			            });
		}
		vessaui::Object* hard = getObject("Difficulty_option_Hard");
		// Hard goes through the warning; the framework's own choice handling would take it at once.
		settingsButtons.removeKey(hard);
		_bindObject(hard, [this](vessaui::Object*) { return _requestHard(); });
	}

	void Settings::_refreshValues()
	{
		Bound<SettingsBase>::_refreshValues();
		_colourDifficulties();
	}

	void Settings::_colourDifficulties()
	{
		for (const dstr& difficulty : difficulties)
		{
			bool on = dataset->getObject<vessaui::ToggleButton>("Difficulty_option_" + difficulty)->isToggled();
			colourOptionCaption(dataset->getObject<vessaui::Label>("Difficulty_text_" + difficulty), on);
		}
	}

	// Kept out of _refreshValues, so a balloon the player dismissed does not come back with every
	// refresh. It runs when the difficulty has changed and around the warning for Hard.
	void Settings::_updateBalloons()
	{
		for (const dstr& difficulty : difficulties)
		{
			bool on = dataset->getObject<vessaui::ToggleButton>("Difficulty_option_" + difficulty)->isToggled();
			getObject("Difficulty_tooltip_" + difficulty)->setVisible(on);
		}
	}

	darray<dstr> Settings::_applyValues()
	{
		darray<dstr> changed = Bound<SettingsBase>::_applyValues();
		if (changed.has("Difficulty"))
		{
			_updateBalloons();
		}
		return changed;
	}

	bool Settings::_requestHard()
	{
		// The option has turned itself on; the stored value changes only when the warning is confirmed.
		_colourDifficulties();
		_updateBalloons();
		// The answer arrives in onDialogResult, which compares both the dialog's name and the
		// context given here.
		vantor::sceneManager->showDialog("menu/dialog/difficulty_hard_warning", this, this, "texts.WarningHardDescription",
		                                 "Menu:DifficultyHardWarning");
		return true;
	}

	void Settings::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dlog::debugf(vantor::logTag, "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
		if (dialogName != "menu/dialog/difficulty_hard_warning" || inputContext != "Menu:DifficultyHardWarning")
		{
			return;
		}
		if (buttonIndex == 0)
		{
			// Confirming is the point where Hard enters the option map, and the change is reported
			// from here.
			choice_options["Difficulty"].current = "Hard";
			_onOptionChanged("Difficulty");
		}
		else
		{
			// The order matters: the refresh returns the options to the stored difficulty, and the
			// balloons are then set from the options' toggled state.
			refresh();
			_updateBalloons();
		}
	}
} // namespace Menu
