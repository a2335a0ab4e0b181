/*
 * Uses the level's map as a shop in which currency buys upgrades, and items lead to the menu of
 * their item set. The temporary state holds the mode: upgradablesOnlySelectable decides whether a
 * click offers an upgrade in a dialog or opens an item set. A purchase goes from _updateInput()
 * through _offerUpgrade() to onDialogResult(), which pays and raises the level. refresh() then
 * derives price tags, previews and visibility from the currency, the levels and the mode, so it
 * has to run after a change to any of them. The destructor reloads the state for play.
 */
#include "kelda/scene/Shop.h"

#include "bindra/State.h"
#include "dorvik/Log.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "kelda/menu/game/Shop.h"
#include "ludra/DataManager.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "tarvos/game/MapObject.h"
#include "vantor/Input.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Object.h"
#include "vessaui/TextImageButton.h"
#include "vessaui/vessaui.h"

namespace kelda::scene
{
	namespace
	{
		kelda::game::Map* levelMap()
		{
			GameState* state = currentGameState();
			return (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->map) : nullptr);
		}

		bool atLastLevel(const kelda::game::Upgradable* upgradable)
		{
			// Levels count from 0: with three records the last level is 2, and there is no next
			// price to ask for.
			return (upgradable->level >= upgradable->levels.size() - 1);
		}

