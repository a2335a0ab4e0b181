/*
 * Runs the shop shown before a level: naming the shown item set, lighting the chosen group and
 * announcing newly bought products. After the base's start of an update, announceNewProduct looks
 * for a pending upgrade whose item set is visible on the map and opens a dialog for it. The
 * upgrade's name travels in the dialog's context string, and onDialogResult takes it out again to
 * put the product to use on the map and save the choice. The pending names live in the profile, so
 * those not yet announced wait for a later update.
 */
#include "Menu/Game/Shop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Scene/Shop.h"
#include "System/DataManager.h"
#include "dorvik/Log.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemBase.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"

namespace Menu::Game
{
	// Puts the chosen index in place of the smallest one and keeps the other positions: {3, 1, 2}
	// with 5 chosen becomes {3, 5, 2}. An empty list, or one that already holds the choice, comes
	// back unchanged, which the caller uses to see that there is nothing to apply.
	darray<int> takeInterchangeable(const darray<int>& current, int chosen)
	{
		darray<int> result = current;
		if (result.size() == 0 || result.has(chosen))
		{
			return result;
		}
		// Holds a position, not a value; the strict comparison keeps the first of equal entries.
		int smallest = 0;
		for (int i = 1; i < result.size(); ++i)
		{
			if (result[i] < result[smallest])
			{
				smallest = i;
			}
		}
		result[smallest] = chosen;
		return result;
	}

	namespace
	{
		kelda::game::Map* currentMap()
		{
			kelda::GameState* state = kelda::currentGameState();
			return (state != nullptr ? state->gameMap : nullptr);
		}

		// The held map's own name: the state's map name is only the one waiting to be loaded.
		dstr currentMapName()
		{
			kelda::GameState* state = kelda::currentGameState();
			return (state != nullptr && state->map != nullptr ? state->map->name : dstr(""));
		}

		// A map item with data answers from its definition; failing that, the object's used item
		// names serve. A null object or one of another type fails both casts and gives an empty
		// list.
		darray<dstr> definitionItemNames(tarvos::game::MapObject* mapObject)
		{
			kelda::game::MapItem* item = dynamic_cast<kelda::game::MapItem*>(mapObject);
			if (item != nullptr && item->mapItemData != nullptr)
			{
				return item->mapItemData->getItemNames();
			}
			kelda::game::MapItemBase* base = dynamic_cast<kelda::game::MapItemBase*>(mapObject);
			return (base != nullptr ? base->getUsedItemNames() : darray<dstr>());
		}
	} // namespace

	Shop::Shop(vantor::Context* owner) : kelda::menu::game::Shop(owner, "menu/game/shop")
	{
		this->fade_object_name = "root";
		this->use_show_animation = true;
		this->use_hide_animation = true;
		this->confirmButtonName = "bottom_button_play";
		this->cancelButtonName = "bottom_button_back";
		this->currencyLabelName = "label_currency";
		this->storeButtonName = "bottom_button_upgradables";
		this->menuButtonName = "bottom_button_items";
		this->shopContainerName = "container_shop";
		this->menuContainerName = "container_menu";
		this->itemSetBarName = "container_items";
		this->itemSetBarCloseName = "button_close_items";
		this->itemSetTitleName = "label_item_set";
		this->levelNameLabelName = "bottom_label_level_name";
		this->levelNumberLabelName = "bottom_label_level_num";
		this->itemSetBarMargin = -6.0f;
		// This list and boostTextKeys are parallel: announceNewProduct indexes both with the same
		// boost type, so their order must change together and each type needs an entry in both.
		this->boostImageNames = {"gui.gui/icon_boost_quick", "gui.gui/icon_boost_slow_burn", "gui.gui/icon_boost_tip",
		                         "gui.gui/icon_boost_mood"};
		this->boostTextKeys = {"texts.BoostItemProcessingSpeed", "texts.BoostItemOverprocessingSpeed", "texts.BoostBonusScore",
		                       "texts.BoostCustomerWaitingSpeed"};
	}

	Shop::~Shop() = default;

	dstr Shop::_getItemSetTextKey(const dstr& itemSetName)
	{
		return currentMapName() + ".ItemSet_" + itemSetName;
	}

