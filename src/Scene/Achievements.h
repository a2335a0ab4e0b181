#pragma once

#include "vantor/scene/Base.h"

namespace Menu
{
	class Achievements;
}

namespace Scene
{
	// The achievements screen; the counted achievements are brought up to date before it is shown.
	class Achievements : public vantor::scene::Base
	{
	public:
		Achievements();
		~Achievements() override;

		vantor::scene::Base* recreate() override { return new Achievements(); }
		void setup() override;
		Menu::Achievements* getMenu() const { return this->menu; }

	protected:
		Menu::Achievements* menu = nullptr;

		void _createMenus() override;
	};
} // namespace Scene
