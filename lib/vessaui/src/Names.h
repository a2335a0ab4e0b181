#pragma once

#include <cstring>
#include <string_view>

#include "dorvik/String.h"

namespace vessaui::detail
{
	// Equal as dstr's comparison with text counts it (the name ends at its first zero byte), without the call:
	// every property and event name passes chains of these.
	inline bool named(const dstr& name, std::string_view literal)
	{
		return (name.size() >= literal.size() && std::memcmp(name.data(), literal.data(), literal.size()) == 0 &&
		        name.c_str()[literal.size()] == '\0');
	}
} // namespace vessaui::detail
