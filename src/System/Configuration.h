#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace ludra
{
	class CfgCategory;
}

namespace System
{
	// What the start-up and the screens both read of the configuration section "System".

	// Window size used when the display's size is unknown.
	constexpr int fallbackWindowWidth = 1280;
	constexpr int fallbackWindowHeight = 720;

	// A configuration truth value: present and neither "", "0" nor "false" in any letter case.
	bool isTrue(ludra::CfgCategory* system, const dstr& key);
	bool isTrueText(const dstr& value);
	// The window's size out of full screen: the configured "Resolution", else two thirds of the display.
	mvec2 windowedSize(ludra::CfgCategory* system, const mvec2& displayResolution);
} // namespace System
