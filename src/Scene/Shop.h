#pragma once

#include "kelda/scene/Shop.h"

namespace vessaui
{
	class Label;
}

namespace Scene
{
	// The upgrade shop on the level's map before the level: price tags, the purchase dialog and the
	// pre-level bar.
	class Shop : public kelda::scene::Shop
	{
	public:
		Shop();
		~Shop() override;

		vantor::scene::Base* recreate() override { return new Shop(); }
		void onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext) override;
		// The map offset the framework takes from the main object, with the kitchen's own place in it.
		void fitRoot() override;
		// The kitchen may cover the whole window, and the frame need not be cleared.
		void draw() override;
		mrect getMapArea() { return this->_getMapArea(); }
		// The label that writes the price on an upgradable's tag; null while the tag has no view.
		vessaui::Label* findPriceLabel(const dstr& upgradableId);
		// The map's default script in shop mode, as after a choice in the bar.
		void runShopScript() { this->_runShopScript(); }

	protected:
		dstr _getBorderHackName(const dstr& upgradableId, int levelIndex) override
		{
			return upgradableId + "_border_hack_" + dstr(levelIndex);
		}
		dstr _getPriceTagName(const dstr& upgradableId) override { return upgradableId + "_price_tag"; }
		mrect _getMapArea() override;
		void _update() override;
		// The kitchen with its upgradables and their tags between the hint line and the bar.
		void _fitMap();
		// Each visible price tag carries the price of its upgradable's next level.
		void _updatePriceLabels();
		// The price tags keep their size on screen when the map is drawn smaller.
		void _keepTagsReadable();
		kelda::menu::game::Shop* _createShopMenu() override;
	};
} // namespace Scene
