/*
 * Adds up the prices of the gifts unlocked in the active profile; without a profile or data
 * manager the total is 0.
 */
#include "System/Gifts.h"

#include "System/DataManager.h"
#include "ludra/Profile.h"

namespace System
{
	int getUnlockedGiftTotal()
	{
		if (ludra::profile == nullptr)
		{
			return 0;
		}
		DataManager* manager = getDataManager();
		if (manager == nullptr)
		{
			return 0;
		}
		int sum = 0;
		for (const dstr& id : ludra::profile->getArray("UnlockedGifts"))
		{
			sum += manager->giftPrices.tryGet(id, 0);
		}
		return sum;
	}
} // namespace System
