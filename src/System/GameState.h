#pragma once

#include "dorvik/String.h"
#include "kelda/GameState.h"

namespace System
{
	// The game's level state: the player's difficulty sets the customers' patience, and the first level
	// starts its tutorial when a script asked for one. Saves name it as their root; it adds nothing saved.
	class GameState : public kelda::GameState
	{
	public:
		// The one level whose folder holds the tutorial.
		static const char* const tutorialLevelName;
		static const char* const tutorialFileName;

		GameState() = default;
		~GameState() override;

		dstr getClassName() const override { return "System::GameState"; }

		// Runs when a level starts: the pending tutorial is consumed, and started on the tutorial level
		// unless a start script already runs.
		void _runStartScript() override;

		static strova::Serializable* _create();

	protected:
		void _setup() override;
		// The customers' patience from the profile's difficulty and its step.
		void _applyDifficulty();
	};
} // namespace System
