/*
 * Compares the machine's memory and display height with fixed limits. The forms without a
 * parameter query the platform and pass the result on, so each limit stands in one place.
 */
#include "System/DeviceSize.h"

#include "vessa/Platform.h"
#include "vessa/SystemInfo.h"

namespace System
{
	bool isLowMemory(const vessa::SystemInfo& info)
	{
		// Exactly 1000 does not count as low.
		return info.ram < 1000;
	}

	bool isLowMemory()
	{
		return isLowMemory(vessa::getSystemInfo());
	}

	bool isVeryLowMemory(const vessa::SystemInfo& info)
	{
		return info.ram < 550;
	}

	bool isVeryLowMemory()
	{
		return isVeryLowMemory(vessa::getSystemInfo());
	}

	// An unknown display (0, as without one) is not a small one.
	bool isTinyDisplay(const vessa::SystemInfo& info)
	{
		return info.displayResolution.y > 0.0f && info.displayResolution.y <= 480.0f;
	}

	bool isTinyDisplay()
	{
		return isTinyDisplay(vessa::getSystemInfo());
	}

	bool isSmallDisplay(const vessa::SystemInfo& info)
	{
		// A height of 480 passes both display checks, 600 only this one.
		return info.displayResolution.y > 0.0f && info.displayResolution.y <= 640.0f;
	}

	bool isSmallDisplay()
	{
		return isSmallDisplay(vessa::getSystemInfo());
	}
} // namespace System
