/*
 * Reads, stores and prints version numbers of up to four parts. Text is split at its dots and
 * checked as a whole before a field is written, so rejected text leaves the version as it was.
 */
#include "dorvik/Version.h"

#include <string_view>

#include "dorvik/Array.h"

namespace dorvik
{
	namespace
	{
		// The non-empty pieces between dots.
		Array<std::string_view> versionParts(const String& text)
		{
			Array<std::string_view> parts;
			// The parts are views into text, which must outlive them.
			std::string_view rest(text);
			while (!rest.empty())
			{
				size_t dot = rest.find('.');
				// Without a dot, npos as the count takes all that is left. "1..2" gives the parts
				// 1 and 2.
				std::string_view part = rest.substr(0, dot);
				if (!part.empty())
				{
					parts.add(part);
				}
				rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
			}
			return parts;
		}

		// A part that passed the check: an optional "-" (only ever before zeros) and digits.
		// Digits beyond 32 bits wrap around.
		uint32_t partValue(std::string_view part)
		{
			uint32_t value = 0;
			for (char c : part)
			{
				if (c != '-')
				{
					value = value * 10u + (uint32_t)(c - '0');
				}
			}
			return value;
		}

		void assignParts(Version& version, const uint32_t* values, int count)
		{
			uint32_t* fields[] = {&version.major, &version.minor, &version.revision, &version.build};
			for (int i = 0; i < count && i < 4; ++i)
			{
				*fields[i] = values[i];
			}
		}
	} // namespace

	bool Version::_isValidString(const String& text)
	{
		Array<std::string_view> parts = versionParts(text);
		if (parts.size() < 1 || parts.size() > 4)
		{
			return false;
		}
		for (std::string_view part : parts)
		{
			// Reading part[0] relies on versionParts dropping empty pieces. "-0" passes, "-1" does
			// not.
			std::string_view digits = part[0] == '-' ? part.substr(1) : part;
			bool nonZero = false;
			for (char c : digits)
			{
				if (c < '0' || c > '9')
				{
					return false;
				}
				nonZero = nonZero || c != '0';
			}
			if (part[0] == '-' && nonZero)
			{
				return false;
			}
		}
		return true;
	}

	void Version::set(const String& text)
	{
		if (!Version::_isValidString(text))
		{
			return;
		}
		Array<std::string_view> parts = versionParts(text);
		// Four slots are enough because the check has refused longer lists.
		uint32_t values[4] = {};
		for (int i = 0; i < parts.size(); ++i)
		{
			values[i] = partValue(parts[i]);
		}
		assignParts(*this, values, parts.size());
	}

	// Entries after the fourth are ignored; with fewer, the remaining fields keep their values.
	void Version::set(const Array<unsigned int>& parts)
	{
		assignParts(*this, parts.data(), parts.size());
	}

	bool Version::isValid() const
	{
		return major != 0 || minor != 0 || revision != 0 || build != 0;
	}

	String Version::toString(int parts) const
	{
		String result = format("%u.%u", major, minor);
		if (parts > 2)
		{
			result += format(".%u", revision);
		}
		if (parts > 3)
		{
			result += format(".%u", build);
		}
		return result;
	}
} // namespace dorvik