	dstr Shop::_getItemSetGroupTextKey(const dstr& stepName)
	{
		return currentMapName() + ".ItemSetGroup_" + stepName;
	}

	// A level with fewer than three scores gets the bonus text. Level 7 with three scores gives
	// "{%f} texts.LevelNum {7}"; without a data manager or an entry the number is 0.
	dstr Shop::_getLevelNumberTextKey(const dstr& levelName)
	{
		System::DataManager* data = System::getDataManager();
		int number = (data != nullptr ? data->levelNumbers.tryGet(levelName, 0) : 0);
		kelda::GameState* state = kelda::currentGameState();
		bool regular = (state != nullptr && state->level != nullptr && state->level->scores.size() >= 3);
		return (regular ? "{%f} texts.LevelNum {" : "{%f} texts.BonusNum {") + dstr(number) + "}";
	}

	void Shop::_switchTo(const dstr& sceneName)
	{
		vantor::sceneManager->switchScene(sceneName);
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
	}

	void Shop::_registerButtons()
	{
		kelda::menu::game::Shop::_registerButtons();
		this->_registerButton(this->getObject("bottom_button_back"),
		                      [this](vessaui::Object*)
		                      {
			                      this->_switchTo("Scene::Levels");
			                      return true;
		                      });
		this->_registerButton(this->getObject("bottom_button_play"),
		                      [this](vessaui::Object*)
		                      {
			                      this->_switchTo("Scene::Game");
			                      return true;
		                      });
		for (int i = 0; i < 3; ++i)
		{
			// One handler serves the three buttons; it reads the index back from the pressed
			// button's name.
			this->_registerButton(this->getObject(_getItemSetGroupButtonName(i)),
			                      [this](vessaui::Object* object) { return this->_selectGroupButton(object); });
		}
	}

	// The shadow is a second label behind its own name, so it needs the title's key as well. It is
	// set after the base refresh, to follow the item set shown by then.
	bool Shop::refresh()
	{
		bool result = kelda::menu::game::Shop::refresh();
		dstr shadow = this->itemSetTitleName + "_shadow";
		if (this->shownItemSet != nullptr && this->dataset != nullptr && this->dataset->hasObject(shadow))
		{
			this->dataset->getObject<vessaui::LabelBase>(shadow)->setTextKey(_getItemSetTextKey(this->shownItemSet->name));
		}
		return result;
	}

	void Shop::highlightGroup(int index)
	{
		// The strokes sit beside the group buttons, not in them: a set without a highlight must clear the
		// last set's stroke, or it stays lit over an empty or different entry.
		if (this->dataset == nullptr)
		{
			return;
		}
		// An index of -1 matches none of the three and so clears them all.
		for (int i = 0; i < 3; ++i)
		{
			dstr name = "selected_stroke_item_set_group_" + dstr(i);
			if (this->dataset->hasObject(name))
			{
				this->getObject(name)->setVisible(i == index);
			}
		}
	}

	// Finds which entry to light before the base fills the items. Interchangeables take precedence
	// over groups, and a set with neither gives -1.
	void Shop::_updateItems(kelda::data::ItemSet* itemSet, tarvos::game::MapObject* mapObject)
	{
		int index = -1;
		kelda::game::Map* map = currentMap();
		if (itemSet != nullptr && itemSet->interchangeables.size() > 0)
		{
			darray<dstr> names = definitionItemNames(mapObject);
			darray<int> current = (map != nullptr ? map->findItemSetInterchangeableIndices(itemSet) : darray<int>());
			// Takes the first index in use whose item belongs to this map object. With
			// interchangeables A, B, C, current indices {2, 0} and an object holding A, index 2
			// (C) is passed over and 0 is lit.
			for (int candidate : current)
			{
				if (candidate >= 0 && candidate < itemSet->interchangeables.size() && names.has(itemSet->interchangeables[candidate]->name))
				{
					index = candidate;
					break;
				}
			}
		}
		else if (itemSet != nullptr && itemSet->groups.size() > 0)
		{
			index = kelda::game::Map::loadItemSetGroupIndex(itemSet);
		}
		this->highlightGroup(index);
		kelda::menu::game::Shop::_updateItems(itemSet, mapObject);
	}

