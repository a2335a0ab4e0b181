#pragma once

#include "dorvik/String.h"

namespace vessaui
{
	class LabelBase;
}

// What the screens ask of the UI's texts: the language, the touch wording of a text key, a number in a name.
namespace System
{
	// The UI localization starts with "ja", "ko" or "zh".
	bool isAsianLanguage();
	// Switches the label's text key between its mouse wording and its touch wording ("_TAP").
	void updateTapTextKey(vessaui::LabelBase* label);
	// The text without any occurrence of the prefix, read as a decimal number; 0 when none reads.
	int extractNumber(const dstr& text, const dstr& prefix);
} // namespace System
