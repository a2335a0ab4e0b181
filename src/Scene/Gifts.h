/*
 * Declares the gifts scene; recreate() builds a fresh one, and getMenu() returns null until
 * _createMenus has run.
 */
#pragma once

#include "vantor/scene/Base.h"

namespace Menu
{
	class Gifts;
}

namespace Scene
{
	class Gifts : public vantor::scene::Base
	{
	public:
		Gifts();
		~Gifts() override;

		vantor::scene::Base* recreate() override { return new Gifts(); }
		Menu::Gifts* getMenu() const { return this->menu; }

	protected:
		Menu::Gifts* menu = nullptr;

		void _createMenus() override;
	};
} // namespace Scene
