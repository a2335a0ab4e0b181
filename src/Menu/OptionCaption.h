#pragma once

#include "dorvik/String.h"
#include "vessa/Color.h"
#include "vessaui/Label.h"

namespace Menu
{
	// The caption of a chosen option keeps the panel's dark text and the others step back: a red caption
	// reads as an error, not as a choice.
	inline const dstr optionChosenColour = "6B3B1F";
	inline const dstr optionOtherColour = "8C7A6B";

	inline void colourOptionCaption(vessaui::Label* caption, bool chosen)
	{
		caption->setTextColor(vessa::Color(chosen ? optionChosenColour : optionOtherColour));
	}
} // namespace Menu
