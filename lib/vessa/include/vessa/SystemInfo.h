#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Version.h"

namespace vessa
{
	// Facts about the machine, copied by value; getSystemInfo fills them once per process.
	struct SystemInfo
	{
		dstr name;
		dstr deviceName;
		dstr architecture = "x86";
		int architectureBits = 32;
		dversion osVersion = dversion(1, 0, 0, 0);
		int cpuCores = 1;
		// Total physical memory in MB.
		int ram = 256;
		// The main display in pixels; (0, 0) without a display.
		mvec2 displayResolution;
		// Fixed at 96 once filled, whatever the screen: the GUI-mode rule is built on it.
		float displayDpi = 0.0f;
		// Two-letter language code, lower case; "en" when the system names none.
		dstr locale;
		// Country code, upper case; may be empty.
		dstr localeVariant;
	};
} // namespace vessa
