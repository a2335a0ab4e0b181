#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace tarvos::game
{
	class MapObject;
}

namespace kelda::game
{
	class Customer;
	class Item;

	// What a level map asks the game holding it besides the framework's questions: the temporary state's
	// flying scores and items, the upgrade boosts to announce and the pointers to drop.
	class LevelOwner
	{
	public:
		virtual ~LevelOwner() = default;

		// Flies from the source (the paying customer, the register of a combo); name: "full-order",
		// "quick-serve", "bonus", "combo" or empty.
		virtual void queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name) = 0;
		// Newly unlocked; the game is saved when the temporary state allows it.
		virtual void announceUpgradeBoosts(const darray<dstr>& names) = 0;
		// item may be null (then itemName names it); source and target may be null.
		virtual void queueItemAnimation(Item* item, const dstr& itemName, tarvos::game::MapObject* source,
		                                tarvos::game::MapObject* target) = 0;
		// The records drop their pointer to an item that is about to be deleted.
		virtual void forgetItem(Item* item) = 0;
		// Drops the object from the hover, the press and the selection.
		virtual void releasePointer(tarvos::game::MapObject* object) = 0;
		// A sound of the level by name: no fade, not looping, gain 1.
		virtual void playSound(const dstr& name) = 0;
	};
} // namespace kelda::game
