#pragma once

#include <functional>

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "kelda/TempState.h"
#include "kelda/menu/game/Dynamic.h"

namespace kelda::game
{
	class MapItem;
	class MapItemProcessor;
} // namespace kelda::game

namespace vessaui
{
	class Label;
	class Object;
} // namespace vessaui

namespace Menu::Game
{
	// The level's moving pieces over the map: the flying score texts, the combo above the cook, the items
	// flying between map objects and the skip button of the scripted scenes.
	class Dynamic : public kelda::menu::game::Dynamic
	{
	public:
		// One row of the score text table.
		struct ScoreStyle
		{
			dstr firstKey;
			dstr firstFont;
			dstr firstTextColor;
			dstr firstEffectColor;
			// Empty: a single label.
			dstr secondKey;
			dstr secondFont;
			dstr secondTextColor;
			dstr secondEffectColor;
			float yOffset = 0.0f;
			bool coinSound = true;
		};

		// Hold time of the combo display after a change.
		float comboTimer = 0.0f;
		// Time until the next score text may start.
		float scoreTimer = 0.0f;
		mvec2 comboPosition0;
		mvec2 comboPosition1;
		// The lists when the combo container was last placed.
		darray<kelda::game::Item*> anchorIngredients;
		darray<kelda::game::MapItem*> anchorCapturedMapItems;
		darray<kelda::game::MapItemProcessor*> anchorCapturedProcessors;

		explicit Dynamic(vantor::Context* owner);
		~Dynamic() override;

		vessaui::Object* createDataset() override;

		// The texts, fonts, colours, offset and sound of a score record's name and value.
		static ScoreStyle scoreStyle(const dstr& name, int value);
		// The sound that follows the coin sounds playing now: one step up the ladder, "coin_0" after silence.
		static dstr nextCoinSound();
		// The same over a question of which sounds play.
		static dstr nextCoinSound(const std::function<bool(const dstr&)>& isPlaying);

	protected:
		dstr _getComboImageBoxName(int index) override;
		dstr _getComboImageName(kelda::game::Item* item) override;
		void _updateScoreAnimations() override;
		// The combo display replaces the base's combo images.
		void _updateCombo() override {}
		// The transfers are started by the display update; the HUD takes the others.
		void _updateItemAnimations() override {}
		void _updateComboPosition() override;
		// Skipping restarts the level behind a transition; it then skips its start script.
		void _restartScene() override;
		// The combo position, the combo change, the item transfers, the container fade, the clean-up.
		void _update() override;

		void _startScoreText(const kelda::TempState::ScoreAnimation& record, float overshoot);
		vessaui::Label* _createScoreLabel(vessaui::Object* parent, const dstr& font, const dstr& key, const dstr& textColor,
		                                  const dstr& effectColor);
		// True when the combo changed this frame.
		bool _updateComboChange();
		void _updateComboFade();
		void _startItemTransfers();
		void _startItemTransfer(const kelda::TempState::ItemAnimation& record);
		void _cleanUpItemTransfers();
	};
} // namespace Menu::Game
