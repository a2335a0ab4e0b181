/*
 * Describes one native function exposed to Lua and does the work around its body: which argument
 * counts and types fit, what its error messages say and how its results are laid out on the stack.
 * The constructors collect the allowed counts and pass them through _normalizeArgumentCounts,
 * whose sorted list the call description relies on. During a call the methods share the Lua state,
 * argumentCount and resultCount. _preCall fixes the argument count, the getters read the stack,
 * the push methods raise resultCount, and _finishCall lays out the results before it reports a
 * failure.
 */
#include "bindra/Function.h"

#include <algorithm>

#include "detail.h"
#include "dorvik/Log.h"

namespace bindra
{
	namespace
	{
		dstr joinTexts(const darray<dstr>& texts, const char* separator)
		{
			dstr result;
			for (int i = 0; i < texts.size(); ++i)
			{
				if (i > 0)
				{
					result += separator;
				}
				result += texts.at(i);
			}
			return result;
		}
	} // namespace

	Function::Function(const dstr& name, const dstr& libraryName) : name(name), libraryName(libraryName)
	{
		// With no signature, zero is the one count that survives normalizing.
		this->allowedArgumentCounts.add(0);
		this->_normalizeArgumentCounts();
	}

	// Every letter is a required argument here: signature "sn" allows exactly 2.
	Function::Function(const dstr& name, const dstr& libraryName, const dstr& signature)
	    : name(name), signature(signature), libraryName(libraryName)
	{
		this->allowedArgumentCounts.add(signature.size());
		this->_normalizeArgumentCounts();
	}

	Function::Function(const dstr& name, const dstr& libraryName, const dstr& signature, int minimum)
	    : name(name), signature(signature), libraryName(libraryName)
	{
		// The minimum itself is always listed, so that one above the signature length is corrected with a warning.
		this->allowedArgumentCounts.add(minimum);
		// Signature "snb" with minimum 1 lists 1, 2 and 3. With minimum 5 the loop adds nothing,
		// and the lone 5 is later lowered to 3.
		for (int count = minimum + 1; count <= (int)signature.size(); ++count)
		{
			this->allowedArgumentCounts.add(count);
		}
		this->_normalizeArgumentCounts();
	}

	// The counts may come unsorted, repeated or out of range. An empty array stays empty, a case
	// getCallDescription handles separately.
	Function::Function(const dstr& name, const dstr& libraryName, const dstr& signature, const darray<int>& counts)
	    : allowedArgumentCounts(counts), name(name), signature(signature), libraryName(libraryName)
	{
		this->_normalizeArgumentCounts();
	}

	Function::~Function() = default;

	dstr Function::_argumentTypeName(char letter)
	{
		switch (letter)
		{
		case 's':
			return "string";
		case 'n':
			return "number";
		case 'b':
			return "bool";
		case 't':
			return "table";
		case 'f':
			return "function";
		case 'c':
			return "c++ object";
		case 'C':
			return "c++ object (or nil)";
		case 'w':
			return "weak object";
		case 'W':
			return "weak object (or nil)";
		case 'l':
			return "lua wrap object";
		case 'L':
			return "lua wrap object (or nil)";
		default:
			return "?";
		}
	}

	// Clamps each count to 0 up to the signature length, then drops duplicates, sorts and derives
	// the bit mask. For signature "snb", counts 5, 1, -2, 1 become 3, 1, 0, 1, then 0, 1, 3, and
	// the mask is 1 + 2 + 8 = 11.
	void Function::_normalizeArgumentCounts()
	{
		int length = (int)this->signature.size();
		for (int i = 0; i < this->allowedArgumentCounts.size(); ++i)
		{
			// A reference, so that the corrections below land in the array itself.
			int& count = this->allowedArgumentCounts[i];
			if (count < 0)
			{
				dlog::warn(logTag, "Function '" + this->name + "' cannot have number of args less than 0! Correcting to 0.");
				count = 0;
			}
			else if (count > length)
			{
				dlog::warnf(logTag, "Function '%s' cannot have minimum number of args %d, only %d args available! Correcting to %d.",
				            this->name.c_str(), count, length, length);
				count = length;
			}
		}
		// This has to follow the clamping, which can make different counts equal.
		this->allowedArgumentCounts.removeDuplicates();
		std::sort(this->allowedArgumentCounts.begin(), this->allowedArgumentCounts.end());
		this->allowedCountBits = 0;
		this->largeCountAllowed = false;
		for (int count : this->allowedArgumentCounts)
		{
			// A 64-bit mask has no bit for 64 or more, and such a shift would be undefined, so
			// those counts only raise the flag. Negative counts are already gone.
			if (count < 64)
			{
				this->allowedCountBits |= (uint64_t)1 << count;
			}
			else
			{
				this->largeCountAllowed = true;
			}
		}
	}

