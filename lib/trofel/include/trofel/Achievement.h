#pragma once

#include "dorvik/String.h"

namespace trofel
{
	// The progress of one achievement in one profile, 0 to 1; 1 means earned.
	class Achievement
	{
	public:
		dstr id;
		float progress = 0.0f;
		// Altered since the last save; records just created or loaded count as altered.
		bool changed = true;

		explicit Achievement(const dstr& id, float progress = 0.0f);

		// Clamps to 0 … 1 and keeps the value when it rises (or, with allowDecrease, when it
		// differs), logging the change. A value that is not a number is ignored.
		void setProgress(float value, bool allowDecrease = false);
	};
} // namespace trofel
