#pragma once

#include <climits>
#include <cmath>

namespace tarvos::detail
{
	// A Lua number that stands for an integer: toward zero, saturated at the 32-bit range, NaN gives 0.
	inline int truncateToInt(double value)
	{
		if (std::isnan(value))
		{
			return 0;
		}
		value = std::trunc(value);
		if (value <= (double)INT_MIN)
		{
			return INT_MIN;
		}
		if (value >= (double)INT_MAX)
		{
			return INT_MAX;
		}
		return (int)value;
	}
} // namespace tarvos::detail
