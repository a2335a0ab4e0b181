/*
 * Holds the string settings of one player profile and converts them to arrays, maps and numbers.
 * Reads go through get(), which asks the profile manager for global keys first, then the profile's
 * own values, then the shared defaults; set() makes the same split between global and own keys.
 * Arrays and maps are stored as one string joined by tabs. The static number getters read from the
 * active profile and give zero or an empty map when there is none.
 */
#include "ludra/Profile.h"

#include <cstdio>

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"

namespace ludra
{
	dmap<dstr, dstr> Profile::defaults;
	Profile* profile = nullptr;

	namespace detail
	{
		static bool isHexDigit(char c)
		{
			return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
		}

		static bool needsEncoding(const dstr& name, size_t index)
		{
			// Unsigned, so bytes from 0x80 up are not taken for negative control characters.
			unsigned char c = (unsigned char)name[index];
			if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
			{
				return true;
			}
			// A leading dot would allow the names "." and "..", which mean folders of their own.
			if (c == '.' && index == 0)
			{
				return true;
			}
			// A "%" stays as it is unless it would read as a code, so "100%" keeps its folder.
			return c == '%' && index + 2 < name.size() && isHexDigit(name[index + 1]) && isHexDigit(name[index + 2]);
		}
	} // namespace detail

	Profile::Profile(const dstr& name) : name(name) {}

	Profile::~Profile() = default;

	dstr Profile::getLuaClassName() const
	{
		return "ludra.Profile";
	}

	dstr Profile::getLuaMetatableName() const
	{
		return "ludra.Profile.__class_metatable";
	}

	dstr Profile::getName() const
	{
		return this->name;
	}

	dstr Profile::get(const dstr& key) const
	{
		if (profileManager != nullptr && profileManager->isGlobal(key))
		{
			return profileManager->getGlobal(key);
		}
		auto it = this->values.find(key);
		if (it != this->values.end())
		{
			return it->second;
		}
		return Profile::defaults.tryGet(key, "");
	}

	darray<dstr> Profile::getArray(const dstr& key) const
	{
		// The tab is the separator, so an element that holds a tab comes back as several.
		return this->get(key).split('\t', -1, true);
	}

	dmap<dstr, dstr> Profile::getMap(const dstr& key) const
	{
		darray<dstr> parts = this->getArray(key);
		dmap<dstr, dstr> result;
		// A last key without a value is dropped: "a", "1", "b" gives only a=1.
		for (int i = 0; i + 1 < parts.size(); i += 2)
		{
			result[parts[i]] = parts[i + 1];
		}
		return result;
	}

	bool Profile::set(const dstr& key, const dstr& value)
	{
		if (profileManager != nullptr && profileManager->isGlobal(key))
		{
			return profileManager->setGlobal(key, value);
		}
		auto it = this->values.find(key);
		// A key not stored yet counts as changed, even when the value equals its default.
		if (it != this->values.end() && it->second == value)
		{
			return false;
		}
		this->values[key] = value;
		dlog::debugf(logTag, "Profile '%s': %s=\"%s\"", this->name.c_str(), key.c_str(), value.c_str());
		return true;
	}

	bool Profile::setArray(const dstr& key, const darray<dstr>& values)
	{
		return this->set(key, Profile::_joinArray(values));
	}

	bool Profile::setMap(const dstr& key, const dmap<dstr, dstr>& values)
	{
		return this->set(key, Profile::_joinMap(values));
	}

	void Profile::setDefault(const dstr& key, const dstr& value)
	{
		// The defaults also decide what is saved: ProfileManager::save() goes through these keys,
		// so a key without a default is not written.
		Profile::defaults[key] = value;
	}

	void Profile::setDefaultArray(const dstr& key, const darray<dstr>& values)
	{
		Profile::setDefault(key, Profile::_joinArray(values));
	}

	void Profile::setDefaultMap(const dstr& key, const dmap<dstr, dstr>& values)
	{
		Profile::setDefault(key, Profile::_joinMap(values));
	}

	int Profile::getInt(const dstr& key)
	{
		if (profile == nullptr)
		{
			return 0;
		}
		int result = 0;
		// Text that does not start with a number leaves the 0; "12abc" gives 12.
		std::sscanf(profile->get(key).c_str(), "%d", &result);
		return result;
	}

	float Profile::getFloat(const dstr& key)
	{
		if (profile == nullptr)
		{
			return 0.0f;
		}
		float result = 0.0f;
		std::sscanf(profile->get(key).c_str(), "%f", &result);
		return result;
	}

	dmap<dstr, int> Profile::getIntMap(const dstr& key)
	{
		dmap<dstr, int> result;
		if (profile == nullptr)
		{
			return result;
		}
		for (const auto& [mapKey, value] : profile->getMap(key))
		{
			int number = 0;
			std::sscanf(value.c_str(), "%d", &number);
			result[mapKey] = number;
		}
		return result;
	}

	dstr Profile::makeFolderName(const dstr& profileName)
	{
		dstr result;
		for (size_t i = 0; i < profileName.size(); ++i)
		{
			if (detail::needsEncoding(profileName, i))
			{
				// "a/b" becomes "a%2Fb", and "a%2Fb" becomes "a%252Fb", so the two names get
				// different folders.
				result += dorvik::format("%%%02X", (unsigned int)(unsigned char)profileName[i]);
			}
			else
			{
				result += profileName[i];
			}
		}
		return result;
	}

	dstr Profile::_joinArray(const darray<dstr>& values)
	{
		return dorvik::joined(values, "\t");
	}

	dstr Profile::_joinMap(const dmap<dstr, dstr>& values)
	{
		darray<dstr> parts;
		// Keys and values alternate, which is the form getMap() takes apart.
		for (const auto& [key, value] : values)
		{
			parts.add(key);
			parts.add(value);
		}
		return dorvik::joined(parts, "\t");
	}
} // namespace ludra
