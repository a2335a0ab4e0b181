/*
 * Adds string operations and table queries to Lua's own library tables, one class per function,
 * registered through entry<> between beginTable() and endTable(). The base Function keeps the
 * state, argument count and result count of the running call in the object itself. Functions that
 * may run Lua code in the middle of their work therefore copy the state first and set the result
 * count at the end, while the others use the fields directly. StringFunction gathers the argument
 * conversions of the string functions, and _inspectTable() renders nested tables by recursion.
 */
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bindra/Function.h"
#include "bindra/Modules.h"
#include "bindra/Utility.h"

// The base library's string operations in Lua's "string" table (so also as methods of every string),
// and table queries and renderings in Lua's "table" table.
namespace bindra::string
{
	namespace
	{
		// Reads a number argument as an int. lua_tonumber() answers 0 for a value that is no
		// number, so callers rely on the letter "n" in their argument list, or on a check of the
		// argument count, to know that a number is there.
		int intArgument(lua_State* state, int index)
		{
			return toInt(lua_tonumber(state, index));
		}
	} // namespace

	// A function of the "string" table: argument 1 is the string worked on.
	class StringFunction : public Function
	{
	public:
		using Function::Function;

	protected:
		// The trim character: a blank, or argument 2 when it is exactly one byte long.
		char _trimCharacter()
		{
			// The second argument is optional in the trim functions, so it may be read only after
			// its presence is known.
			if (this->argumentCount < 2)
			{
				return ' ';
			}
			dstr character = this->getString(2);
			// An empty string has no first byte to return, and a character of several bytes, such
			// as an accented letter in UTF-8, cannot be held in one char. Both are refused, and
			// error() is relied on not to come back here.
			if (character.size() != 1)
			{
				error(this->state, "Argument in '" + this->name + "' must be a single character string!");
			}
			return character[0];
		}

		// Each piece as a zero-terminated text, so a piece holding a zero byte ends there.
		void _pushPieces(const darray<dstr>& pieces)
		{
			// The table is created with room for all pieces, so filling it needs no growth. No
			// pieces at all still gives the script an empty table and not nil.
			lua_createtable(this->state, pieces.size(), 0);
			for (int i = 0; i < pieces.size(); ++i)
			{
				lua_pushstring(this->state, pieces.at(i).c_str());
				// The piece just pushed is on top and the table right below it, hence -2. The call
				// pops the piece, which keeps the table in that place for the next round; i + 1
				// because Lua lists start at 1.
				lua_rawseti(this->state, -2, i + 1);
			}
			++this->resultCount;
		}

		// Scripts count from 1; a start that cannot be a string position is a script error, not a crash.
		int _zeroBasedStart(int index)
		{
			// Widened to 64 bits before the subtraction, because taking 1 from the smallest int
			// would overflow.
			int64_t start = static_cast<int64_t>(intArgument(this->state, index)) - 1;
			// A start equal to the size is let through as the empty end of the string. For "abc",
			// position 1 becomes 0 and position 4 becomes 3, which both pass; 0 becomes -1 and 5
			// becomes 4, which are both errors.
			if (start < 0 || start > static_cast<int64_t>(this->getString(1).size()))
			{
				error(this->state, "Start position in '" + this->name + "' is out of range!");
			}
			return static_cast<int>(start);
		}

		// Pushes on the raw state and counts the result by hand, as _pushPieces() does.
		void _pushInt(int value)
		{
			pushInt(this->state, value);
			++this->resultCount;
		}
	};

	class bindra__string__reverse : public StringFunction
	{
	public:
		bindra__string__reverse() : StringFunction("bindra__string__reverse", "", "s") {}

	protected:
		void execute() override { this->pushString(this->getString(1).reverse()); }
	};

	class bindra__string__utf8Reverse : public StringFunction
	{
	public:
		bindra__string__utf8Reverse() : StringFunction("bindra__string__utf8Reverse", "", "s") {}

	protected:
		void execute() override { this->pushString(this->getString(1).utf8Reverse()); }
	};

	class bindra__string__trim : public StringFunction
	{
	public:
		bindra__string__trim() : StringFunction("bindra__string__trim", "", "ss", 1) {}

