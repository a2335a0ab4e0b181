#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dorvik/String.h"

// The UTF-8 coding the string's character-wise methods share.
namespace dorvik::detail
{
	// Sequence length from the lead byte alone; stray continuation bytes count as 4.
	inline int utf8SequenceLength(unsigned char lead)
	{
		if (lead < 0x80)
		{
			return 1;
		}
		if ((lead & 0xE0) == 0xC0)
		{
			return 2;
		}
		if ((lead & 0xF0) == 0xE0)
		{
			return 3;
		}
		return 4;
	}

	// Decodes the character at position of text; a sequence cut short by the end of the text gives
	// U+FFFD and the bytes that remain.
	char32_t utf8Decode(std::string_view text, size_t position, int& length);
	// Appends value's sequence; values past 31 bits append nothing.
	void utf8Append(std::string& result, uint32_t value);
	std::u32string utf8DecodeAll(std::string_view text);
	// Up to the first 0.
	String utf8EncodeAll(const std::u32string& codePoints);
} // namespace dorvik::detail
