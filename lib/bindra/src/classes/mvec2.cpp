/*
 * Exposes a two-float vector to Lua by giving the shared XY templates a description of the type
 * and adding what is specific to vectors. Vector2Kind is that description; the classes with empty
 * bodies take their behaviour from the templates, while scaling, text, length, rotation and the
 * dot product are written out on top of Member. A method's execute reads its arguments from the
 * Lua stack, works on self and pushes either a number, a string or a new vector, or changes self
 * and pushes nothing. registerClasses ties the classes to their script names.
 */
#include "bindra/Class.h"
#include "bindra/Modules.h"
#include "bindra/XYClass.h"

// "mvec2": the script value class of mivra::Vector2. Objects are Lua-owned copies; operators and the
// -ed methods return new objects, property writes and the in-place methods change the shared copy.
namespace bindra::lib_mvec2
{
	namespace
	{
		// The policy the XY templates are instantiated with: the value type, the script class name
		// used for type checks, and the rule for accepting a component.
		struct Vector2Kind
		{
			using Value = mvec2;
			static constexpr const char* name = "mvec2";

			// Numbers and numeric strings only.
			static bool readComponent(lua_State* state, int index, float& component)
			{
				// Tested before converting because lua_tonumber gives 0 for a non-number, which
				// could not be told from a real 0. On refusal, component keeps its old value.
				if (lua_isnumber(state, index) == 0)
				{
					return false;
				}
				component = (float)lua_tonumber(state, index);
				return true;
			}
		};
	} // namespace

	// A member of the class: self is the receiver's copy.
	class Member : public XYMember<Vector2Kind>
	{
	public:
		using XYMember::XYMember;

	protected:
		// A number or a numeric string scales; anything else must be a vector.
		bool _isScalar(int index) { return this->isNumber(index); }

		// The operand of a scaling that is no number: a vector, else the argument error for "nl".
		const mvec2& _factorArgument(int index)
		{
			// Looked up directly instead of through _valueArgument, so that the error can name
			// both a number and a vector. The reference returned points into the script's object,
			// not to a copy.
			mvec2* other =
			    static_cast<mvec2*>(detail::checkedObject(this->state, index, detail::ObjectKind::Wrap, Vector2Kind::name, sizeof(mvec2)));
			if (other == nullptr)
			{
				this->argumentTypeError(index, "nl");
			}
			return *other;
		}
	};

	// The class table stays on the stack here, unlike in the "mrect" constructor, so x and y are
	// at 2 and 3 and the allowed counts are 1 and 3. mvec2() keeps the default vector; a call with
	// x alone is not accepted.
	class mvec2__alloc : public Function
	{
	public:
		mvec2__alloc() : Function("mvec2__alloc", "", "tnn", darray<int>{1, 3}) {}

	protected:
		void execute() override
		{
			mvec2 vector;
			if (this->argumentCount == 3)
			{
				vector.set((float)lua_tonumber(this->state, 2), (float)lua_tonumber(this->state, 3));
			}
			pushVector2(this->state, vector);
			++this->resultCount;
		}
	};

	// Adds nothing to the template; the derived class gives entry its own type to work with. The
	// other empty classes below do the same.
	class mvec2____index : public XYIndex<Vector2Kind>
	{
	};

	class mvec2____newindex : public XYNewindex<Vector2Kind>
	{
	};

	class mvec2____unm : public XYUnm<Vector2Kind>
	{
	};

	class mvec2____add : public XYAdd<Vector2Kind>
	{
	};

	class mvec2____sub : public XYSub<Vector2Kind>
	{
	};

	class mvec2____mul : public Member
	{
	public:
		mvec2____mul() : Member("__mul", "?") {}

	protected:
		void execute() override
		{
			// The number test comes first, so v * "2" scales by 2 like v * 2. Only other values go
			// on to _factorArgument, which raises the error if they are no vector.
			if (this->_isScalar(1))
			{
				this->_pushValue(*this->self * (float)lua_tonumber(this->state, 1));
				return;
			}
			this->_pushValue(*this->self * this->_factorArgument(1));
		}
	};

	class mvec2____div : public Member
	{
	public:
		mvec2____div() : Member("__div", "?") {}

	protected:
		void execute() override
		{
			// The same order as in "__mul"; a divisor of 0 is handed to the vector's operator
			// without a check.
			if (this->_isScalar(1))
			{
				this->_pushValue(*this->self / (float)lua_tonumber(this->state, 1));
				return;
			}
			this->_pushValue(*this->self / this->_factorArgument(1));
		}
	};

