/*
 * Keeps profile changes, achievements and the selected level in step, and runs the name box and
 * difficulty choice of the new-profile panels. ProfileOperations calls its base operation first
 * and then updates what depends on the profile. In the panel, the toggled option button and
 * selectedDifficulty hold the same choice: a click or a confirmed warning changes them, and
 * refresh() redraws the captions from the buttons. The buttons must therefore be set before
 * refresh() runs.
 */
#include "Menu/ProfileNewBase.h"

#include "Menu/OptionCaption.h"
#include "Menu/Title.h"
#include "System/TempState.h"
#include "dorvik/Log.h"
#include "ludra/Profile.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/Event.h"
#include "vessaui/Label.h"
#include "vessaui/ToggleButton.h"

namespace Menu
{
	const int profileNameLength = 14;

	const dstr& profileNameFilter()
	{
		// Built on the first call and kept, so the returned reference stays valid for later
		// callers.
		static const dstr filter = []()
		{
			std::u32string allowed;
			// Basic Latin, Latin-1 and Latin Extended-A/B without control characters.
			for (char32_t c = 0x20; c < 0x250; ++c)
			{
				if ((c >= 0x7F && c < 0xA0) || c == U'{' || c == U'}' || c == U'[' || c == U']')
				{
					continue;
				}
				allowed += c;
			}
			return dstr::fromCodePoints(allowed);
		}();
		return filter;
	}

	template <class B> void ProfileOperations<B>::_createProfile()
	{
		B::_createProfile();
		// A name the store refused (it matches names without letter case) makes no achievements profile.
		if (ludra::profile == nullptr || ludra::profile->getName() != this->profile_name)
		{
			return;
		}
		trofel::Manager* manager = trofel::getManager();
		if (manager != nullptr)
		{
			manager->createProfile(this->profile_name);
		}
		System::TempState* temp = dynamic_cast<System::TempState*>(vantor::tempState);
		if (temp != nullptr)
		{
			// A new profile starts with this level selected instead of keeping the previous
			// profile's selection.
			temp->selectedLevelName = "bertin_restaurant_1";
		}
	}

	template <class B> void ProfileOperations<B>::_deleteProfile()
	{
		B::_deleteProfile();
		trofel::Manager* manager = trofel::getManager();
		if (manager != nullptr)
		{
			manager->deleteProfile(this->profile_name, "");
		}
		// After a deletion there may be no current profile left to follow.
		if (ludra::profile != nullptr)
		{
			followAchievementsProfile();
			selectLastUnlockedLevel();
		}
	}

	template <class B> void ProfileOperations<B>::_activateProfile()
	{
		B::_activateProfile();
		followAchievementsProfile();
		selectLastUnlockedLevel();
	}

	// The member bodies live in this source file, so the instantiation for this base has to be
	// made here; use with another base needs its own line.
	template class ProfileOperations<vantor::menu::Profiles>;

	ProfileNewBase::ProfileNewBase(vantor::Context* owner, const dstr& name) : Bound<ProfileOperations<vantor::menu::Profiles>>(owner, name)
	{
		always_modal = true;
		visible_on_setup = false;
		use_show_animation = true;
		use_hide_animation = true;
		scale_object_name = "background";
		difficulties = darray<dstr>{"Easy", "Normal", "Hard"};
		// Index 1 is "Normal", the same default that show() sets, so the order of the list
		// matters.
		selectedDifficulty = difficulties[1];
	}

	ProfileNewBase::~ProfileNewBase() = default;

	vessaui::Object* ProfileNewBase::createDataset()
	{
		vessaui::Object* result = Bound<ProfileOperations<vantor::menu::Profiles>>::createDataset();
		// The edit box can be looked up only after the base call has created the dataset.
		vessaui::EditBox* entry = dataset->getObject<vessaui::EditBox>("editbox_entry");
		entry->setMaxLength(profileNameLength);
		entry->setFilter(profileNameFilter());
		return result;
	}

