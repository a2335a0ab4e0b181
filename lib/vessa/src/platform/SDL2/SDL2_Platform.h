#pragma once

#include "vessa/SystemInfo.h"

// SDL's life cycle and the machine facts SDL knows.
namespace vessa::detail
{
	// Starts SDL's video layer once (the window back-end and the display queries need it); false,
	// with a warning, when no video driver starts. Game controllers are never started.
	bool startSdlVideo();
	// Stops the video layer when this library started it, and SDL itself when nothing else of it
	// runs any more; the next startSdlVideo starts it again.
	void stopSdl();
	// Processors, memory in MB and the desktop size of the first display ((0, 0) without one).
	void fillSdlSystemInfo(SystemInfo& info);
} // namespace vessa::detail
