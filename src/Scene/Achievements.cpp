/*
 * Puts the achievements menu into a scene and runs the achievements check ahead of the base's
 * setup.
 */
#include "Scene/Achievements.h"

#include "Menu/Achievements.h"
#include "System/Achievements.h"

namespace Scene
{
	Achievements::Achievements() : vantor::scene::Base("scene/achievements", "title") {}

	Achievements::~Achievements() = default;

	void Achievements::_createMenus()
	{
		// Also kept as a typed member, for getMenu.
		this->menu = new Menu::Achievements(this);
		this->menus.add(this->menu);
	}

	void Achievements::setup()
	{
		System::checkAchievements(true);
		vantor::scene::Base::setup();
	}
} // namespace Scene