	protected:
		void execute() override { this->pushString(this->getString(1).trim(this->_trimCharacter())); }
	};

	class bindra__string__trimLeft : public StringFunction
	{
	public:
		bindra__string__trimLeft() : StringFunction("bindra__string__trimLeft", "", "ss", 1) {}

	protected:
		void execute() override { this->pushString(this->getString(1).trimLeft(this->_trimCharacter())); }
	};

	class bindra__string__trimRight : public StringFunction
	{
	public:
		bindra__string__trimRight() : StringFunction("bindra__string__trimRight", "", "ss", 1) {}

	protected:
		void execute() override { this->pushString(this->getString(1).trimRight(this->_trimCharacter())); }
	};

	class bindra__string__replace : public StringFunction
	{
	public:
		bindra__string__replace() : StringFunction("bindra__string__replace", "", "sss") {}

	protected:
		void execute() override
		{
			// The search text and replacement are read into strings of their own first, so the
			// call below works on three separate values.
			dstr search = this->getString(2);
			dstr replacement = this->getString(3);
			this->pushString(this->getString(1).replace(search, replacement));
		}
	};

	class bindra__string__insertAt : public StringFunction
	{
	public:
		bindra__string__insertAt() : StringFunction("bindra__string__insertAt", "", "sns") {}

	protected:
		void execute() override { this->pushString(this->getString(1).insertAt(intArgument(this->state, 2), this->getString(3))); }
	};

	class bindra__string__randomize : public StringFunction
	{
	public:
		bindra__string__randomize() : StringFunction("bindra__string__randomize", "", "s") {}

	protected:
		void execute() override { this->pushString(this->getString(1).randomize()); }
	};

	class bindra__string__utf8Randomize : public StringFunction
	{
	public:
		bindra__string__utf8Randomize() : StringFunction("bindra__string__utf8Randomize", "", "s") {}

	protected:
		void execute() override { this->pushString(this->getString(1).utf8Randomize()); }
	};

	// split and rsplit: delimiter, then optionally the piece count n (-1: all) and removeEmpty.
	template <bool fromRight> class Split : public StringFunction
	{
	public:
		// The letters "ssnb" with a minimum of 2 allow two, three or four arguments. Since they go
		// by position, a script that wants removeEmpty has to give the count too, as in
		// s:split(",", -1, true).
		explicit Split(const char* name) : StringFunction(name, "", "ssnb", 2) {}

	protected:
		void execute() override
		{
			int n = (this->argumentCount >= 3 ? intArgument(this->state, 3) : -1);
			// Only a call with all four arguments has a flag to read; with fewer, empty pieces are
			// kept.
			bool removeEmpty = (this->argumentCount == 4 && this->getBool(4));
			dstr text = this->getString(1);
			dstr delimiter = this->getString(2);
			// fromRight is a template constant, so each instance has its direction settled at
			// compile time and the argument handling is written once.
			this->_pushPieces(fromRight ? text.rsplit(delimiter, n, removeEmpty) : text.split(delimiter, n, removeEmpty));
		}
	};

	// Supplies the name, which gives the template a constructor without arguments like that of the
	// other registered classes.
	class bindra__string__split : public Split<false>
	{
	public:
		bindra__string__split() : Split("bindra__string__split") {}
	};

	class bindra__string__rsplit : public Split<true>
	{
	public:
		bindra__string__rsplit() : Split("bindra__string__rsplit") {}
	};

	class bindra__string__count : public StringFunction
	{
	public:
		bindra__string__count() : StringFunction("bindra__string__count", "", "ss") {}

	protected:
		void execute() override { this->_pushInt(this->getString(1).count(this->getString(2))); }
	};

	class bindra__string__startsWith : public StringFunction
	{
	public:
		bindra__string__startsWith() : StringFunction("bindra__string__startsWith", "", "ss") {}

	protected:
		void execute() override { this->pushBool(this->getString(1).startsWith(this->getString(2).c_str())); }
	};

	class bindra__string__endsWith : public StringFunction
	{
	public:
		bindra__string__endsWith() : StringFunction("bindra__string__endsWith", "", "ss") {}

