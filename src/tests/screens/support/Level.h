#pragma once

#include "kelda/game/Customer.h"
#include "support/GameDriver.h"

namespace kelda::game
{
	class Map;
}

// A running level as a player plays it, through the driver's clicks on its map objects.
namespace look::level
{
	kelda::game::Map* runningMap();
	kelda::game::Customer* guestIn(const kelda::game::Customer::State& wanted);
	bool cookIdle();
	// The next guest who orders, served with a soup from the pot; the guest left waiting to pay.
	kelda::game::Customer* serveSoup(driver::GameDriver& game);
	// The guest pays at the register.
	bool takePayment(driver::GameDriver& game, kelda::game::Customer* guest);
} // namespace look::level
