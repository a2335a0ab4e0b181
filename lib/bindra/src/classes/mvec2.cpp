#include "bindra/Class.h"
#include "bindra/Modules.h"

// "mvec2": the script value class of mivra::Vector2. Objects are Lua-owned copies; operators and the
// -ed methods return new objects, property writes and the in-place methods change the shared copy.
namespace bindra::lib_mvec2
{
	namespace
	{
		const char* const vectorClass = "mvec2";
	}

	// A member of the class: self is the receiver's copy.
	class Member : public WrapMethod<mvec2>
	{
	public:
		template <class... Args>
		explicit Member(const char* name, Args&&... args) : WrapMethod<mvec2>(name, vectorClass, std::forward<Args>(args)...)
		{
		}

	protected:
		mvec2 _vectorArgument(int index) { return *this->getWrapArgument<mvec2>(index, vectorClass); }

		// A number or a numeric string scales; anything else must be a vector.
		bool _isScalar(int index) { return this->isNumber(index); }

		void _pushVector(const mvec2& vector)
		{
			pushVector2(this->state, vector);
			++this->resultCount;
		}
	};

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

	class mvec2____index : public Member
	{
	public:
		mvec2____index() : Member("__index", "s") { this->lookup = true; }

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

	class mvec2____newindex : public Member
	{
	public:
		mvec2____newindex() : Member("__newindex", "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			bool component = (key == "x" || key == "y");
			if (!component || !this->isNumber(2))
			{
				this->_errorPropertyNotFound(key);
			}
			float value = (float)lua_tonumber(this->state, 2);
			(key == "x" ? this->self->x : this->self->y) = value;
		}
	};

	// Lua hands a unary handler its operand twice; the second copy is ignored.
	class mvec2____unm : public Member
	{
	public:
		mvec2____unm() : Member("__unm", "?", 0) {}

	protected:
		void execute() override { this->_pushVector(-*this->self); }
	};

	class mvec2____add : public Member
	{
	public:
		mvec2____add() : Member("__add", "l") {}

	protected:
		void execute() override { this->_pushVector(*this->self + this->_vectorArgument(1)); }
	};

	class mvec2____sub : public Member
	{
	public:
		mvec2____sub() : Member("__sub", "l") {}

	protected:
		void execute() override { this->_pushVector(*this->self - this->_vectorArgument(1)); }
	};

	class mvec2____mul : public Member
	{
	public:
		mvec2____mul() : Member("__mul", "?") {}

	protected:
		void execute() override
		{
			if (this->_isScalar(1))
			{
				this->_pushVector(*this->self * (float)lua_tonumber(this->state, 1));
				return;
			}
			mvec2* other = static_cast<mvec2*>(detail::checkedObject(this->state, 1, detail::ObjectKind::Wrap, vectorClass, sizeof(mvec2)));
			if (other == nullptr)
			{
				this->argumentTypeError(1, "nl");
			}
			this->_pushVector(*this->self * *other);
		}
	};

	class mvec2____div : public Member
	{
	public:
		mvec2____div() : Member("__div", "?") {}

	protected:
		void execute() override
		{
			if (this->_isScalar(1))
			{
				this->_pushVector(*this->self / (float)lua_tonumber(this->state, 1));
				return;
			}
			mvec2* other = static_cast<mvec2*>(detail::checkedObject(this->state, 1, detail::ObjectKind::Wrap, vectorClass, sizeof(mvec2)));
			if (other == nullptr)
			{
				this->argumentTypeError(1, "nl");
			}
			this->_pushVector(*this->self / *other);
		}
	};

	class mvec2____eq : public Member
	{
	public:
		mvec2____eq() : Member("__eq", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self == this->_vectorArgument(1)); }
	};

	class mvec2____tostring : public Member
	{
	public:
		mvec2____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(mivra::vector2ToString(*this->self)); }
	};

	// Lua 5.1 never runs "__gc" for tables; the collector frees the copy with its table.
	class mvec2____gc : public Member
	{
	public:
		mvec2____gc() : Member("__gc") {}

	protected:
		void execute() override {}
	};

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
		void execute() override { this->_pushVector(this->self->normalized()); }
	};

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
		void execute() override { this->_pushVector(this->self->rotated((float)lua_tonumber(this->state, 1))); }
	};

	class mvec2__dot : public Member
	{
	public:
		mvec2__dot() : Member("dot", "l") {}

	protected:
		void execute() override { this->pushNumber(this->self->dot(this->_vectorArgument(1))); }
	};

	void registerClasses()
	{
		declareClass(vectorClass, "bindra.WrapClass", "bindra.WrapClass");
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