	protected:
		void execute() override { this->pushBool(this->getString(1).endsWith(this->getString(2))); }
	};

	class bindra__string__contains : public StringFunction
	{
	public:
		bindra__string__contains() : StringFunction("bindra__string__contains", "", "ss") {}

	protected:
		void execute() override { this->pushBool(this->getString(1).contains(this->getString(2).c_str())); }
	};

	class bindra__string__subString : public StringFunction
	{
	public:
		bindra__string__subString() : StringFunction("bindra__string__subString", "", "snn") {}

	protected:
		void execute() override
		{
			// The start is turned into a checked zero-based offset, while the third argument is
			// passed on just as the script gave it.
			int start = this->_zeroBasedStart(2);
			this->pushString(this->getString(1).subString(start, intArgument(this->state, 3)));
		}
	};

	class bindra__string__utf8SubString : public StringFunction
	{
	public:
		bindra__string__utf8SubString() : StringFunction("bindra__string__utf8SubString", "", "snn") {}

	protected:
		void execute() override
		{
			int64_t start = static_cast<int64_t>(intArgument(this->state, 2)) - 1;
			// The upper limit is not the size of the string, as it is in _zeroBasedStart(),
			// because this position counts characters while size() counts bytes. A start beyond
			// the last character is left to utf8SubString(). Position 0 becomes -1 and is an
			// error.
			if (start < 0 || start > INT_MAX)
			{
				error(this->state, "Start position in '" + this->name + "' is out of range!");
			}
			this->pushString(this->getString(1).utf8SubString(static_cast<int>(start), intArgument(this->state, 3)));
		}
	};

	class bindra__string__size : public StringFunction
	{
	public:
		bindra__string__size() : StringFunction("bindra__string__size", "", "s") {}

	protected:
		// Counts bytes, so a two-byte UTF-8 character adds 2 here and 1 in utf8Size.
		void execute() override { this->_pushInt(static_cast<int>(this->getString(1).size())); }
	};

	class bindra__string__utf8Size : public StringFunction
	{
	public:
		bindra__string__utf8Size() : StringFunction("bindra__string__utf8Size", "", "s") {}

	protected:
		void execute() override { this->_pushInt(this->getString(1).utf8Size()); }
	};

	class bindra__string__toHex : public StringFunction
	{
	public:
		bindra__string__toHex() : StringFunction("bindra__string__toHex", "", "s") {}

	protected:
		void execute() override { this->pushString(this->getString(1).toHex()); }
	};

	class bindra__string__unhex : public StringFunction
	{
	public:
		bindra__string__unhex() : StringFunction("bindra__string__unhex", "", "s") {}

	protected:
		// The result is taken as a signed 32-bit number, so values from 0x80000000 upwards reach
		// the script as negative ones: 0xffffffff arrives as -1.
		void execute() override { this->_pushInt(static_cast<int32_t>(this->getString(1).unhex())); }
	};

	void registerClasses()
	{
		beginTable("string");
		// Lua's standard string library has a function of this name too, so this entry takes its
		// place in the table.
		registerFunction(&entry<bindra__string__reverse>, "reverse");
		registerFunction(&entry<bindra__string__utf8Reverse>, "utf8Reverse");
		registerFunction(&entry<bindra__string__trim>, "trim");
		registerFunction(&entry<bindra__string__trimLeft>, "trimLeft");
		registerFunction(&entry<bindra__string__trimRight>, "trimRight");
		registerFunction(&entry<bindra__string__replace>, "replace");
		registerFunction(&entry<bindra__string__insertAt>, "insertAt");
		registerFunction(&entry<bindra__string__randomize>, "randomize");
		registerFunction(&entry<bindra__string__utf8Randomize>, "utf8Randomize");
		registerFunction(&entry<bindra__string__split>, "split");
		registerFunction(&entry<bindra__string__rsplit>, "rsplit");
		registerFunction(&entry<bindra__string__count>, "count");
		registerFunction(&entry<bindra__string__startsWith>, "startsWith");
		registerFunction(&entry<bindra__string__endsWith>, "endsWith");
		registerFunction(&entry<bindra__string__contains>, "contains");
		registerFunction(&entry<bindra__string__subString>, "subString");
		registerFunction(&entry<bindra__string__utf8SubString>, "utf8SubString");
		registerFunction(&entry<bindra__string__size>, "size");
		registerFunction(&entry<bindra__string__utf8Size>, "utf8Size");
		registerFunction(&entry<bindra__string__toHex>, "toHex");
		registerFunction(&entry<bindra__string__unhex>, "unhex");
		endTable();
	}
} // namespace bindra::string

