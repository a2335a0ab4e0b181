/*
 * Reads truth values and the window size from a configuration category; a null category or an
 * absent key counts as not set.
 */
#include "System/Configuration.h"

#include "dorvik/Array.h"
#include "ludra/CfgCategory.h"

namespace System
{
	bool isTrueText(const dstr& value)
	{
		return (value != "" && value != "0" && value.lowered() != "false");
	}

	bool isTrue(ludra::CfgCategory* system, const dstr& key)
	{
		return (system != nullptr && system->has(key) && isTrueText(system->get(key)));
	}

	mvec2 windowedSize(ludra::CfgCategory* system, const mvec2& displayResolution)
	{
		darray<dstr> resolution = (system != nullptr && system->has("Resolution") ? system->getArray("Resolution") : darray<dstr>());
		// Any other number of entries falls through to the size derived from the display.
		if (resolution.size() == 2)
		{
			return mvec2((float)resolution[0].toInt(), (float)resolution[1].toInt());
		}
		mvec2 display = displayResolution;
		if (display.x <= 0.0f || display.y <= 0.0f)
		{
			display.set((float)fallbackWindowWidth, (float)fallbackWindowHeight);
		}
		// The inner cast drops the fraction: a 1366 x 768 display gives 910 x 512.
		return mvec2((float)(int)(display.x * 0.6666667f), (float)(int)(display.y * 0.6666667f));
	}
} // namespace System
