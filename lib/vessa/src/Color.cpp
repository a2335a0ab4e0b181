/*
 * Parses, formats and combines colours of four 8-bit channels, and keeps the table of colour
 * names. Text is looked up in that table first and read as hex digits only when no name matches.
 * The arithmetic operators saturate at 0 and 255 instead of wrapping, and they treat alpha like
 * the other channels. Names resolve only once the shared table has been filled.
 */
#include "vessa/Color.h"

#include <algorithm>

#include "dorvik/Exception.h"

namespace vessa
{
	namespace detail
	{
		// Converting an out-of-range or NaN float to an integer is undefined, so the clamp comes
		// first; NaN fails every comparison and lands on 0.
		static unsigned char clampToByte(float value)
		{
			if (!(value > 0.0f))
			{
				return 0;
			}
			if (value >= 255.0f)
			{
				return 255;
			}
			// The fraction is dropped, not rounded: 127.9 becomes 127.
			return (unsigned char)value;
		}

		// Accepts both letter cases; -1 marks any other character, which Color::set() takes as
		// invalid text.
		static int hexDigit(char c)
		{
			if (c >= '0' && c <= '9')
			{
				return c - '0';
			}
			if (c >= 'a' && c <= 'f')
			{
				return c - 'a' + 10;
			}
			if (c >= 'A' && c <= 'F')
			{
				return c - 'A' + 10;
			}
			return -1;
		}
	} // namespace detail

	static const float inverse255 = 0.003921569f;

	Color::Color(const dstr& text)
	{
		// A name wins over hex text. Whatever is not in the table has to pass as hex, so an
		// unknown name ends in the exception of set().
		const dmap<dstr, Color>& table = symbolicColors();
		auto it = table.find(text);
		if (it != table.end())
		{
			*this = it->second;
			return;
		}
		this->set(text);
	}

	Color::Color(const char* text) : Color(dstr(text)) {}

	// Reads hex text only, without the name table. The channels are written after the whole text
	// has been checked, so refused text leaves the colour unchanged.
	void Color::set(const dstr& text)
	{
		const char* digits = text.data();
		size_t length = text.size();
		// Only a lower-case x counts as a prefix; with "0X" the X stays in the text and fails as a
		// digit.
		if (length >= 2 && digits[0] == '0' && digits[1] == 'x')
		{
			digits += 2;
			length -= 2;
		}
		// The last two digits start as 15, so six-digit text gets alpha 15 * 16 + 15 = 255:
		// "FF8000" gives 255, 128, 0, 255.
		int values[8] = {0, 0, 0, 0, 0, 0, 15, 15};
		// The length check also keeps the loop within the eight values.
		bool valid = (length == 6 || length == 8);
		for (size_t i = 0; valid && i < length; ++i)
		{
			values[i] = detail::hexDigit(digits[i]);
			valid = (values[i] >= 0);
		}
		if (!valid)
		{
			DORVIK_THROW("Color format must be either 0xRRGGBBAA or 0xRRGGBB (with or without 0x prefix)");
		}
		this->r = (unsigned char)(values[0] * 16 + values[1]);
		this->g = (unsigned char)(values[2] * 16 + values[3]);
		this->b = (unsigned char)(values[4] * 16 + values[5]);
		this->a = (unsigned char)(values[6] * 16 + values[7]);
	}

	void Color::set(const char* text)
	{
		this->set(dstr(text));
	}

	// Writes upper-case digits without a prefix, a form that set() reads back.
	dstr Color::hex(bool rgbOnly) const
	{
		if (rgbOnly)
		{
			return dorvik::format("%02X%02X%02X", this->r, this->g, this->b);
		}
		return dorvik::format("%02X%02X%02X%02X", this->r, this->g, this->b, this->a);
	}

	Color Color::operator+=(Color other)
	{
		// The sum is computed as int, so it can pass 255 before it is capped: 200 + 100 gives 255,
		// not 44.
		this->r = (unsigned char)std::min(this->r + other.r, 255);
		this->g = (unsigned char)std::min(this->g + other.g, 255);
		this->b = (unsigned char)std::min(this->b + other.b, 255);
		this->a = (unsigned char)std::min(this->a + other.a, 255);
		return *this;
	}

	Color Color::operator-=(Color other)
	{
		// The difference may go negative as an int and then stops at 0: 50 - 80 gives 0.
		this->r = (unsigned char)std::max(this->r - other.r, 0);
		this->g = (unsigned char)std::max(this->g - other.g, 0);
		this->b = (unsigned char)std::max(this->b - other.b, 0);
		this->a = (unsigned char)std::max(this->a - other.a, 0);
		return *this;
	}

	Color Color::operator*=(Color other)
	{
		// Channels multiply as fractions of 255: 200 by 128 is about 100.4 and becomes 100.
		this->r = detail::clampToByte(this->r * inverse255 * other.r);
		this->g = detail::clampToByte(this->g * inverse255 * other.g);
		this->b = detail::clampToByte(this->b * inverse255 * other.b);
		this->a = detail::clampToByte(this->a * inverse255 * other.a);
		return *this;
	}

