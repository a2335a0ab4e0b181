#pragma once

#include "System/Configuration.h"
#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Version.h"

namespace ludra
{
	class CfgCategory;
}

namespace System
{
	// The start-up's decisions, each from the configuration section "System" and the facts it names.

	// The languages the game ships, in the picker's order: the default of "SupportedLocalizations".
	darray<dstr> shippedLocalizations();
	// Writes the localisation keys' defaults where they are missing.
	void writeLocalizationDefaults(ludra::CfgCategory* system);
	// "normal", "mobile", else mobile on a display whose diagonal is below 7.5 inches.
	bool decideMobileGui(ludra::CfgCategory* system, const mvec2& displayResolution, float displayDpi);
	int viewportHeight(bool mobileGui);

	struct WindowPlan
	{
		bool fullscreen = true;
		int width = 0;
		int height = 0;
		// The profile's "Fullscreen" must become "1" (the screen mode may not change).
		bool forceProfileFullscreen = false;
	};
	// profileFullscreen: the profile value "Fullscreen".
	WindowPlan decideWindow(ludra::CfgCategory* system, const dstr& profileFullscreen, const mvec2& displayResolution);
	dstr windowTitle(ludra::CfgCategory* system);
	// The configured list, else the render library's with ".webp" when the image plug-in reads it.
	darray<dstr> decideTextureExtensions(ludra::CfgCategory* system, const darray<dstr>& renderExtensions,
	                                     const darray<dstr>& pluginExtensions);
	// "FrameRateLimit": frames per second the main loop holds itself to where the swap does not wait
	// for the display; "0" none; "display", missing or anything else but a number: the display's
	// refresh rate (vessa::Window::followDisplay).
	int decideFrameRateLimit(ludra::CfgCategory* system);
	// The configured "Localization", else the profile's "Language", else the "DefaultLocalization".
	dstr startLanguage(ludra::CfgCategory* system, const dstr& profileLanguage);
	// Low-definition textures (the ".ld" file prefix at scale 2) only for the mobile GUI on a small
	// display or a machine with very little memory.
	bool useLowDefinitionTextures(bool mobileGui, bool smallDisplay, bool veryLowMemory);
	// A save game left by an older version of the game is not resumed.
	bool isOldSave(const dversion& loadedVersion, const dversion& gameVersion, bool hasSaveGame);
} // namespace System
