#pragma once

#include "dorvik/Array.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace vessa
{
	struct SystemInfo;
}

namespace vessaui
{
	class LabelBase;
}

namespace tarvos::game
{
	class MapLayer;
}

// Helpers the start-up code, the achievements and the screens share; none keeps state.
namespace System
{
	// Used when the configuration section "System" names no "CheatProfileName".
	extern const dstr defaultCheatProfileName;
	// The mobile GUI's viewport height against the desktop one (864 / 1024), and its inverse.
	extern const float mobileViewScale;
	extern const float mobileViewScaleInverse;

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
	// The UI localization starts with "ja", "ko" or "zh".
	bool isAsianLanguage();

	// The prices of the active profile's "UnlockedGifts"; ids without a price add nothing.
	int getUnlockedGiftTotal();
	// The configured cheat profile name in a list; empty when the configuration disables it.
	darray<dstr> getCheatProfileNames();
	// The active profile's name, lower-cased, is a cheat profile name.
	bool isCheatProfile();

	// Switches the label's text key between its mouse wording and its touch wording ("_TAP").
	void updateTapTextKey(vessaui::LabelBase* label);
	// A map layer's point in the coordinates of the in-level GUI.
	mvec2 convertScreenToView(tarvos::game::MapLayer* layer, const mvec2& point);
	mrect convertScreenRectToView(tarvos::game::MapLayer* layer, const mrect& rect);
	// The text without any occurrence of the prefix, read as a decimal number; 0 when none reads.
	int extractNumber(const dstr& text, const dstr& prefix);

	// The script table "System" and the class "System.TempState".
	void registerLua();
} // namespace System
