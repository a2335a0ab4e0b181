/*
 * Shows the recipe menu and resets the profile's new-recipe flag on entry.
 */
#include "Scene/Recipes.h"

#include "Menu/Recipes.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"

namespace Scene
{
	Recipes::Recipes() : vantor::scene::Base("scene/recipes", "title") {}

	Recipes::~Recipes() = default;

	void Recipes::_createMenus()
	{
		this->menu = new Menu::Recipes(this);
		this->menus.add(this->menu);
	}

	void Recipes::setup()
	{
		vantor::scene::Base::setup();
		if (ludra::profile != nullptr)
		{
			ludra::profile->set("NewRecipesUnlocked", "0");
		}
		if (ludra::profileManager != nullptr)
		{
			// Saved after the flag is reset, so the stored profile already holds the 0.
			ludra::ProfileManager::save();
		}
	}
} // namespace Scene
