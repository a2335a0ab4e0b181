/*
 * Turns Lua values into readable text and runs script code from strings, streams and resources.
 * Display centres on displayText, which sends tables on to tableListing and listPass; these come
 * back to it for keys and values, handing along the tables still open so that recursion ends.
 * Execution centres on _loadChunk, which compiles the bytes and leaves a function on the Lua stack
 * for executeStream or evaluateStream to call. Those two restore the stack height and throw on
 * failure, while executeFile turns the exception into a log entry and false.
 */
#include "bindra/Utility.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "detail.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"

namespace bindra
{
	// Counted in bytes; a negative value turns the shortening off.
	int maxChunkDescriptionLength = 200;

	namespace
	{
		// The whole contents of a memory stream, from its first byte, whatever its position.
		std::string_view streamBytes(dorvik::Stream& stream)
		{
			int64_t size = stream.size();
			// An empty stream has no first byte to take the address of. The view points into the
			// stream's own memory, so it holds only while the stream lives unchanged.
			if (size <= 0)
			{
				return std::string_view();
			}
			return std::string_view(reinterpret_cast<const char*>(&stream[0]), (size_t)size);
		}

		// Lua's loader picks the binary format by the first byte alone, so this test does not wait
		// for the full signature.
		bool isPrecompiled(std::string_view bytes)
		{
			return !bytes.empty() && bytes[0] == LUA_SIGNATURE[0];
		}

		// Works in float precision: 3.0 gives the integer text 3, and 16777217 is first rounded to
		// 16777216. The range test comes before the cast because converting a float outside the
		// range of int is undefined; NaN and infinity fail it and take the float text.
		dstr numberText(lua_Number number)
		{
			float value = detail::toFloat(number);
			if (value >= -2147483648.0f && value < 2147483648.0f && value == (float)(int)value)
			{
				return dstr((int)value);
			}
			return dstr(value);
		}

		// Runs value.__tostring(value) with the normal lookup, so a class's "__index" resolves it.
		int callToString(lua_State* state)
		{
			lua_getfield(state, 1, "__tostring");
			lua_pushvalue(state, 1);
			lua_call(state, 1, LUA_MULTRET);
			// The value sits in slot 1, so whatever lies above it is a result. A count other than
			// one is left for objectText to judge.
			return lua_gettop(state) - 1;
		}

		dstr displayText(lua_State* state, int index, std::vector<const void*>& path);

		// A table met as a value is shown by the word alone, so listings nest only through tables
		// used as keys.
		dstr valueText(lua_State* state, int index, std::vector<const void*>& path)
		{
			switch (lua_type(state, index))
			{
			case LUA_TTABLE:
				return "table";
			case LUA_TSTRING:
			case LUA_TNUMBER:
				return "\"" + displayText(state, index, path) + "\"";
			default:
				return displayText(state, index, path);
			}
		}

		// Unlike valueText, this lets a table through to displayText, which is why path is needed.
		dstr keyText(lua_State* state, int index, std::vector<const void*>& path)
		{
			int type = lua_type(state, index);
			if (type == LUA_TSTRING || type == LUA_TNUMBER)
			{
				return "\"" + displayText(state, index, path) + "\"";
			}
			return displayText(state, index, path);
		}

		// Accepts whole numbers from 1 upward that exceed the key before. Gaps are allowed: 1, 2,
		// 5 passes, while 0 or 1.5 fails. lua_tonumber leaves the key itself unchanged, which
		// lua_next needs to find the following entry.
		bool isListKey(lua_State* state, int index, float previous, float& key)
		{
			key = detail::toFloat(lua_tonumber(state, index));
			return std::isfinite(key) && std::trunc(key) == key && key > previous && key >= 1.0f;
		}

