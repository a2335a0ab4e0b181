#pragma once

#include "vantor/menu/Achievements.h"

namespace Menu
{
	// The achievement grid: lit buttons for achieved ones, a panel with the picked one's name,
	// description and progress.
	class Achievements : public vantor::menu::Achievements
	{
	public:
		// All achievements of the game's data manager.
		explicit Achievements(vantor::Context* owner);
		Achievements(vantor::Context* owner, const darray<dstr>& identifiers);
		~Achievements() override;

		bool refresh() override;
		bool _onClearClicked(vessaui::Object* button);
		bool _onAchievementClicked(vessaui::Object* button);

	protected:
		// The achievements this visit found already shown lit (the profile's list when it first refreshed).
		darray<dstr> seenBefore;
		bool seenRead = false;

		void _registerButtons() override;
		bool _isShown(const dstr& identifier) override;
	};
} // namespace Menu
