#pragma once

#include "vantor/menu/Overlay.h"

namespace Menu::Overlay
{
	// A banner that slides in for each newly unlocked achievement, one after another in list order.
	class AchievementUnlocked : public vantor::menu::Overlay
	{
	public:
		AchievementUnlocked();
		~AchievementUnlocked() override;

	protected:
		void _update() override;
	};
} // namespace Menu::Overlay
