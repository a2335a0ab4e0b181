#include "api/Position2.h"

#include <cmath>

#include "Numbers.h"
#include "bindra/Class.h"
#include "ludra/Position2.h"

namespace ludra
{
	namespace
	{
		const char* const positionClass = "ludra.Position2";

		// Lua numbers stored into coordinates: toward zero, saturated, NaN as 0.
		int toCoordinate(lua_State* state, int index)
		{
			return detail::truncateToInt(lua_tonumber(state, index));
		}

		void pushPosition(lua_State* state, const Position2& position)
		{
			bindra::pushWrapObject(state, &position, sizeof(Position2), positionClass);
		}

		// A member of the class: self points into the receiver's copy.
		class Member : public bindra::WrapMethod<Position2>
		{
		public:
			template <class... Args>
			explicit Member(const char* name, Args&&... args) : WrapMethod(name, positionClass, std::forward<Args>(args)...)
			{
			}

		protected:
			// Only positions are read as positions; other value objects fail the argument check.
			Position2& _positionArgument(int index) { return *this->getWrapArgument<Position2>(index, positionClass); }

			void _pushPosition(const Position2& position)
			{
				pushPosition(this->state, position);
				++this->resultCount;
			}
		};
	} // namespace

	class Position2__alloc : public bindra::Function
	{
	public:
		Position2__alloc() : Function("Position2__alloc", "", "tnn", 2) {}

	protected:
		void execute() override
		{
			this->_removeFirstArgument();
			Position2 position;
			if (this->argumentCount == 2)
			{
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

	class Position2____index : public Member
	{
	public:
		Position2____index() : Member("__index", "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key == "x")
			{
				this->pushNumber(this->self->x);
			}
			else if (key == "y")
			{
				this->pushNumber(this->self->y);
			}
			else
			{
				this->_errorPropertyNotFound(key);
			}
		}
	};

	class Position2____newindex : public Member
	{
	public:
		Position2____newindex() : Member("__newindex", "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			if (key != "x" && key != "y")
			{
				this->_errorPropertyNotFound(key);
			}
			// Lua's conversion: a value that is no number and no numeric string gives 0.
			int value = toCoordinate(this->state, 2);
			(key == "x" ? this->self->x : this->self->y) = value;
		}
	};

	// Lua hands a unary handler its operand twice; the second copy is ignored.
	class Position2____unm : public Member
	{
	public:
		Position2____unm() : Member("__unm", "?", 0) {}

	protected:
		void execute() override { this->_pushPosition(-*this->self); }
	};

	class Position2____add : public Member
	{
	public:
		Position2____add() : Member("__add", "l") {}

	protected:
		void execute() override { this->_pushPosition(*this->self + this->_positionArgument(1)); }
	};

	class Position2____sub : public Member
	{
	public:
		Position2____sub() : Member("__sub", "l") {}

	protected:
		void execute() override { this->_pushPosition(*this->self - this->_positionArgument(1)); }
	};

	class Position2____mul : public Member
	{
	public:
		Position2____mul() : Member("__mul", "n") {}

	protected:
		void execute() override { this->_pushPosition(*this->self * toCoordinate(this->state, 1)); }
	};

	class Position2____div : public Member
	{
	public:
		Position2____div() : Member("__div", "n") {}

	protected:
		void execute() override
		{
			int divisor = toCoordinate(this->state, 1);
			if (divisor == 0)
			{
				bindra::error(this->state, "division by zero");
			}
			this->_pushPosition(*this->self / divisor);
		}
	};

	class Position2____eq : public Member
	{
	public:
		Position2____eq() : Member("__eq", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self == this->_positionArgument(1)); }
	};

	// The order compares coordinate sums only, in 32-bit arithmetic.
	class Position2____lt : public Member
	{
	public:
		Position2____lt() : Member("__lt", "l") {}

	protected:
		void execute() override
		{
			const Position2& other = this->_positionArgument(1);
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
			const Position2& other = this->_positionArgument(1);
			this->pushBool(detail::wrapAdd(this->self->x, this->self->y) <= detail::wrapAdd(other.x, other.y));
		}
	};

	class Position2____tostring : public Member
	{
	public:
		Position2____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(dorvik::format("<%s '%s'>", positionClass, this->self->toString().c_str())); }
	};

	// Lua 5.1 never runs "__gc" for tables; the collector frees the copy with its table.
	class Position2____gc : public Member
	{
	public:
		Position2____gc() : Member("__gc") {}

	protected:
		void execute() override {}
	};

	class Position2__isValid : public Member
	{
	public:
		Position2__isValid() : Member("isValid") {}

	protected:
		void execute() override { this->pushBool(this->self->x >= 0 && this->self->y >= 0); }
	};

	class Position2__getDir4 : public Member
	{
	public:
		Position2__getDir4() : Member("getDir4") {}

	protected:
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
			const Position2& other = this->_positionArgument(1);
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
			const Position2& other = this->_positionArgument(1);
			int dx = detail::wrapSub(this->self->x, other.x);
			int dy = detail::wrapSub(this->self->y, other.y);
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
			const Position2& other = this->_positionArgument(1);
			int dx = detail::wrapAbs(detail::wrapSub(this->self->x, other.x));
			int dy = detail::wrapAbs(detail::wrapSub(this->self->y, other.y));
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
			bindra::pushVector2(this->state, mvec2((float)this->self->x, (float)this->self->y));
			++this->resultCount;
		}
	};

	namespace api::lib_Position2
	{
		void registerClasses()
		{
			using bindra::entry;
			bindra::declareClass(positionClass, "bindra.WrapClass", "bindra.WrapClass");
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
				directions[name] = (unsigned int)value;
			}
			bindra::registerEnumeration("ludra.Direction", directions);
		}
	} // namespace api::lib_Position2
} // namespace ludra
