#pragma once

#include <cstdint>
#include <type_traits>

#include "dorvik/String.h"

namespace dorvik
{
	// A four-part version number (major.minor.revision.build), ordered part by part.
	class Version
	{
	public:
		uint32_t major = 0;
		uint32_t minor = 0;
		uint32_t revision = 0;
		uint32_t build = 0;

		constexpr Version() = default;
		// Braced initialisers: glibc's <sys/sysmacros.h> defines function-like macros major() and minor().
		constexpr Version(uint32_t major, uint32_t minor, uint32_t revision = 0, uint32_t build = 0)
		    : major{major}, minor{minor}, revision{revision}, build{build}
		{
		}

		// Sets the parts the text gives (1 to 4, empty parts between dots dropped) and keeps the
		// others; a text that is no version string changes nothing.
		void set(const String& text);
		// The first one to four entries replace the parts in order; further entries are ignored.
		void set(const Array<unsigned int>& parts);

		bool isValid() const;
		// Always at least major.minor; parts > 2 adds the revision, parts > 3 the build.
		String toString(int parts = 4) const;

		constexpr bool operator<(const Version& other) const
		{
			if (major != other.major)
			{
				return major < other.major;
			}
			if (minor != other.minor)
			{
				return minor < other.minor;
			}
			if (revision != other.revision)
			{
				return revision < other.revision;
			}
			return build < other.build;
		}
		constexpr bool operator==(const Version& other) const
		{
			return major == other.major && minor == other.minor && revision == other.revision && build == other.build;
		}
		constexpr bool operator!=(const Version& other) const { return !(*this == other); }
		constexpr bool operator<=(const Version& other) const { return *this < other || *this == other; }
		constexpr bool operator>(const Version& other) const { return other < *this; }
		constexpr bool operator>=(const Version& other) const { return other <= *this; }

		// 1 to 4 parts separated by dots (empty parts dropped), each an optional "-" and decimal
		// digits only, none negative: "-0" and a lone "-" pass.
		static bool _isValidString(const String& text);
	};

	// Scripts and the serialiser copy the four parts byte for byte.
	static_assert(sizeof(Version) == 16 && std::is_standard_layout_v<Version> && std::is_trivially_copyable_v<Version>);
} // namespace dorvik

using dversion = dorvik::Version;
