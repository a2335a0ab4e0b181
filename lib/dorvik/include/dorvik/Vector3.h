/*
 * Holds three floats by value with componentwise arithmetic, and declares their conversion to and
 * from text. The arithmetic operators return new vectors and leave their operands unchanged, while
 * set() overwrites all three components in place.
 */
#pragma once

#include <type_traits>

#include "dorvik/String.h"

namespace mivra
{
	// A 3D float vector; its users mostly read and write the components directly.
	class Vector3
	{
	public:
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;

		constexpr Vector3() = default;
		constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

		constexpr void set(float x, float y, float z)
		{
			this->x = x;
			this->y = y;
			this->z = z;
		}

		constexpr Vector3 operator-() const { return Vector3(-x, -y, -z); }
		constexpr Vector3 operator+(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
		constexpr Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
		constexpr Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }

		// Exact comparison without tolerance: 0.0f equals -0.0f, and a vector holding a NaN
		// differs even from itself.
		constexpr bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
		constexpr bool operator!=(const Vector3& other) const { return !(*this == other); }
	};

	// The build stops if a virtual method or an extra field breaks the plain layout of three
	// packed 4-byte floats.
	static_assert(sizeof(Vector3) == 12 && std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>);

	// The text forms as for Vector2, with three parts.
	dorvik::String vector3ToString(const Vector3& vector, char separator = ',');
	bool parseVector3(const dorvik::String& text, Vector3& vector, char separator = ',');
} // namespace mivra

using mvec3 = mivra::Vector3;
