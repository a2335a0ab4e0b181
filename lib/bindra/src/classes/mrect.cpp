/*
 * Exposes a float rectangle to Lua scripts through small function classes whose execute methods do
 * the work. registerClasses puts their entry functions into the class table; a call then works on
 * self, the receiver's rectangle, and leaves its results on the Lua stack. The constructor and
 * "set" read their argument forms through readForms, property reads and writes go through
 * componentOf, and Member supplies the argument readers and push helpers. In the methods, argument
 * positions count from the first value after the receiver. Methods that change the rectangle write
 * to self and push nothing.
 */
#include "bindra/Class.h"
#include "bindra/Modules.h"

// "mrect": the script value class of mivra::Rectangle; points and sizes go in and out as "mvec2" objects.
namespace bindra::lib_mrect
{
	namespace
	{
		const char* const rectangleClass = "mrect";
		const char* const vectorClass = "mvec2";

		// Turns a property name into the address of its float, so "__index" and "__newindex" share
		// one list of names. The pointer aims into the rectangle passed in and must not outlive
		// it; nullptr means the key names no component.
		float* componentOf(mrect& rectangle, const dstr& key)
		{
			if (key == "x")
			{
				return &rectangle.x;
			}
			if (key == "y")
			{
				return &rectangle.y;
			}
			if (key == "w")
			{
				return &rectangle.w;
			}
			if (key == "h")
			{
				return &rectangle.h;
			}
			return nullptr;
		}

		// The forms shared by the constructor and "set", read from the count values starting at first: two
		// vectors; x, y and a size vector; a position vector, w and h; or x, y, w and h. A value that is not
		// a vector where one is needed goes to fail with its position among those values.
		template <class Fail> mrect readForms(lua_State* state, int first, int count, Fail fail)
		{
			// Fetches through checkedObject rather than a method's argument reader, because the
			// constructor has no receiver and is no Member. The position given to fail is
			// relative: with first = 1, the value at index 2 is reported as position 2.
			auto vectorAt = [&](int index, const char* letters) -> mvec2
			{
				auto* vector =
				    static_cast<mvec2*>(detail::checkedObject(state, index, detail::ObjectKind::Wrap, vectorClass, sizeof(mvec2)));
				if (vector == nullptr)
				{
					fail(index - first + 1, letters);
					return mvec2();
				}
				return *vector;
			};
			// No type check happens here: lua_tonumber converts numeric strings and gives 0 for a
			// value that is not numeric. Checks on plain numbers are left to the argument letters
			// of the calling function.
			auto numberAt = [&](int index) { return (float)lua_tonumber(state, index); };
			mrect result;
			// A count without a branch, such as 0 for a constructor call without values, leaves
			// result as mrect's default constructor made it.
			if (count == 2)
			{
				// The position is read in a statement of its own because C++ does not fix the
				// order in which call arguments are evaluated. With two wrong values, the first is
				// therefore the one reported first.
				mvec2 position = vectorAt(first, "l");
				result.set(position, vectorAt(first + 1, "l"));
			}
			else if (count == 3)
			{
				// The first value alone tells the two three-value forms apart. (1, 2, size) takes
				// this branch, and so does ("1", 2, size), since lua_isnumber accepts numeric
				// strings; (position, 3, 4) takes the other.
				if (lua_isnumber(state, first))
				{
					float x = numberAt(first);
					float y = numberAt(first + 1);
					result.set(x, y, vectorAt(first + 2, "l"));
				}
				else
				{
					// The letters are "nl" here, not "l", because a number would have been
					// accepted in this place too, as the x of the other form.
					mvec2 position = vectorAt(first, "nl");
					result.set(position, numberAt(first + 1), numberAt(first + 2));
				}
			}
			else if (count == 4)
			{
				result.set(numberAt(first), numberAt(first + 1), numberAt(first + 2), numberAt(first + 3));
			}
			return result;
		}
	} // namespace

	// Base of the methods that have a receiver. It fixes the class name for WrapMethod, so a
	// subclass passes only its own name, its argument letters and, where trailing arguments may be
	// left out, the smallest count.
	class Member : public WrapMethod<mrect>
	{
	public:
		template <class... Args>
		explicit Member(const char* name, Args&&... args) : WrapMethod<mrect>(name, rectangleClass, std::forward<Args>(args)...)
		{
		}

	protected:
		// Both readers return copies, so a method may change self afterwards even when the script
		// passed the receiver itself as the argument.
		mvec2 _vectorArgument(int index) { return *this->getWrapArgument<mvec2>(index, vectorClass); }
		mrect _rectangleArgument(int index) { return *this->getWrapArgument<mrect>(index, rectangleClass); }