	int Function::call(lua_State* callState)
	{
		return this->_dispatch(callState, true);
	}

	void Function::_finishCall(lua_State* callState, int entryCount, const std::string* failure)
	{
		// A nested call of this same function from the body may have replaced the per-call state.
		this->state = callState;
		this->_returnResults(entryCount);
		// Null means there is nothing to report. The error comes last, after the results have been
		// shaped.
		if (failure != nullptr)
		{
			error(callState, dstr(*failure));
		}
	}

	void Function::_errorArgumentCount()
	{
		darray<dstr> counts;
		for (int count : this->allowedArgumentCounts)
		{
			counts.add(dstr(count));
		}
		darray<dstr> arguments;
		// Lua stack positions start at 1, so the last argument sits at argumentCount itself.
		for (int i = 1; i <= this->argumentCount; ++i)
		{
			arguments.add(_getErrorMessage(this->state, i));
		}
		error(this->state, dorvik::format("Cannot call %s! %d arguments received, not in allowed arguments set: %s\nargs: %s",
		                                  this->getCallDescription().c_str(), this->argumentCount, joinTexts(counts, ", ").c_str(),
		                                  joinTexts(arguments, ", ").c_str()));
	}

	void Function::_preCall(bool removeFirst)
	{
		// Removal comes before counting: with two values on the stack, dropping the first gives an
		// argumentCount of 1.
		if (removeFirst)
		{
			this->_removeFirstArgument();
		}
		this->argumentCount = lua_gettop(this->state);
	}

	// Looks up argument 1 as a key in the table found under libraryName. On a hit the value stays
	// on top as the one result, with the library table still below it; on a miss the stack is as
	// it was.
	bool Function::_tryLookup()
	{
		dstr key = this->getString(1);
		int top = lua_gettop(this->state);
		pushSymbol(this->state, this->libraryName);
		// The height check keeps a table argument from being mistaken for the library table when
		// nothing was pushed.
		if (lua_gettop(this->state) > top && lua_istable(this->state, -1))
		{
			lua_pushlstring(this->state, key.data(), key.size());
			// The raw read runs no "__index" metamethod. Only nil counts as missing, so a stored
			// false is found.
			lua_rawget(this->state, -2);
			if (!lua_isnil(this->state, -1))
			{
				this->resultCount = 1;
				return true;
			}
		}
		lua_settop(this->state, top);
		return false;
	}

	// Makes the stack exactly entryCount + resultCount high with the results on top. With
	// entryCount 2, one result and height 5, extra is 2 and slot 3 is removed twice. With
	// entryCount 3, one result and height 2, extra is -2 and two nils go in at slot 2, which moves
	// the result to slot 4.
	void Function::_returnResults(int entryCount)
	{
		int top = lua_gettop(this->state);
		if (this->resultCount > top)
		{
			// A body that counted more results than it left: the missing ones are nils, and the shaping below
			// stays inside the frame.
			lua_checkstack(this->state, this->resultCount - top);
			lua_settop(this->state, this->resultCount);
			top = this->resultCount;
		}
		int extra = top - this->resultCount - entryCount;
		if (extra > 0)
		{
			for (int i = 0; i < extra; ++i)
			{
				// Each removal shifts the rest down, so the same slot is the next to go.
				lua_remove(this->state, entryCount + 1);
			}
		}
		else if (extra < 0)
		{
			// A native function always has LUA_MINSTACK slots; more need asking for.
			if (top - extra > LUA_MINSTACK)
			{
				lua_checkstack(this->state, -extra);
			}
			// The slot of the first result, taken before the stack grows. Each insert moves a
			// fresh nil from the top to here and pushes the results up by one.
			int position = top - this->resultCount + 1;
			lua_settop(this->state, top - extra);
			for (int i = 0; i < -extra; ++i)
			{
				lua_insert(this->state, position);
			}
		}
	}

