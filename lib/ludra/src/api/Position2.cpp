/*
 * Provides the Lua value type for integer positions, with construction, arithmetic, comparison and
 * distances. PositionKind tells the bindra XY templates the value type, the class name and how to
 * read a component; some operations merely inherit from those templates, the rest are written out
 * on Member. Numbers from Lua pass through toCoordinate before they reach a position.
 * registerClasses enters the wrappers in the class table and then adds the direction enumeration.
 */
#include "api/Position2.h"

#include <cmath>

#include "Numbers.h"
#include "bindra/Class.h"
#include "bindra/XYClass.h"
#include "ludra/Position2.h"

namespace ludra
{
	namespace
	{
		// Lua numbers stored into coordinates: toward zero, saturated, NaN as 0.
		int toCoordinate(lua_State* state, int index)
		{
			// For example 2.9 becomes 2 and -2.9 becomes -2, where rounding down would give -3.
			return detail::truncateToInt(lua_tonumber(state, index));
		}

		struct PositionKind
		{
			using Value = Position2;
			static constexpr const char* name = "ludra.Position2";

			// Lua's conversion: a value that is no number and no numeric string gives 0.
			static bool readComponent(lua_State* state, int index, int& component)
			{
				component = toCoordinate(state, index);
				return true;
			}
		};

		using Member = bindra::XYMember<PositionKind>;

		void pushPosition(lua_State* state, const Position2& position)
		{
			bindra::pushWrapObject(state, &position, sizeof(Position2), PositionKind::name);
		}
	} // namespace

	class Position2__alloc : public bindra::Function
	{
	public:
		Position2__alloc() : Function("Position2__alloc", "", "tnn", 2) {}

	protected:
		void execute() override
		{
			// The class table comes first in a constructor call; removing it moves the numbers to
			// indexes 1 and 2.
			this->_removeFirstArgument();
			Position2 position;
			if (this->argumentCount == 2)
			{
				// The shorter call gives a direction value, from which the position is built; the
				// longer one gives x and y.
				position = Position2(Direction(toCoordinate(this->state, 1)));
			}
			else
			{
				position = Position2(toCoordinate(this->state, 1), toCoordinate(this->state, 2));
			}
			pushPosition(this->state, position);
			++this->resultCount;
		}
	};

	class Position2____index : public bindra::XYIndex<PositionKind>
	{
	};

	class Position2____newindex : public bindra::XYNewindex<PositionKind>
	{
	};

	class Position2____unm : public bindra::XYUnm<PositionKind>
	{
	};

	class Position2____add : public bindra::XYAdd<PositionKind>
	{
	};

	class Position2____sub : public bindra::XYSub<PositionKind>
	{
	};

	class Position2____mul : public Member
	{
	public:
		Position2____mul() : Member("__mul", "n") {}

	protected:
		// The factor loses its fraction before the multiplication: 1.5 scales by 1, and 0.5 by 0.
		void execute() override { this->_pushValue(*this->self * toCoordinate(this->state, 1)); }
	};

	class Position2____div : public Member
	{
	public:
		Position2____div() : Member("__div", "n") {}

	protected:
		void execute() override
		{
			int divisor = toCoordinate(this->state, 1);
			// Tested after the conversion, since 0.5 also turns into 0 and an integer division by
			// zero is undefined in C++.
			if (divisor == 0)
			{
				bindra::error(this->state, "division by zero");
			}
			this->_pushValue(*this->self / divisor);
		}
	};

	class Position2____eq : public bindra::XYEq<PositionKind>
	{
	};

	// The order compares coordinate sums only, in 32-bit arithmetic.
	class Position2____lt : public Member
	{
	public:
		Position2____lt() : Member("__lt", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_valueArgument(1);
			// (0, 9) comes before (5, 5), as 9 < 10. (1, 4) and (2, 3) both sum to 5, so neither
			// is less than the other although they differ.
			this->pushBool(detail::wrapAdd(this->self->x, this->self->y) < detail::wrapAdd(other.x, other.y));
		}
	};

	class Position2____le : public Member
	{
	public:
		Position2____le() : Member("__le", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_valueArgument(1);
			// Equal sums count here, so (1, 4) <= (2, 3) and (2, 3) <= (1, 4) both hold; that does
			// not make the positions equal.
			this->pushBool(detail::wrapAdd(this->self->x, this->self->y) <= detail::wrapAdd(other.x, other.y));
		}
	};

