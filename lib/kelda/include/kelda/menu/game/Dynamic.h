#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace kelda::game
{
	class Item;
}

namespace kelda::menu::game
{
	// The overlay of moving pieces in a level: the skip button of the scripted scenes, the ingredients
	// being combined above the player's head, and the per-frame draining of the flying-score and
	// flying-item queues (the derived menu turns the records into animations).
	class Dynamic : public vantor::menu::Base
	{
	public:
		// Empty: no skip button.
		dstr skipButtonName;
		dstr comboContainerName;
		// Copies taken by the combo update for the derived menu; not owned.
		darray<kelda::game::Item*> lastItems;
		darray<kelda::game::Item*> lastIngredients;
		darray<dstr> lastIngredientNames;

		Dynamic(vantor::Context* owner, const dstr& name);
		~Dynamic() override;

		// The skip button starts opaque while a script runs, else transparent.
		vessaui::Object* createDataset() override;

		// A script of the game state's interpreter is running or waiting.
		static bool isInterpreterBusy();

	protected:
		ButtonMap buttonCallbacks;
		// The number of combo boxes that showed a picture in the last frame.
		int comboBoxesUsed = 0;

		void _registerButtons() override;
		// The child menus, the skip button's fade, then the combo and the two queues.
		void _updateMenus() override;
		// Keeps the combo over the player.
		void _update() override;
		bool _onButtonClick(vessaui::Object* object) override;

		virtual dstr _getComboImageBoxName(int index) = 0;
		virtual dstr _getComboImageName(kelda::game::Item* item) = 0;
		virtual void _updateScoreAnimations();
		virtual void _updateItemAnimations();
		virtual void _updateCombo();
		virtual void _updateComboPosition();
		virtual void _restartScene();

		// Always handled.
		bool _onSkipClicked(vessaui::Object* object);
		void _updateSkipButton();
	};
} // namespace kelda::menu::game
