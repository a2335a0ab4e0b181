#include <string_view>

#include "FloatText.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"

namespace mivra
{
	namespace
	{
		// Reads exactly count separated numbers into values; false when the text has another
		// number of parts. Empty parts count, so "1,,2" has three. Each part reads as its trimmed text would:
		// strtof skips leading spaces and stops before trailing ones.
		template <int count> bool parseFloats(const dorvik::String& text, char separator, float (&values)[count])
		{
			std::string_view rest(text);
			// Plain decimals between the separators, as layout files write them, are read in place in one pass; a
			// separator that can be part of a decimal leaves the parts to the split below.
			const bool plainSeparator = (separator != '-' && separator != '.' && (separator < '0' || separator > '9'));
			const char* at = rest.data();
			const char* end = at + rest.size();
			for (int read = 0; plainSeparator && read < count; ++read)
			{
				const dorvik::detail::PlainDecimal decimal = dorvik::detail::scanPlainDecimal(at, end);
				if (!dorvik::detail::exactPlainDecimal(decimal, values[read]))
				{
					break;
				}
				at = decimal.stop;
				if (read == count - 1)
				{
					if (at == end)
					{
						return true;
					}
				}
				else if (at != end && *at == separator)
				{
					++at;
					continue;
				}
				break;
			}
			std::string_view parts[count];
			for (int i = 0; i < count; ++i)
			{
				size_t cut = rest.find(separator);
				bool last = i == count - 1;
				if (last != (cut == std::string_view::npos))
				{
					return false;
				}
				parts[i] = rest.substr(0, cut);
				rest = last ? std::string_view() : rest.substr(cut + 1);
			}
			for (int i = 0; i < count; ++i)
			{
				// A part is read from a terminated copy; short ones, as in every layout file, on the stack.
				char buffer[64];
				if (parts[i].size() < sizeof(buffer))
				{
					parts[i].copy(buffer, parts[i].size());
					buffer[parts[i].size()] = '\0';
					values[i] = dorvik::detail::readFloat(buffer, parts[i].size());
				}
				else
				{
					values[i] = dorvik::String(parts[i]).toFloat();
				}
			}
			return true;
		}
	} // namespace

	dorvik::String vector2ToString(const Vector2& vector, char separator)
	{
		return dorvik::format("%f%c%f", (double)vector.x, separator, (double)vector.y);
	}

	bool parseVector2(const dorvik::String& text, Vector2& vector, char separator)
	{
		float values[2];
		if (!parseFloats(text, separator, values))
		{
			return false;
		}
		vector.set(values[0], values[1]);
		return true;
	}

	dorvik::String vector3ToString(const Vector3& vector, char separator)
	{
		return dorvik::format("%f%c%f%c%f", (double)vector.x, separator, (double)vector.y, separator, (double)vector.z);
	}

	bool parseVector3(const dorvik::String& text, Vector3& vector, char separator)
	{
		float values[3];
		if (!parseFloats(text, separator, values))
		{
			return false;
		}
		vector.set(values[0], values[1], values[2]);
		return true;
	}

	dorvik::String rectangleToString(const Rectangle& rectangle, char separator)
	{
		return dorvik::format("%f%c%f%c%f%c%f", (double)rectangle.x, separator, (double)rectangle.y, separator, (double)rectangle.w,
		                      separator, (double)rectangle.h);
	}

	bool parseRectangle(const dorvik::String& text, Rectangle& rectangle, char separator)
	{
		float values[4];
		if (!parseFloats(text, separator, values))
		{
			return false;
		}
		rectangle.set(values[0], values[1], values[2], values[3]);
		return true;
	}
} // namespace mivra
