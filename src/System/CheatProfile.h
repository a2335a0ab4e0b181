#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

// The profile that unlocks the debug keys, every level and the in-level cheats.
namespace System
{
	// Used when the configuration section "System" names no "CheatProfileName".
	extern const dstr defaultCheatProfileName;

	// The configured cheat profile name in a list; empty when the configuration disables it.
	darray<dstr> getCheatProfileNames();
	// The active profile's name, lower-cased, is a cheat profile name.
	bool isCheatProfile();
} // namespace System