	class Position2____tostring : public Member
	{
	public:
		Position2____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(dorvik::format("<%s '%s'>", PositionKind::name, this->self->toString().c_str())); }
	};

	class Position2____gc : public bindra::XYGc<PositionKind>
	{
	};

	class Position2__isValid : public Member
	{
	public:
		Position2__isValid() : Member("isValid") {}

	protected:
		// Zero is valid in both coordinates; a single negative one, as in (-1, 3), makes the
		// position invalid.
		void execute() override { this->pushBool(this->self->x >= 0 && this->self->y >= 0); }
	};

	class Position2__getDir4 : public Member
	{
	public:
		Position2__getDir4() : Member("getDir4") {}

	protected:
		// Scripts get the bare number of the direction, the kind of value the constructor takes as
		// its single argument.
		void execute() override { this->pushNumber(this->self->getDir4().value); }
	};

	class Position2__getDir8 : public Member
	{
	public:
		Position2__getDir8() : Member("getDir8") {}

	protected:
		void execute() override { this->pushNumber(this->self->getDir8().value); }
	};

	class Position2__set : public Member
	{
	public:
		Position2__set() : Member("set", "nn") {}

	protected:
		void execute() override
		{
			this->self->x = toCoordinate(this->state, 1);
			this->self->y = toCoordinate(this->state, 2);
		}
	};

	class Position2__distance : public Member
	{
	public:
		Position2__distance() : Member("distance", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_valueArgument(1);
			// From (0, 0) to (3, 4) the differences are -3 and -4, the squares 9 and 16, the
			// result 5. Squaring in float keeps large differences from overflowing an int.
			float dx = (float)detail::wrapSub(this->self->x, other.x);
			float dy = (float)detail::wrapSub(this->self->y, other.y);
			this->pushNumber(std::sqrt(dx * dx + dy * dy));
		}
	};

	class Position2__distanceSquared : public Member
	{
	public:
		Position2__distanceSquared() : Member("distanceSquared", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_valueArgument(1);
			int dx = detail::wrapSub(this->self->x, other.x);
			int dy = detail::wrapSub(this->self->y, other.y);
			// Stays in integers, so no root or rounding is involved, but the squares can wrap: a
			// difference of 50000 gives 2500000000, beyond the largest 32-bit int, 2147483647.
			this->pushNumber(detail::wrapAdd(detail::wrapMul(dx, dx), detail::wrapMul(dy, dy)));
		}
	};

	class Position2__distanceCoordinates : public Member
	{
	public:
		Position2__distanceCoordinates() : Member("distanceCoordinates", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_valueArgument(1);
			int dx = detail::wrapAbs(detail::wrapSub(this->self->x, other.x));
			int dy = detail::wrapAbs(detail::wrapSub(this->self->y, other.y));
			// Adds the steps along both axes: (1, 2) to (4, 0) gives 3 + 2 = 5.
			this->pushNumber(detail::wrapAdd(dx, dy));
		}
	};

	class Position2__toMvec2 : public Member
	{
	public:
		Position2__toMvec2() : Member("toMvec2") {}

	protected:
		void execute() override
		{
			// Beyond 16777216 a float cannot hold every integer, so larger coordinates may be
			// rounded.
			bindra::pushVector2(this->state, mvec2((float)this->self->x, (float)this->self->y));
			++this->resultCount;
		}
	};

	namespace api::lib_Position2
	{
		void registerClasses()
		{
			using bindra::entry;
			bindra::declareClass(PositionKind::name, "bindra.WrapClass", "bindra.WrapClass");
			bindra::registerCallFunction(&entry<Position2__alloc>);
			bindra::registerMetaFunction(&entry<Position2____index>, "__index");
			bindra::registerMetaFunction(&entry<Position2____newindex>, "__newindex");
			bindra::registerMetaFunction(&entry<Position2____unm>, "__unm");
			bindra::registerMetaFunction(&entry<Position2____add>, "__add");
			bindra::registerMetaFunction(&entry<Position2____sub>, "__sub");
			bindra::registerMetaFunction(&entry<Position2____mul>, "__mul");
			bindra::registerMetaFunction(&entry<Position2____div>, "__div");
			bindra::registerMetaFunction(&entry<Position2____eq>, "__eq");
			bindra::registerMetaFunction(&entry<Position2____lt>, "__lt");
			bindra::registerMetaFunction(&entry<Position2____le>, "__le");
			bindra::registerMetaFunction(&entry<Position2____tostring>, "__tostring");
			bindra::registerMetaFunction(&entry<Position2____gc>, "__gc");
			bindra::registerFunction(&entry<Position2__isValid>, "isValid");
			bindra::registerFunction(&entry<Position2__getDir4>, "getDir4");
			bindra::registerFunction(&entry<Position2__getDir8>, "getDir8");
			bindra::registerFunction(&entry<Position2__set>, "set");
			bindra::registerFunction(&entry<Position2__distance>, "distance");
			bindra::registerFunction(&entry<Position2__distanceSquared>, "distanceSquared");
			bindra::registerFunction(&entry<Position2__distanceCoordinates>, "distanceCoordinates");
			bindra::registerFunction(&entry<Position2__toMvec2>, "toMvec2");
			bindra::endTable();

			dmap<dstr, unsigned int> directions;
			for (const auto& [value, name] : Direction::getValues())
			{
				// Turns the value and name pairs round, so that a direction is found by its name;
				// if two values shared a name, the later one would stay.
				directions[name] = (unsigned int)value;
			}
			bindra::registerEnumeration("ludra.Direction", directions);
		}
	} // namespace api::lib_Position2
} // namespace ludra
