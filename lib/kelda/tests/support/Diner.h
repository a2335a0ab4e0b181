#pragma once

#include <memory>

#include "kelda/TempState.h"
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
		std::unique_ptr<TempState> temp;
		tarvos::TempState* savedTemp = nullptr;

		void SetUp() override;
		void TearDown() override;
		// A single queue owned by the map: front places first (activation node one step below), then
		// the waiting places and the entrance, in a row at y = 1200.
		game::CustomerSingleQueue* addLine(const dstr& name, int frontCount, int count);
		// The customer stands at place index of the queue, its order of item A served: it waits for checkout.
		void seatPaying(game::Customer* customer, game::CustomerQueue* queue);

		// Loaded in place of the fixture's empty map; as a level's map when a level names "Diner".
		game::Map* loadDiner(const dstr& file = "diner.svx", bool named = true);
		game::CustomerSingleQueue* line() const { return this->map->findCustomerSingleQueue("line"); }
		game::CustomerMultiQueue* table() const { return this->map->findCustomerMultiQueue("table"); }
		template <class T> T* object(const dstr& id) const { return this->map->getTypedMapObject<T>(id); }
	};
} // namespace kelda::test
