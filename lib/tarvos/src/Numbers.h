#pragma once

#include "dorvik/Util.h"

namespace tarvos::detail
{
	// A Lua number that stands for an integer: toward zero, saturated at the 32-bit range, NaN gives 0.
	using dorvik::truncateToInt;
} // namespace tarvos::detail
