#pragma once

#include "kelda/game/Customer.h"
#include "support/GameDriver.h"

namespace kelda::game
{
	class Map;
}

namespace tarvos::game
{
	class MapObject;
}

// A running level as a player plays it: clicks at the places where its map objects are drawn.
namespace look::level
{
	kelda::game::Map* runningMap();
	// Pressed in one frame and released in the next, at the object's hit rectangle's centre.
	bool clickMapObject(driver::GameDriver& game, tarvos::game::MapObject* object);
	bool clickMapObject(driver::GameDriver& game, const char* id);
	kelda::game::Customer* guestIn(const kelda::game::Customer::State& wanted);
	bool cookIdle();
	// The next guest who orders, served with a soup from the pot; the guest left waiting to pay.
	kelda::game::Customer* serveSoup(driver::GameDriver& game);
	// The guest pays at the register.
	bool takePayment(driver::GameDriver& game, kelda::game::Customer* guest);
} // namespace look::level
