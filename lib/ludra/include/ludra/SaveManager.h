#pragma once

#include "dorvik/String.h"
#include "ludra/FileManager.h"

namespace ludra
{
	class GameState;

	// Saves the game state into named slots, one file set per slot and profile, and loads it back.
	// A loaded save never replaces the live game state object: its data is swapped into that object
	// (GameState::_swapData), so every pointer to the game state stays valid and sees the loaded data.
	class SaveManager : public FileManager
	{
	public:
		// "auto" at construction; an empty name means "auto".
		dstr slotName;

		SaveManager();
		~SaveManager() override;

		// Writes the 20-byte header (save time, game version) and the graph of state into the file set.
		// A failed write changes nothing on disk, is logged and noted for the player; the game goes on.
		void save(GameState* state, const dstr& filename);
		// Reads the file set into the live game state; false (with a warning or an error) when nothing was
		// taken over. loadedVersion holds the file's version whenever a file was read.
		bool load(const dstr& filename);
		// The current slot's main file: in the active profile's own folder when a profile is active.
		dstr _makeFilename() const;

		// On the one save manager, for the current slot.
		static void saveGame(GameState* state);
		static void deleteGame();
		static bool hasGame();
	};

	// The one save manager, owned by the library's start-up.
	extern SaveManager* saveManager;
} // namespace ludra
