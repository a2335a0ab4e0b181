/*
 * Defines the direction constants and maps a vector to the nearest of eight or four directions.
 * Positive y points down, so the eight-way version negates y before taking the angle, then tests
 * sectors 45 degrees wide. The four-way version only compares the sizes of the components. Both
 * give Down for a zero vector.
 */
#include "ludra/Direction.h"

#include <cmath>

namespace ludra
{
	const Direction Direction::None("None", 0);
	const Direction Direction::DownLeft("DownLeft", 1);
	const Direction Direction::Down("Down", 2);
	const Direction Direction::DownRight("DownRight", 3);
	const Direction Direction::Left("Left", 4);
	const Direction Direction::Neutral("Neutral", 5);
	const Direction Direction::Right("Right", 6);
	const Direction Direction::UpLeft("UpLeft", 7);
	const Direction Direction::Up("Up", 8);
	const Direction Direction::UpRight("UpRight", 9);
	const Direction Direction::Max("Max", 10);

	namespace
	{
		bool within(float angle, float low, float high)
		{
			return angle >= low && angle <= high;
		}
	} // namespace

	Direction Direction::fromVector8(const mvec2& vector)
	{
		float x = vector.x;
		float y = vector.y;
		if (x * x + y * y == 0.0f)
		{
			return Direction::Down;
		}
		// The roundings to single precision decide which side of a sector edge a vector falls on.
		float radians = (float)std::atan2(-(double)y, (double)x);
		float angle = (float)((double)radians * 57.29577951308232);
		if (angle >= 0.0f)
		{
			angle = std::fmod(angle, 360.0f);
		}
		else
		{
			// Brings negative angles into 0 to 360: the vector (0,1) gives -90, which becomes 270
			// and so Down.
			angle = std::fmod(360.0f - std::fmod(-angle, 360.0f), 360.0f);
		}
		// Axis sectors first and all ranges closed: an angle on an edge goes to the axis direction.
		if (within(angle, 0.0f, 22.5f) || within(angle, 337.5f, 360.0f))
		{
			return Direction::Right;
		}
		if (within(angle, 157.5f, 202.5f))
		{
			return Direction::Left;
		}
		if (within(angle, 247.5f, 292.5f))
		{
			return Direction::Down;
		}
		if (within(angle, 67.5f, 112.5f))
		{
			return Direction::Up;
		}
		if (within(angle, 292.5f, 337.5f))
		{
			return Direction::DownRight;
		}
		if (within(angle, 202.5f, 247.5f))
		{
			return Direction::DownLeft;
		}
		if (within(angle, 22.5f, 67.5f))
		{
			return Direction::UpRight;
		}
		if (within(angle, 112.5f, 157.5f))
		{
			return Direction::UpLeft;
		}
		// Only a NaN angle gets here, since the closed ranges cover the whole circle.
		return Direction::None;
	}

	Direction Direction::fromVector4(const mvec2& vector)
	{
		float x = vector.x;
		float y = vector.y;
		if (x * x + y * y == 0.0f)
		{
			return Direction::Down;
		}
		// Diagonals count as horizontal: (3,-3) gives Right, (-3,3) gives Left.
		if (std::fabs(x) >= std::fabs(y))
		{
			return (x > 0.0f ? Direction::Right : Direction::Left);
		}
		return (y > 0.0f ? Direction::Down : Direction::Up);
	}
} // namespace ludra