		// A vector, or two numbers picked by the argument count alone.
		mvec2 _vectorOrNumbers()
		{
			if (this->argumentCount == 1)
			{
				return this->_vectorArgument(1);
			}
			return mvec2((float)lua_tonumber(this->state, 1), (float)lua_tonumber(this->state, 2));
		}

		// A number or a numeric string scales; otherwise the operand must be a vector.
		bool _scaleOperand(float& factor, mvec2& factors)
		{
			// The return value says which output was filled: true for factor, false for factors.
			// The other keeps what the caller put there, so callers must branch on the result.
			if (this->isNumber(1))
			{
				factor = (float)lua_tonumber(this->state, 1);
				return true;
			}
			// The object is looked up directly so that a failure can be reported with "nl", naming
			// both accepted kinds. The dereference below relies on argumentTypeError not coming
			// back.
			mvec2* vector =
			    static_cast<mvec2*>(detail::checkedObject(this->state, 1, detail::ObjectKind::Wrap, vectorClass, sizeof(mvec2)));
			if (vector == nullptr)
			{
				this->argumentTypeError(1, "nl");
			}
			factors = *vector;
			return false;
		}

		// pushVector2 only leaves the object on the stack; resultCount has to rise with it for the
		// value to count as a result. _pushRectangle keeps the same pairing.
		void _pushVector(const mvec2& vector)
		{
			pushVector2(this->state, vector);
			++this->resultCount;
		}

		void _pushRectangle(const mrect& rectangle)
		{
			pushRectangle(this->state, rectangle);
			++this->resultCount;
		}
	};

	// The allowed counts include the class table, which is the first argument of the call. 1, 3, 4
	// and 5 therefore mean no values, two, three or four; a single value, as in mrect(5), fits no
	// form and is not in the list.
	class mrect__alloc : public Function
	{
	public:
		mrect__alloc() : Function("mrect__alloc", "", "t???n", darray<int>{1, 3, 4, 5}) {}

	protected:
		void execute() override
		{
			// The forms count the values after the class table, and so do their errors.
			this->_removeFirstArgument();
			// Counted from the stack after the removal, so mrect(1, 2, 3, 4) gives 4 and reaches
			// the x, y, w, h form. Counting before it would give 5 and match no branch.
			int count = lua_gettop(this->state);
			mrect rectangle =
			    readForms(this->state, 1, count, [this](int index, const char* letters) { this->argumentTypeError(index, letters); });
			pushRectangle(this->state, rectangle);
			++this->resultCount;
		}
	};

	class mrect____index : public Member
	{
	public:
		mrect____index() : Member("__index", "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			float* component = componentOf(*this->self, key);
			// The component is dereferenced right after this test, so the error call must leave
			// the function for an unknown key.
			if (component == nullptr)
			{
				this->_errorPropertyNotFound(key);
			}
			this->pushNumber(*component);
		}
	};

	// Writes through the pointer from componentOf straight into the receiver's rectangle, so other
	// script variables holding the same object see the change. The letter "?" leaves the value to
	// execute, which answers a non-numeric one with the same error as an unknown key; the string
	// "7" is stored as 7.
	class mrect____newindex : public Member
	{
	public:
		mrect____newindex() : Member("__newindex", "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			float* component = componentOf(*this->self, key);
			if (component == nullptr || !this->isNumber(2))
			{
				this->_errorPropertyNotFound(key);
			}
			*component = (float)lua_tonumber(this->state, 2);
		}
	};

	// The operand must be a vector; a plain number has no meaning for "+" here, unlike for "*" and
	// "/". The result goes out as an object of its own.
	class mrect____add : public Member
	{
	public:
		mrect____add() : Member("__add", "l") {}

	protected:
		void execute() override { this->_pushRectangle(*this->self + this->_vectorArgument(1)); }
	};

	class mrect____sub : public Member
	{
	public:
		mrect____sub() : Member("__sub", "l") {}

	protected:
		void execute() override { this->_pushRectangle(*this->self - this->_vectorArgument(1)); }
	};

	class mrect____mul : public Member
	{
	public:
		mrect____mul() : Member("__mul", "?") {}

	protected:
		void execute() override
		{
			float factor = 0.0f;
			mvec2 factors;
			bool scalar = this->_scaleOperand(factor, factors);
			// Only the variable that _scaleOperand filled may be used, hence the choice by scalar.
			// The two branches call different overloads: one factor for the whole rectangle, or a
			// vector of factors.
			this->_pushRectangle(scalar ? *this->self * factor : *this->self * factors);
		}
	};

	class mrect____div : public Member
	{
	public:
		mrect____div() : Member("__div", "?") {}

