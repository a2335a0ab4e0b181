#pragma once

#include "Menu/Game/Pause.h"
#include "kelda/scene/Game.h"

namespace Scene
{
	// The scene a level is played in: the restaurant map under the in-level menus, the opened and closed
	// banners at the ends of the working day and the level's task bonus.
	class Game : public kelda::scene::Game, public Menu::Game::LevelFinisher
	{
	public:
		// The customers' default mood: the easy difficulty makes them a step happier.
		static constexpr int easyMood = 5;
		static constexpr int normalMood = 4;
		// Added for a completed task on a regular level.
		static constexpr int taskBonus = 200;

		Game();
		~Game() override;

		vantor::scene::Base* recreate() override { return new Game(); }
		void setup() override;
		void onFocusChanged(bool focused) override;
		// Ends the working day at once: the debug panel's win.
		void finishLevelNow() override;

		// The customers' default mood for a difficulty name (exact comparison).
		static int defaultMoodFor(const dstr& difficulty);

	protected:
		vantor::menu::Base* _createMessageMenu() override;
		vantor::menu::Base* _createDynamicMenu() override;
		vantor::menu::Base* _createGuiMenu() override;
		vantor::menu::Base* _createFinishMenu() override;
		vantor::Context* _createPauseMenu() override;
		void _registerButtons() override;
		void _onLevelStarted(bool atSetup) override;
		void _onTimeUp() override;

		bool _onPauseClicked(vessaui::Object* object);
		// The level's task counts as done at the end of the day when its script says so.
		void _applyTaskBonus();
		// Shown, faded in at speed 2 and out again after 1.5 s.
		void _showBanner(const dstr& name, bool fadeIn);
	};
} // namespace Scene
