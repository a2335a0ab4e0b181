#pragma once

// The signals a desktop session ends a program with (SIGTERM at a logout or a shutdown, SIGHUP when its
// terminal goes, SIGINT for Ctrl+C), caught so that the program can end the way its player would.
namespace vessa::detail
{
	// From now on the first of them is only noted (takeEndSignal) and puts every one of them back to the
	// system's default, so a second one ends the process at once, as if nothing had caught it. Again after
	// releaseEndSignals; a second call in between changes nothing.
	void catchEndSignals();
	// The dispositions from before catchEndSignals, and nothing noted.
	void releaseEndSignals();
	// The signal noted since the last call, 0 when none; each one is given out once.
	int takeEndSignal();
} // namespace vessa::detail
