#pragma once

#include "dorvik/String.h"

// Game-system base: configuration, profiles, saves, data files, positions and path search.
namespace ludra
{
	// Log tag of this library, "ludra".
	extern dstr logTag;
}