namespace bindra
{
	namespace
	{
		// Declared ahead because the two functions call each other: a table renders its values,
		// and a value may be a table.
		dstr inspectTable(lua_State* state, int index, std::vector<const void*>& path);

		// Renders one value without changing the stack. Numbers, strings and tables get a text of
		// their own; booleans, functions and userdata come out as "nil". The index must be
		// absolute, as it is handed on to inspectTable().
		dstr inspectValue(lua_State* state, int index, std::vector<const void*>& path)
		{
			int type = lua_type(state, index);
			// A string that reads as a number is rendered as one, so "12" gives 12.000000 without
			// quotes. This test has to stand before the one for strings, which would otherwise
			// take it.
			if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(state, index)))
			{
				// The detour through float limits the precision to about seven digits: 16777217 is
				// rendered as 16777216.000000.
				return dorvik::format("%f", static_cast<double>(static_cast<float>(lua_tonumber(state, index))));
			}
			if (type == LUA_TSTRING)
			{
				// Taken with its length, so a string with a zero byte inside is not cut short at
				// that byte.
				size_t length = 0;
				const char* text = lua_tolstring(state, index, &length);
				return "\"" + dstr(text, static_cast<int>(length)) + "\"";
			}
			if (type == LUA_TTABLE)
			{
				return inspectTable(state, index, path);
			}
			return "nil";
		}

		// path: the tables being rendered around this one; meeting one of them again ends the descent.
		dstr inspectTable(lua_State* state, int index, std::vector<const void*>& path)
		{
			// Works with an absolute index, because the pushes below would shift what a negative
			// one refers to.
			if (!lua_istable(state, index))
			{
				return "nil";
			}
			// Tables that stand for native objects carry their pointer under this key and are
			// rendered as "nil", without their fields. The raw read keeps an "__index" of the
			// table from running.
			lua_pushstring(state, "__cptr");
			lua_rawget(state, index);
			int pointerType = lua_type(state, -1);
			// Popped before the decision, so that both ways out leave the stack as it was.
			lua_pop(state, 1);
			if (pointerType == LUA_TLIGHTUSERDATA || pointerType == LUA_TUSERDATA)
			{
				return "nil";
			}
			const void* table = lua_topointer(state, index);
			for (const void* open : path)
			{
				// With t = {} and t.me = t, the outer call puts t on the path and the inner one
				// finds it there, which gives "{{...}}". A table that merely appears twice side by
				// side is rendered both times, since it has left the path by then.
				if (open == table)
				{
					return "{...}";
				}
			}
			path.push_back(table);
			// Each level keeps a key and a value on the stack while it descends, and the next
			// level pushes "__cptr" before it reserves room of its own: three slots.
			lua_checkstack(state, 3);
			dstr result = "{";
			bool first = true;
			lua_pushnil(state);
			// lua_next() takes the key from the top and pushes the following key with its value,
			// or nothing at the end. The order of the pairs is not defined. Keys are not rendered,
			// so {a = 1} gives "{1.000000}".
			while (lua_next(state, index) != 0)
			{
				if (!first)
				{
					result += ", ";
				}
				first = false;
				result += inspectValue(state, lua_gettop(state), path);
				// Removes the value and leaves the key, which the next lua_next() needs to go on
				// from.
				lua_pop(state, 1);
			}
			path.pop_back();
			return result + "}";
		}
	} // namespace

	dstr _inspectTable(lua_State* state, int index)
	{
		// Turns an index counted from the top into an absolute one: with three values on the
		// stack, -1 becomes 3 + (-1) + 1 = 3. Pseudo-indices, from LUA_REGISTRYINDEX downwards,
		// are no stack positions and stay as they are.
		if (index < 0 && index > LUA_REGISTRYINDEX)
		{
			index = lua_gettop(state) + index + 1;
		}
		std::vector<const void*> path;
		return inspectTable(state, index, path);
	}
} // namespace bindra

