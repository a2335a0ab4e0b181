#pragma once

#include "ludra/GameState.h"

namespace vantor
{
	// The framework's link of the game state chain: the clock follows the scene manager's frames.
	// Adds no saved member, so subclasses that add some override _swapData and call it first.
	class GameState : public ludra::GameState
	{
	public:
		GameState() = default;

		dstr getClassName() const override;
		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		// Registers the script class "vantor.GameState" (after "ludra.GameState").
		static void _registerLuaMethods();

	protected:
		// Runs only while running and not finished.
		void _update() override;
	};
} // namespace vantor
