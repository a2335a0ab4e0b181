#pragma once

#include <cstdint>

#include "dorvik/String.h"
#include "vessa/SystemInfo.h"

// Services of the operating system: machine facts, memory use, the program's path, web links.
namespace vessa
{
	// A copy; the first call queries the system (and starts the platform's video layer).
	SystemInfo getSystemInfo();
	// The process's resident memory in bytes; 0 when the system cannot tell.
	uint64_t getRamConsumption();
	// The real path of the running executable; "" when it cannot be read.
	dstr getExecutablePath();
	// Opens an http or https address in the user's browser; false for any other address or when
	// nothing could open it.
	bool openUrl(const dstr& url);
	// True while this process holds a lock of checkSingleInstance; false after a check that could not
	// take one (the copy runs, but another may be using the same folder).
	bool holdsSingleInstance();
} // namespace vessa
