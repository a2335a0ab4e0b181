#pragma once

#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "support/CustomerKitchen.h"

namespace kelda::test
{
	// The kitchen with a level map from maps/<file>: a cook, a checkout "till" on the line "line" (four
	// places, one front), a line "short" (two places), a table "table" (three places) served at the crate
	// "bell", and a door marker for arrivals and exits. The level map's own hooks are in place.
	class DinerTest : public CustomerKitchenTest
	{
	protected:
		void SetUp() override;

		// Loaded in place of the fixture's empty map; as a level's map when a level names "Diner".
		game::Map* loadDiner(const dstr& file = "diner.svx", bool named = true);
		game::CustomerSingleQueue* line() const { return this->map->findCustomerSingleQueue("line"); }
		game::CustomerMultiQueue* table() const { return this->map->findCustomerMultiQueue("table"); }
		template <class T> T* object(const dstr& id) const { return this->map->getTypedMapObject<T>(id); }
	};
} // namespace kelda::test
