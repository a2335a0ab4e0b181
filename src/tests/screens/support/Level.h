#pragma once

#include "kelda/game/Customer.h"
#include "support/GameDriver.h"
#include "support/RunningLevel.h"

// A running level as a player plays it, through the driver's clicks on its map objects.
namespace look::level
{
	using driver::cookIdle;
	using driver::guestIn;
	using driver::runningMap;
	// The next guest who orders, served with a soup from the pot; the guest left waiting to pay.
	kelda::game::Customer* serveSoup(driver::GameDriver& game);
	// The guest pays at the register.
	bool takePayment(driver::GameDriver& game, kelda::game::Customer* guest);
	// The cheat profile's pause menu ends the running level at once, won: a hundred points per plus,
	// the task done and, when asked, the mouse found.
	bool winWithCheats(driver::GameDriver& game, int scorePluses, bool findMouse);
} // namespace look::level
