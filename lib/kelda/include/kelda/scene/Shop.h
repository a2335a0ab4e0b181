#pragma once

#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "tarvos/scene/Map.h"
#include "vessa/Color.h"

namespace kelda::game
{
	class Upgradable;
}
namespace kelda::menu::game
{
	class Shop;
}

namespace kelda::scene
{
	// Base of the scene in which the player prepares a level: the level map without the player, the
	// shop bar over it, map items picked to see their item set (menu mode) and upgradables picked to
	// buy their next level through a dialog (store mode), with price tags and previews on the map.
	// Leaving the scene loads the level again, fresh. The derived game scene names the objects.
	class Shop : public tarvos::scene::Map
	{
	public:
		// The purchase dialog's context.
		static const char* const upgradesContext;

		Shop(const dstr& name, const dstr& playlistName, const dstr& dialogName);
		~Shop() override;

		dstr getLuaClassName() const override { return "kelda.scene.Shop"; }
		dstr getLuaMetatableName() const override { return "kelda.scene.Shop.__class_metatable"; }

		// The purchase dialog.
		dstr dialogName;
		// ImageBox in the dialog that shows the upgrade.
		dstr dialogImageName;
		dstr priceTagImageName;
		dstr priceTagDisabledImageName;
		// Colours of an upgrade preview the player can and cannot afford.
		vessa::Color priceTagColor{255, 255, 255, 255};
		vessa::Color priceTagDisabledColor{255, 255, 255, 255};

		void setup() override;
		bool refresh() override;
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;
		vessaui::Object* createDataset() override;
		menu::game::Shop* getShopMenu() const { return this->shopMenu; }

	protected:
		menu::game::Shop* shopMenu = nullptr;

		void _createMenus() override;
		void _updateInput() override;
		virtual dstr _getBorderHackName(const dstr& upgradableId, int levelIndex) = 0;
		virtual dstr _getPriceTagName(const dstr& upgradableId) = 0;
		// Where the map takes picks; the root's rectangle unless the derived scene cuts it.
		virtual mrect _getMapArea();
		// Makes the shop bar and adds it to the scene's child menus.
		virtual menu::game::Shop* _createShopMenu() = 0;

		// The upgradable picked in store mode, or null when none or it is at its last level.
		game::Upgradable* _getBuyableSelection() const;
		void _offerUpgrade(game::Upgradable* upgradable);
		void _showItemSetOf(tarvos::game::MapObject* mapObject);
		// The map's default script on behalf of the shop, then the temporary state's update.
		void _runShopScript();
	};
} // namespace kelda::scene