	// "button_item_set_group_2" leaves "2" and lights entry 2; a rest that holds no number falls
	// back to entry 0.
	bool Shop::_selectGroupButton(vessaui::Object* button)
	{
		dstr rest = button->getName().replace("button_item_set_group_", "");
		int index = 0;
		if (std::sscanf(rest.c_str(), "%d", &index) != 1)
		{
			index = 0;
		}
		this->highlightGroup(index);
		return true;
	}

	void Shop::_startUpdate()
	{
		kelda::menu::game::Shop::_startUpdate();
		this->announceNewProduct();
	}

	// Announces at most one product per call and returns true only if it got as far as asking for
	// the dialog. On the other paths the pending list stays untouched, so a later call can try
	// again.
	bool Shop::announceNewProduct()
	{
		if (ludra::profile == nullptr || kelda::dataManager == nullptr || vantor::sceneManager == nullptr)
		{
			return false;
		}
		darray<dstr> pending = ludra::profile->getArray("UpgradedItemSetUpgradeBoosts");
		if (pending.size() == 0)
		{
			return false;
		}
		vantor::menu::Dialog* dialog = vantor::sceneManager->findDialog(useNewProductDialog);
		// While the dialog is open or still animating, the next product has to wait.
		if (dialog == nullptr || dialog->isVisible() || dialog->isVisibilityAnimated())
		{
			return false;
		}
		kelda::game::Map* map = currentMap();
		if (map == nullptr)
		{
			return false;
		}
		kelda::game::Map::ItemSetMapItems mapItems;
		kelda::game::Map::ItemSetGenerators generators;
		map->findItemSets(mapItems, generators);
		for (const dstr& name : pending)
		{
			kelda::data::ItemSet* itemSet = kelda::dataManager->findItemSetByUpgradeBoostName(name);
			// Sets that are not on this map are passed over and stay pending for another one.
			if (itemSet == nullptr || (!mapItems.hasKey(itemSet) && !generators.hasKey(itemSet)))
			{
				continue;
			}
			kelda::data::ItemSet::UpgradeBoostBase* boost = itemSet->findUpgradeBoost(name);
			if (boost == nullptr)
			{
				return false;
			}
			// One visible item or generator is enough. If the set is on the map but wholly hidden,
			// the search ends here and the names after it wait too.
			bool visible = false;
			for (kelda::game::MapItem* item : mapItems.tryGet(itemSet, darray<kelda::game::MapItem*>()))
			{
				visible = visible || item->isVisible();
			}
			for (kelda::game::MapItemGenerator* generator : generators.tryGet(itemSet, darray<kelda::game::MapItemGenerator*>()))
			{
				visible = visible || generator->isVisible();
			}
			if (!visible)
			{
				return false;
			}
			dstr imageName;
			// A group brings its own image; other boosts are looked up as items of the same name.
			// If neither applies, the image name stays empty.
			if (auto* group = dynamic_cast<kelda::data::ItemSet::Group*>(boost))
			{
				imageName = group->imageName;
			}
			else if (kelda::data::Item* item = kelda::dataManager->findItem(name))
			{
				imageName = item->imageName;
			}
			darray<int> kinds = boost->getBoostTypes();
			vantor::menu::Dialog* shown = vantor::sceneManager->showDialog(useNewProductDialog, this, this, _getItemSetGroupTextKey(name),
			                                                               dstr(useNewProductContext) + name);
			vessaui::Dataset* dataset = (shown != nullptr ? shown->getDataset() : nullptr);
			if (dataset != nullptr)
			{
				// The boosters shown stand in a row in the middle of the dialog, spaced as the four of them.
				vessaui::Object* first = dataset->getObject("container_booster_0");
				const float step = dataset->getObject("container_booster_1")->getX() - first->getX();
				// Measured from the layout's own spacing. With a step of 100, boxes 80 wide, a
				// parent 500 wide and two boosts, the row is 180 wide and starts at 160, so the
				// boxes stand at 160 and 260. Truncating keeps the start on a whole number.
				const float rowWidth = step * (float)(std::min(kinds.size(), 4) - 1) + first->getWidth();
				const float left = std::trunc((first->getParent()->getWidth() - rowWidth) * 0.5f);
				for (int i = 0; i < 4; ++i)
				{
					if (i < kinds.size())
					{
						dataset->getObject<vessaui::ImageBox>("icon_booster_" + dstr(i))->setImageByName(this->boostImageNames[kinds[i]]);
						dataset->getObject<vessaui::LabelBase>("text_booster_" + dstr(i))->setTextKey(this->boostTextKeys[kinds[i]]);
						dataset->getObject("container_booster_" + dstr(i))->setX(left + step * (float)i);
					}
					else
					{
						dataset->getObject("container_booster_" + dstr(i))->setVisible(false);
					}
				}
				dataset->getObject<vessaui::ImageBox>("image_item_set")->setImageByName(imageName);
			}
			// The name leaves the list once its dialog has been requested, so it is not announced
			// twice. The return must stay right behind this: pending changes while the loop is
			// still walking it, and name refers to one of its elements.
			pending.remove(name);
			ludra::profile->setArray("UpgradedItemSetUpgradeBoosts", pending);
			return true;
		}
		return false;
	}

