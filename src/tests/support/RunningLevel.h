#pragma once

#include "kelda/GameState.h"
#include "kelda/game/Customer.h"
#include "kelda/game/Map.h"
#include "tarvos/Interpreter.h"

// What a driven test asks the running level: its map, its guests, its cook.
namespace driver
{
	// The running level's map; null outside a level.
	inline kelda::game::Map* runningMap()
	{
		kelda::GameState* state = kelda::currentGameState();
		return (state != nullptr ? dynamic_cast<kelda::game::Map*>(state->map) : nullptr);
	}

	// The first guest of the running map in that state, or null.
	inline kelda::game::Customer* guestIn(const kelda::game::Customer::State& wanted)
	{
		kelda::game::Map* map = runningMap();
		if (map == nullptr)
		{
			return nullptr;
		}
		for (kelda::game::Customer* customer : map->getCustomers())
		{
			if (customer->getCurrentState() == wanted)
			{
				return customer;
			}
		}
		return nullptr;
	}

	// The cook stands still with nothing queued.
	inline bool cookIdle()
	{
		kelda::game::Map* map = runningMap();
		return (map != nullptr && map->player != nullptr && !map->player->interpreter->hasScripts() && !map->player->isMoving());
	}
} // namespace driver