	protected:
		void execute() override
		{
			float factor = 0.0f;
			mvec2 factors;
			bool scalar = this->_scaleOperand(factor, factors);
			// A zero divisor is passed on unchanged; the outcome is decided by the rectangle's own
			// operator.
			this->_pushRectangle(scalar ? *this->self / factor : *this->self / factors);
		}
	};

	// Lua 5.1 calls "__eq" only for two different tables that share the metamethod. Comparing a
	// rectangle with a number gives false without reaching this code, and comparing an object with
	// itself gives true the same way.
	class mrect____eq : public Member
	{
	public:
		mrect____eq() : Member("__eq", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self == this->_rectangleArgument(1)); }
	};

	class mrect____tostring : public Member
	{
	public:
		mrect____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(mivra::rectangleToString(*this->self)); }
	};

	// Lua 5.1 never runs "__gc" for tables; the collector frees the copy with its table.
	class mrect____gc : public Member
	{
	public:
		mrect____gc() : Member("__gc") {}

	protected:
		void execute() override {}
	};

	// Accepts the constructor's forms except the empty one, hence the minimum of 2. No class table
	// has to be removed, since argumentCount already leaves out the receiver.
	class mrect__set : public Member
	{
	public:
		mrect__set() : Member("set", "???n", 2) {}

	protected:
		void execute() override
		{
			// The form is read completely before self is assigned, so a call that fails on a wrong
			// value leaves the rectangle as it was.
			mrect rectangle = readForms(this->state, 1, this->argumentCount,
			                            [this](int index, const char* letters) { this->argumentTypeError(index, letters); });
			*this->self = rectangle;
		}
	};

	// The vector is a separate object: changing its x in a script does not move the rectangle.
	// setPosition is the way to write it back.
	class mrect__getPosition : public Member
	{
	public:
		mrect__getPosition() : Member("getPosition") {}

	protected:
		void execute() override { this->_pushVector(this->self->getPosition()); }
	};

	class mrect__setPosition : public Member
	{
	public:
		mrect__setPosition() : Member("setPosition", "?n", 1) {}

	protected:
		void execute() override
		{
			// One argument is taken as a vector, two as x and y. The value is complete before self
			// is touched, so a refused argument changes nothing.
			mvec2 position = this->_vectorOrNumbers();
			this->self->setPosition(position);
		}
	};

	class mrect__getSize : public Member
	{
	public:
		mrect__getSize() : Member("getSize") {}

	protected:
		void execute() override { this->_pushVector(this->self->getSize()); }
	};

	// Takes the same two argument forms as setPosition, with the numbers meaning width and height.
	class mrect__setSize : public Member
	{
	public:
		mrect__setSize() : Member("setSize", "?n", 1) {}

	protected:
		void execute() override
		{
			mvec2 size = this->_vectorOrNumbers();
			this->self->setSize(size);
		}
	};

	class mrect__getCenter : public Member
	{
	public:
		mrect__getCenter() : Member("getCenter") {}

	protected:
		void execute() override { this->_pushVector(this->self->getCenter()); }
	};

	class mrect__getAspect : public Member
	{
	public:
		mrect__getAspect() : Member("getAspect") {}

	protected:
		void execute() override { this->pushNumber(this->self->getAspect()); }
	};

	class mrect__getTopRight : public Member
	{
	public:
		mrect__getTopRight() : Member("getTopRight") {}

	protected:
		void execute() override { this->_pushVector(this->self->getTopRight()); }
	};

	class mrect__getBottomLeft : public Member
	{
	public:
		mrect__getBottomLeft() : Member("getBottomLeft") {}

	protected:
		void execute() override { this->_pushVector(this->self->getBottomLeft()); }
	};

	class mrect__getBottomRight : public Member
	{
	public:
		mrect__getBottomRight() : Member("getBottomRight") {}

	protected:
		void execute() override { this->_pushVector(this->self->getBottomRight()); }
	};

	// This and the five accessors after it return plain numbers computed at the time of the call.
	// A value kept by a script does not follow later changes of the rectangle.
	class mrect__left : public Member
	{
	public:
		mrect__left() : Member("left") {}

	protected:
		void execute() override { this->pushNumber(this->self->left()); }
	};

	class mrect__right : public Member
	{
	public:
		mrect__right() : Member("right") {}

	protected:
		void execute() override { this->pushNumber(this->self->right()); }
	};

	class mrect__top : public Member
	{
	public:
		mrect__top() : Member("top") {}

	protected:
		void execute() override { this->pushNumber(this->self->top()); }
	};

	class mrect__bottom : public Member
	{
	public:
		mrect__bottom() : Member("bottom") {}

	protected:
		void execute() override { this->pushNumber(this->self->bottom()); }
	};

	class mrect__centerX : public Member
	{
	public:
		mrect__centerX() : Member("centerX") {}

	protected:
		void execute() override { this->pushNumber(this->self->centerX()); }
	};

	class mrect__centerY : public Member
	{
	public:
		mrect__centerY() : Member("centerY") {}

	protected:
		void execute() override { this->pushNumber(this->self->centerY()); }
	};

	// Leaves the outcome in a new object, while "clip" below stores it in the receiver and returns
	// nothing.
	class mrect__clipped : public Member
	{
	public:
		mrect__clipped() : Member("clipped", "l") {}

	protected:
		void execute() override { this->_pushRectangle(this->self->clipped(this->_rectangleArgument(1))); }
	};

	class mrect__clip : public Member
	{
	public:
		mrect__clip() : Member("clip", "l") {}

	protected:
		void execute() override
		{
			// The copy matters for a call such as r:clip(r): self is changed while the argument is
			// still in use, and without the copy both would be the same memory.
			mrect other = this->_rectangleArgument(1);
			this->self->clip(other);
		}
	};

	class mrect__intersects : public Member
	{
	public:
		mrect__intersects() : Member("intersects", "l") {}

	protected:
		void execute() override { this->pushBool(this->self->intersects(this->_rectangleArgument(1))); }
	};

	// The receiver is the outer rectangle and the argument the inner one, so a:contains(b) and
	// b:contains(a) ask different questions.
	class mrect__contains : public Member
	{
	public:
		mrect__contains() : Member("contains", "l") {}

	protected:
		void execute() override { this->pushBool(this->self->contains(this->_rectangleArgument(1))); }
	};

	class mrect__isPointInside : public Member
	{
	public:
		mrect__isPointInside() : Member("isPointInside", "l") {}

	protected:
		void execute() override { this->pushBool(this->self->isPointInside(this->_vectorArgument(1))); }
	};

	// The register calls add to the class opened by declareClass, so they have to stand between it
	// and endTable. The class "mvec2" need not exist yet, as its name is used only when a method
	// runs; init in fact registers it after this one.
	void registerClasses()
	{
		declareClass(rectangleClass, "bindra.WrapClass", "bindra.WrapClass");
		registerCallFunction(&entry<mrect__alloc>);
		// Operators and property hooks are registered as meta functions for Lua to call by event,
		// while the functions further down are reached by name.
		registerMetaFunction(&entry<mrect____index>, "__index");
		registerMetaFunction(&entry<mrect____newindex>, "__newindex");
		registerMetaFunction(&entry<mrect____add>, "__add");
		registerMetaFunction(&entry<mrect____sub>, "__sub");
		registerMetaFunction(&entry<mrect____mul>, "__mul");
		registerMetaFunction(&entry<mrect____div>, "__div");
		registerMetaFunction(&entry<mrect____eq>, "__eq");
		registerMetaFunction(&entry<mrect____tostring>, "__tostring");
		registerMetaFunction(&entry<mrect____gc>, "__gc");
		registerFunction(&entry<mrect__set>, "set");
		registerFunction(&entry<mrect__getPosition>, "getPosition");
		registerFunction(&entry<mrect__setPosition>, "setPosition");
		registerFunction(&entry<mrect__getSize>, "getSize");
		registerFunction(&entry<mrect__setSize>, "setSize");
		registerFunction(&entry<mrect__getCenter>, "getCenter");
		registerFunction(&entry<mrect__getAspect>, "getAspect");
		// The same body as getPosition.
		registerFunction(&entry<mrect__getPosition>, "getTopLeft");
		registerFunction(&entry<mrect__getTopRight>, "getTopRight");
		registerFunction(&entry<mrect__getBottomLeft>, "getBottomLeft");
		registerFunction(&entry<mrect__getBottomRight>, "getBottomRight");
		registerFunction(&entry<mrect__left>, "left");
		registerFunction(&entry<mrect__right>, "right");
		registerFunction(&entry<mrect__top>, "top");
		registerFunction(&entry<mrect__bottom>, "bottom");
		registerFunction(&entry<mrect__centerX>, "centerX");
		registerFunction(&entry<mrect__centerY>, "centerY");
		registerFunction(&entry<mrect__clipped>, "clipped");
		registerFunction(&entry<mrect__clip>, "clip");
		registerFunction(&entry<mrect__intersects>, "intersects");
		registerFunction(&entry<mrect__contains>, "contains");
		registerFunction(&entry<mrect__isPointInside>, "isPointInside");
		endTable();
	}
} // namespace bindra::lib_mrect