		void setLook(vessaui::Object* button, const char* textColor, const char* effectColor)
		{
			if (auto* label = dynamic_cast<vessaui::LabelBase*>(button))
			{
				label->setTextColor(vessa::Color(textColor));
			}
			const dstr effect = button->getProperty("effect");
			const int colon = effect.indexOf(':');
			// Only the part after the first colon is replaced: "shadow:000000" becomes
			// "shadow:E23B44". An effect without a colon gets the colour appended.
			button->setProperty("effect", (colon >= 0 ? effect.subString(0, colon) : effect) + ":" + effectColor);
		}
	} // namespace

	// Sent along with the dialog and compared in onDialogResult(), so that answers to other
	// dialogs are ignored.
	const char* const Shop::upgradesContext = "kelda:scene:Shop:Upgrades";

	Shop::Shop(const dstr& name, const dstr& playlistName, const dstr& dialogName)
	    : tarvos::scene::Map(name, playlistName), dialogName(dialogName)
	{
	}

	Shop::~Shop()
	{
		GameState* state = currentGameState();
		if (state == nullptr)
		{
			return;
		}
		// The environment is found through the map's Lua name, so this comes before the state is
		// cleared.
		if (state->map != nullptr && bindra::L != nullptr)
		{
			bindra::clearEnvironment(state->map->getLuaName());
		}
		// The level map is fresh when play begins: nothing bought or switched here lingers as state.
		const dstr levelName = state->levelName;
		state->_clear();
		state->levelName = levelName;
		state->_clear();
		state->load();
	}

	void Shop::_createMenus()
	{
		this->shopMenu = this->_createShopMenu();
	}

	vessaui::Object* Shop::createDataset()
	{
		vessaui::Object* result = vantor::Context::createDataset();
		kelda::game::Map* map = levelMap();
		if (map != nullptr && map->player != nullptr)
		{
			map->player->visible = false;
		}
		return result;
	}

	void Shop::_runShopScript()
	{
		TempState* temp = currentTempState();
		GameState* state = currentGameState();
		if (temp == nullptr || state == nullptr)
		{
			return;
		}
		// Raised only while the script runs, and lowered again so that later runs are not taken
		// for shop runs.
		temp->shopOnly = true;
		state->_runMapDefaultScript();
		temp->shopOnly = false;
		temp->update();
	}

	void Shop::setup()
	{
		TempState* temp = currentTempState();
		GameState* state = currentGameState();
		if (temp == nullptr || state == nullptr)
		{
			dorvik::Log::error(logTag, "Cannot set up the shop without the game and temporary states!");
			return;
		}
		temp->clear();
		temp->setup();
		if (!state->loaded)
		{
			// The same flag covers loading, for the parts of the state that are built differently
			// in the shop.
			temp->shopOnly = true;
			state->_clear();
			state->load();
			temp->shopOnly = false;
		}
		// The shop opens in item mode.
		temp->itemsOnlySelectable = true;
		temp->upgradablesOnlySelectable = false;
		state->setup();
		if (state->level != nullptr && state->level->playlistName != "")
		{
			// Set before the base set-up, as the level scene does.
			this->playlist_name = state->level->playlistName;
		}
		temp->skipLevelStartScript = false;
		// The map scene's set-up: the scene's own, then the views of the layers and map objects.
		tarvos::scene::Map::setup();
		this->_runShopScript();
		// Comes after the script, so that the visibility worked out here prevails over what the
		// script left.
		this->refresh();
		this->_update();
	}

	mrect Shop::_getMapArea()
	{
		return (this->root != nullptr ? this->root->getRect() : mrect());
	}

	// Null when nothing is selected, when the selection is no upgradable, or when it is at its
	// last level. It is used for the offer and again for the answer, so a selection that changed
	// in between is tested anew.
	kelda::game::Upgradable* Shop::_getBuyableSelection() const
	{
		TempState* temp = currentTempState();
		auto* upgradable = (temp != nullptr ? dynamic_cast<kelda::game::Upgradable*>(temp->selected) : nullptr);
		return (upgradable != nullptr && !atLastLevel(upgradable) ? upgradable : nullptr);
	}

	void Shop::_updateInput()
	{
		tarvos::scene::Map::_updateInput();
		TempState* temp = currentTempState();
		// While the item list is open, clicks do not reach the map behind it.
		if (temp == nullptr || (this->shopMenu != nullptr && this->shopMenu->_isItemsShown()))
		{
			return;
		}
		const mvec2 cursor = vessaui::getCursorPosition();
		const mrect area = this->_getMapArea();
		// The left and top edges belong to the area, the right and bottom ones do not. Clearing
		// the hovered object keeps it from staying marked after the cursor has left.
		if (cursor.x < area.x || cursor.y < area.y || cursor.x >= area.x + area.w || cursor.y >= area.y + area.h)
		{
			temp->hovered = nullptr;
			return;
		}
		if (vessaui::isHoverEffectEnabled())
		{
			temp->updateInput();
		}
		if (vantor::input == nullptr)
		{
			return;
		}
		if (vantor::input->isMouseTriggered())
		{
			// A press only marks the object; the click is complete on the release. Acting on the press
			// would offer the last selection again and swallow the release of the new click.
			temp->startSelection();
			return;
		}
		if (!vantor::input->isMouseReleased())
		{
			return;
		}
		temp->select();
		if (!temp->canSelectObject())
		{
			return;
		}
		if (temp->upgradablesOnlySelectable)
		{
			if (kelda::game::Upgradable* upgradable = this->_getBuyableSelection())
			{
				this->_offerUpgrade(upgradable);
			}
			return;
		}
		this->_showItemSetOf(temp->selected);
	}

	void Shop::_offerUpgrade(kelda::game::Upgradable* upgradable)
	{
		kelda::game::Map* map = levelMap();
		// The caller passes only upgradables below their last level, so the next one exists.
		const int next = upgradable->level + 1;
		const dstr mapName = (map != nullptr ? map->name : dstr(""));
		const int price = upgradable->getLevelPrice(next);
		// An upgradable "table" at level 1 gives "table_level_2", which ends the keys of both
		// texts and the name of the picture.
		const dstr suffix = upgradable->dataName + "_level_" + dstr(next);
		const darray<dstr> texts{mapName + ".UpgradableTitle_" + suffix, mapName + ".UpgradableDescription_" + suffix,
		                         "{%s} {" + dstr(price) + "}"};
		if (vantor::sceneManager == nullptr)
		{
			return;
		}
		vantor::menu::Dialog* dialog = vantor::sceneManager->showDialog(this->dialogName, this, this, texts, upgradesContext);
		if (dialog == nullptr || dialog->getDataset() == nullptr)
		{
			return;
		}
		if (this->dialogImageName != "")
		{
			dialog->getDataset()
			    ->getObject<vessaui::ImageBox>(this->dialogImageName)
			    ->trySetImageByName(mapName + ".upgradables/" + suffix);
		}
		auto* buy = dialog->getDataset()->getObject<vessaui::TextImageButton>("button_dialog_0");
		// Having exactly the price is enough. The disabled button is only the visible side of this
		// rule; onDialogResult() compares the currency again before paying.
		if (ludra::Profile::getInt("Currency") < price)
		{
			buy->setEnabled(false);
			setLook(buy, "FFE6E6FF", "E23B44");
		}
		else
		{
			setLook(buy, "FFFFE6FF", "2F5915");
		}
	}

	// Finds the item set to show for a map object. A map item is looked up by its own item name;
	// failing that, a generator is looked up by the items it uses, and the first set found is
	// taken. Without a set nothing opens.
	void Shop::_showItemSetOf(tarvos::game::MapObject* mapObject)
	{
		if (mapObject == nullptr || this->shopMenu == nullptr)
		{
			return;
		}
		auto* manager = dynamic_cast<DataManager*>(ludra::dataManager);
		data::ItemSet* itemSet = nullptr;
		auto* mapItem = dynamic_cast<kelda::game::MapItem*>(mapObject);
		if (mapItem != nullptr && manager != nullptr)
		{
			itemSet = manager->findItemSetByItemName(mapItem->getItemName());
		}
		auto* generator = dynamic_cast<kelda::game::MapItemGenerator*>(mapObject);
		if ((itemSet == nullptr || mapItem == nullptr) && generator != nullptr && manager != nullptr)
		{
			const darray<data::ItemSet*> sets = manager->findItemSetsByItemNames(generator->getUsedItemNames());
			itemSet = (sets.size() > 0 ? sets[0] : nullptr);
		}
		if (itemSet != nullptr && !this->shopMenu->_isItemsShown())
		{
			this->shopMenu->_updateItems(itemSet, mapObject);
		}
	}

	void Shop::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dorvik::Log::debugf("vantor", "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
		// Button 0 is the one that buys; any other button leaves everything as it is.
		if (dialogName != this->dialogName || inputContext != upgradesContext || buttonIndex != 0)
		{
			return;
		}
		kelda::game::Upgradable* upgradable = this->_getBuyableSelection();
		kelda::game::Map* map = levelMap();
		if (upgradable == nullptr || map == nullptr)
		{
			return;
		}
		// The level is taken from the map's stored value, and the price is the one for the level
		// after it.
		const int level = map->loadUpgradableLevel(upgradable);
		const int price = upgradable->getLevelPrice(level + 1);
		const int currency = ludra::Profile::getInt("Currency");
		if (currency < price || ludra::profile == nullptr)
		{
			return;
		}
		// Payment and new level are both in place before the profile is saved.
		ludra::profile->set("Currency", dstr(currency - price));
		upgradable->setLevel(level + 1);
		map->saveUpgradableLevel(upgradable);
		if (ludra::profileManager != nullptr)
		{
			ludra::ProfileManager::save();
		}
		// The script runs again with the new level before the menu and the scene are refreshed
		// from it.
		this->_runShopScript();
		if (this->shopMenu != nullptr)
		{
			this->shopMenu->refresh();
		}
		this->refresh();
	}

	bool Shop::refresh()
	{
		const bool result = vantor::Context::refresh();
		kelda::game::Map* map = levelMap();
		TempState* temp = currentTempState();
		if (map == nullptr)
		{
			return result;
		}
		const int currency = ludra::Profile::getInt("Currency");
		const bool storeMode = (temp != nullptr && temp->upgradablesOnlySelectable);
		const darray<kelda::game::Upgradable*> upgradables = map->getUpgradables();
		for (kelda::game::Upgradable* upgradable : upgradables)
		{
			tarvos::game::MapObject* priceTag = map->getMapObject(this->_getPriceTagName(upgradable->id));
			// Hides the previews of all levels first. Only the one for the current level can come
			// back below, so none is left over from before a purchase.
			for (int k = 0; k < upgradable->levels.size(); ++k)
			{
				if (tarvos::game::MapObject* preview = map->getMapObject(this->_getBorderHackName(upgradable->id, k)))
				{
					preview->visible = false;
				}
			}
			if (atLastLevel(upgradable))
			{
				if (priceTag != nullptr)
				{
					priceTag->visible = false;
				}
				// At the last level there is nothing more to buy, so neither a tag nor a preview
				// is shown.
				continue;
			}
			const bool affordable = (currency >= upgradable->getLevelPrice(upgradable->level + 1));
			if (priceTag != nullptr)
			{
				// Tags appear in upgrade mode only, while their picture follows the currency in
				// either mode.
				priceTag->visible = storeMode;
				priceTag->imageName = (affordable ? this->priceTagImageName : this->priceTagDisabledImageName);
			}
			if (tarvos::game::MapObject* preview = map->getMapObject(this->_getBorderHackName(upgradable->id, upgradable->level)))
			{
				preview->visible = storeMode;
				const vessa::Color& colour = (affordable ? this->priceTagColor : this->priceTagDisabledColor);
				preview->setRed(colour.r);
				preview->setGreen(colour.g);
				preview->setBlue(colour.b);
				preview->setAlpha(colour.a);
			}
		}
		// While shopping for upgrades only the upgradables can be seen and picked.
		darray<tarvos::game::MapObject*> stations;
		for (kelda::game::MapItem* mapItem : map->getMapItems())
		{
			stations.add(mapItem);
		}
		for (kelda::game::MapItemGenerator* generator : map->getMapItemGenerators())
		{
			stations.add(generator);
		}
		for (tarvos::game::MapObject* station : stations)
		{
			// Hides the stations and takes them out of use in upgrade mode. This has to come
			// before the next loop, which makes the upgradables and their objects opaque again,
			// including stations among them.
			station->setAlpha(storeMode ? 0 : 255);
			station->setEnabled(!storeMode);
		}
		for (kelda::game::Upgradable* upgradable : upgradables)
		{
			upgradable->setAlpha(255);
			for (kelda::game::Upgradable::Level* record : upgradable->levels)
			{
				for (tarvos::game::MapObject* object : record->getObjects())
				{
					object->setAlpha(255);
				}
			}
		}
		for (kelda::game::Upgradable* upgradable : upgradables)
		{
			// Level 0 without objects marks something not yet owned. The size test comes first
			// because the body reads levels[1].
			if (upgradable->level == 0 && upgradable->levels.size() > 1 && upgradable->levels[0]->getObjects().size() == 0)
			{
				// Not bought yet: shown only in the store, previewing its first purchase.
				upgradable->visible = storeMode;
				for (tarvos::game::MapObject* object : upgradable->levels[1]->getObjects())
				{
					object->visible = storeMode;
				}
			}
		}
		for (vantor::Context* menu : this->menus)
		{
			menu->refresh();
		}
		return result;
	}
} // namespace kelda::scene
