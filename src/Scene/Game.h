#pragma once

#include "Menu/Game/Pause.h"
#include "dorvik/Array.h"
#include "kelda/scene/Game.h"

namespace kelda::game
{
	class Customer;
}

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

		// Music under the banner sounds; it comes back at this much per second.
		static constexpr float duckedGain = 0.25f;

		// The counters the achievements read, as this scene keeps them.
		struct Statistics
		{
			int quickOrders = 0;
			int bonusTips = 0;
			int happyCustomers = 0;

			bool operator==(const Statistics& other) const = default;
		};

		Game();
		// Frees memory on small machines and lets a restarted level start afresh.
		~Game() override;

		vantor::scene::Base* recreate() override { return new Game(); }
		void setup() override;
		// The map offset the framework takes from the main object, with the kitchen's own place in it.
		void fitRoot() override;
		// The kitchen may cover the whole window, and the frame need not be cleared.
		void draw() override;
		void onFocusChanged(bool focused) override;
		// Ends the working day at once: the debug panel's win.
		void finishLevelNow() override;

		// The customers' default mood for a difficulty name (exact comparison).
		static int defaultMoodFor(const dstr& difficulty);
		// Sets that mood for the game's customers and for the scripts.
		static void applyDefaultMood(const dstr& difficulty);
		// Counts what the customers did since they were last seen; each leaving customer counts once and a
		// permanent customer's every quickly served order counts.
		static void countCustomers(const darray<kelda::game::Customer*>& customers, Statistics& statistics);
		// The next music gain: ducked while a banner sound plays, else back up by the time step.
		static float nextMusicGain(float gain, bool bannerPlaying, float timeDelta);

	protected:
		vantor::menu::Base* _createMessageMenu() override;
		vantor::menu::Base* _createDynamicMenu() override;
		vantor::menu::Base* _createGuiMenu() override;
		vantor::menu::Base* _createFinishMenu() override;
		vantor::Context* _createPauseMenu() override;
		void _registerButtons() override;
		void _onLevelStarted(bool atSetup) override;
		void _onTimeUp() override;
		// Statistics around the framework's step.
		void _updateGame() override;
		// The framework's logic, then the announcement of newly available products.
		void _updateMenus() override;
		// The framework's display, then the music gain.
		void _update() override;
		// Waits for the closing banner, then writes the level's results.
		void _onLevelFinished() override;
		// The next map of a level comes in behind a transition.
		void _onNextMapPrepared() override;

		// What the game adds at the end of a level: difficulty, lists, flags and the save slot.
		void _writeLevelEnd(const darray<dstr>& unlockedBefore, bool taskVariablesExist, bool taskCompleted);
		void _updateStatistics(float walked);
		void _updateNewProducts();
		void _showNewProduct(const dstr& boostName, const dstr& imageName);
		void _updateMusicGain();
		// The kitchen with its guests' places above the HUD's bar, their bubbles at full size.
		void _fitMap();
		// The customers leave at once and the day ends.
		void _dismissCustomers();

		bool _onPauseClicked(vessaui::Object* object);
		// The level's task counts as done at the end of the day when its script says so.
		void _applyTaskBonus();
		// Shown, faded in at speed 2 and out again after 1.5 s.
		void _showBanner(const dstr& name, bool fadeIn);

		// The opening banner: asked for at set-up (shown without fade) or when the day starts, and shown
		// with its sound once no transition covers the scene.
		enum class OpeningBanner
		{
			Shown,
			AtSetup,
			Due
		};
		OpeningBanner openingBanner = OpeningBanner::Shown;
		bool openingBannerWaited = false;
		void _showOpeningBannerOnceUncovered();

		// Once the day is over no speech bubble stays: the closing banner and the results follow.
		bool dayOver = false;
		void _dropMessages();
	};
} // namespace Scene
