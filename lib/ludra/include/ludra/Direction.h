#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/Vector2.h"

namespace ludra
{
	// The eight compass directions and three non-directions, numbered like a numeric keypad (y grows downwards).
	class Direction : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Direction);

	public:
		static const Direction None;
		static const Direction DownLeft;
		static const Direction Down;
		static const Direction DownRight;
		static const Direction Left;
		static const Direction Neutral;
		static const Direction Right;
		static const Direction UpLeft;
		static const Direction Up;
		static const Direction UpRight;
		static const Direction Max;

		// The nearest compass direction; sector edges go to the axis directions, the zero vector to Down, NaN to None.
		static Direction fromVector8(const mvec2& vector);
		// The nearest of Left, Right, Up and Down; magnitude ties go to the horizontal, the zero vector to Down.
		static Direction fromVector4(const mvec2& vector);
	};
} // namespace ludra
