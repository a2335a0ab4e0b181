#pragma once

#include "dorvik/String.h"

namespace tarvos::menu::overlay
{
	// Text for the inside of a "[-]" … "[/-]" span, shown as written: a "[" of the text could start
	// "[/-]" and end the span early, so each one closes the span, is written as the escape "[]" and
	// opens it again.
	inline dstr escapeRawText(const dstr& text)
	{
		return text.replace("[", "[/-][][-]");
	}
} // namespace tarvos::menu::overlay
