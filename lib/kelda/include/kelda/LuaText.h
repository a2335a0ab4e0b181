#pragma once

#include "dorvik/String.h"

namespace kelda
{
	// Text that goes between single quotes in generated Lua: backslash, both quotes and control
	// characters become escapes, so a name from data or a player cannot end the string or the chunk.
	// Ordinary names come back unchanged.
	dstr escapeLuaString(const dstr& text);
} // namespace kelda
