#pragma once

#include "ludra/FileManager.h"
#include "ludra/Profile.h"

namespace ludra
{
	// The profiles of the computer's user and their global values, kept in "profile.cfg" as a file set.
	class ProfileManager : public FileManager
	{
	public:
		// The path with "profile.cfg" appended; fixed at construction.
		dstr filename;
		// The global values; the key set marks which keys are global.
		dmap<dstr, dstr> globalValues;
		// Owned, in creation (file) order.
		darray<Profile*> profiles;

		ProfileManager();
		~ProfileManager() override;

		// The static operations act on ludra::profileManager and throw while there is none.
		static void load();
		static void save();
		// False (nothing changed) for a name that exists already or that the profile file cannot hold.
		static bool createProfile(const dstr& name);
		static bool deleteProfile(const dstr& name, const dstr& nextName = "");
		static bool activateProfile(const dstr& name);
		static darray<dstr> getProfileNames();
		static void setGlobalDefault(const dstr& key, const dstr& value);

		// Names compared ignoring ASCII case.
		Profile* findProfile(const dstr& name) const;
		bool isGlobal(const dstr& key) const;
		dstr getGlobal(const dstr& key) const;
		bool setGlobal(const dstr& key, const dstr& value);
		// Deletes every profile and forgets the loaded version; global values remain.
		void clear();

		static ProfileManager* _instance();
	};

	// The one profile manager, created and deleted by the library's start-up and shut-down.
	extern ProfileManager* profileManager;
} // namespace ludra
