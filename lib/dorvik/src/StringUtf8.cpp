/*
 * Converts a string's UTF-8 bytes to and from code points and UTF-16 units, and counts and cuts
 * strings by character instead of by byte. The readers walk from one lead byte to the next, with a
 * step taken from the lead byte and clamped at the end of the text. The writers hand one value at
 * a time to utf8Append, which picks the sequence length from the size of the value.
 */
#include <algorithm>

#include "Utf8.h"

// The string as characters: UTF-8 sizes, sub-strings and code points, and the 16- and 32-bit forms.
namespace dorvik
{
	namespace detail
	{
		// Position must lie inside text, since the lead byte is read before the bounds test.
		// Length then comes back as at least 1, which is what makes the loops that add it move
		// forward.
		char32_t utf8Decode(std::string_view text, size_t position, int& length)
		{
			const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data()) + position;
			const int wanted = utf8SequenceLength(bytes[0]);
			// With only E2 82 left, wanted is 3 but two bytes remain: length becomes 2 and the
			// caller's walk ends exactly at the end of the text.
			if (position + wanted > text.size())
			{
				length = static_cast<int>(text.size() - position);
				return 0xFFFD;
			}
			length = wanted;
			switch (wanted)
			{
			case 1:
				return bytes[0];
			case 2:
				return ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
			case 3:
				// E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
				return ((bytes[0] & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
			default:
				return ((bytes[0] & 0x07u) << 18) | ((bytes[1] & 0x3Fu) << 12) | ((bytes[2] & 0x3Fu) << 6) | (bytes[3] & 0x3Fu);
			}
		}

		void utf8Append(std::string& result, uint32_t value)
		{
			int extra = 0;
			if (value < 0x80)
			{
				result.push_back(static_cast<char>(value));
				return;
			}
			if (value < 0x800)
			{
				result.push_back(static_cast<char>(0xC0 | (value >> 6)));
				extra = 1;
			}
			else if (value <= 0xFFFF)
			{
				result.push_back(static_cast<char>(0xE0 | (value >> 12)));
				extra = 2;
			}
			else if (value <= 0x1FFFFF)
			{
				result.push_back(static_cast<char>(0xF0 | (value >> 18)));
				extra = 3;
			}
			else if (value <= 0x3FFFFFF)
			{
				result.push_back(static_cast<char>(0xF8 | (value >> 24)));
				extra = 4;
			}
			else if (value <= 0x7FFFFFFF)
			{
				result.push_back(static_cast<char>(0xFC | (value >> 30)));
				extra = 5;
			}
			else
			{
				return;
			}
			// The lead byte took the bits above the lowest 6 * extra; the rest follow in groups of
			// six, highest first. 0x20AC writes E2, then 82 and AC.
			for (int i = extra - 1; i >= 0; --i)
			{
				result.push_back(static_cast<char>(0x80 | ((value >> (6 * i)) & 0x3F)));
			}
		}

		std::u32string utf8DecodeAll(std::string_view text)
		{
			std::u32string result;
			// A code point uses at least one byte, so the byte count is an upper bound and the
			// loop never reallocates.
			result.reserve(text.size());
			int length = 0;
			for (size_t i = 0; i < text.size(); i += length)
			{
				result.push_back(utf8Decode(text, i, length));
			}
			return result;
		}

		String utf8EncodeAll(const std::u32string& codePoints)
		{
			String result;
			result.reserve(codePoints.size());
			for (char32_t c : codePoints)
			{
				if (c == 0)
				{
					break;
				}
				utf8Append(result, c);
			}
			return result;
		}
	} // namespace detail

	// UTF-8

	int String::utf8Size() const
	{
		std::string_view text = this->_text();
		int result = 0;
		int length = 0;
		for (size_t i = 0; i < text.size(); i += length)
		{
			// The same step utf8Decode reports, so the count equals the length of toUtf32's
			// result; a sequence cut short at the end counts as one.
			length = std::min<int>(detail::utf8SequenceLength(static_cast<unsigned char>(text[i])), static_cast<int>(text.size() - i));
			++result;
		}
		return result;
	}

	// Start and count are in characters. A negative start acts as 0, a start past the end gives an
	// empty string, and a count that reaches too far gives what is left.
	String String::utf8SubString(int start, int count) const
	{
		if (count <= 0)
		{
			return String();
		}
		std::string_view text = this->_text();
		auto step = [&text](size_t position)
		{
			const size_t length = detail::utf8SequenceLength(static_cast<unsigned char>(text[position]));
			// Without the clamp a cut sequence would put first past the end, and substr would
			// throw.
			return std::min(position + length, text.size());
		};
		size_t first = 0;
		for (int i = 0; i < start && first < text.size(); ++i)
		{
			first = step(first);
		}
		size_t last = first;
		for (int i = 0; i < count && last < text.size(); ++i)
		{
			last = step(last);
		}
		return String(text.substr(first, last - first));
	}

	// Position is a byte offset. Outside the text both the result and length are 0; a zero byte
	// inside it also decodes to 0 but with length 1, so length tells them apart.
	char32_t String::decodeCodePoint(int position, int* length) const
	{
		std::string_view text = this->_text();
		int unused = 0;
		int& result = length != nullptr ? *length : unused;
		if (position < 0 || static_cast<size_t>(position) >= text.size())
		{
			result = 0;
			return 0;
		}
		return detail::utf8Decode(text, static_cast<size_t>(position), result);
	}

	// 16-bit and 32-bit forms

	std::u16string String::toWide() const
	{
		std::string_view text = this->_text();
		std::u16string result;
		result.reserve(text.size());
		int length = 0;
		for (size_t i = 0; i < text.size(); i += length)
		{
			const char32_t c = detail::utf8Decode(text, i, length);
			if (c <= 0xFFFF)
			{
				result.push_back(static_cast<char16_t>(c));
			}
			else if (c <= 0x10FFFF)
			{
				// 0x1F600 leaves the offset 0xF600, which splits into 0xD83D and 0xDE00.
				const char32_t offset = c - 0x10000;
				result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
				result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
			}
			else
			{
				// Beyond what UTF-16 can carry.
				result.push_back(u'\uFFFD');
			}
		}
		return result;
	}

	std::u32string String::toUtf32() const
	{
		return detail::utf8DecodeAll(this->_text());
	}

	// Zero gives a string of one zero byte here, whereas the fromCodePoints overloads end at a
	// zero.
	String String::_fromCodePoint(uint32_t codePoint)
	{
		String result;
		detail::utf8Append(result, codePoint);
		return result;
	}

	String String::fromCodePoints(const char32_t* codePoints)
	{
		if (codePoints == nullptr)
		{
			return String();
		}
		// The array must end with a 0, which is how the temporary string finds its length.
		return detail::utf8EncodeAll(std::u32string(codePoints));
	}

	String String::fromCodePoints(const std::u32string& codePoints)
	{
		return detail::utf8EncodeAll(codePoints);
	}

	String String::fromCodePoints(const char16_t* units)
	{
		if (units == nullptr)
		{
			return String();
		}
		return String::fromCodePoints(std::u16string(units));
	}

	String String::fromCodePoints(const std::u16string& units)
	{
		String result;
		result.reserve(units.size());
		for (size_t i = 0; i < units.size() && units[i] != 0; ++i)
		{
			uint32_t value = units[i];
			// A lone surrogate is kept as its own 3-byte sequence.
			if (value >= 0xD800 && value <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
			{
				// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra increment skips
				// the low half.
				value = 0x10000 + ((value - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
				++i;
			}
			detail::utf8Append(result, value);
		}
		return result;
	}
} // namespace dorvik