	// Answers to other dialogs go on to the base class. For a new product, button 1 puts it to
	// use; with another button the choice on the map stays as it was.
	void Shop::onDialogResult(const dstr& dialogName, int buttonIndex, const dstr& inputContext)
	{
		dorvik::Log::debugf("vantor", "Dialog: '%s'; Button: '%d'; Context: '%s'", dialogName.c_str(), buttonIndex, inputContext.c_str());
		if (dialogName != useNewProductDialog || !inputContext.startsWith(useNewProductContext))
		{
			kelda::menu::game::Shop::onDialogResult(dialogName, buttonIndex, inputContext);
			return;
		}
		kelda::game::Map* map = currentMap();
		if (buttonIndex == 1 && map != nullptr && kelda::dataManager != nullptr)
		{
			dstr name = inputContext.replace(useNewProductContext, "");
			kelda::data::ItemSet* itemSet = kelda::dataManager->findItemSetByUpgradeBoostName(name);
			kelda::data::ItemSet::UpgradeBoostBase* boost = (itemSet != nullptr ? itemSet->findUpgradeBoost(name) : nullptr);
			// A set without interchangeables is switched by group, otherwise one interchangeable
			// is swapped in. The choice goes both to the map, for the current view, and to the
			// saved index, which _updateItems loads to light the group.
			if (boost != nullptr && itemSet->interchangeables.size() == 0)
			{
				int group = itemSet->groups.indexOf(dynamic_cast<kelda::data::ItemSet::Group*>(boost));
				if (group >= 0)
				{
					map->setItemSetGroupIndex(itemSet, group);
					kelda::game::Map::saveItemSetGroupIndex(itemSet, group);
				}
			}
			else if (boost != nullptr)
			{
				int chosen = itemSet->interchangeables.indexOf(dynamic_cast<kelda::data::ItemSet::Interchangeable*>(boost));
				darray<int> current = map->findItemSetInterchangeableIndices(itemSet);
				darray<int> updated = takeInterchangeable(current, chosen);
				// A boost not found in the list must not be applied, as a negative index would
				// already have replaced an entry in updated. Equal lists mean the product is in
				// use or there was nothing to replace.
				if (chosen >= 0 && updated != current)
				{
					map->setItemSetInterchangeableIndices(itemSet, updated);
					kelda::game::Map::saveItemSetInterchangeableIndices(itemSet, updated);
				}
			}
		}
		// Saved whichever button was pressed, because announceNewProduct has already taken the
		// name off the profile's list.
		if (ludra::profileManager != nullptr)
		{
			ludra::ProfileManager::save();
		}
		// The script runs last, after the choice is applied and saved; an owner that is not the
		// shop scene is skipped.
		Scene::Shop* scene = dynamic_cast<Scene::Shop*>(this->owner);
		if (scene != nullptr)
		{
			scene->runShopScript();
		}
	}
} // namespace Menu::Game