	void ProfileNewBase::_turnOnDifficulty(const dstr& difficulty)
	{
		dataset->getObject<vessaui::OptionButton>("Difficulty_option_" + difficulty)->turnOn();
	}

	dstr ProfileNewBase::_getEnteredName() const
	{
		return dataset->getObject<vessaui::EditBox>("editbox_entry")->getText();
	}

	void ProfileNewBase::show()
	{
		// Button and field are reset together, so a choice made in an earlier showing does not
		// carry over.
		_turnOnDifficulty("Normal");
		selectedDifficulty = "Normal";
		Bound<ProfileOperations<vantor::menu::Profiles>>::show();
		getObject("editbox_entry")->setFocused(true);
	}

	void ProfileNewBase::hide()
	{
		Bound<ProfileOperations<vantor::menu::Profiles>>::hide();
		dataset->getObject<vessaui::EditBox>("editbox_entry")->setText("");
	}

	// Colours each caption by its button's state and takes the description from the toggled one.
	// The names are built from the difficulty, so "Easy" needs "Difficulty_text_Easy" and
	// "Difficulty_option_Easy" in the dataset.
	bool ProfileNewBase::refresh()
	{
		clearPreselection();
		for (const dstr& difficulty : difficulties)
		{
			vessaui::Label* text = dataset->getObject<vessaui::Label>("Difficulty_text_" + difficulty);
			if (dataset->getObject<vessaui::OptionButton>("Difficulty_option_" + difficulty)->isToggled())
			{
				colourOptionCaption(text, true);
				dataset->getObject<vessaui::Label>("Difficulty_description")->setTextKey("texts.Description" + difficulty);
			}
			else
			{
				colourOptionCaption(text, false);
			}
		}
		return true;
	}

	void ProfileNewBase::_registerButtons()
	{
		Bound<ProfileOperations<vantor::menu::Profiles>>::_registerButtons();
		for (const dstr& difficulty : difficulties)
		{
			_bindButton("Difficulty_option_" + difficulty, [this](vessaui::Object* object) { return _chooseDifficulty(object); });
		}
		getObject("editbox_entry")
		    ->registerEvent("SubmitEditText", new vessaui::MemberCallbackEvent<ProfileNewBase>(this, &ProfileNewBase::_onSubmitName));
	}

	void ProfileNewBase::_onSubmitName(vessaui::EventArgs* args)
	{
		if (args->object != nullptr)
		{
			args->object->setFocused(false);
		}
	}

	// Easy and Normal take effect at once, while Hard waits for onDialogResult(). Clicking Hard
	// when it is already selected brings no second warning.
	bool ProfileNewBase::_chooseDifficulty(vessaui::Object* object)
	{
		// Strips the prefix, so "Difficulty_option_Easy" becomes "Easy".
		dstr difficulty = object->getName().replace("Difficulty_option_");
		if (difficulty != "Hard")
		{
			selectedDifficulty = difficulty;
		}
		else if (selectedDifficulty != "Hard")
		{
			vantor::sceneManager->showDialog("menu/dialog/difficulty_hard_warning", this, this, "texts.WarningHardDescription",
			                                 "Menu:DifficultyHardWarning");
			// The choice changes only when the warning is confirmed.
			_turnOnDifficulty(selectedDifficulty);
		}
		refresh();
		return true;
	}

	void ProfileNewBase::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dlog::debugf(vantor::logTag, "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
		// Name, context and button must all match, so results of other dialogs, including the
		// second warning opened below, change nothing.
		if (dialogName == "menu/dialog/difficulty_hard_warning" && inputContext == "Menu:DifficultyHardWarning" && buttonIndex == 0)
		{
			vantor::sceneManager->showDialog("menu/dialog/ok", this, this, "texts.WarningHardSecond", "Menu:SecondDifficultyWarning");
			selectedDifficulty = "Hard";
			// Moves the toggle to Hard, which _chooseDifficulty() had set back while the warning
			// was open, before refresh() reads it.
			_turnOnDifficulty("Hard");
			refresh();
		}
	}
} // namespace Menu
