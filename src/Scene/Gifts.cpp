/*
 * Sets up the gifts scene and its single menu, created in _createMenus.
 */
#include "Scene/Gifts.h"

#include "Menu/Gifts.h"

namespace Scene
{
	Gifts::Gifts() : vantor::scene::Base("scene/gifts", "title") {}

	Gifts::~Gifts() = default;

	void Gifts::_createMenus()
	{
		this->menu = new Menu::Gifts(this);
		this->menus.add(this->menu);
	}
} // namespace Scene
