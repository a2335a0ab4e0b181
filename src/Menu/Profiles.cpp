/*
 * Runs the list of player profiles, where one is picked, added or deleted. refresh rebuilds the
 * slots from the stored names, and a later click reads its choice back from the slot's text, so
 * the shown text is also the data. The chosen name goes through the shared profile_name to the
 * inherited activate and delete operations. Closing the list needs at least one existing profile.
 */
#include "Menu/Profiles.h"

#include "Menu/ProfileNew.h"
#include "dorvik/Log.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/TextImageButton.h"

namespace Menu
{
	Profiles::Profiles(vantor::Context* owner) : Bound<ProfileOperations<vantor::menu::Profiles>>(owner, "menu/profiles")
	{
		always_modal = true;
		visible_on_setup = false;
		use_hide_animation = true;
		scale_object_name = "background";
		// Both names point to button_ok, whose handler is _close with its check for a profile.
		confirmButtonName = "button_ok";
		cancelButtonName = "button_ok";
	}

	Profiles::~Profiles() = default;

	void Profiles::_createMenus()
	{
		profileNew = new ProfileNew(this);
		menus.add(profileNew);
	}

	bool Profiles::refresh()
	{
		clearPreselection();
		darray<dstr> names = ludra::ProfileManager::getProfileNames();
		// The slots are blanked before any is filled, so a deleted profile leaves no name or
		// checkmark behind.
		for (int i = 0; i < slotCount; ++i)
		{
			vessaui::TextImageButton* slot = dataset->getObject<vessaui::TextImageButton>("button_select_" + dstr(i));
			slot->setText("");
			slot->setImageByName("gui.gui/button_profile");
			// An empty slot is no choice: it does not light up under the pointer.
			slot->trySetHoverImageByName("gui.gui/button_profile");
			getObject("checkmark_select_" + dstr(i))->setVisible(false);
		}
		// Without an active profile the name is empty and marks no named slot.
		dstr current = (ludra::profile != nullptr ? ludra::profile->getName() : dstr(""));
		// A file may hold more profiles than there are slots: the rest stay out of the list.
		for (int j = 0; j < names.size() && j < slotCount; ++j)
		{
			vessaui::TextImageButton* slot = dataset->getObject<vessaui::TextImageButton>("button_select_" + dstr(j));
			slot->setText(names[j]);
			slot->trySetHoverImageByName("gui.gui/button_profile_hover");
			if (names[j] == current)
			{
				slot->setImageByName("gui.gui/button_profile_selected");
				getObject("checkmark_select_" + dstr(j))->setVisible(true);
			}
		}
		bool any = (names.size() > 0);
		for (const char* name : {"button_ok", "button_delete"})
		{
			vessaui::Object* button = getObject(name);
			if (button->isEnabled() != any)
			{
				button->setEnabled(any);
			}
		}
		// Adding stops at a full list: with 6 names the button is enabled, with 7 it is disabled.
		vessaui::Object* add = getObject("button_add");
		if (add->isEnabled() != (names.size() < slotCount))
		{
			add->setEnabled(names.size() < slotCount);
		}
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}

	void Profiles::_registerButtons()
	{
		Bound<ProfileOperations<vantor::menu::Profiles>>::_registerButtons();
		_bindButton("button_ok", [this](vessaui::Object*) { return _close(); });
		_bindButton("button_delete",
		            [this](vessaui::Object*)
		            {
			            vantor::sceneManager->showDialog("menu/dialog/yes_no", this, this, "texts.WarningDeletingProfile",
			                                             "Menu:ProfileDeletion");
			            return true;
		            });
		auto selectOrAdd = [this](vessaui::Object* object) { return _selectOrAdd(object); };
		_bindButton("button_add", selectOrAdd);
		for (int i = 0; i < slotCount; ++i)
		{
			_bindButton("button_select_" + dstr(i), selectOrAdd);
		}
	}

	bool Profiles::_selectOrAdd(vessaui::Object* object)
	{
		vessaui::TextImageButton* button = dataset->getObject<vessaui::TextImageButton>(object->getName());
		// An empty slot acts like the add button; it is told apart only by the blank text that
		// refresh gave it.
		if ((button->getText() == "" && button->getName().startsWith("button_select_")) || button->getName() == "button_add")
		{
			profileNew->show();
		}
		else
		{
			profile_name = button->getText();
			_activateProfile();
		}
		return true;
	}

	bool Profiles::_close()
	{
		// The names are asked for again, so the check does not rest on the button state left by
		// the last refresh.
		if (ludra::ProfileManager::getProfileNames().size() > 0)
		{
			vantor::sceneManager->trySceneRefresh();
			hide();
		}
		else
		{
			vantor::sceneManager->showDialog("menu/dialog/ok", this, this, "texts.WarningNoProfile", "Vantor:Message");
		}
		return true;
	}

	void Profiles::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dlog::debugf(vantor::logTag, "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
		// Only the first button of this dialog and context deletes, and what goes is the profile
		// active when the answer arrives.
		if (dialogName == "menu/dialog/yes_no" && inputContext == "Menu:ProfileDeletion" && buttonIndex == 0 && ludra::profile != nullptr)
		{
			profile_name = ludra::profile->getName();
			_deleteProfile();
			refresh();
		}
	}
} // namespace Menu
