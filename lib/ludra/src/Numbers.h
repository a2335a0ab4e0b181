#pragma once

#include <climits>
#include <cmath>

#include "dorvik/Util.h"

// Float to integer conversions without undefined behaviour: values beyond the 32-bit range saturate, NaN gives 0.
namespace ludra::detail
{
	inline int saturatedInt(double value)
	{
		if (std::isnan(value))
		{
			return 0;
		}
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

	// Toward zero.
	using dorvik::truncateToInt;

	inline int floorToInt(float value)
	{
		return saturatedInt((double)std::floor(value));
	}

	// 32-bit arithmetic that wraps around like the machine does, without signed overflow.
	inline int wrapAdd(int a, int b)
	{
		return (int)((unsigned int)a + (unsigned int)b);
	}

	inline int wrapSub(int a, int b)
	{
		return (int)((unsigned int)a - (unsigned int)b);
	}

	inline int wrapMul(int a, int b)
	{
		return (int)((unsigned int)a * (unsigned int)b);
	}

	inline int wrapNeg(int a)
	{
		return (int)(0u - (unsigned int)a);
	}

	inline int wrapAbs(int a)
	{
		return (a < 0 ? wrapNeg(a) : a);
	}
} // namespace ludra::detail
