#pragma once

#include "dorvik/String.h"

// The time-management framework: definitions, state and model of a restaurant level on top of the game
// framework. Main thread only.
namespace kelda
{
	class DataLookup;

	// "kelda": the tag of every log line of the framework.
	extern dstr logTag;
	// Not owned: the data manager's tables as the definitions and game objects look them up; null
	// before start-up, when every lookup finds nothing.
	extern DataLookup* dataLookup;
} // namespace kelda