	bool Function::_acceptsLetter(int index, char letter)
	{
		return _acceptsType(lua_type(this->state, index), letter);
	}

	// Tests the actual Lua type without conversion, so the string "12" does not pass for 'n'.
	// Table letters check only that the value is a table, not its class.
	bool Function::_acceptsType(int type, char letter)
	{
		// These types pass for every letter, before the letter is looked at.
		if (type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA || type == LUA_TTHREAD)
		{
			return true;
		}
		switch (letter)
		{
		case '?':
			return true;
		case 's':
			return type == LUA_TSTRING;
		case 'n':
			return type == LUA_TNUMBER;
		case 'b':
			return type == LUA_TBOOLEAN;
		case 'f':
			return type == LUA_TFUNCTION;
		case 't':
		case 'c':
		case 'w':
		case 'l':
			return type == LUA_TTABLE;
		// Capital letters also take an explicit nil, but not an absent argument, whose type is
		// LUA_TNONE.
		case 'C':
		case 'W':
		case 'L':
			return type == LUA_TTABLE || type == LUA_TNIL;
		default:
			// An unknown letter accepts what the question mark accepts.
			return true;
		}
	}

	void Function::_errorArgumentType(int index)
	{
		// Arguments count from 1 and letters from 0, so index must lie between 1 and the signature
		// length.
		char letter = this->signature[index - 1];
		error(this->state,
		      dorvik::format("Error calling %s, passed argument %d as a %s, expected %s", this->getCallDescription().c_str(), index,
		                     lua_typename(this->state, lua_type(this->state, index)), _argumentTypeName(letter).c_str()));
	}

	// Stores the answers of _acceptsType as one bit mask per letter. The bit is type + 1 because
	// LUA_TNONE is -1. For 's' the bits are 3, 5, 8 and 9 (light userdata, string, userdata,
	// thread), which gives 808.
	void Function::_prepareSignature()
	{
		static const int types[] = {LUA_TNONE,   LUA_TNIL,   LUA_TBOOLEAN,  LUA_TLIGHTUSERDATA, LUA_TNUMBER,
		                            LUA_TSTRING, LUA_TTABLE, LUA_TFUNCTION, LUA_TUSERDATA,      LUA_TTHREAD};
		// Bits are only added below, so a repeated call must start from zero.
		this->acceptedTypes.assign(this->signature.size(), 0);
		for (size_t i = 0; i < this->signature.size(); ++i)
		{
			for (int type : types)
			{
				if (_acceptsType(type, this->signature[i]))
				{
					this->acceptedTypes[i] |= (uint16_t)(1u << (type + 1));
				}
			}
		}
	}

	void Function::_removeFirstArgument()
	{
		// lua_remove needs a valid slot, and a call without arguments leaves the stack empty.
		if (lua_gettop(this->state) > 0)
		{
			lua_remove(this->state, 1);
		}
	}

	void Function::_errorPropertyNotFound(const dstr& key)
	{
		error(this->state, "Cannot find property: " + this->libraryName + "." + key);
	}

	// Takes the expected letters from the caller instead of the signature, so one argument can
	// have several: "sn" reads "string,number".
	void Function::argumentTypeError(int index, const dstr& letters)
	{
		darray<dstr> texts;
		for (char letter : letters)
		{
			texts.add(_argumentTypeName(letter));
		}
		const char* typeName =
		    (lua_type(this->state, index) == LUA_TNONE ? "no value" : lua_typename(this->state, lua_type(this->state, index)));
		error(this->state, dorvik::format("Error calling %s, passed argument %d as a %s, expected %s", this->getCallDescription().c_str(),
		                                  index, typeName, joinTexts(texts, ",").c_str()));
	}

