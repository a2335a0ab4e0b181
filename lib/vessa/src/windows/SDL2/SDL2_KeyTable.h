#pragma once

#include <SDL.h>

// SDL key reports to the library's key numbers (the usual virtual-key numbering).
namespace vessa::detail
{
	// The key number of a pressed key, 0 for a key that has none. Letters and digits follow the
	// layout (keycode), punctuation the US positions (scancode), the number pad the NumLock state
	// carried in the report's modifiers; modifiers become their generic left-or-right numbers.
	int sdlKeyToVirtualKey(const SDL_Keysym& keysym);
	// The key that arrives as Control followed by Alt (the right Alt of many layouts, AltGr).
	bool isSdlAltGr(const SDL_Keysym& keysym);
} // namespace vessa::detail
