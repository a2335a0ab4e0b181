#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"

namespace ludra
{
	// One player's named set of string values; keys declared global live in the profile manager instead.
	class Profile : public bindra::Class
	{
	public:
		// The default of every declared key, shared by all profiles; the declared keys are what gets saved.
		static dmap<dstr, dstr> defaults;

		dstr name;
		dmap<dstr, dstr> values;

		explicit Profile(const dstr& name);
		~Profile() override;

		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;

		dstr getName() const;
		// The global value for a global key, else the profile's own value, else the default, else "".
		dstr get(const dstr& key) const;
		// Split at every tab, empty parts dropped.
		darray<dstr> getArray(const dstr& key) const;
		// The parts of getArray taken as key, value pairs; an odd last part is ignored.
		dmap<dstr, dstr> getMap(const dstr& key) const;
		// False when nothing changed; a global key goes to the profile manager.
		bool set(const dstr& key, const dstr& value);
		bool setArray(const dstr& key, const darray<dstr>& values);
		bool setMap(const dstr& key, const dmap<dstr, dstr>& values);

		static void setDefault(const dstr& key, const dstr& value);
		static void setDefaultArray(const dstr& key, const darray<dstr>& values);
		static void setDefaultMap(const dstr& key, const dmap<dstr, dstr>& values);

		// On the active profile (scanf "%d" / "%f"); 0 and an empty map when no profile is active.
		static int getInt(const dstr& key);
		static float getFloat(const dstr& key);
		static dmap<dstr, int> getIntMap(const dstr& key);

		// A profile name made safe as one folder name: "/", "\", control characters and a leading "."
		// become "%XX" (and so does a "%" that already reads as such a code); every other name maps to itself.
		static dstr makeFolderName(const dstr& profileName);

		static dstr _joinArray(const darray<dstr>& values);
		static dstr _joinMap(const dmap<dstr, dstr>& values);
	};

	// The active profile (one of the profile manager's), or null; written only by the profile manager.
	extern Profile* profile;
} // namespace ludra
