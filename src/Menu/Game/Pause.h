#pragma once

#include "Menu/Bound.h"
#include "Menu/SlideIn.h"
#include "kelda/menu/game/Pause.h"

namespace Menu
{
	class HowToPlay;
	class MoreGames;
	class SettingsBase;
} // namespace Menu

namespace Menu::Game
{
	// What the pause menu's win cheat asks of the level scene.
	class LevelFinisher
	{
	public:
		virtual ~LevelFinisher() = default;
		virtual void finishLevelNow() = 0;
	};

	// The modal pause panel of a running level: continue, settings, help, the partner's games, restart
	// or leave after a question, and the cheat profile's debug panel.
	class Pause : public Bound<kelda::menu::game::Pause>
	{
	public:
		// The game's page on the social network.
		static const dstr likeUrl;
		static const dstr completeTaskLua;
		static const dstr failTaskLua;

		explicit Pause(vantor::Context* owner);
		~Pause() override;

		HowToPlay* getHowToPlay() const { return howToPlay; }
		MoreGames* getMoreGames() const { return moreGames; }
		SettingsBase* getSettings() const { return settings; }

		vessaui::Object* createDataset() override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;

		// The text key of the level number: regular levels (three marks or more) and bonus levels differ.
		static dstr levelNumberKey(int number, int thresholdCount);
		// Score after the minus cheat.
		static int lowerScore(int score);
		// Runs a task cheat's Lua; an error is only logged.
		static void runTaskCheat(const dstr& lua);

	protected:
		// Owned by the context's child list.
		HowToPlay* howToPlay = nullptr;
		MoreGames* moreGames = nullptr;
		SettingsBase* settings = nullptr;

		void _createMenus() override;
		void _registerButtons() override;
		void _restartLevel() override;
		void _quitLevel() override;
		// The like button of the layout, or null.
		vessaui::Object* _getLikeButton();
		// The HUD follows a cheat's score at once.
		void _updateHud();
		OLVENA_SLIDE_IN_HOOKS
	};
} // namespace Menu::Game
