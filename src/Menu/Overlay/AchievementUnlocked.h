#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Overlay.h"

namespace Menu::Overlay
{
	// A banner that slides in for each newly unlocked achievement, one after another in list order.
	class AchievementUnlocked : public vantor::menu::Overlay
	{
	public:
		AchievementUnlocked();
		~AchievementUnlocked() override;

		// The ids waiting for their banner, oldest first: the game's temporary state's list.
		static darray<dstr>& pendingAchievements();

	protected:
		void _update() override;
	};
} // namespace Menu::Overlay
