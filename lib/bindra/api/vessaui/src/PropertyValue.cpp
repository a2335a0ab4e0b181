/*
 * Converts property values between their text form and Lua values, choosing the form by the
 * property's type. Reading parses leniently and puts zeros where numbers are missing. Writing
 * tries the type's own conversion first and then falls back to the plain Lua string form. The two
 * directions share their layouts, so the comma-separated numbers written for a rectangle or vector
 * are what readNumbers takes apart.
 */
#include "PropertyValue.h"

#include <cmath>
#include <cstdio>

#include "bindra_vessa/api.h"
#include "vessa/Color.h"

namespace vessaui::api
{
	namespace
	{
		using Type = PropertyDescription::Type;

		// Reads a leading integer and ignores what follows: "12abc" gives 12, "3.7" gives 3 and
		// "abc" gives 0.
		int readInt(const dstr& text)
		{
			int value = 0;
			return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
		}

		float readFloat(const dstr& text)
		{
			float value = 0.0f;
			return std::sscanf(text.c_str(), "%f", &value) == 1 ? value : 0.0f;
		}

		// Comma-separated numbers; missing or unreadable ones are 0, so a malformed text never throws on a read.
		template <int N> void readNumbers(const dstr& text, float (&values)[N])
		{
			// For four values, "1,2" yields 1, 2, 0, 0; parts beyond the Nth are ignored.
			darray<dstr> parts = text.split(',');
			for (int i = 0; i < N; ++i)
			{
				values[i] = i < static_cast<int>(parts.size()) ? readFloat(parts[i].trim()) : 0.0f;
			}
		}

		// Every text but the three listed counts as true, whatever its letter case, so "no" and
		// "00" are true as well.
		bool readBool(const dstr& text)
		{
			const dstr lower = text.lowered();
			return !(lower == "" || lower == "0" || lower == "false");
		}

		// A number or a numeric string.
		bool number(lua_State* state, int index, lua_Number& value)
		{
			if (!lua_isnumber(state, index))
			{
				return false;
			}
			value = lua_tonumber(state, index);
			return true;
		}

		// A string unchanged, a number as Lua writes it; the stack value itself is not converted.
		bool luaText(lua_State* state, int index, dstr& text)
		{
			const int type = lua_type(state, index);
			if (type != LUA_TSTRING && type != LUA_TNUMBER)
			{
				return false;
			}
			// lua_tolstring changes a number into a string in place, hence the copy. It is popped
			// only after text has been built, because data is sure to stay valid only while the
			// string is on the stack.
			lua_pushvalue(state, index);
			size_t size = 0;
			const char* data = lua_tolstring(state, -1, &size);
			text = dstr(data, static_cast<int>(size));
			lua_pop(state, 1);
			return true;
		}
	} // namespace

	void pushPropertyValue(lua_State* state, const Type& type, const dstr& text)
	{
		if (type == Type::Int || type == Type::UChar)
		{
			lua_pushnumber(state, readInt(text));
		}
		else if (type == Type::Float)
		{
			lua_pushnumber(state, readFloat(text));
		}
		else if (type == Type::Bool)
		{
			lua_pushboolean(state, readBool(text));
		}
		else if (type == Type::Mrect)
		{
			float values[4];
			readNumbers(text, values);
			bindra::pushRectangle(state, mrect(values[0], values[1], values[2], values[3]));
		}
		else if (type == Type::Mvec2)
		{
			float values[2];
			readNumbers(text, values);
			bindra::pushVector2(state, mvec2(values[0], values[1]));
		}
		else if (type == Type::Color)
		{
			vessa::Color color;
			color.set(text);
			bindra::pushWrapObject(state, &color, sizeof(vessa::Color), vessa::api::colorClass);
		}
		else
		{
			// The size is passed along, so a zero byte inside the text does not cut it short.
			lua_pushlstring(state, text.c_str(), text.size());
		}
	}

	bool propertyText(lua_State* state, int index, const Type& type, dstr& text)
	{
		// A matching type with an unsuitable value does not fail in its branch but runs on to
		// luaText: an Int given "abc" yields the text "abc", which readInt would read as 0.
		lua_Number value = 0;
		if ((type == Type::Int) && number(state, index, value))
		{
			text = dorvik::format("%d", bindra::toInt(value));
			return true;
		}
		if (type == Type::UChar && number(state, index, value))
		{
			// Clamped before the integer conversion, so huge values and NaN stay defined.
			const double truncated = std::isnan(value) ? 0.0 : std::trunc(value);
			// 300 becomes "255", -5 becomes "0" and 12.9 becomes "12".
			text = dorvik::format("%d", static_cast<int>(std::fmin(std::fmax(truncated, 0.0), 255.0)));
			return true;
		}
		if (type == Type::Float && number(state, index, value))
		{
			// "%f" keeps six decimals, so 0.5 is written as "0.500000" and 0.0000001 as
			// "0.000000".
			text = dorvik::format("%f", static_cast<double>(static_cast<float>(value)));
			return true;
		}
		if (type == Type::Bool && lua_isboolean(state, index))
		{
			text = lua_toboolean(state, index) ? "1" : "0";
			return true;
		}
		if (type == Type::Mrect)
		{
			if (const mrect* rectangle = bindra::getRectangle(state, index))
			{
				text = dorvik::format("%f,%f,%f,%f", rectangle->x, rectangle->y, rectangle->w, rectangle->h);
				return true;
			}
		}
		if (type == Type::Mvec2)
		{
			if (const mvec2* vector = bindra::getVector2(state, index))
			{
				text = dorvik::format("%f,%f", vector->x, vector->y);
				return true;
			}
		}
		return luaText(state, index, text);
	}
} // namespace vessaui::api
