#pragma once

#include "ludra/FileManager.h"
#include "ludra/Profile.h"

namespace ludra
{
	// The profiles of the computer's user and their global values, kept in "profile.cfg" as a file set.
	class ProfileManager : public FileManager
	{
	public:
		// Far above any real profile file: a larger one is refused unread and kept aside.
		static constexpr int64_t maxProfileFileSize = 1024 * 1024;

		// What the last load found.
		enum class LoadResult
		{
			// Neither the file nor its backup exists (the first start).
			NoFile,
			// The profile file itself.
			Loaded,
			// The profile file was missing (a save cut off between its steps); its backup was read.
			FromBackup,
			// The profile file could not be read and was kept aside; the older backup was read.
			OlderCopy,
			// Nothing could be read; what there was was kept aside.
			NothingReadable
		};

		// The path with "profile.cfg" appended; fixed at construction.
		dstr filename;
		// The global values; the key set marks which keys are global.
		dmap<dstr, dstr> globalValues;
		// Owned, in creation (file) order.
		darray<Profile*> profiles;
		LoadResult loadResult = LoadResult::NoFile;

		ProfileManager();
		~ProfileManager() override;

		// The static operations act on ludra::profileManager and throw while there is none.
		// A file that cannot be read is kept aside before anything can replace it, and the player is
		// told through a file notice.
		static void load();
		// A save that fails (an unwritable folder, a file that must be kept and cannot be moved) changes
		// nothing on disk, is logged and noted for the player; the game goes on.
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

	protected:
		// Decides which copy to read, keeping aside what must not be overwritten; "" when none.
		dstr _chooseFileToLoad();
		void _readProfiles(const dstr& readable, dstr& selected);
	};

	// The one profile manager, created and deleted by the library's start-up and shut-down.
	extern ProfileManager* profileManager;
} // namespace ludra
