#pragma once

#include "dorvik/String.h"

namespace vessa::detail
{
	// Lines of a message box never run wider than this many characters: SDL's boxes do not wrap, and a
	// long path made a box wider than the screen.
	constexpr int messageBoxColumns = 72;

	// The text with every line broken to at most columns code points: between words where it can,
	// a word longer than a line after a "/" where it can, else inside it. Line breaks of the text stay.
	dstr wrapMessageText(const dstr& text, int columns = messageBoxColumns);
} // namespace vessa::detail