		// At most ten entries; the first pass lists an array part without keys and gives up (empty text) at the
		// first numeric key out of order, the second lists every pair with its key.
		dstr listPass(lua_State* state, int table, bool keyed, std::vector<const void*>& path)
		{
			dstr text;
			int entries = 0;
			float previous = 0.0f;
			lua_pushnil(state);
			while (lua_next(state, table) != 0)
			{
				int key = lua_gettop(state) - 1;
				int value = key + 1;
				float number = 0.0f;
				// Numeric strings count as numbers here, so the key "3" can be part of a list.
				// Other keys of a mixed table are written with their key even in the first pass.
				if (!keyed && lua_isnumber(state, key))
				{
					if (!isListKey(state, key, previous, number))
					{
						lua_pop(state, 2);
						return "";
					}
					text += ", " + valueText(state, value, path);
					previous = number;
				}
				else
				{
					text += ", " + keyText(state, key, path) + ": " + valueText(state, value, path);
				}
				// Only the value goes; lua_next continues from the key left on top.
				lua_pop(state, 1);
				if (++entries == 10)
				{
					text += " ...";
					// On this early exit the key that lua_next would have consumed is removed by
					// hand.
					lua_pop(state, 1);
					break;
				}
			}
			return text;
		}

		dstr tableListing(lua_State* state, int table, std::vector<const void*>& path)
		{
			const void* self = lua_topointer(state, table);
			for (const void* open : path)
			{
				// A table that contains itself (as a key, at any depth) is shown once.
				if (open == self)
				{
					return "{...}";
				}
			}
			// Tables nested as keys hold stack slots at their levels, so a very deep one is cut
			// short when the stack cannot grow.
			if (!lua_checkstack(state, 6))
			{
				return "{...}";
			}
			path.push_back(self);
			dstr text = listPass(state, table, false, path);
			// Empty text means an empty table or a numeric key out of order. With 0 as its only
			// key and "a" as its value, a table fails the first pass and becomes { "0": "a" }.
			if (text.empty())
			{
				text = listPass(state, table, true, path);
			}
			path.pop_back();
			// Entries carry a leading comma and space, so the first two characters are cut: a list
			// of 10 and 20 becomes { "10", "20" }.
			return "{ " + (text.size() >= 2 ? dstr(text.substr(2)) : text) + " }";
		}

		// The lookup and the call of __tostring both run inside lua_pcall, since either may raise
		// a Lua error. After an error, or a single result that is neither string nor number, the
		// raw __class_name is tried; no result or several give a message with their count. Empty
		// text makes displayText list the table instead. The index must be absolute, because
		// values are pushed before it is used.
		dstr objectText(lua_State* state, int index)
		{
			int base = lua_gettop(state) + 1;
			lua_pushcfunction(state, &callToString);
			lua_pushvalue(state, index);
			dstr text;
			if (lua_pcall(state, 1, LUA_MULTRET, 0) == 0)
			{
				int count = lua_gettop(state) - base + 1;
				if (count == 1)
				{
					int type = lua_type(state, base);
					if (type == LUA_TSTRING || type == LUA_TNUMBER)
					{
						text = detail::plainText(state, base);
					}
				}
				else
				{
					text = dorvik::format(
					    "Error in internal __tostring() call, the returned value should only be one string! Returned values: %d", count);
				}
			}
			lua_settop(state, base - 1);
			if (text.empty())
			{
				detail::rawGetField(state, index, "__class_name");
				int type = lua_type(state, -1);
				if (type == LUA_TSTRING || type == LUA_TNUMBER)
				{
					std::vector<const void*> none;
					text = displayText(state, lua_gettop(state), none);
				}
				lua_pop(state, 1);
			}
			return text;
		}

		// luaL_getmetafield pushes nothing if the field is missing, and a failed call leaves an
		// error value; resetting the top covers both. The text stays "unknown" unless the handler
		// returns a string or number.
		dstr userdataText(lua_State* state, int index)
		{
			dstr text = "unknown";
			int top = lua_gettop(state);
			if (luaL_getmetafield(state, index, "__tostring"))
			{
				lua_pushvalue(state, index);
				if (lua_pcall(state, 1, 1, 0) == 0)
				{
					int type = lua_type(state, -1);
					if (type == LUA_TSTRING || type == LUA_TNUMBER)
					{
						text = detail::plainText(state, -1);
					}
				}
			}
			lua_settop(state, top);
			return text;
		}

