#include "Scene/Shop.h"

#include "Menu/Game/Shop.h"
#include "Shell/Global.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace Scene
{
	Shop::Shop() : kelda::scene::Shop("scene/game", "", "menu/dialog/buy_upgradable")
	{
		this->mainObjectName = "main";
		this->mapLayersObjectName = "map_layers";
		this->overlaysObjectName = "overlays";
		this->dialogImageName = "image_dialog_0";
		this->priceTagImageName = "gui.gui/price_tag";
		this->priceTagDisabledImageName = "gui.gui/price_tag_disabled";
		this->priceTagDisabledColor = vessa::Color("BFBFBF");
	}

	Shop::~Shop() = default;

	kelda::menu::game::Shop* Shop::_createShopMenu()
	{
		Menu::Game::Shop* menu = new Menu::Game::Shop(this);
		this->menus.add(menu);
		return menu;
	}

	mrect Shop::_getMapArea()
	{
		mrect area;
		if (this->dataset != nullptr && this->dataset->hasObject(this->mainObjectName))
		{
			area = this->dataset->getObject(this->mainObjectName)->getRect();
		}
		else
		{
			area = kelda::scene::Shop::_getMapArea();
		}
		if (this->shopMenu != nullptr && this->shopMenu->getDataset() != nullptr &&
		    this->shopMenu->getDataset()->hasObject("bottom_container_shop_root"))
		{
			vessaui::Object* panel = this->shopMenu->getDataset()->getObject("bottom_container_shop_root");
			if (panel->isVisible() && panel->getAlpha() > 0)
			{
				area.h = panel->getY();
			}
		}
		return area;
	}

	void Shop::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		kelda::scene::Shop::onDialogResult(dialogName, buttonIndex, inputContext);
		if (dialogName == this->dialogName && inputContext == upgradesContext && buttonIndex == 0)
		{
			System::checkAchievements(true);
		}
	}
} // namespace Scene
