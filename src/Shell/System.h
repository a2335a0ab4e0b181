#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"

namespace System
{
	// The game's version, written into "profile.cfg" and compared with it at start.
	extern const dversion gameVersion;

	// Where the level map starts and whether the first profile must be made.
	struct StartSelection
	{
		bool createFirstProfile = false;
		dstr selectedLevelName;
	};
	// The last start's selection, also handed to the game's temporary state.
	extern StartSelection startSelection;

	// No profile: the first one must be made and the first level is selected; else the profile's last
	// unlocked level. A configured centre level wins.
	StartSelection decideStartSelection(bool hasProfile, const darray<dstr>& levelsUnlocked, const dstr& centerLevel);
	// Every profile value the game reads, with its default, after the framework's.
	void registerProfileDefaults();
	// The per-user folder, created private to the user when missing (before the single-instance lock
	// that lives in it).
	dstr prepareUserFolder();
	// False when the single-instance lock in the per-user folder could not be taken (the lock file is a
	// folder, the folder is read-only): another copy may write there, so this one writes nothing.
	extern bool userFolderLocked;
	// Every file and folder the game creates from now on is the user's alone (mode 0600 and 0700).
	void makeFilesPrivate();

	// The singletons, the game-system base, the binding layer, the profiles, the save slot, the scene
	// framework with its keys and the achievements manager, before the window exists.
	void init(bool mobileGui);
	// The same in reverse; every pointer it owns is null afterwards.
	void destroy();
} // namespace System