		// Numeric strings take the path of numbers, so "007" is shown as 7. A table counts as an
		// object only if its raw __cptr field holds userdata.
		dstr displayText(lua_State* state, int index, std::vector<const void*>& path)
		{
			// Later pushes would shift an index counted from the top: with 5 values on the stack,
			// -1 becomes 5. Pseudo-indices are left alone.
			if (index < 0 && index > LUA_REGISTRYINDEX)
			{
				index = lua_gettop(state) + index + 1;
			}
			lua_checkstack(state, 6);
			int type = lua_type(state, index);
			if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(state, index)))
			{
				return numberText(lua_tonumber(state, index));
			}
			switch (type)
			{
			case LUA_TSTRING:
				return detail::plainText(state, index);
			case LUA_TNONE:
			case LUA_TNIL:
				return "nil";
			case LUA_TBOOLEAN:
				return lua_toboolean(state, index) ? "true" : "false";
			case LUA_TFUNCTION:
				return "function";
			case LUA_TUSERDATA:
			case LUA_TLIGHTUSERDATA:
				return userdataText(state, index);
			case LUA_TTABLE:
				break;
			default:
				return "unknown";
			}
			detail::rawGetField(state, index, "__cptr");
			bool object = lua_isuserdata(state, -1);
			lua_pop(state, 1);
			if (object)
			{
				dstr text = objectText(state, index);
				if (!text.empty())
				{
					return text;
				}
			}
			return tableListing(state, index, path);
		}
	} // namespace

	_LuaException::_LuaException(const dstr& message, const dstr& context, const dstr& sourceFile, int line)
	    : dorvik::_Exception("", sourceFile, line)
	{
		// Shortens Lua's chunk prefix: [string "main"]:3: becomes <main>:3:.
		dstr text = message.replace("[string \"", "<").replace("\"]", ">");
		// The base was built with an empty message, so the text it holds at this point, stripped
		// of brackets, serves as the C++ position.
		dstr position = this->message.replace("[").replace("]").trim();
		if (position.empty())
		{
			position = "unknown";
		}
		this->_setInternalMessage(text + "\nContext: " + context + "\nC++ file: " + position, sourceFile, line);
	}

	dstr _toDisplayString(lua_State* state, int index)
	{
		int top = lua_gettop(state);
		std::vector<const void*> path;
		dstr text = displayText(state, index, path);
		lua_settop(state, top);
		return text;
	}

	dstr toDisplayString(int index)
	{
		return _toDisplayString(L, index);
	}

	dstr _describeChunk(const dstr& chunkName, dorvik::Stream& stream)
	{
		if (!chunkName.empty())
		{
			return chunkName;
		}
		std::string_view bytes = streamBytes(stream);
		if (bytes.size() >= 4 && bytes[0] == 27 && bytes.substr(1, 3) == "Lua")
		{
			return "pre-compiled code";
		}
		// With a limit of 200, a text of 200 bytes is shown whole and one of 201 is cut to 200
		// plus dots.
		if (maxChunkDescriptionLength >= 0 && bytes.size() > (size_t)maxChunkDescriptionLength)
		{
			return "string '" + dstr(bytes.substr(0, (size_t)maxChunkDescriptionLength)) + "...'";
		}
		return "string '" + dstr(bytes) + "'";
	}

	dstr describeChunk(const dstr& chunkName, const dstr& text)
	{
		dorvik::Stream stream(text.data(), (int)text.size());
		return _describeChunk(chunkName, stream);
	}

	// Pushes two values in either branch, the global and then the handler or nil. executeStream
	// relies on that when it names slot top + 2 as the error handler.
	void _pushTraceback(lua_State* state)
	{
		lua_getglobal(state, "debug");
		if (lua_istable(state, -1))
		{
			lua_getfield(state, -1, "traceback");
		}
		else
		{
			lua_pushnil(state);
		}
	}

	// Leaves the compiled function on top. When it throws, the stack is left untidied;
	// executeStream and evaluateStream reset it in their catch blocks.
	void _loadChunk(lua_State* state, dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName)
	{
		int top = lua_gettop(state);
		pushSymbol(state, "bindra");
		// The name is published before loading, so it is set even for a chunk that then fails to
		// compile.
		if (lua_gettop(state) > top && lua_istable(state, -1))
		{
			lua_pushlstring(state, chunkName.data(), chunkName.size());
			lua_setfield(state, -2, "script_name");
		}
		lua_settop(state, top);

		std::string_view bytes = streamBytes(stream);
		// Lua 5.1 runs binary chunks unverified; scripts are text.
		if (isPrecompiled(bytes))
		{
			lua_pushstring(state, "cannot load pre-compiled code");
			throw _LuaException("Syntax Error: cannot load pre-compiled code", _describeChunk(chunkName, stream), "Utility", 54);
		}
		int status = luaL_loadbuffer(state, bytes.data(), bytes.size(), chunkName.c_str());
		if (status == LUA_ERRSYNTAX)
		{
			throw _LuaException("Syntax Error: " + _getErrorMessage(state, -1), _describeChunk(chunkName, stream), "Utility", 54);
		}
		if (status != 0)
		{
			throw _LuaException("Memory allocation error", _describeChunk(chunkName, stream), "Utility", 58);
		}
		if (!environmentName.empty())
		{
			// The table becomes the chunk's global table, which functions created by the chunk
			// inherit. lua_setfenv takes the table off again and leaves the function on top.
			pushSymbol(state, environmentName);
			if (!lua_istable(state, -1))
			{
				DORVIK_THROW("Lua environment '" + environmentName + "' is not a table");
			}
			lua_setfenv(state, -2);
		}
	}

	void executeStream(dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName)
	{
		lua_State* state = L;
		int top = lua_gettop(state);
		try
		{
			_pushTraceback(state);
			_loadChunk(state, stream, environmentName, chunkName);
			// The handler runs before the failed call is unwound, so a traceback can still show
			// the frames.
			if (lua_pcall(state, 0, 0, top + 2) != 0)
			{
				// The message has to be copied before lua_settop drops the value that holds it.
				dstr text = _getErrorMessage(state, -1);
				dstr context = _describeChunk(chunkName, stream);
				lua_settop(state, top);
				throw _LuaException(text, context, "bindra", 188);
			}
			lua_settop(state, top);
		}
		catch (const dorvik::_Exception&)
		{
			lua_settop(state, top);
			throw;
		}
	}

	void executeString(const dstr& code, const dstr& environmentName, const dstr& chunkName)
	{
		dorvik::Stream stream(code.data(), (int)code.size());
		executeStream(stream, environmentName, chunkName);
	}

	// Returns the number of results left on the stack of L, which the caller has to remove. No
	// traceback handler is pushed, as its two slots would be counted as results.
	int evaluateStream(dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName)
	{
		lua_State* state = L;
		int top = lua_gettop(state);
		try
		{
			_loadChunk(state, stream, environmentName, chunkName);
			if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0)
			{
				dstr text = _getErrorMessage(state, -1);
				dstr context = _describeChunk(chunkName, stream);
				lua_settop(state, top);
				throw _LuaException(text, context, "bindra", 277);
			}
		}
		catch (const dorvik::_Exception&)
		{
			lua_settop(state, top);
			throw;
		}
		return lua_gettop(state) - top;
	}

	// The filename doubles as chunk name, so error texts point to the resource. A missing
	// resource, a syntax error and a runtime error are all logged and give false.
	bool executeFile(const dstr& filename, const dstr& environmentName)
	{
		try
		{
			dorvik::Stream stream;
			_readResource(filename, stream);
			executeStream(stream, environmentName, filename);
			return true;
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::error(logTag, e.getMessage());
			return false;
		}
	}

	void _readResource(const dstr& filename, dorvik::Stream& stream)
	{
		if (!dorvik::Resource::exists(filename, true))
		{
			throw dorvik::_Exception("Lua resource '" + filename + "' not found", "bindra", 1796);
		}
		dorvik::Resource resource;
		resource.open(filename);
		_copySkippingBom(resource, stream);
		resource.close();
	}

	// The source must stand at its first byte, as a mark is looked for only in the next three
	// bytes read.
	void _copySkippingBom(dorvik::StreamBase& source, dorvik::StreamBase& destination)
	{
		if (source.size() >= 3)
		{
			unsigned char head[3] = {0, 0, 0};
			int count = source.readRaw(head, 3);
			bool bom = (count == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF);
			// These bytes have already been read from the source, so they are written by hand
			// unless they are the mark: EF BB BF 78 yields 78, while 61 62 63 64 keeps all four.
			if (!bom && count > 0)
			{
				destination.writeRaw(head, count);
			}
		}
		destination.writeFrom(source);
	}
} // namespace bindra