	// Scales alpha along with the colour. A negative or NaN factor turns every channel into 0.
	Color Color::operator*=(float factor)
	{
		this->r = detail::clampToByte(this->r * factor);
		this->g = detail::clampToByte(this->g * factor);
		this->b = detail::clampToByte(this->b * factor);
		this->a = detail::clampToByte(this->a * factor);
		return *this;
	}

	Color Color::operator/=(float divisor)
	{
		// With IEEE floats a divisor of 0 makes the factor infinite: non-zero channels become 255,
		// and 0 times infinity is NaN, which clamps to 0.
		return (*this *= 1.0f / divisor);
	}

	Color Color::operator/=(Color other)
	{
		// Divides channels as fractions of 255: 100 by 200 is 127.5 and becomes 127. A zero
		// divisor is handled apart, leaving 0 at 0 and raising anything else to 255.
		unsigned char* channels[4] = {&this->r, &this->g, &this->b, &this->a};
		const unsigned char divisors[4] = {other.r, other.g, other.b, other.a};
		for (int i = 0; i < 4; ++i)
		{
			if (divisors[i] == 0)
			{
				*channels[i] = (*channels[i] == 0 ? 0 : 255);
			}
			else
			{
				*channels[i] = detail::clampToByte(*channels[i] * 255.0f / divisors[i]);
			}
		}
		return *this;
	}

	Color Color::lerp(Color other, float t) const
	{
		// Outside 0 to 1 the nearer end is returned exactly. In between, 100 towards 200 at 0.25
		// gives 125.
		if (t <= 0.0f)
		{
			return *this;
		}
		if (t >= 1.0f)
		{
			return other;
		}
		return Color(detail::clampToByte((other.r - this->r) * t + this->r), detail::clampToByte((other.g - this->g) * t + this->g),
		             detail::clampToByte((other.b - this->b) * t + this->b), detail::clampToByte((other.a - this->a) * t + this->a));
	}

	dmap<dstr, Color>& symbolicColors()
	{
		// Created on first use: colours may be parsed from text during static initialisation.
		static dmap<dstr, Color> table;
		return table;
	}

	// Assigns by key, so a second run resets these names and keeps any others in the table. The
	// Color constants must already hold their values when this runs.
	void _fillSymbolicColors()
	{
		dmap<dstr, Color>& table = symbolicColors();
		table["white"] = Color::White;
		table["black"] = Color::Black;
		table["grey"] = Color::Grey;
		table["red"] = Color::Red;
		table["green"] = Color::Green;
		table["blue"] = Color::Blue;
		table["yellow"] = Color::Yellow;
		table["magenta"] = Color::Magenta;
		table["cyan"] = Color::Cyan;
		table["orange"] = Color::Orange;
		table["pink"] = Color::Pink;
		table["teal"] = Color::Teal;
		table["neon"] = Color::Neon;
		table["purple"] = Color::Purple;
		table["aqua"] = Color::Aqua;
		table["light_grey"] = Color::LightGrey;
		table["light_red"] = Color::LightRed;
		table["light_green"] = Color::LightGreen;
		table["light_blue"] = Color::LightBlue;
		table["light_yellow"] = Color::LightYellow;
		table["light_magenta"] = Color::LightMagenta;
		table["light_cyan"] = Color::LightCyan;
		table["light_orange"] = Color::LightOrange;
		table["light_pink"] = Color::LightPink;
		table["light_teal"] = Color::LightTeal;
		table["light_neon"] = Color::LightNeon;
		table["light_purple"] = Color::LightPurple;
		table["light_aqua"] = Color::LightAqua;
		table["dark_grey"] = Color::DarkGrey;
		table["dark_red"] = Color::DarkRed;
		table["dark_green"] = Color::DarkGreen;
		table["dark_blue"] = Color::DarkBlue;
		table["dark_yellow"] = Color::DarkYellow;
		table["dark_magenta"] = Color::DarkMagenta;
		table["dark_cyan"] = Color::DarkCyan;
		table["dark_orange"] = Color::DarkOrange;
		table["dark_pink"] = Color::DarkPink;
		table["dark_teal"] = Color::DarkTeal;
		table["dark_neon"] = Color::DarkNeon;
		table["dark_purple"] = Color::DarkPurple;
		table["dark_aqua"] = Color::DarkAqua;
		table["clear"] = Color::Clear;
		table["blank"] = Color::Blank;
	}

	// Gives the colour as eight hex digits, alpha included; text is left untouched when the name
	// is unknown.
	bool findSymbolicColor(const dstr& name, dstr& text)
	{
		const dmap<dstr, Color>& table = symbolicColors();
		auto it = table.find(name);
		if (it == table.end())
		{
			return false;
		}
		text = it->second.hex();
		return true;
	}

	// Expects comma-separated values and throws, quoting the text, when they do not parse.
	mrect stringToRectangle(const dstr& text)
	{
		mrect rectangle;
		if (!mivra::parseRectangle(text, rectangle, ','))
		{
			DORVIK_THROW("Cannot convert string '" + text + "' to mivra::Rectangle.");
		}
		return rectangle;
	}
} // namespace vessa
