#pragma once

#include <cstddef>

namespace dorvik::detail
{
	// What strtof reads from text (NUL-terminated at length): plain decimals ("-12.5", "768") take a path
	// without locale or stream work, everything else goes to strtof itself.
	float readFloat(const char* text, size_t length);
} // namespace dorvik::detail
