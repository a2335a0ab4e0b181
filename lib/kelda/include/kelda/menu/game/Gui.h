#pragma once

#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace kelda::game
{
	class Item;
}

namespace kelda::menu::game
{
	// Base of the in-level heads-up display: a tray of inventory slots (button, border and icon each),
	// the score and the elapsed-time gauge, rebuilt from the game state every frame. Layout-free: every
	// object and image name comes from the derived menu's hooks.
	class Gui : public vantor::menu::Base
	{
	public:
		dstr scoreLabelName;
		// Kept for the derived menu.
		dstr scoreProgressName;
		// Empty: no time gauge.
		dstr timeProgressName;
		int itemSlotCount = 6;
		// The icon row shows the items followed by the ingredients.
		bool useIngredientImages = true;

		Gui(vantor::Context* owner, const dstr& name);
		~Gui() override;

		// The tray is right in the first frame.
		void setup() override;
		// Throws the inventory item away; a negative index counts from the end. The tray follows in the
		// next rebuild.
		virtual void deleteInventoryItem(int index);

	protected:
		ButtonMap buttonCallbacks;
		// Set once the overflow of the level's inventory over the tray has been reported.
		bool overflowReported = false;

		void _registerButtons() override;
		// The child menus, then the tray, score and time gauge.
		void _updateMenus() override;
		bool _onButtonClick(vessaui::Object* object) override;

		virtual dstr _getItemButtonName(int index) = 0;
		virtual dstr _getItemBorderBoxName(int index) = 0;
		virtual dstr _getIngredientBoxName(int index) = 0;
		virtual dstr _getScoreStarLabelName(int index) = 0;
		virtual dstr _getScoreDashBoxName(int index) = 0;
		virtual dstr _getItemImageName(kelda::game::Item* item) = 0;
		virtual dstr _getItemBorderImageName(kelda::game::Item* item) = 0;
		// Empty leaves the hover image alone.
		virtual dstr _getItemHoverImageName(kelda::game::Item* item);

		bool _onItemClicked(vessaui::Object* object);
	};
} // namespace kelda::menu::game
