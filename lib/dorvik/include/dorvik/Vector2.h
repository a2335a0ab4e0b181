#pragma once

#include <cmath>
#include <type_traits>

#include "dorvik/String.h"

namespace mivra
{
	// A 2D float vector: positions, sizes, offsets and directions (y grows downwards, angles in degrees).
	class Vector2
	{
	public:
		float x = 0.0f;
		float y = 0.0f;

		constexpr Vector2() = default;
		constexpr Vector2(float x, float y) : x(x), y(y) {}

		constexpr void set(float x, float y)
		{
			this->x = x;
			this->y = y;
		}

		constexpr Vector2 operator-() const { return Vector2(-x, -y); }
		constexpr Vector2 operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
		constexpr Vector2 operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
		constexpr Vector2 operator*(float f) const { return Vector2(x * f, y * f); }
		constexpr Vector2 operator*(const Vector2& other) const { return Vector2(x * other.x, y * other.y); }
		// Multiplies by the float reciprocal, so the result may differ from x / f in the last bit.
		constexpr Vector2 operator/(float f) const
		{
			float r = 1.0f / f;
			return Vector2(x * r, y * r);
		}
		constexpr Vector2 operator/(const Vector2& other) const { return Vector2(x / other.x, y / other.y); }

		// The compound operators yield a copy of the new value, not a reference.
		constexpr Vector2 operator+=(const Vector2& other) { return *this = *this + other; }
		constexpr Vector2 operator-=(const Vector2& other) { return *this = *this - other; }
		constexpr Vector2 operator*=(float f) { return *this = *this * f; }
		constexpr Vector2 operator/=(float f) { return *this = *this / f; }

		constexpr bool operator==(const Vector2& other) const { return x == other.x && y == other.y; }
		constexpr bool operator!=(const Vector2& other) const { return !(*this == other); }

		constexpr float squaredLength() const { return x * x + y * y; }
		float length() const { return (float)std::sqrt((double)squaredLength()); }

		// Counter-clockwise on the screen: (1, 0) is 0, (0, -1) is 90, (-1, 0) is -180.
		float angle() const
		{
			float radians = (float)std::atan2(-(double)y, (double)x);
			return (float)((double)radians * 57.29577951308232);
		}

		// A vector of length exactly 0 is left unchanged.
		void normalize()
		{
			float len = length();
			if (len == 0.0f)
			{
				return;
			}
			float r = 1.0f / len;
			x *= r;
			y *= r;
		}
		Vector2 normalized() const
		{
			Vector2 result = *this;
			result.normalize();
			return result;
		}

		// Mathematical (y-up) sense: rotating by d lowers angle() by d on the y-down screen.
		void rotate(float degrees)
		{
			double a = (double)degrees * 0.017453292519943295;
			double s = std::sin(a);
			double c = std::cos(a);
			double ox = x;
			double oy = y;
			x = (float)(ox * c - oy * s);
			y = (float)(oy * c + ox * s);
		}
		Vector2 rotated(float degrees) const
		{
			Vector2 result = *this;
			result.rotate(degrees);
			return result;
		}

		constexpr float dot(const Vector2& other) const { return x * other.x + y * other.y; }
	};

	// Scripts and the serialiser copy the value byte for byte.
	static_assert(sizeof(Vector2) == 8 && std::is_standard_layout_v<Vector2> && std::is_trivially_copyable_v<Vector2>);

	// x and y printed with "%f" in the C locale, e.g. "1.000000,2.000000".
	dorvik::String vector2ToString(const Vector2& vector, char separator = ',');
	// The text cut at every separator (empty parts kept) must give exactly two parts; each is trimmed
	// of spaces and read with "%f" (0 when it is no number). Otherwise false and vector is unchanged.
	bool parseVector2(const dorvik::String& text, Vector2& vector, char separator = ',');
} // namespace mivra

using mvec2 = mivra::Vector2;
