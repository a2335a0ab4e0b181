#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"

// The image plug-in: PVR (PVRTC) and WebP files for the render library's image loaders.
namespace vessapix
{
	// "vessapix": the tag of every log line of the plug-in.
	extern dstr logTag;

	dversion getVersion();
	// Registers the loaders of ".webp" and ".pvr" with vessa::Image, replacing earlier entries.
	void init();
	// Logs only; the registrations stay.
	void destroy();
	// ".webp", then ".pvr".
	darray<dstr> getTextureExtensions();
} // namespace vessapix