	class mvec2____eq : public XYEq<Vector2Kind>
	{
	};

	class mvec2____tostring : public Member
	{
	public:
		mvec2____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(mivra::vector2ToString(*this->self)); }
	};

	class mvec2____gc : public XYGc<Vector2Kind>
	{
	};

	// Both numbers are required and overwrite the shared object in place, so other script
	// variables holding this vector change too.
	class mvec2__set : public Member
	{
	public:
		mvec2__set() : Member("set", "nn") {}

	protected:
		void execute() override { this->self->set((float)lua_tonumber(this->state, 1), (float)lua_tonumber(this->state, 2)); }
	};

	class mvec2__length : public Member
	{
	public:
		mvec2__length() : Member("length") {}

	protected:
		void execute() override { this->pushNumber(this->self->length()); }
	};

	class mvec2__squaredLength : public Member
	{
	public:
		mvec2__squaredLength() : Member("squaredLength") {}

	protected:
		void execute() override { this->pushNumber(this->self->squaredLength()); }
	};

	class mvec2__angle : public Member
	{
	public:
		mvec2__angle() : Member("angle") {}

	protected:
		void execute() override { this->pushNumber(this->self->angle()); }
	};

	// Changes the receiver and returns nothing, so it cannot be chained; "normalized" leaves a new
	// vector instead. What becomes of a zero-length vector is decided by mvec2, not here.
	class mvec2__normalize : public Member
	{
	public:
		mvec2__normalize() : Member("normalize") {}

	protected:
		void execute() override { this->self->normalize(); }
	};

	class mvec2__normalized : public Member
	{
	public:
		mvec2__normalized() : Member("normalized") {}

	protected:
		void execute() override { this->_pushValue(this->self->normalized()); }
	};

	// The angle is narrowed to float and passed on without unit conversion. "rotated" takes it the
	// same way, so the two agree.
	class mvec2__rotate : public Member
	{
	public:
		mvec2__rotate() : Member("rotate", "n") {}

	protected:
		void execute() override { this->self->rotate((float)lua_tonumber(this->state, 1)); }
	};

	class mvec2__rotated : public Member
	{
	public:
		mvec2__rotated() : Member("rotated", "n") {}

	protected:
		void execute() override { this->_pushValue(this->self->rotated((float)lua_tonumber(this->state, 1))); }
	};

	class mvec2__dot : public Member
	{
	public:
		mvec2__dot() : Member("dot", "l") {}

	protected:
		void execute() override { this->pushNumber(this->self->dot(this->_valueArgument(1))); }
	};

	// The register calls fill the class that declareClass opened and must come before endTable.
	// Its name comes from Vector2Kind, the same one the argument checks use, so the two cannot
	// drift apart.
	void registerClasses()
	{
		declareClass(Vector2Kind::name, "bindra.WrapClass", "bindra.WrapClass");
		registerCallFunction(&entry<mvec2__alloc>);
		registerMetaFunction(&entry<mvec2____index>, "__index");
		registerMetaFunction(&entry<mvec2____newindex>, "__newindex");
		registerMetaFunction(&entry<mvec2____unm>, "__unm");
		registerMetaFunction(&entry<mvec2____add>, "__add");
		registerMetaFunction(&entry<mvec2____sub>, "__sub");
		registerMetaFunction(&entry<mvec2____mul>, "__mul");
		registerMetaFunction(&entry<mvec2____div>, "__div");
		registerMetaFunction(&entry<mvec2____eq>, "__eq");
		registerMetaFunction(&entry<mvec2____tostring>, "__tostring");
		registerMetaFunction(&entry<mvec2____gc>, "__gc");
		registerFunction(&entry<mvec2__set>, "set");
		registerFunction(&entry<mvec2__length>, "length");
		registerFunction(&entry<mvec2__squaredLength>, "squaredLength");
		registerFunction(&entry<mvec2__angle>, "angle");
		registerFunction(&entry<mvec2__normalize>, "normalize");
		registerFunction(&entry<mvec2__normalized>, "normalized");
		registerFunction(&entry<mvec2__rotate>, "rotate");
		registerFunction(&entry<mvec2__rotated>, "rotated");
		registerFunction(&entry<mvec2__dot>, "dot");
		endTable();
	}
} // namespace bindra::lib_mvec2
