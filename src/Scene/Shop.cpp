/*
 * Runs the shop on top of the kitchen map and keeps the map, its price tags and their labels in
 * step with the bar's layout. Each update first fits the map between the hint line and the bottom
 * panel, then lets the framework update the tag views, then writes the prices and finally scales
 * the tags back up. The last step reads the scale that the first one stored in the map, so the
 * order has to stay. Upgradables, tags and labels are matched by names built from the upgradable's
 * id.
 */
#include "Scene/Shop.h"

#include "Menu/Game/Shop.h"
#include "Scene/MapView.h"
#include "System/Achievements.h"
#include "kelda/game/Map.h"
#include "kelda/game/Upgradable.h"
#include "lettra/Text.h"
#include "ludra/Profile.h"
#include "tarvos/GameState.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaui/Dataset.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectContainer.h"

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
			// A hidden or fully transparent panel covers nothing, so the area keeps its full
			// height.
			if (panel->isVisible() && panel->getAlpha() > 0)
			{
				// For an area that starts at 0 this ends it at the panel's top edge: a panel at Y
				// 620 leaves a height of 620.
				area.h = panel->getY();
			}
		}
		return area;
	}

	void Shop::_update()
	{
		this->_fitMap();
		kelda::scene::Shop::_update();
		this->_updatePriceLabels();
		this->_keepTagsReadable();
	}

	void Shop::draw()
	{
		coverWindowWithKitchen(this);
		kelda::scene::Shop::draw();
	}

	void Shop::fitRoot()
	{
		kelda::scene::Shop::fitRoot();
		// Comes after the base call because fitRunningMap writes the map offset anew, with the
		// kitchen's shift added.
		this->_fitMap();
	}

	void Shop::_fitMap()
	{
		auto* map = dynamic_cast<kelda::game::Map*>(tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		vessaui::Dataset* bar = (this->shopMenu != nullptr ? this->shopMenu->getDataset() : nullptr);
		// The bar's two objects give the upper and lower limit of the free space; without both of
		// them the map keeps its previous fit.
		if (map == nullptr || this->dataset == nullptr || bar == nullptr || !bar->hasObject("label_shop_hint") ||
		    !bar->hasObject("bottom_container_shop_root"))
		{
			return;
		}
		// Every tag, shown or not: the kitchen does not move as they come and go.
		darray<tarvos::game::MapObject*> tags;
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			// No null test is needed here, since kitchenBounds skips null entries.
			tags.add(map->getMapObject(this->_getPriceTagName(upgradable->id)));
		}
		const mrect hint = bar->getObject("label_shop_hint")->getRect();
		// Guests are left out, so tables and queues do not widen the box. With the hint ending at
		// 60 and the panel starting at 600, a box 720 high is drawn at 540 / 720 = 0.75, provided
		// its width fits too.
		fitRunningMap(this, kitchenBounds(map, false, tags), hint.bottom(), bar->getObject("bottom_container_shop_root")->getY());
	}

	namespace
	{
		const vessa::Color priceColor("6B3B1F");
		const vessa::Color priceDisabledColor("7A756E");

		dstr priceLabelName(const dstr& upgradableId)
		{
			return "label_price_" + upgradableId;
		}
	} // namespace

	vessaui::Label* Shop::findPriceLabel(const dstr& upgradableId)
	{
		// The name is looked up anew on each call instead of keeping a pointer that the tag's view
		// could outlive or take with it. A null result makes _updatePriceLabels build the label.
		const dstr name = priceLabelName(upgradableId);
		return (this->dataset != nullptr && this->dataset->hasObject(name) ? this->dataset->getObject<vessaui::Label>(name) : nullptr);
	}

	void Shop::_updatePriceLabels()
	{
		auto* map = dynamic_cast<kelda::game::Map*>(tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		if (map == nullptr || this->dataset == nullptr)
		{
			return;
		}
		const int currency = ludra::Profile::getInt("Currency");
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			tarvos::game::MapObject* tag = map->getMapObject(this->_getPriceTagName(upgradable->id));
			tarvos::observer::MapObject* view = (tag != nullptr ? this->getObserver(tag) : nullptr);
			if (view == nullptr || view->container == nullptr)
			{
				// A tag whose view is not there yet is passed over and gets its label in a later
				// update.
				continue;
			}
			// The label lives in the tag's view and goes with it.
			vessaui::Label* label = this->findPriceLabel(upgradable->id);
			if (label == nullptr)
			{
				label = new vessaui::Label(priceLabelName(upgradable->id));
				// Digits stand a third shorter than the em: the tag's price in the heading size reads as body text does.
				label->setFont("big");
				label->setHorzFormatting(lettra::Horizontal::Center);
				label->setVertFormatting(lettra::Vertical::Center);
				label->setHitTest(vessaui::Object::HitTest::Disabled);
				// Over the tag's picture and its highlight.
				label->setZOrder(3);
				view->container->registerChild(label);
			}
			// The tag offers the next step: an upgradable at level 1 shows the price of level 2.
			const int price = upgradable->getLevelPrice(upgradable->level + 1);
			// Over the tag's picture, which has the size of its image.
			label->setRect(view->imageBox != nullptr ? view->imageBox->getRect() : mrect());
			label->setText(dstr(price));
			// Exactly enough money counts as affordable: with a price of 500, a currency of 500
			// gives the normal colour and 499 the disabled one.
			label->setTextColor(currency >= price ? priceColor : priceDisabledColor);
			label->setVisible(tag->visible);
		}
	}

	void Shop::_keepTagsReadable()
	{
		auto* map = dynamic_cast<kelda::game::Map*>(tarvos::gameState != nullptr ? tarvos::gameState->map : nullptr);
		// At full size there is nothing to undo, and a scale of zero or less has no usable
		// inverse.
		if (map == nullptr || map->scale <= 0.0f || map->scale >= 1.0f)
		{
			return;
		}
		// After the observers, which give each view its object's scale every frame; each tag grows
		// about its middle: tags stand above or below their upgradables.
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			tarvos::game::MapObject* tag = map->getMapObject(this->_getPriceTagName(upgradable->id));
			tarvos::observer::MapObject* view = (tag != nullptr ? this->getObserver(tag) : nullptr);
			if (view != nullptr && view->container != nullptr)
			{
				view->container->setPivot(view->container->getWidth() * 0.5f, view->container->getHeight() * 0.5f);
				// The inverse cancels the map's scale: at 0.8 the container gets 1.25, and 0.8 ×
				// 1.25 is 1 again.
				view->container->setScale(1.0f / map->scale, 1.0f / map->scale);
			}
		}
	}

	void Shop::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		// The base class handles the result first, so the achievement check sees the state it
		// leaves behind.
		kelda::scene::Shop::onDialogResult(dialogName, buttonIndex, inputContext);
		// The parameter hides the member of the same name, so the this-> is what makes this a real
		// comparison.
		if (dialogName == this->dialogName && inputContext == upgradesContext && buttonIndex == 0)
		{
			System::checkAchievements(true);
		}
	}
} // namespace Scene
