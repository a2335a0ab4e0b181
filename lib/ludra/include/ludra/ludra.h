#pragma once

#include <cstdint>
#include <functional>

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Version.h"

// Game-system base: configuration, profiles, saves, data files, positions and path search.
namespace ludra
{
	class DataManager;
	class GameState;
	class TempState;

	// Log tag of this library, "ludra".
	extern dstr logTag;
	// The library's own version, 6.0.0.0.
	extern dversion version;
	// The game's version given to init; 0.0.0.0 before init and after destroy.
	extern dversion gameVersion;
	// The per-user folder given to platformInit, ending in "/".
	extern dstr systemPath;
	extern bool platformInitialized;

	// Machine facts written to the log at start-up. The window layer knows the display and the locale;
	// this library does not depend on it, so the application installs a provider.
	struct SystemFacts
	{
		dstr name;
		dstr architecture;
		int cpuCores = 0;
		// Physical memory in MB.
		int ram = 0;
		mvec2 displayResolution;
		float displayDpi = 0.0f;
		dstr locale;
	};

	using SystemFactsProvider = std::function<SystemFacts()>;
	// An empty provider restores the default: uname and sysconf, no display, the locale of LANG.
	void setSystemFactsProvider(SystemFactsProvider provider);
	SystemFacts getSystemFacts();
	SystemFacts _getDefaultSystemFacts();

	// The per-user folder of the running system: $XDG_DATA_HOME (when absolute, else $HOME/.local/share),
	// then maker, product and login name, each made safe as one path component.
	dstr makeUserDataPath(const dstr& makerName, const dstr& productName);
	// makeUserDataPath normalised, ending in exactly one "/".
	dstr makeSystemPath(const dstr& makerName, const dstr& productName);
	// The rules over an environment (unset variables read as ""), without the final normalisation.
	dstr _makeLinuxUserDataPath(const dmap<dstr, dstr>& environment, const dstr& makerName, const dstr& productName);
	// The Windows rule (ALLUSERSPROFILE, LOCALAPPDATA, APPDATA, USERNAME), kept for data written there.
	dstr _makeWindowsUserDataPath(const dmap<dstr, dstr>& environment, const dstr& makerName, const dstr& productName);
	// Normalises, removes every trailing "/" and appends one.
	dstr _finishSystemPath(const dstr& path);
	// One path component: no "/" or "\" inside, no leading ".".
	dstr _makeSafePathComponent(const dstr& name);

	// Creates every missing folder of the path with mode 0700 (they hold profiles and saves); true when
	// the path is a folder afterwards.
	bool createPrivateFolders(const dstr& path);
	// Sets the per-user folder (created, mode 0700 for the folders it makes), the log file in it
	// (none for an empty name) and the log's platform output.
	void platformInit(const dstr& systemPath, const dstr& logFilename, bool outputEnabled);
	// Takes over the application's objects (not owned), logs the start-up lines, creates the
	// library's singletons and registers the "ludra" Lua module when the Lua state exists.
	// Throws when platformInit has not run.
	void init(const dversion& gameVersion, GameState* gameState, TempState* tempState, DataManager* dataManager);
	// Deletes the library's singletons; the application's objects are only forgotten.
	void destroy();

	dstr getSystemPath();
	dversion getGameVersion();
	// Local time in the asctime form ("Thu Jan  1 00:00:00 1970"), no newline.
	dstr makeTimeString(uint32_t time);
} // namespace ludra
