#pragma once

#include "dorvik/Exception.h"
#include "dorvik/PropertyTable.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"

namespace vessaui::detail
{
	template <class T> using PropertyRow = dorvik::PropertyRow<T>;
	template <class T> using PropertyTable = dorvik::PropertyTable<T>;

	inline dstr boolText(bool value)
	{
		return value ? "1" : "0";
	}

	inline bool textBool(const dstr& value)
	{
		return (bool)value;
	}

	// Two comma-separated numbers; any other count throws as the render library's rectangle reader does.
	inline mvec2 textVector(const dstr& text)
	{
		darray<dstr> parts = text.split(',');
		if (parts.size() != 2)
		{
			DORVIK_THROW("Cannot convert string '" + text + "' to mivra::Vector2.");
		}
		return mvec2((float)parts[0].trim(), (float)parts[1].trim());
	}
} // namespace vessaui::detail
