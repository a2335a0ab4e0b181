/*
 * Rewrites text so that it can stand between either kind of quote in a Lua string literal.
 */
#include "kelda/LuaText.h"

#include <cstdio>

namespace kelda
{
	dstr escapeLuaString(const dstr& text)
	{
		dstr result;
		for (const char c : text)
		{
			// Where char is signed, bytes from 0x80 up are negative and would fall below 0x20;
			// with the cast, UTF-8 text passes through unchanged.
			const unsigned char byte = static_cast<unsigned char>(c);
			switch (c)
			{
			case '\\':
				result += "\\\\";
				break;
			case '\'':
				result += "\\'";
				break;
			case '"':
				result += "\\\"";
				break;
			case '\n':
				result += "\\n";
				break;
			case '\r':
				result += "\\r";
				break;
			case '\t':
				result += "\\t";
				break;
			default:
				if (byte < 0x20 || byte == 0x7F)
				{
					// Three digits always: a digit that follows cannot join the escape.
					char escape[8];
					std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(byte));
					result += escape;
				}
				else
				{
					result += c;
				}
				break;
			}
		}
		return result;
	}
} // namespace kelda
