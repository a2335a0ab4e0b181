#include "trofel/Achievement.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "trofel/trofel.h"

namespace trofel
{
	Achievement::Achievement(const dstr& id, float progress) : id(id), progress(progress) {}

	void Achievement::setProgress(float value, bool allowDecrease)
	{
		// A delegate that divides by zero must not poison the record: NaN compares unequal to everything.
		if (std::isnan(value))
		{
			return;
		}
		value = std::clamp(value, 0.0f, 1.0f);
		if (value > this->progress || (allowDecrease && value != this->progress))
		{
			dlog::writef(logTag, "Achievement '%s': %g%% -> %g%%", this->id.c_str(), this->progress * 100.0f, value * 100.0f);
			this->progress = value;
			this->changed = true;
		}
	}
} // namespace trofel
