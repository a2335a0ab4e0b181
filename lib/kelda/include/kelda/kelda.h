#pragma once

#include "dorvik/String.h"
#include "dorvik/Version.h"

// The time-management framework: definitions, state and model of a restaurant level on top of the game
// framework. Main thread only.
namespace kelda
{
	class DataLookup;
	class DataManager;
	class GameState;
	class TempState;

	extern dversion version;
	// "kelda": the tag of every log line of the framework.
	extern dstr logTag;
	// Not owned: the data manager's tables as the definitions and game objects look them up; null
	// before start-up, when every lookup finds nothing.
	extern DataLookup* dataLookup;
	// Not owned: the game framework's current objects as this framework's classes, between init and
	// destroy; null otherwise (or when the game made them of another class).
	extern DataManager* dataManager;
	extern GameState* gameState;
	extern TempState* tempState;

	// Declares the profile values the framework keeps, with their defaults; before any profile is read.
	void registerProfileDefaults();
	// After the game framework's start-up: logs the banner and render facts, takes the game framework's
	// current objects, registers the map-object kinds, the key F12 and the Lua classes. A second call
	// without destroy throws the game framework's registration error.
	void init();
	// Unregisters the map-object kinds (throws when they are not registered) and forgets the objects;
	// the Lua classes, the key and the profile defaults stay.
	void destroy();
} // namespace kelda
