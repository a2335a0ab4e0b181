/*
 * Runs the shop between levels, which switches between buying upgrades and choosing the look of
 * item sets. The two flags in the temporary state decide the mode; the click handlers set them and
 * refresh derives buttons, icons and containers from them. _updateItems slides in a bar for one
 * item set and locks that set's map items, and _closeItems releases the lock and slides the bar
 * out. A choice in the bar is applied to the map, saved, and followed by a new run of the map's
 * default script.
 */
#include "kelda/menu/game/Shop.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/DataManager.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Color.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/TextImageButton.h"

namespace kelda::menu::game
{
	namespace
	{
		// Null stands for a missing state, a missing map and a map of another type alike, so
		// callers need one check.
		kelda::game::Map* levelMap()
		{
			GameState* state = currentGameState();
			return (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->map) : nullptr);
		}

		const char* const storeIconName = "bottom_icon_store";
		const char* const menuIconName = "bottom_icon_menu";
		const char* const glowName = "animator_store_glow";
		const float slideSpeed = 4.0f;
	} // namespace

	Shop::Shop(vantor::Context* owner, const dstr& name) : vantor::menu::Base(owner, name) {}

	Shop::~Shop() = default;

	void Shop::_registerButtons()
	{
		vantor::menu::Base::_registerButtons();
		this->_registerButton(this->dataset->getObject(this->storeButtonName),
		                      [this](vessaui::Object* object) { return this->_onStoreClicked(object); });
		this->_registerButton(this->dataset->getObject(this->menuButtonName),
		                      [this](vessaui::Object* object) { return this->_onMenuClicked(object); });
		this->_registerButton(this->dataset->getObject(this->itemSetBarCloseName),
		                      [this](vessaui::Object* object) { return this->_onCloseItemsClicked(object); });
		for (int i = 0; i < this->itemSetGroupSlotCount; ++i)
		{
			this->_registerButton(this->dataset->getObject(this->_getItemSetGroupButtonName(i)),
			                      [this](vessaui::Object* object) { return this->_onItemSetGroupClicked(object); });
		}
	}

	void Shop::_updateInput()
	{
		const dstr cancel = this->cancelButtonName;
		// While the bar is open, cancel closes the bar instead of doing its usual job. The name is
		// swapped only around the base call and then put back, so the next pass decides afresh.
		if (this->_isItemsShown())
		{
			this->cancelButtonName = this->itemSetBarCloseName;
		}
		vantor::menu::Base::_updateInput();
		this->cancelButtonName = cancel;
	}

	bool Shop::_onStoreClicked(vessaui::Object* /*object*/)
	{
		if (TempState* temp = currentTempState())
		{
			// The two flags are kept opposite to each other. They are set before the scene
			// refresh, because refresh reads the mode from them.
			temp->itemsOnlySelectable = false;
			temp->upgradablesOnlySelectable = true;
		}
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->trySceneRefresh();
		}
		// The item bar belongs to the other mode, so it does not stay open in the store.
		if (this->_isItemsShown())
		{
			this->_closeItems();
		}
		return true;
	}

	bool Shop::_onMenuClicked(vessaui::Object* /*object*/)
	{
		if (TempState* temp = currentTempState())
		{
			temp->itemsOnlySelectable = true;
			temp->upgradablesOnlySelectable = false;
		}
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->trySceneRefresh();
		}
		return true;
	}

	bool Shop::_onCloseItemsClicked(vessaui::Object* /*object*/)
	{
		// A second click while the bar is already sliding out must not start the slide again.
		if (this->_isItemsShown())
		{
			this->_closeItems();
		}
		return true;
	}

	bool Shop::_onItemSetGroupClicked(vessaui::Object* object)
	{
		int index = -1;
		// The step is found by comparing button names; the loop ends at the first match, and -1 is
		// left if there is none.
		for (int i = 0; i < this->itemSetGroupSlotCount && index < 0; ++i)
		{
			if (this->_getItemSetGroupButtonName(i) == object->getName())
			{
				index = i;
			}
		}
		kelda::game::Map* map = levelMap();
		data::ItemSet* itemSet = this->shownItemSet;
		if (index < 0 || map == nullptr || itemSet == nullptr)
		{
			return true;
		}
		if (itemSet->interchangeables.size() > 0)
		{
			// An interchangeable is chosen for the one map object the bar was opened for, while a
			// group index below applies to the whole set. The map is changed first, so that the
			// indices collected for saving include the new choice.
			map->setItemSetInterchangeableIndex(itemSet, index, this->shownMapObject);
			kelda::game::Map::saveItemSetInterchangeableIndices(itemSet, map->findItemSetInterchangeableIndices(itemSet));
		}
		else
		{
			map->setItemSetGroupIndex(itemSet, index);
			kelda::game::Map::saveItemSetGroupIndex(itemSet, index);
		}
		if (ludra::profileManager != nullptr)
		{
			ludra::ProfileManager::save();
		}
		TempState* temp = currentTempState();
		GameState* state = currentGameState();
		if (temp != nullptr && state != nullptr)
		{
			// The flag is up only while the script runs and is lowered before the temporary state
			// is updated.
			temp->shopOnly = true;
			state->_runMapDefaultScript();
			temp->shopOnly = false;
			temp->update();
		}
		this->refresh();
		if (this->owner != nullptr)
		{
			this->owner->refresh();
		}
		return true;
	}

	int Shop::_findUnlockedGroupCount(data::ItemSet* itemSet, float& progress)
	{
		auto* manager = dynamic_cast<DataManager*>(ludra::dataManager);
		// Set before the manager is checked, so the caller has a defined value on either path.
		// Without a manager the count is 1: the first step is unlocked and the next one shows no
		// progress.
		progress = 0.0f;
		return (manager != nullptr ? manager->findItemSetUnlockedLevelCount(itemSet, &progress) : 1);
	}

	bool Shop::_isItemsShown()
	{
		vessaui::Object* bar = this->dataset->getObject(this->itemSetBarName);
		if (!bar->isVisible() || bar->getAlpha() == 0)
		{
			return false;
		}
		const float x = bar->getX();
		const float slack = this->itemSetBarMargin - 2.0f;
		// True only when the bar is at or near its resting place. With a margin of 10, a root 800
		// wide and a bar 200 wide, x must be from 8 to below 592; the resting places are 10 and
		// 590, while -200 and 800 lie outside.
		return (slack <= x && x < this->root->getWidth() - bar->getWidth() - slack);
	}

	// Locks are counted, not switched, so taking back the shop's lock leaves other locks on the
	// same object in place. Each +1 needs exactly one -1.
	void Shop::_lockItemSetMapItems(data::ItemSet* itemSet, int change)
	{
		kelda::game::Map* map = levelMap();
		if (map == nullptr || itemSet == nullptr)
		{
			return;
		}
		darray<kelda::game::MapItem*> mapItems;
		darray<kelda::game::MapItemGenerator*> generators;
		map->_findItemSetMapItems(itemSet, mapItems, generators);
		for (kelda::game::MapItem* mapItem : mapItems)
		{
			mapItem->activationLocks += change;
		}
		for (kelda::game::MapItemGenerator* generator : generators)
		{
			generator->activationLocks += change;
		}
	}

	void Shop::_updateItems(data::ItemSet* itemSet, tarvos::game::MapObject* mapObject)
	{
		kelda::game::Map* map = levelMap();
		// The set shown before gives up its lock first, even if the same set is opened again;
		// otherwise its items would collect one lock for each opening.
		if (this->shownItemSet != nullptr)
		{
			this->_lockItemSetMapItems(this->shownItemSet, -1);
		}
		auto* scene = dynamic_cast<tarvos::scene::Map*>(this->owner);
		if (mapObject != nullptr && scene != nullptr && scene->getObserverset() != nullptr)
		{
			for (vantor::Observer* observer : scene->getObserverset()->getObserversOf(mapObject))
			{
				if (auto* view = dynamic_cast<tarvos::observer::MapObject*>(observer))
				{
					for (tarvos::ui::ImageBoxSelectable* box : {view->imageBox, view->expressionImageBox})
					{
						if (box != nullptr)
						{
							// Puts the highlight of the clicked object's images back to its start.
							box->highlight = 0.0f;
							box->highlightRising = true;
						}
					}
				}
			}
		}
		// Both limits start at the centre, so they measure how far the set reaches to each side
		// and stay equal when there are no objects.
		const int centre = (map != nullptr ? map->getSize().x / 2 : 0);
		int minX = centre;
		int maxX = centre;
		this->shownItemSet = itemSet;
		if (map != nullptr && itemSet != nullptr)
		{
			darray<kelda::game::MapItem*> mapItems;
			darray<kelda::game::MapItemGenerator*> generators;
			map->_findItemSetMapItems(itemSet, mapItems, generators);
			darray<tarvos::game::MapObject*> objects;
			for (kelda::game::MapItem* mapItem : mapItems)
			{
				mapItem->activationLocks += 1;
				objects.add(mapItem);
			}
			for (kelda::game::MapItemGenerator* generator : generators)
			{
				generator->activationLocks += 1;
				objects.add(generator);
			}
			for (tarvos::game::MapObject* object : objects)
			{
				minX = std::min(minX, object->getMapPosition().x);
				maxX = std::max(maxX, object->getMapPosition().x);
			}
		}
		this->shownMapObject = mapObject;
		// Has to be known before the refresh below, which draws the steps from this count and
		// progress.
		this->unlockedGroupCount = this->_findUnlockedGroupCount(itemSet, this->nextGroupProgress);
		vessaui::Object* bar = this->dataset->getObject(this->itemSetBarName);
		bar->setVisible(true);
		const float width = bar->getWidth();
		const float rootWidth = this->root->getWidth();
		// With the centre at 500 and objects at 450 and 700, the reach is 50 to the left and 200
		// to the right, so the bar comes from the left. Equal reach goes to the other branch.
		if (centre - minX < maxX - centre)
		{
			// The set lies to the right: the bar comes in on the left, away from it.
			bar->setAnchorLeft(true);
			bar->setAnchorRight(false);
			bar->setX(-width);
			// The first two values are start and distance: with a width of 200 and a margin of 10,
			// -200 + 210 ends at 10.
			bar->animateX(-width, this->itemSetBarMargin + width, slideSpeed, vessaui::Animator::AnimationFunction::Sine, 0.0f, 0.25f,
			              0.0f);
		}
		else
		{
			bar->setAnchorLeft(false);
			bar->setAnchorRight(true);
			bar->setX(rootWidth);
			// From the right, a root 800 wide gives 800 - 210 = 590, which leaves the same margin
			// on the other side.
			bar->animateX(rootWidth, -width - this->itemSetBarMargin, slideSpeed, vessaui::Animator::AnimationFunction::Sine, 0.0f, 0.25f,
			              0.0f);
		}
		this->dataset->getObject(this->itemSetBarCloseName)->setVisible(true);
		this->refresh();
		if (this->owner != nullptr)
		{
			this->owner->waitFor(0.25f);
		}
		// Both this menu and its owner wait while the bar slides in.
		this->waitFor(0.25f);
	}

	void Shop::_closeItems()
	{
		if (this->shownItemSet != nullptr)
		{
			this->_lockItemSetMapItems(this->shownItemSet, -1);
			// Cleared at once, so a refresh during the slide no longer fills in the steps and the
			// lock cannot be released twice.
			this->shownItemSet = nullptr;
		}
		vessaui::Object* bar = this->dataset->getObject(this->itemSetBarName);
		const float width = bar->getWidth();
		// The side is read from where the bar rests: with a margin of 10, a bar at 10 is within 12
		// and leaves to the left, one at 590 leaves to the right.
		if (bar->getX() <= this->itemSetBarMargin + 2.0f)
		{
			bar->animateX(-width, this->itemSetBarMargin + width, slideSpeed, vessaui::Animator::AnimationFunction::Sine, 0.25f, 0.25f,
			              0.0f);
		}
		else
		{
			bar->animateX(this->root->getWidth(), -width - this->itemSetBarMargin, slideSpeed, vessaui::Animator::AnimationFunction::Sine,
			              0.25f, 0.25f, 0.0f);
		}
		// The bar itself stays marked visible; _isItemsShown tells from its position that it is
		// closed.
		this->dataset->getObject(this->itemSetBarCloseName)->setVisible(false);
		if (this->owner != nullptr)
		{
			this->owner->waitFor(0.25f);
		}
		this->waitFor(0.25f);
	}

	void Shop::_setGlow(bool on)
	{
		vessaui::Animator* glow = this->dataset->getAnimator(glowName);
		if (glow == nullptr)
		{
			return;
		}
		if (on)
		{
			glow->setEnabled(true);
			return;
		}
		glow->setEnabled(false);
		// Disabling alone would leave the glow wherever it was. Resetting the timer and updating
		// by zero time shows its starting state.
		glow->setTimer(0.0f);
		if (glow->isAwake())
		{
			glow->update(0.0f);
		}
	}

	void Shop::_setButtonLook(vessaui::Object* button, const char* textColor, const char* effectColor)
	{
		auto* label = dynamic_cast<vessaui::LabelBase*>(button);
		if (label == nullptr)
		{
			return;
		}
		label->setTextColor(vessa::Color(textColor));
		// The effect keeps its kind (border or shadow); only its colour changes.
		const dstr effect = button->getProperty("effect");
		const int colon = effect.indexOf(':');
		// "border:FF0000" becomes "border:E23B44"; an effect without a colon keeps its whole text
		// as the kind.
		button->setProperty("effect", (colon >= 0 ? effect.subString(0, colon) : effect) + ":" + effectColor);
	}

	bool Shop::refresh()
	{
		const bool result = vantor::menu::Base::refresh();
		if (this->dataset == nullptr)
		{
			return result;
		}
		const int currency = ludra::Profile::getInt("Currency");
		this->dataset->getObject<vessaui::Label>(this->currencyLabelName)->setText(dstr(currency));
		TempState* temp = currentTempState();
		const bool storeMode = (temp != nullptr && temp->upgradablesOnlySelectable);
		auto* storeButton = this->dataset->getObject<vessaui::TextImageButton>(this->storeButtonName);
		auto* menuButton = this->dataset->getObject<vessaui::TextImageButton>(this->menuButtonName);
		auto* storeIcon = this->dataset->getObject<vessaui::ImageBox>(storeIconName);
		auto* menuIcon = this->dataset->getObject<vessaui::ImageBox>(menuIconName);
		kelda::game::Map* map = levelMap();
		bool affordable = false;
		if (map != nullptr)
		{
			for (kelda::game::Upgradable* upgradable : map->getUpgradables())
			{
				// The last level has no successor: with 3 levels, an upgradable at level 2 is
				// skipped, and one at level 1 is compared with the price of level 2.
				if (upgradable != nullptr && upgradable->level < upgradable->levels.size() - 1 &&
				    currency >= upgradable->getLevelPrice(upgradable->level + 1))
				{
					affordable = true;
				}
			}
		}
		if (storeMode)
		{
			this->_setGlow(false);
			_setButtonLook(storeButton, "FFE6E6FF", "E23B44");
			_setButtonLook(menuButton, "FFFFE6FF", "2F5915");
			storeIcon->trySetImageByName("gui.gui/icon_store_disabled");
			menuIcon->trySetImageByName("gui.gui/icon_menu");
		}
		else
		{
			// The glow hints at the store only from the other mode, and only when at least one
			// upgrade can be paid for.
			this->_setGlow(affordable);
			_setButtonLook(menuButton, "FFE6E6FF", "E23B44");
			_setButtonLook(storeButton, "FFFFE6FF", "992F00");
			storeIcon->trySetImageByName("gui.gui/icon_store");
			menuIcon->trySetImageByName("gui.gui/icon_menu_disabled");
		}
		// The button of the current mode is disabled, so a click can only lead to the other mode.
		storeButton->setEnabled(!storeMode);
		menuButton->setEnabled(storeMode);
		if (this->shownItemSet != nullptr)
		{
			this->_refreshSteps();
		}
		this->dataset->getObject(this->shopContainerName)->setVisible(storeMode);
		this->dataset->getObject(this->menuContainerName)->setVisible(!storeMode);
		GameState* state = currentGameState();
		this->dataset->getObject<vessaui::Label>(this->levelNameLabelName)
		    ->trySetTextKey(this->_getLevelNameTextKey(map != nullptr ? map->name : ""));
		this->dataset->getObject<vessaui::Label>(this->levelNumberLabelName)
		    ->trySetTextKey(this->_getLevelNumberTextKey(state != nullptr ? state->levelName : ""));
		return result;
	}

	void Shop::_refreshSteps()
	{
		data::ItemSet* itemSet = this->shownItemSet;
		this->dataset->getObject<vessaui::Label>(this->itemSetTitleName)->trySetTextKey(this->_getItemSetTextKey(itemSet->name));
		const darray<data::ItemSet::UpgradeBoostBase*> steps = itemSet->getUpgradeBoosts();
		// Pictures are read by the same index as the steps below, so both lists must agree in
		// order and length.
		darray<dstr> pictures;
		if (itemSet->interchangeables.size() > 0)
		{
			for (data::ItemSet::Interchangeable* interchangeable : itemSet->interchangeables)
			{
				data::Item* item = (dataLookup != nullptr ? dataLookup->findItem(interchangeable->name) : nullptr);
				// An interchangeable without an item still adds an entry, which keeps the later
				// indices in line.
				pictures.add(item != nullptr ? item->imageName : dstr(""));
			}
		}
		else
		{
			for (data::ItemSet::Group* group : itemSet->groups)
			{
				pictures.add(group->imageName);
			}
		}
		// The layout has no objects for steps past its entries: those are left out.
		int shown = steps.size();
		if (shown > this->itemSetGroupSlotCount)
		{
			shown = this->itemSetGroupSlotCount;
			if (!this->warnedAboutSlots)
			{
				dorvik::Log::warnf(logTag, "Item set '%s' has %d upgrade steps, the shop shows only %d!", itemSet->name.c_str(),
				                   steps.size(), this->itemSetGroupSlotCount);
				this->warnedAboutSlots = true;
			}
		}
		for (int i = 0; i < shown; ++i)
		{
			const bool unlocked = (i < this->unlockedGroupCount);
			// With 2 steps unlocked and a progress of 0.4, steps 0 and 1 are full, step 2 shows
			// 0.4 and step 3 shows 0.
			const float progress = (unlocked ? 1.0f : (i == this->unlockedGroupCount ? this->nextGroupProgress : 0.0f));
			auto* label = this->dataset->getObject<vessaui::Label>(this->_getItemSetGroupLabelName(i));
			label->setVisible(true);
			label->trySetTextKey(this->_getItemSetGroupTextKey(steps[i]->name));
			label->setEnabled(unlocked);
			vessaui::Object* button = this->dataset->getObject(this->_getItemSetGroupButtonName(i));
			button->setVisible(true);
			button->setEnabled(unlocked);
			auto* picture = this->dataset->getObject<vessaui::ImageBox>(this->_getItemSetGroupImageBoxName(i));
			picture->setVisible(true);
			picture->trySetImageByName(pictures[i]);
			picture->setEnabled(unlocked);
			this->dataset->getObject<vessaui::ImageBox>(this->_getItemSetGroupLockName(i))->setVisible(!unlocked);
			this->dataset->getObject(this->_getItemSetGroupProgressBackName(i))->setVisible(!unlocked);
			this->dataset->getObject<vessaui::ProgressBar>(this->_getItemSetGroupProgressBarName(i))->setProgress(progress);
			int slot = 0;
			for (int kind : steps[i]->getBoostTypes())
			{
				// The slot advances only for a kind that has an image, so skipped kinds leave no
				// gap in the row.
				if (slot < boostSlotCount && kind >= 0 && kind < this->boostImageNames.size())
				{
					auto* box = this->dataset->getObject<vessaui::ImageBox>(this->_getBoostBoxName(i, slot));
					box->setVisible(true);
					box->trySetImageByName(this->boostImageNames[kind]);
					++slot;
				}
			}
			// Boxes left over are hidden, because an earlier refresh with another set may have
			// shown them.
			for (; slot < boostSlotCount; ++slot)
			{
				this->dataset->getObject(this->_getBoostBoxName(i, slot))->setVisible(false);
			}
		}
		for (int i = shown; i < this->itemSetGroupSlotCount; ++i)
		{
			this->dataset->getObject(this->_getItemSetGroupLabelName(i))->setVisible(false);
			this->dataset->getObject(this->_getItemSetGroupButtonName(i))->setVisible(false);
			this->dataset->getObject(this->_getItemSetGroupImageBoxName(i))->setVisible(false);
		}
	}
} // namespace kelda::menu::game
