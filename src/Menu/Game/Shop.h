#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "kelda/menu/game/Shop.h"

namespace Menu::Game
{
	// The current interchangeables of a set after the player takes interchangeable `chosen` into use: it
	// replaces the smallest index in place; a selection that is empty or already holds it stays.
	darray<int> takeInterchangeable(const darray<int>& current, int chosen);

	// The bar before a level: level name and number, currency, play and back, the item-set group panel
	// and the announcement of newly earned products.
	class Shop : public kelda::menu::game::Shop
	{
	public:
		static constexpr const char* useNewProductDialog = "menu/dialog/use_new_product";
		static constexpr const char* useNewProductContext = "Menu:UseNewProduct:";

		explicit Shop(vantor::Context* owner);
		~Shop() override;

		darray<dstr> boostTextKeys;

		bool refresh() override;
		void _updateItems(kelda::data::ItemSet* itemSet, tarvos::game::MapObject* mapObject) override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;
		// Shows which group of the open set is in use; -1 shows none.
		void highlightGroup(int index);
		// Offers the first pending new product whose set is on the map and visible; true when shown.
		bool announceNewProduct();

	protected:
		void _registerButtons() override;
		void _startUpdate() override;
		bool _selectGroupButton(vessaui::Object* button);
		void _switchTo(const dstr& sceneName);

		dstr _getItemSetGroupLabelName(int index) override { return "label_item_set_group_" + dstr(index); }
		dstr _getItemSetGroupButtonName(int index) override { return "button_item_set_group_" + dstr(index); }
		dstr _getItemSetGroupImageBoxName(int index) override { return "image_item_set_group_" + dstr(index); }
		dstr _getItemSetGroupLockName(int index) override { return "lock_item_set_group_" + dstr(index); }
		dstr _getItemSetGroupProgressBackName(int index) override { return "progress_back_item_set_group_" + dstr(index); }
		dstr _getItemSetGroupProgressBarName(int index) override { return "progress_bar_item_set_group_" + dstr(index); }
		dstr _getItemSetTextKey(const dstr& itemSetName) override;
		dstr _getItemSetGroupTextKey(const dstr& stepName) override;
		dstr _getLevelNameTextKey(const dstr& levelName) override { return "texts.LevelStart_" + levelName; }
		dstr _getLevelNumberTextKey(const dstr& levelName) override;
		dstr _getBoostBoxName(int index, int slot) override { return "boost_" + dstr(slot) + "_item_set_group_" + dstr(index); }
	};
} // namespace Menu::Game
