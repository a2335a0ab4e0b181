/*
 * Blocks input to the pause menu once the level has finished, and restarts a level by marking the
 * game state before the scene manager restarts the scene.
 */
#include "kelda/menu/game/Pause.h"

#include "kelda/GameState.h"
#include "tarvos/tarvos.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"

namespace kelda::menu::game
{
	void Pause::_startUpdate()
	{
		vantor::menu::Base::_startUpdate();
		if (tarvos::gameState != nullptr && tarvos::gameState->finished)
		{
			this->inputAllowed = false;
		}
	}

	void Pause::_restartLevel()
	{
		GameState* state = currentGameState();
		if (state != nullptr)
		{
			state->levelRestarted = true;
		}
		if (vantor::sceneManager != nullptr)
		{
			vantor::sceneManager->restartScene();
		}
	}
} // namespace kelda::menu::game
