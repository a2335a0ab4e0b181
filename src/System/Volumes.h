#pragma once

#include "dorvik/String.h"

namespace System
{
	// A volume of the active profile, or the profile list's own before any profile is active.
	float volumeSetting(const dstr& key);
	// The music and sound gains from the active profile's volumes.
	void applyVolumes();
} // namespace System
