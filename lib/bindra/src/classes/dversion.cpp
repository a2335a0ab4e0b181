#include <cstdint>

#include "bindra/Class.h"
#include "bindra/Modules.h"

// "dversion": the script value class of the four-part dorvik::Version.
namespace bindra::lib_dversion
{
	namespace
	{
		const char* const versionClass = "dversion";

		uint32_t* part(dversion& version, const dstr& key)
		{
			if (key == "major")
			{
				return &version.major;
			}
			if (key == "minor")
			{
				return &version.minor;
			}
			if (key == "revision")
			{
				return &version.revision;
			}
			if (key == "build")
			{
				return &version.build;
			}
			return nullptr;
		}

		// A part from Lua: truncated toward zero to 32 bits, kept unsigned.
		uint32_t partValue(lua_State* state, int index)
		{
			return static_cast<uint32_t>(toInt(lua_tonumber(state, index)));
		}

		// The forms shared by the constructor and "set", read from the count values starting at first.
		// One string or number: its text is parsed (parts it does not give are kept). One table: its first
		// entries replace parts in order. Two to four numbers: those parts, the others 0. badType(position,
		// letters) gets the position among all arguments of a value of the wrong type.
		template <class BadType> void applyForms(lua_State* state, int first, int count, dversion& version, BadType badType)
		{
			if (count == 0)
			{
				return;
			}
			if (count == 1)
			{
				int type = lua_type(state, first);
				if (type == LUA_TSTRING || type == LUA_TNUMBER)
				{
					// Lua's own text of a number: 1.5 reads as "1.5".
					lua_pushvalue(state, first);
					size_t length = 0;
					const char* text = lua_tolstring(state, -1, &length);
					dstr copy(text, static_cast<int>(length));
					lua_pop(state, 1);
					version.set(copy);
				}
				else if (type == LUA_TTABLE)
				{
					darray<unsigned int> parts;
					for (int value : getIntArray(state, first))
					{
						parts.add(static_cast<unsigned int>(value));
					}
					version.set(parts);
				}
				else
				{
					badType(first, "nst");
				}
				return;
			}
			if (lua_type(state, first) != LUA_TNUMBER)
			{
				badType(first, "n");
			}
			uint32_t parts[4] = {0, 0, 0, 0};
			for (int i = 0; i < count && i < 4; ++i)
			{
				parts[i] = partValue(state, first + i);
			}
			version = dversion(parts[0], parts[1], parts[2], parts[3]);
		}
	} // namespace

	class Member : public WrapMethod<dversion>
	{
	public:
		template <class... Args>
		explicit Member(const char* name, Args&&... args) : WrapMethod<dversion>(name, versionClass, std::forward<Args>(args)...)
		{
		}

	protected:
		dversion _versionArgument(int index) { return *this->getWrapArgument<dversion>(index, versionClass); }
	};

	class dversion__alloc : public Function
	{
	public:
		dversion__alloc() : Function("dversion__alloc", "", "t?nnn", 1) {}

	protected:
		void execute() override
		{
			dversion version;
			applyForms(this->state, 2, this->argumentCount - 1, version,
			           [this](int index, const char* letters) { this->argumentTypeError(index, letters); });
			pushVersion(this->state, version);
			++this->resultCount;
		}
	};

	class dversion__isVersionString : public Function
	{
	public:
		dversion__isVersionString() : Function("dversion__isVersionString", "", "s") {}

	protected:
		void execute() override { this->pushBool(dversion::_isValidString(this->getString(1))); }
	};

	class dversion____index : public Member
	{
	public:
		dversion____index() : Member("__index", "s") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			uint32_t* value = part(*this->self, key);
			if (value == nullptr)
			{
				this->_errorPropertyNotFound(key);
			}
			// Parts of 2^31 and above read as negative numbers.
			this->pushNumber(static_cast<int32_t>(*value));
		}
	};

	class dversion____newindex : public Member
	{
	public:
		dversion____newindex() : Member("__newindex", "s?") { this->lookup = true; }

	protected:
		void execute() override
		{
			dstr key = this->getString(1);
			uint32_t* value = part(*this->self, key);
			if (value == nullptr || !this->isNumber(2))
			{
				this->_errorPropertyNotFound(key);
			}
			*value = partValue(this->state, 2);
		}
	};

	class dversion____eq : public Member
	{
	public:
		dversion____eq() : Member("__eq", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self == this->_versionArgument(1)); }
	};

	class dversion____lt : public Member
	{
	public:
		dversion____lt() : Member("__lt", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self < this->_versionArgument(1)); }
	};

	class dversion____le : public Member
	{
	public:
		dversion____le() : Member("__le", "l") {}

	protected:
		void execute() override { this->pushBool(*this->self <= this->_versionArgument(1)); }
	};

	class dversion____tostring : public Member
	{
	public:
		dversion____tostring() : Member("__tostring") {}

	protected:
		void execute() override { this->pushString(this->self->toString(4)); }
	};

	// Lua 5.1 never runs "__gc" for tables; the collector frees the copy with its table.
	class dversion____gc : public Member
	{
	public:
		dversion____gc() : Member("__gc") {}

	protected:
		void execute() override {}
	};

	class dversion__isValid : public Member
	{
	public:
		dversion__isValid() : Member("isValid") {}

	protected:
		void execute() override { this->pushBool(this->self->isValid()); }
	};

	class dversion__set : public Member
	{
	public:
		dversion__set() : Member("set", "?nnn", 1) {}

	protected:
		void execute() override
		{
			// Worked on a copy, so that a failing argument leaves the receiver as it was.
			dversion version = *this->self;
			applyForms(this->state, 1, this->argumentCount, version,
			           [this](int index, const char* letters) { this->argumentTypeError(index, letters); });
			*this->self = version;
		}
	};

	void registerClasses()
	{
		declareClass(versionClass, "bindra.WrapClass", "bindra.WrapClass");
		registerCallFunction(&entry<dversion__alloc>);
		registerMetaFunction(&entry<dversion____index>, "__index");
		registerMetaFunction(&entry<dversion____newindex>, "__newindex");
		registerMetaFunction(&entry<dversion____eq>, "__eq");
		registerMetaFunction(&entry<dversion____lt>, "__lt");
		registerMetaFunction(&entry<dversion____le>, "__le");
		registerMetaFunction(&entry<dversion____tostring>, "__tostring");
		registerMetaFunction(&entry<dversion____gc>, "__gc");
		registerFunction(&entry<dversion__isValid>, "isValid");
		registerFunction(&entry<dversion__set>, "set");
		endTable();
		beginTable(versionClass);
		registerFunction(&entry<dversion__isVersionString>, "isVersionString");
		endTable();
	}
} // namespace bindra::lib_dversion
