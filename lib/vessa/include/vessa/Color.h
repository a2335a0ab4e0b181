#pragma once

#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"

namespace vessa
{
	// The four-byte colour value of the whole system (red, green, blue, alpha; 255 is opaque),
	// passed by value. Arithmetic works per channel, alpha included, and saturates at 0 and 255.
	class Color
	{
	public:
		unsigned char r = 255;
		unsigned char g = 255;
		unsigned char b = 255;
		unsigned char a = 255;

		constexpr Color() = default;
		constexpr Color(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) : r(r), g(g), b(b), a(a) {}
		// A name of the named-colour table, else hexadecimal text as for set; throws on anything else.
		explicit Color(const dstr& text);
		explicit Color(const char* text);

		// "RRGGBB" or "RRGGBBAA" in either letter case, optionally after a lower-case "0x"; alpha is
		// 255 for six digits. Throws on any other text and leaves the colour as it was.
		void set(const dstr& text);
		void set(const char* text);
		// Upper-case "RRGGBBAA", or "RRGGBB" with rgbOnly.
		dstr hex(bool rgbOnly = false) const;

		// The channel times the float nearest 1/255: 0 gives 0, 255 gives 1.
		float r_f() const { return r * 0.003921569f; }
		float g_f() const { return g * 0.003921569f; }
		float b_f() const { return b * 0.003921569f; }
		float a_f() const { return a * 0.003921569f; }

		constexpr bool operator==(const Color& other) const = default;

		Color operator+=(Color other);
		Color operator-=(Color other);
		// The normalised product c1 * c2 / 255: times White a colour stays, times Black it turns black
		// and keeps its alpha.
		Color operator*=(Color other);
		Color operator*=(float factor);
		// Multiplies by 1 / divisor, so 0 saturates every non-zero channel.
		Color operator/=(float divisor);
		// The inverse of the normalised product, c1 * 255 / c2: a zero channel divided by zero stays
		// 0, any other channel divided by zero saturates.
		Color operator/=(Color other);
		Color operator+(Color other) const { return Color(*this) += other; }
		Color operator-(Color other) const { return Color(*this) -= other; }
		Color operator*(Color other) const { return Color(*this) *= other; }
		Color operator*(float factor) const { return Color(*this) *= factor; }
		Color operator/(float divisor) const { return Color(*this) /= divisor; }
		Color operator/(Color other) const { return Color(*this) /= other; }

		// This colour for t <= 0, other for t >= 1, else the per-channel blend.
		Color lerp(Color other, float t) const;

		static const Color White;
		static const Color Black;
		static const Color Grey;
		static const Color Red;
		static const Color Green;
		static const Color Blue;
		static const Color Yellow;
		static const Color Magenta;
		static const Color Cyan;
		static const Color Orange;
		static const Color Pink;
		static const Color Teal;
		static const Color Neon;
		static const Color Purple;
		static const Color Aqua;
		static const Color LightGrey;
		static const Color LightRed;
		static const Color LightGreen;
		static const Color LightBlue;
		static const Color LightYellow;
		static const Color LightMagenta;
		static const Color LightCyan;
		static const Color LightOrange;
		static const Color LightPink;
		static const Color LightTeal;
		static const Color LightNeon;
		static const Color LightPurple;
		static const Color LightAqua;
		static const Color DarkGrey;
		static const Color DarkRed;
		static const Color DarkGreen;
		static const Color DarkBlue;
		static const Color DarkYellow;
		static const Color DarkMagenta;
		static const Color DarkCyan;
		static const Color DarkOrange;
		static const Color DarkPink;
		static const Color DarkTeal;
		static const Color DarkNeon;
		static const Color DarkPurple;
		static const Color DarkAqua;
		// Transparent black and transparent white.
		static const Color Clear;
		static const Color Blank;
	};

	static_assert(sizeof(Color) == 4);

	inline constexpr Color Color::White(255, 255, 255, 255);
	inline constexpr Color Color::Black(0, 0, 0, 255);
	inline constexpr Color Color::Grey(127, 127, 127, 255);
	inline constexpr Color Color::Red(255, 0, 0, 255);
	inline constexpr Color Color::Green(0, 255, 0, 255);
	inline constexpr Color Color::Blue(0, 0, 255, 255);
	inline constexpr Color Color::Yellow(255, 255, 0, 255);
	inline constexpr Color Color::Magenta(255, 0, 255, 255);
	inline constexpr Color Color::Cyan(0, 255, 255, 255);
	inline constexpr Color Color::Orange(255, 127, 0, 255);
	inline constexpr Color Color::Pink(255, 0, 127, 255);
	inline constexpr Color Color::Teal(0, 255, 127, 255);
	inline constexpr Color Color::Neon(127, 255, 0, 255);
	inline constexpr Color Color::Purple(127, 0, 255, 255);
	inline constexpr Color Color::Aqua(0, 127, 255, 255);
	inline constexpr Color Color::LightGrey(191, 191, 191, 255);
	inline constexpr Color Color::LightRed(255, 127, 127, 255);
	inline constexpr Color Color::LightGreen(127, 255, 127, 255);
	inline constexpr Color Color::LightBlue(127, 127, 255, 255);
	inline constexpr Color Color::LightYellow(255, 255, 127, 255);
	inline constexpr Color Color::LightMagenta(255, 127, 255, 255);
	inline constexpr Color Color::LightCyan(127, 255, 255, 255);
	inline constexpr Color Color::LightOrange(255, 191, 127, 255);
	inline constexpr Color Color::LightPink(255, 127, 191, 255);
	inline constexpr Color Color::LightTeal(127, 255, 191, 255);
	inline constexpr Color Color::LightNeon(191, 255, 127, 255);
	inline constexpr Color Color::LightPurple(191, 127, 255, 255);
	inline constexpr Color Color::LightAqua(127, 191, 255, 255);
	inline constexpr Color Color::DarkGrey(63, 63, 63, 255);
	inline constexpr Color Color::DarkRed(127, 0, 0, 255);
	inline constexpr Color Color::DarkGreen(0, 127, 0, 255);
	inline constexpr Color Color::DarkBlue(0, 0, 127, 255);
	inline constexpr Color Color::DarkYellow(127, 127, 0, 255);
	inline constexpr Color Color::DarkMagenta(127, 0, 127, 255);
	inline constexpr Color Color::DarkCyan(0, 127, 127, 255);
	inline constexpr Color Color::DarkOrange(127, 63, 0, 255);
	inline constexpr Color Color::DarkPink(127, 0, 63, 255);
	inline constexpr Color Color::DarkTeal(0, 127, 63, 255);
	inline constexpr Color Color::DarkNeon(63, 127, 0, 255);
	inline constexpr Color Color::DarkPurple(63, 0, 127, 255);
	inline constexpr Color Color::DarkAqua(0, 63, 127, 255);
	inline constexpr Color Color::Clear(0, 0, 0, 0);
	inline constexpr Color Color::Blank(255, 255, 255, 0);

	// The named-colour table ("light_blue" -> LightBlue ...): empty until vessa::init fills it.
	// Main thread only, like the text parsing that reads it.
	dmap<dstr, Color>& symbolicColors();
	// Fills the table with its 43 names; running it again rewrites the same values.
	void _fillSymbolicColors();

	// When name is in the named-colour table, text becomes its eight-digit hex and the result is true;
	// otherwise text stays as it was.
	bool findSymbolicColor(const dstr& name, dstr& text);

	// "x, y, w, h": four comma-separated numbers, each trimmed of spaces; an unreadable one is 0.
	// Throws for any other number of parts.
	mrect stringToRectangle(const dstr& text);
} // namespace vessa
