#pragma once

namespace vessa
{
	struct SystemInfo;
}

// How much memory and screen the machine has, as the start-up and the screens weigh them.
namespace System
{
	// Installed memory below 1000 MB.
	bool isLowMemory();
	bool isLowMemory(const vessa::SystemInfo& info);
	// Below 550 MB.
	bool isVeryLowMemory();
	bool isVeryLowMemory(const vessa::SystemInfo& info);
	// Display height at most 480 pixels.
	bool isTinyDisplay();
	bool isTinyDisplay(const vessa::SystemInfo& info);
	// Display height at most 640 pixels.
	bool isSmallDisplay();
	bool isSmallDisplay(const vessa::SystemInfo& info);
} // namespace System
