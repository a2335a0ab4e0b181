#include "Menu/ProfileNewFirst.h"

#include "Menu/Localization.h"
#include "Menu/Title.h"
#include "System/Volumes.h"
#include "dorvik/Mutex.h"
#include "dorvik/String.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/sonra.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/ToggleButton.h"

namespace Menu
{
	const dstr ProfileNewFirst::defaultName = "Olvena";

	namespace
	{
		sonra::Category* _category(const dstr& name)
		{
			if (sonra::manager == nullptr)
			{
				return nullptr;
			}
			// The categories are read under the manager's lock, so from its map: hasCategory would take the
			// lock again. The gains take it themselves. Before the start-up has made the categories there is
			// none to ask.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			return sonra::manager->getCategories().tryGet(name, nullptr);
		}
	} // namespace

	ProfileNewFirst::ProfileNewFirst(vantor::Context* owner) : Bound<ProfileNewBase>(owner, "menu/profile_new_first") {}

	ProfileNewFirst::~ProfileNewFirst() = default;

	void ProfileNewFirst::_createMenus()
	{
		localization = new Localization(this);
		menus.add(localization);
	}

	vessaui::Object* ProfileNewFirst::createDataset()
	{
		vessaui::Object* result = Bound<ProfileNewBase>::createDataset();
		vessaui::EditBox* entry = dataset->getObject<vessaui::EditBox>("editbox_entry");
		entry->setText(defaultName);
		// The caret after the name and the name selected: the first key typed replaces it, an arrow key keeps it.
		entry->setCaretIndex(defaultName.utf8Size());
		entry->setSelectionCount(-defaultName.utf8Size());
		profile_name = defaultName;
		// This screen appears without the panel's show, which would turn the options on: the described
		// difficulty and the sound as it plays now start chosen.
		_turnOnDifficulty(selectedDifficulty);
		sonra::Category* music = _category("music");
		sonra::Category* sound = _category("sound");
		bool audible = (music != nullptr && music->getGain() > 0.0f) || (sound != nullptr && sound->getGain() > 0.0f);
		dataset->getObject<vessaui::OptionButton>(audible ? "Audio_option_On" : "Audio_option_Off")->turnOn();
		return result;
	}

	bool ProfileNewFirst::refresh()
	{
		Bound<ProfileNewBase>::refresh();
		if (isSystemKeyOn("LocalizationSwitcher"))
		{
			dataset->getObject<vessaui::ImageButton>("button_localization")->setImageByName(localization->getCurrentLanguageImage());
		}
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}

	void ProfileNewFirst::_registerButtons()
	{
		Bound<ProfileNewBase>::_registerButtons();
		_bindButton("button_ok", [this](vessaui::Object*) { return _createAndPlay(); });
		_bindButton("Audio_option_On", [this](vessaui::Object*) { return _chooseSound(); });
		_bindButton("Audio_option_Off", [this](vessaui::Object*) { return _chooseSound(); });
		if (isSystemKeyOn("LocalizationSwitcher"))
		{
			getObject("button_localization")->setVisible(true);
			_bindButton("button_localization",
			            [this](vessaui::Object*)
			            {
				            localization->show();
				            return true;
			            });
		}
	}

	bool ProfileNewFirst::_chooseSound()
	{
		bool on = dataset->getObject<vessaui::OptionButton>("Audio_option_On")->isToggled();
		sonra::Category* music = _category("music");
		sonra::Category* sound = _category("sound");
		if (music != nullptr)
		{
			music->setGain(on ? 0.4f : 0.0f);
		}
		if (sound != nullptr)
		{
			sound->setGain(on ? 0.7f : 0.0f);
		}
		refresh();
		return true;
	}

	bool ProfileNewFirst::_createAndPlay()
	{
		dstr name = _getEnteredName();
		profile_name = (name != "" ? name : defaultName);
		_createProfile();
		if (ludra::profile != nullptr)
		{
			ludra::profile->set("Difficulty", selectedDifficulty);
			sonra::Category* music = _category("music");
			sonra::Category* sound = _category("sound");
			ludra::profile->set("MusicVolume", dorvik::format("%f", music != nullptr ? music->getGain() : 0.0f));
			ludra::profile->set("SoundVolume", dorvik::format("%f", sound != nullptr ? sound->getGain() : 0.0f));
		}
		ludra::ProfileManager::save();
		System::applyVolumes();
		startFirstLevel();
		trofel::Manager* manager = trofel::getManager();
		if (manager != nullptr && manager->hasOnlineSupport())
		{
			manager->connect();
		}
		return true;
	}
} // namespace Menu
