#pragma once

#include <atomic>

namespace dorvik::detail
{
	// Console colours as the text attributes they stand for: 4 red, 6 yellow, 2 green, 7 grey, 8 bright.
	int consoleColour(int level);
	const char* consoleColourEscape(int colour);

	enum ConsoleColourMode
	{
		COLOUR_AUTO = -1, // colour only when stdout is a terminal
		COLOUR_OFF = 0,
		COLOUR_ON = 1,
	};
	// Lets tests see the colour escapes without a terminal.
	extern std::atomic<int> consoleColourMode;
} // namespace dorvik::detail
