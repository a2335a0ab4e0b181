#pragma once

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace Menu
{
	// The gift room: gifts bought with the diamonds earned by completed level tasks.
	class Gifts : public vantor::menu::Base
	{
	public:
		// The prices of the game's data manager.
		explicit Gifts(vantor::Context* owner);
		Gifts(vantor::Context* owner, const dmap<dstr, int>& prices);
		~Gifts() override;

		dmap<dstr, int> prices;
		int spentDiamonds = 0;
		dstr selectedGift;

		vessaui::Object* createDataset() override;
		bool refresh() override;
		int getDiamonds() const;

	protected:
		void _registerButtons() override;
		void _clearSelection();
		// The panel's name and text: of the gift, or the room's title and how it works for "".
		void _describe(const dstr& gift);
		bool _onClearClicked(vessaui::Object* button);
		bool _onLockedGiftClicked(vessaui::Object* button);
		bool _onUnlockedGiftClicked(vessaui::Object* button);
		bool _onUnlockClicked(vessaui::Object* button);
	};
} // namespace Menu
