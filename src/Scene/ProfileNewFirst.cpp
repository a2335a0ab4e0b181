/*
 * Builds the screen around one menu and puts the keyboard focus into its entry box, so the player
 * can type at once.
 */
#include "Scene/ProfileNewFirst.h"

#include "Menu/ProfileNewFirst.h"
#include "vessaui/Object.h"

namespace Scene
{
	ProfileNewFirst::ProfileNewFirst() : vantor::scene::Base("scene/profile_new_first", "title") {}

	ProfileNewFirst::~ProfileNewFirst() = default;

	void ProfileNewFirst::_createMenus()
	{
		profileMenu = new Menu::ProfileNewFirst(this);
		menus.add(profileMenu);
	}

	void ProfileNewFirst::setup()
	{
		vantor::scene::Base::setup();
		// The pointer is set in _createMenus, so the menus must exist by now.
		profileMenu->setVisible(true);
		profileMenu->getObject("editbox_entry")->setFocused(true);
	}

	bool ProfileNewFirst::refresh()
	{
		clearPreselection();
		for (vantor::Context* menu : menus)
		{
			menu->refresh();
		}
		return true;
	}
} // namespace Scene