	void Function::_objectArgumentError(int index, const dstr& expected)
	{
		int type = lua_type(this->state, index);
		dstr kind = (type == LUA_TNONE ? dstr("no value") : dstr(lua_typename(this->state, type)));
		dstr objectClass = detail::objectClassName(this->state, index);
		// A table that carries a class name is reported by that name; a plain one stays "table".
		if (type == LUA_TTABLE && !objectClass.empty())
		{
			kind = objectClass;
		}
		error(this->state, dorvik::format("Error calling %s, passed argument %d as a %s, expected %s", this->getCallDescription().c_str(),
		                                  index, kind.c_str(), expected.c_str()));
	}

	// Writes optional arguments as nested brackets, one group per step between allowed counts.
	// Signature "snb" with counts 1, 2, 3 gives "(string, [number, [bool]])" after the name, and
	// with 1, 3 "(string, [number, bool])". Letters beyond the largest count are not shown.
	dstr Function::getCallDescription() const
	{
		if (this->signature.empty())
		{
			return this->name + "()";
		}
		darray<dstr> entries;
		int length = (int)this->signature.size();
		if (this->allowedArgumentCounts.size() > 0)
		{
			int previous = std::min(this->allowedArgumentCounts.at(0), length);
			for (int i = 0; i < previous; ++i)
			{
				entries.add(_argumentTypeName(this->signature[i]));
			}
			int groups = 0;
			// Relies on the ascending order: each group starts where the previous count ended.
			for (int k = 1; k < this->allowedArgumentCounts.size(); ++k)
			{
				int count = std::min(this->allowedArgumentCounts.at(k), length);
				darray<dstr> texts;
				for (int i = previous; i < count; ++i)
				{
					texts.add(_argumentTypeName(this->signature[i]));
				}
				entries.add("[" + joinTexts(texts, ", "));
				++groups;
				previous = count;
			}
			if (groups > 0)
			{
				// Groups nest, so all of them close together after the last entry.
				entries[-1] += dstr(std::string(groups, ']'));
			}
		}
		else
		{
			// Without any counts, the whole signature is listed as required.
			for (char letter : this->signature)
			{
				entries.add(_argumentTypeName(letter));
			}
		}
		return this->name + "(" + joinTexts(entries, ", ") + ")";
	}

	dstr Function::getLibraryName() const
	{
		return this->libraryName;
	}

	dstr Function::getString(int index)
	{
		return _getString(this->state, index);
	}

	// Follows Lua truth: nil, false and a missing argument are false, while 0 and the empty string
	// are true.
	bool Function::getBool(int index)
	{
		return lua_toboolean(this->state, index) != 0;
	}

	darray<dstr> Function::getStringArray(int index)
	{
		return bindra::getStringArray(this->state, index);
	}

	darray<int> Function::getIntArray(int index)
	{
		return bindra::getIntArray(this->state, index);
	}

	darray<float> Function::getFloatArray()
	{
		return bindra::getFloatArray(this->state);
	}

	darray<void*> Function::getObjectArray(const dstr& className)
	{
		return bindra::getObjectArray(this->state, className);
	}

	darray<mvec2*> Function::getVector2Array(int index)
	{
		return bindra::getVector2Array(this->state, index);
	}

	// Also true for numbers, which Lua can convert, unlike the letter 's'.
	bool Function::isString(int index)
	{
		return lua_isstring(this->state, index) != 0;
	}

	// Also true for strings that convert to a number, such as "12", unlike the letter 'n'.
	bool Function::isNumber(int index)
	{
		return lua_isnumber(this->state, index) != 0;
	}

	bool Function::isBool(int index)
	{
		return lua_isboolean(this->state, index);
	}

	bool Function::isTable(int index)
	{
		return lua_istable(this->state, index);
	}

	bool Function::isFunction(int index)
	{
		return lua_isfunction(this->state, index);
	}

	bool Function::isCFunction(int index)
	{
		return lua_iscfunction(this->state, index) != 0;
	}

	void Function::pushString(const dstr& text)
	{
		bindra::pushString(this->state, text);
		// _returnResults takes the topmost resultCount values as results, so each pushed result
		// must be counted.
		++this->resultCount;
	}

	int Function::pushNewTable()
	{
		lua_newtable(this->state);
		++this->resultCount;
		// The absolute position stays valid while the caller pushes keys and values above the
		// table.
		return lua_gettop(this->state);
	}
} // namespace bindra
