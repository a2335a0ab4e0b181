#pragma once

namespace vantor
{
	// Base of the application's saved game state.
	class GameState
	{
	public:
		virtual ~GameState() = default;
	};
} // namespace vantor
