#pragma once

#include "vantor/scene/Base.h"

namespace Menu
{
	class Recipes;
}

namespace Scene
{
	// The recipe book; entering it clears the level map's new-recipe hint.
	class Recipes : public vantor::scene::Base
	{
	public:
		Recipes();
		~Recipes() override;

		vantor::scene::Base* recreate() override { return new Recipes(); }
		void setup() override;
		Menu::Recipes* getMenu() const { return this->menu; }

	protected:
		Menu::Recipes* menu = nullptr;

		void _createMenus() override;
	};
} // namespace Scene