namespace bindra::table
{
	// Stored in "table.__class_metatable": a script that gives a table that metatable prints it as display text.
	class bindra__table__tostring : public Function
	{
	public:
		bindra__table__tostring() : Function("bindra__table__tostring", "", "t") {}

	protected:
		void execute() override
		{
			// An object's "__tostring" may call this function again and overwrite the per-call fields.
			lua_State* callState = this->state;
			dstr text = _toDisplayString(callState, 1);
			bindra::pushString(callState, text);
			// Set and not incremented, because a nested call may have left its own count in this
			// field.
			this->resultCount = 1;
		}
	};

	class bindra__table__inspect : public Function
	{
	public:
		bindra__table__inspect() : Function("bindra__table__inspect", "", "t") {}

	protected:
		// The function takes exactly one argument, so the top of the stack is that argument.
		// Rendering uses raw access throughout and runs no Lua code, which is why the per-call
		// fields can be used directly.
		void execute() override { this->pushString(_inspectTable(this->state, -1)); }
	};

	// Walks the pairs of argument 1 comparing each value with argument 2 as Lua's == does (an "__eq"
	// metamethod may run Lua code); leaves the key of the first match on top.
	class ValueSearch : public Function
	{
	public:
		using Function::Function;

	protected:
		// Static, so it cannot touch the per-call fields that a nested call might overwrite. On a
		// miss lua_next() has removed the last key and the stack is as before; a nil searched for
		// is never found, since tables hold no nil values.
		static bool _findValue(lua_State* state)
		{
			lua_pushnil(state);
			while (lua_next(state, 1) != 0)
			{
				bool equal = (lua_equal(state, -1, 2) != 0);
				// The value goes before the result is looked at, so a match returns with its key
				// on top and a mismatch leaves the key for the next step.
				lua_pop(state, 1);
				if (equal)
				{
					return true;
				}
			}
			return false;
		}
	};

	class bindra__table__has : public ValueSearch
	{
	public:
		bindra__table__has() : ValueSearch("bindra__table__has", "", "t?") {}

	protected:
		void execute() override
		{
			lua_State* callState = this->state;
			bool found = _findValue(callState);
			lua_pushboolean(callState, found ? 1 : 0);
			// After a match the key still lies below the boolean. With a count of 1 only the
			// topmost value is returned, so it does not reach the script.
			this->resultCount = 1;
		}
	};

	class bindra__table__keyOf : public ValueSearch
	{
	public:
		bindra__table__keyOf() : ValueSearch("bindra__table__keyOf", "", "t?") {}

	protected:
		void execute() override
		{
			lua_State* callState = this->state;
			// On a match the key is already on top and is itself the result, so only a miss has
			// anything to push. When several keys hold an equal value, the script gets the one the
			// walk meets first.
			if (!_findValue(callState))
			{
				lua_pushnil(callState);
			}
			this->resultCount = 1;
		}
	};

	class bindra__table__size : public Function
	{
	public:
		bindra__table__size() : Function("bindra__table__size", "", "t") {}

	protected:
		// Counts every pair, not just the list part: {1, 2, x = 3} gives 3, where Lua's # operator
		// gives 2. The walk runs no metamethod, so the per-call state stays valid.
		void execute() override
		{
			int count = 0;
			lua_pushnil(this->state);
			while (lua_next(this->state, 1) != 0)
			{
				++count;
				lua_pop(this->state, 1);
			}
			pushInt(this->state, count);
			++this->resultCount;
		}
	};

	void registerClasses()
	{
		beginTable("table");
		registerMetaFunction(&entry<bindra__table__tostring>, "__tostring");
		registerFunction(&entry<bindra__table__inspect>, "inspect");
		registerFunction(&entry<bindra__table__has>, "has");
		registerFunction(&entry<bindra__table__keyOf>, "keyOf");
		registerFunction(&entry<bindra__table__size>, "size");
		endTable();
	}
} // namespace bindra::table
