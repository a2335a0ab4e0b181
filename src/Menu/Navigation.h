#pragma once

#include "Menu/Bound.h"
#include "Menu/SlideIn.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	class HowToPlay;
	class MoreGames;
	class Settings;

	// The main menu panel over the title: help, settings, the partner's games, credits and quitting.
	class Navigation : public Bound<vantor::menu::Base>
	{
	public:
		// The scene waits this long before the credits replace it, so the hides can finish.
		static const float creditsDelay;

		explicit Navigation(vantor::Context* owner);
		~Navigation() override;

		HowToPlay* getHowToPlay() const { return howToPlay; }
		MoreGames* getMoreGames() const { return moreGames; }
		Settings* getSettings() const { return settings; }

		bool refresh() override;
		vessaui::Object* createDataset() override;

	protected:
		// Owned by the context's child list.
		HowToPlay* howToPlay = nullptr;
		MoreGames* moreGames = nullptr;
		Settings* settings = nullptr;

		void _createMenus() override;
		void _registerButtons() override;
		bool _showCredits();
		OLVENA_SLIDE_IN_HOOKS
	};
} // namespace Menu
