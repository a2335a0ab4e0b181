#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace tarvos::game
{
	class MapObject;
}
namespace vessaui
{
	class Label;
}
namespace kelda::data
{
	class ItemSet;
}

namespace kelda::menu::game
{
	// Base of the bar over the level map before a level starts: the store mode (pick upgradables to
	// buy) and the menu mode (pick map items to see their item set), the currency with the store glow,
	// and the item-set bar that slides in with the set's upgrade steps. The modes are the temporary
	// state's two selectability flags. The derived game menu names the objects.
	class Shop : public vantor::menu::Base
	{
	public:
		// The boost icons a step entry has, one per boost kind.
		static constexpr int boostSlotCount = 4;

		Shop(vantor::Context* owner, const dstr& name);
		~Shop() override;

		dstr currencyLabelName;
		dstr storeButtonName;
		dstr menuButtonName;
		dstr shopContainerName;
		dstr menuContainerName;
		dstr itemSetBarName;
		// Resting distance of the bar from the screen edge; may be negative.
		float itemSetBarMargin = 0.0f;
		dstr itemSetBarCloseName;
		dstr itemSetTitleName;
		dstr levelNameLabelName;
		dstr levelNumberLabelName;
		// In kind order: processing speed, overprocessing speed, bonus score, customer waiting speed.
		darray<dstr> boostImageNames;
		// Not owned; null while the bar is closed.
		data::ItemSet* shownItemSet = nullptr;
		tarvos::game::MapObject* shownMapObject = nullptr;
		// Step entries the bar's layout has.
		int itemSetGroupSlotCount = 3;
		int unlockedGroupCount = 0;
		float nextGroupProgress = 0.0f;

		bool refresh() override;
		// The item-set bar rests on screen.
		virtual bool _isItemsShown();
		virtual void _updateItems(data::ItemSet* itemSet, tarvos::game::MapObject* mapObject);
		virtual void _closeItems();

	protected:
		// A set with more steps than the layout has entries is shown cut; warned once.
		bool warnedAboutSlots = false;

		void _registerButtons() override;
		void _updateInput() override;
		bool _onStoreClicked(vessaui::Object* object);
		bool _onMenuClicked(vessaui::Object* object);
		bool _onCloseItemsClicked(vessaui::Object* object);
		bool _onItemSetGroupClicked(vessaui::Object* object);
		// Unlocked steps of the set and the progress towards the first locked one.
		virtual int _findUnlockedGroupCount(data::ItemSet* itemSet, float& progress);

		virtual dstr _getItemSetGroupLabelName(int index) = 0;
		virtual dstr _getItemSetGroupButtonName(int index) = 0;
		virtual dstr _getItemSetGroupImageBoxName(int index) = 0;
		virtual dstr _getItemSetGroupLockName(int index) = 0;
		virtual dstr _getItemSetGroupProgressBackName(int index) = 0;
		virtual dstr _getItemSetGroupProgressBarName(int index) = 0;
		virtual dstr _getItemSetTextKey(const dstr& itemSetName) = 0;
		virtual dstr _getItemSetGroupTextKey(const dstr& stepName) = 0;
		virtual dstr _getLevelNameTextKey(const dstr& mapName) = 0;
		virtual dstr _getLevelNumberTextKey(const dstr& levelName) = 0;
		virtual dstr _getBoostBoxName(int index, int slot) = 0;

		void _setGlow(bool on);
		void _refreshSteps();
		// Raises (+1) or lowers (-1) the activation locks of the set's map items and generators.
		void _lockItemSetMapItems(data::ItemSet* itemSet, int change);
		static void _setButtonLook(vessaui::Object* button, const char* textColor, const char* effectColor);
	};
} // namespace kelda::menu::game
