#include "Menu/ProfileNew.h"

#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"

namespace Menu
{
	ProfileNew::ProfileNew(vantor::Context* owner) : Bound<ProfileNewBase>(owner, "menu/profile_new")
	{
		cancelButtonName = "button_cancel";
	}

	ProfileNew::~ProfileNew() = default;

	void ProfileNew::show()
	{
		Bound<ProfileNewBase>::show();
		vessaui::EditBox* entry = dataset->getObject<vessaui::EditBox>("editbox_entry");
		entry->setText("");
		entry->setFocused(true);
	}

	void ProfileNew::_registerButtons()
	{
		Bound<ProfileNewBase>::_registerButtons();
		_bindButton("button_ok", [this](vessaui::Object*) { return _create(); });
		_bindButton("button_cancel",
		            [this](vessaui::Object*)
		            {
			            hide();
			            return true;
		            });
	}

	bool ProfileNew::_create()
	{
		dstr name = _getEnteredName();
		if (name == "")
		{
			vantor::sceneManager->showDialog("menu/dialog/ok", this, this, "texts.WarningNameEmpty", "Menu:NameEmpty");
			return true;
		}
		// The profile file holds names without letter case: "mira" is taken when "Mira" exists.
		if (ludra::profileManager != nullptr && ludra::profileManager->findProfile(name) != nullptr)
		{
			vantor::sceneManager->showDialog("menu/dialog/ok", this, this, "texts.WarningNameTaken", "Menu:NameTaken");
			return true;
		}
		profile_name = name;
		_createProfile();
		// The store refuses a name it cannot hold: the difficulty then must not land on the previous profile.
		if (ludra::profile != nullptr && ludra::profile->getName() == name)
		{
			ludra::profile->set("Difficulty", selectedDifficulty);
			// Saved now, so that a quit right after keeps the choice.
			ludra::ProfileManager::save();
		}
		vantor::sceneManager->trySceneRefresh();
		hide();
		return true;
	}
} // namespace Menu
