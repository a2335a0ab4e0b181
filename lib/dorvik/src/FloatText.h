#pragma once

#include <cstddef>
#include <cstdint>

namespace dorvik::detail
{
	// What strtof reads from text (NUL-terminated at length): plain decimals ("-12.5", "768") take a path
	// without locale or stream work, everything else goes to strtof itself.
	float readFloat(const char* text, size_t length);

	// The digits of a plain decimal ("-12.5", "768") at the start of a text, up to the first other character.
	struct PlainDecimal
	{
		const char* stop = nullptr;
		uint64_t mantissa = 0;
		size_t digits = 0;
		size_t fraction = 0;
		bool negative = false;
	};

	inline PlainDecimal scanPlainDecimal(const char* text, const char* end)
	{
		PlainDecimal result;
		const char* at = text;
		if (at < end && *at == '-')
		{
			result.negative = true;
			++at;
		}
		while (at < end && *at >= '0' && *at <= '9')
		{
			// Past 19 digits the mantissa could overflow; such a number takes from_chars anyway.
			result.mantissa = (result.digits < 19 ? result.mantissa * 10 + (uint64_t)(*at - '0') : result.mantissa);
			++at;
			++result.digits;
		}
		if (at < end && *at == '.')
		{
			++at;
			while (at < end && *at >= '0' && *at <= '9')
			{
				result.mantissa = (result.digits < 19 ? result.mantissa * 10 + (uint64_t)(*at - '0') : result.mantissa);
				++at;
				++result.digits;
				++result.fraction;
			}
		}
		result.stop = at;
		return result;
	}

	// An exact mantissa divided by an exact power of ten: one correctly rounded division, the float from_chars
	// gives. False when the decimal has no digits or does not fit; layout numbers ("-12.5", "768") all fit.
	inline bool exactPlainDecimal(const PlainDecimal& decimal, float& value)
	{
		static constexpr float powersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
		if (decimal.digits == 0 || decimal.digits > 19 || decimal.mantissa > (1u << 24) ||
		    decimal.fraction >= sizeof(powersOfTen) / sizeof(powersOfTen[0]))
		{
			return false;
		}
		float result = (float)decimal.mantissa / powersOfTen[decimal.fraction];
		value = (decimal.negative ? -result : result);
		return true;
	}
} // namespace dorvik::detail
