/*
 * Keeps a running clock that grows by the scene manager's frame delta on each update, and
 * registers the class under its name with the factory.
 */
#include "vantor/GameState.h"

#include "strova/Factory.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace vantor
{
	namespace
	{
		strova::Registration<GameState> registration("vantor::GameState");
	}

	dstr GameState::getClassName() const
	{
		return "vantor::GameState";
	}

	dstr GameState::getLuaClassName() const
	{
		return "vantor.GameState";
	}

	dstr GameState::getLuaMetatableName() const
	{
		return "vantor.GameState.__class_metatable";
	}

	void GameState::_update()
	{
		// Without a scene manager the clock stands still.
		if (sceneManager != nullptr)
		{
			this->time += (double)sceneManager->timeDelta;
		}
	}
} // namespace vantor
