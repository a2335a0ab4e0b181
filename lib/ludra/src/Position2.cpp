/*
 * Implements a pair of integer grid coordinates with arithmetic, conversion from and to
 * directions, and serialization. Addition, subtraction, negation and multiplication wrap around on
 * overflow through the helpers in Numbers.h. Directions follow the convention that positive y
 * points down, so the constructor and getDir8() agree with each other.
 */
#include "ludra/Position2.h"

#include "Numbers.h"
#include "dorvik/Log.h"
#include "ludra/ludra.h"
#include "strova/Factory.h"
#include "strova/Variable.h"

namespace ludra
{
	namespace
	{
		// Registers the class under the same name that getClassName() returns; the two must stay
		// equal.
		strova::Registration<Position2> registration("ludra::Position2");

		int quotient(int value, int divisor)
		{
			// The machine traps on INT_MIN / -1; wrap like the negation does.
			return (divisor == -1 ? detail::wrapNeg(value) : value / divisor);
		}
	} // namespace

	Position2::Position2(const Direction& direction)
	{
		// The numbers are the values of the Direction constants: 1, DownLeft, gives (-1,1). None,
		// Neutral and Max leave both coordinates at their initial values.
		switch (direction.value)
		{
		case 1:
			this->x = -1;
			this->y = 1;
			break;
		case 2:
			this->y = 1;
			break;
		case 3:
			this->x = 1;
			this->y = 1;
			break;
		case 4:
			this->x = -1;
			break;
		case 6:
			this->x = 1;
			break;
		case 7:
			this->x = -1;
			this->y = -1;
			break;
		case 8:
			this->y = -1;
			break;
		case 9:
			this->x = 1;
			this->y = -1;
			break;
		default:
			break;
		}
	}

	// Rounds down, not toward zero: -0.5 becomes -1, so cells keep the same width on both sides of
	// the origin.
	Position2::Position2(const mvec2& vector) : x(detail::floorToInt(vector.x)), y(detail::floorToInt(vector.y)) {}

	Position2 Position2::operator+(const Position2& other) const
	{
		return Position2(detail::wrapAdd(this->x, other.x), detail::wrapAdd(this->y, other.y));
	}

	Position2 Position2::operator-(const Position2& other) const
	{
		return Position2(detail::wrapSub(this->x, other.x), detail::wrapSub(this->y, other.y));
	}

	Position2 Position2::operator-() const
	{
		return Position2(detail::wrapNeg(this->x), detail::wrapNeg(this->y));
	}

	Position2 Position2::operator*(int factor) const
	{
		return Position2(detail::wrapMul(this->x, factor), detail::wrapMul(this->y, factor));
	}

	Position2 Position2::operator/(int divisor) const
	{
		// Must come before quotient(), which only handles a divisor of -1 specially.
		if (divisor == 0)
		{
			dlog::errorf(logTag, "Position2 (%d,%d) divided by zero, left unchanged!", this->x, this->y);
			return *this;
		}
		// Truncates toward zero: -3 / 2 gives -1.
		return Position2(quotient(this->x, divisor), quotient(this->y, divisor));
	}

	Position2 Position2::operator+=(const Position2& other)
	{
		*this = *this + other;
		return *this;
	}

	Direction Position2::getDir4() const
	{
		return Direction::fromVector4(mvec2((float)this->x, (float)this->y));
	}

	Direction Position2::getDir8() const
	{
		return Direction::fromVector8(mvec2((float)this->x, (float)this->y));
	}

	dstr Position2::toString() const
	{
		return dorvik::format("%d%c%d", this->x, ',', this->y);
	}

	dstr Position2::getClassName() const
	{
		return "ludra::Position2";
	}

	darray<strova::Variable*> Position2::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(x));
		variables.add(STROVA_VARIABLE(y));
		return variables;
	}
} // namespace ludra
