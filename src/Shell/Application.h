#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

// The start-up and shut-down hooks the render library's main runs around the main loop.
void applicationInit(const darray<dstr>& args);
void applicationDestroy();

namespace ludra
{
	class CfgCategory;
}

namespace System
{
	// Reads "cfg" and gives the "System" section, made empty when the files have none.
	ludra::CfgCategory* readConfiguration();
	// The platform facts in the game-system base's form, from the render library's.
	void installSystemFactsProvider();
	// The start-up seeds the generator with this instead of the clock when it is 0 or more, so a
	// driven run repeats itself.
	extern long long fixedRandomSeed;
	// How many pre-loading frames the start-up has presented.
	extern int startupPreLoadingFrames;
} // namespace System
