/*
 * Answers small questions about UI texts: whether the language is Japanese, Korean or Chinese,
 * which wording of a label fits the input style, and which number a name carries.
 */
#include "System/Texts.h"

#include <cstdio>

#include "vessaui/Dataset.h"
#include "vessaui/LabelBase.h"
#include "vessaui/vessaui.h"

namespace System
{
	namespace
	{
		const char* const tapSuffix = "_TAP";
	}

	bool isAsianLanguage()
	{
		const dstr localization = vessaui::getLocalization();
		return localization.startsWith("ja") || localization.startsWith("ko") || localization.startsWith("zh");
	}

	void updateTapTextKey(vessaui::LabelBase* label)
	{
		if (label == nullptr)
		{
			return;
		}
		const dstr key = label->getTextKey();
		if (key == "")
		{
			return;
		}
		const bool tap = key.endsWith(tapSuffix);
		dstr next;
		if (vessaui::isHoverEffectEnabled())
		{
			if (tap)
			{
				// "PLAY_TAP" has 8 characters, so the first 4 are kept: "PLAY".
				next = key(0, key.size() - 4);
			}
		}
		else if (!tap)
		{
			next = key + tapSuffix;
		}
		if (next == "")
		{
			return;
		}
		vessaui::Dataset* dataset = label->getDataset();
		if (dataset != nullptr && dataset->hasTextEntry(next))
		{
			label->trySetTextKey(next);
		}
	}

	int extractNumber(const dstr& text, const dstr& prefix)
	{
		const dstr rest = prefix != "" ? text.replace(prefix) : text;
		int value = 0;
		// "level_12" with the prefix "level_" leaves "12"; "12b" also reads as 12.
		if (std::sscanf(rest.c_str(), "%d", &value) != 1)
		{
			return 0;
		}
		return value;
	}
} // namespace System
