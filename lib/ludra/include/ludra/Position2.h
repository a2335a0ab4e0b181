#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "ludra/Direction.h"
#include "strova/Serializable.h"

namespace ludra
{
	// An integer grid position (x to the right, y downwards): a map cell, a path node, a step of a path.
	class Position2 : public strova::Serializable
	{
	public:
		int x = 0;
		int y = 0;

		Position2() = default;
		Position2(int x, int y) : x(x), y(y) {}
		// The unit step; None, Neutral and Max give (0, 0).
		explicit Position2(const Direction& direction);
		// Each component floored; beyond the 32-bit range it saturates, NaN gives 0.
		explicit Position2(const mvec2& vector);
		Position2(const Position2& other) = default;
		Position2& operator=(const Position2& other) = default;

		// Component arithmetic wraps around at the 32-bit range.
		Position2 operator+(const Position2& other) const;
		Position2 operator-(const Position2& other) const;
		Position2 operator-() const;
		Position2 operator*(int factor) const;
		// Quotients truncate toward zero. A zero divisor logs an error and gives this position unchanged;
		// the most negative integer divided by -1 wraps to itself.
		Position2 operator/(int divisor) const;
		Position2 operator+=(const Position2& other);
		bool operator==(const Position2& other) const { return this->x == other.x && this->y == other.y; }

		Direction getDir4() const;
		Direction getDir8() const;
		// "x,y".
		dstr toString() const;

		dstr getClassName() const override;
		darray<strova::Variable*> getVariables() override;
	};
} // namespace ludra
