#pragma once

#include "dorvik/String.h"

namespace System
{
	// The game's own log tag.
	extern const dstr logTag;
	// The restaurants in map order; a map's texts live in the folder named by its place here, and each
	// name is the prefix of its levels.
	extern const dstr regionList;
} // namespace System
