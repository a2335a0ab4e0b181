#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "kelda/TempState.h"
#include "kelda/menu/game/Gui.h"

namespace Menu::Game
{
	// The bar at the bottom of a level: the clock hand, the score bar with its marks and stars, the
	// stars-reached banner, the item tray sized to the inventory and the throw-away animation.
	class Gui : public kelda::menu::game::Gui
	{
	public:
		// Fractions of the score bar's width: 0, one per mark, 1.0.
		darray<float> starPositions;
		// The scores at those positions: 0, the thresholds, the maximum score.
		darray<int> starScores;
		bool specialLevel = false;
		// Banners shown so far in this level.
		int starsReached = 0;
		// Coins waiting to be launched; filled by the effects menu, emptied every frame.
		darray<kelda::TempState::ScoreAnimation> scoreCoins;
		// The inventory as seen in the previous frame.
		darray<kelda::game::Item*> inventoryItems;

		explicit Gui(vantor::Context* owner);
		~Gui() override;

		void setup() override;
		vessaui::Object* createDataset() override;
		void deleteInventoryItem(int index) override;

		// The tray's width for an inventory limit.
		static float trayWidth(int inventoryLimit);
		// An image named "dataset.image" exists; asked without an error when it does not.
		static bool imageExists(const dstr& name);
		// The score bar's value for a score; 1.0 at or above the last entry.
		static float barValue(const darray<float>& positions, const darray<int>& scores, int score);
		// How many leading thresholds the score reaches.
		static int thresholdsReached(const darray<int>& thresholds, int score);

	protected:
		void _updateMenus() override;

		dstr _getItemButtonName(int index) override;
		dstr _getItemBorderBoxName(int index) override;
		dstr _getIngredientBoxName(int index) override;
		dstr _getScoreStarLabelName(int index) override;
		dstr _getScoreDashBoxName(int index) override;
		dstr _getItemImageName(kelda::game::Item* item) override;
		dstr _getItemBorderImageName(kelda::game::Item* item) override;
		dstr _getItemHoverImageName(kelda::game::Item* item) override;

		void _layoutMarks();
		void _updateStars();
		void _showStarsReachedBanner();
		// Items flying into their tray slot: the records without a destination are this menu's.
		void _startItemFlights();
		void _startItemFlight(const kelda::TempState::ItemAnimation& record, vessaui::Object* combo0, vessaui::Object* combo1);
		// A slot waiting for its flight is hidden; a flying one cannot be clicked.
		void _updateTraySlots(int inventoryLimit);
		// One coin per record, flying from the customer to the score bar.
		void _launchScoreCoins();
		void _launchScoreCoin(const kelda::TempState::ScoreAnimation& record);
		// The coin's trail: a particle system of its own whose two emitters ride in the coin's container.
		void _startCoinSparkles(vessaui::Object* container, const mvec2& size);
		// Faded coins and ghosts of thrown-away items go with their children.
		void _cleanUp();
	};
} // namespace Menu::Game
