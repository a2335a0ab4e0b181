/*
 * Starts and stops the library and holds its global state: the versions, the system path and the
 * pointers to the game's objects. platformInit() comes first, since it sets the path, creates the
 * folder and directs the log there; init() throws without it, then stores the game's objects, logs
 * the system facts, creates the managers and registers the Lua classes. destroy() undoes init().
 * The other functions build the per-user data path from environment variables, gather system facts
 * and format times.
 */
#include "ludra/ludra.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Numbers.h"
#include "api/api.h"
#include "bindra/State.h"
#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "ludra/CfgCategory.h"
#include "ludra/DataManager.h"
#include "ludra/FileNotice.h"
#include "ludra/GameState.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/TempState.h"
#include "ludra/pather/Graph.h"

namespace ludra
{
	dstr logTag = "ludra";
	dversion version(6, 0, 0, 0);
	dversion gameVersion;
	dstr systemPath;
	// Set by platformInit() and checked by init(). destroy() leaves it set, so init() can run
	// again after destroy() without a second platformInit().
	bool platformInitialized = false;

	namespace
	{
		// The provider lives inside the function and is built at the first call, so it is ready
		// even for code that runs before main().
		SystemFactsProvider& systemFactsProvider()
		{
			static SystemFactsProvider provider;
			return provider;
		}

		// A missing variable gives an empty string, so callers treat unset and empty alike.
		dstr environmentValue(const dmap<dstr, dstr>& environment, const char* name)
		{
			return environment.tryGet(name, dstr());
		}

		// The language part of a POSIX locale name ("de_AT.UTF-8" gives "de").
		dstr languageOf(const dstr& locale)
		{
			dstr language = locale;
			// Each separator cuts what the one before it left. "C.UTF-8" has no "_", is cut at "."
			// to "C", and after lowering counts as no language, which gives "en".
			for (const char* separator : {"_", ".", "@"})
			{
				int index = language.indexOf(separator);
				if (index >= 0)
				{
					language = language.subString(0, index);
				}
			}
			language = language.lowered();
			if (language.empty() || language == "c" || language == "posix")
			{
				return "en";
			}
			return language;
		}

		// Indexed by tm_wday, where 0 is Sunday, and below by tm_mon, where 0 is January.
		const char* const weekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
		const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
	} // namespace

	// Creates the missing folders of the path one level at a time, as mkdir() makes only the last
	// one: "/a/b" tries "/a", then "/a/b". New folders are open to their owner only (0700);
	// existing ones keep their rights. An empty path gives false.
	bool createPrivateFolders(const dstr& path)
	{
		dstr normalized = dorvik::Dir::normalize(path);
		if (normalized.empty())
		{
			return false;
		}
		darray<dstr> segments = normalized.split('/', -1, false);
		dstr current = (normalized.startsWith("/") ? "/" : "");
		for (const dstr& segment : segments)
		{
			if (segment.empty())
			{
				continue;
			}
			current = (current.empty() ? segment : dorvik::Dir::joinPath(current, segment));
			// A folder that is already there is no failure, so the call can be repeated on a
			// finished path.
			if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
			{
				dlog::warnf(logTag, "Could not create folder '%s': %s", current.c_str(), std::strerror(errno));
				return false;
			}
		}
		return dorvik::Dir::exists(normalized);
	}

	void setSystemFactsProvider(SystemFactsProvider provider)
	{
		systemFactsProvider() = std::move(provider);
	}

	// Asks the provider if one is set. Setting an empty provider brings the default facts back.
	SystemFacts getSystemFacts()
	{
		const SystemFactsProvider& provider = systemFactsProvider();
		return provider ? provider() : _getDefaultSystemFacts();
	}

	// Facts that the system does not report keep their initial values, except the core count,
	// which falls back to 1. The display fields are not filled here; only a provider can supply
	// them.
	SystemFacts _getDefaultSystemFacts()
	{
		SystemFacts facts;
		utsname names{};
		if (::uname(&names) == 0)
		{
			facts.name = dorvik::format("%s %s", names.sysname, names.release);
			facts.architecture = names.machine;
		}
		long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
		facts.cpuCores = (cores > 0 ? static_cast<int>(cores) : 1);
		long pages = ::sysconf(_SC_PHYS_PAGES);
		long pageSize = ::sysconf(_SC_PAGESIZE);
		if (pages > 0 && pageSize > 0)
		{
			// Widened to 64 bits before multiplying, as the byte count can exceed a 32-bit long.
			// 4194304 pages of 4096 bytes give 16384 MB.
			facts.ram = static_cast<int>(static_cast<int64_t>(pages) * pageSize / (1024 * 1024));
		}
		// The order in which POSIX ranks these variables: LC_ALL overrides LC_MESSAGES, and LANG
		// is the fallback.
		dstr locale = dorvik::getEnvironmentVariable("LC_ALL");
		if (locale.empty())
		{
			locale = dorvik::getEnvironmentVariable("LC_MESSAGES");
		}
		if (locale.empty())
		{
			locale = dorvik::getEnvironmentVariable("LANG");
		}
		facts.locale = languageOf(locale);
		return facts;
	}

	// Makes a name usable as a single folder name: separators become "_", so it adds no levels,
	// and so do leading dots, so it cannot be "." or "..". "../x" becomes "___x"; an empty name
	// stays empty.
	dstr _makeSafePathComponent(const dstr& name)
	{
		dstr result = name.replace('/', '_').replace('\\', '_');
		for (size_t i = 0; i < result.size() && result[i] == '.'; ++i)
		{
			result[i] = '_';
		}
		return result;
	}

	// Takes the environment as a map, so the result depends on the arguments alone. With HOME
	// "/home/u", USER "u" and no XDG_DATA_HOME the path is "/home/u/.local/share", then maker,
	// product and "u".
	dstr _makeLinuxUserDataPath(const dmap<dstr, dstr>& environment, const dstr& makerName, const dstr& productName)
	{
		dstr base = environmentValue(environment, "XDG_DATA_HOME");
		// The base directory specification ignores relative values.
		if (!base.startsWith("/"))
		{
			base = dorvik::Dir::joinPath(environmentValue(environment, "HOME"), ".local/share");
		}
		dstr user = environmentValue(environment, "USER");
		if (user.empty())
		{
			user = environmentValue(environment, "LOGNAME");
		}
		return base + dorvik::format("/%s/%s/%s", _makeSafePathComponent(makerName).c_str(), _makeSafePathComponent(productName).c_str(),
		                             _makeSafePathComponent(user).c_str());
	}

	dstr _makeWindowsUserDataPath(const dmap<dstr, dstr>& environment, const dstr& makerName, const dstr& productName)
	{
		dstr path = dorvik::Dir::systemize(environmentValue(environment, "ALLUSERSPROFILE"));
		if (environmentValue(environment, "LOCALAPPDATA").empty())
		{
			darray<dstr> parts = dorvik::Dir::systemize(environmentValue(environment, "APPDATA")).split('/', -1, false);
			// Index -1 is the last part. Without LOCALAPPDATA, the last folder name of APPDATA is
			// put between the common base folder and the maker's name.
			path += "/" + (parts.size() > 0 ? parts[-1] : dstr());
		}
		return path +
		       dorvik::format("/%s/%s/%s", makerName.c_str(), productName.c_str(), environmentValue(environment, "USERNAME").c_str());
	}

	// Ends the path in exactly one slash, however many it had, so a file name can be appended
	// directly.
	dstr _finishSystemPath(const dstr& path)
	{
		dstr result = dorvik::Dir::normalize(path);
		while (result.endsWith("/"))
		{
			result.pop_back();
		}
		return result + "/";
	}

	dstr makeUserDataPath(const dstr& makerName, const dstr& productName)
	{
		dmap<dstr, dstr> environment;
		for (const char* name : {"XDG_DATA_HOME", "HOME", "USER", "LOGNAME"})
		{
			environment[name] = dorvik::getEnvironmentVariable(name);
		}
		return _makeLinuxUserDataPath(environment, makerName, productName);
	}

	dstr makeSystemPath(const dstr& makerName, const dstr& productName)
	{
		return _finishSystemPath(makeUserDataPath(makerName, productName));
	}

	void platformInit(const dstr& path, const dstr& logFilename, bool outputEnabled)
	{
		dlog::debug(logTag, "Initializing Ludra Platform.");
		systemPath = path;
		// The folder has to exist before the log is pointed at a file inside it.
		createPrivateFolders(systemPath);
		dlog::setFilename(logFilename.empty() ? dstr() : dorvik::Dir::joinPath(systemPath, logFilename));
		dlog::outputEnabled = outputEnabled;
		platformInitialized = true;
	}

	void init(const dversion& gameVersion_, GameState* gameState_, TempState* tempState_, DataManager* dataManager_)
	{
		if (!platformInitialized)
		{
			DORVIK_THROW("ludra::init() called before ludra::platformInit()!");
		}
		// The game's objects are stored, not copied, and stay the caller's: destroy() sets these
		// pointers to null without deleting them. They are set before the Lua classes are
		// registered below.
		gameState = gameState_;
		tempState = tempState_;
		dataManager = dataManager_;
		gameVersion = gameVersion_;
		dlog::write(logTag, "Game Version: " + gameVersion.toString(3));
		dlog::write(logTag, "Initializing Ludra: " + version.toString(3));
		dlog::debug(logTag, "System Path: " + systemPath);
		SystemFacts facts = getSystemFacts();
		dlog::write(logTag, "System Info:");
		dlog::write(logTag, "  - System Name: " + facts.name);
		dlog::write(logTag, "  - CPU Architecture: " + facts.architecture);
		dlog::writef(logTag, "  - CPU Cores: %d", facts.cpuCores);
		dlog::writef(logTag, "  - RAM: %d MB", facts.ram);
		dlog::writef(logTag, "  - Display Resolution: %dx%d", detail::truncateToInt(facts.displayResolution.x),
		             detail::truncateToInt(facts.displayResolution.y));
		dlog::writef(logTag, "  - Display DPI: %f", facts.displayDpi);
		dlog::write(logTag, "  - System Locale: " + facts.locale);
		resetFileNotices();
		profileManager = new ProfileManager();
		saveManager = new SaveManager();
		pather::_createSearchContext();
		// Native-only programs and tests run without a Lua state.
		if (bindra::L != nullptr)
		{
			api::registerClasses();
		}
	}

	// Deletes what init() created and sets each pointer to null, so that a later init() starts
	// afresh. The game's own objects are only let go of, not deleted.
	void destroy()
	{
		dlog::write(logTag, "Destroying Ludra.");
		delete saveManager;
		saveManager = nullptr;
		// Its destructor deletes the profiles and clears the active profile.
		delete profileManager;
		profileManager = nullptr;
		pather::_destroySearchContext();
		delete cfgCategories;
		cfgCategories = nullptr;
		resetFileNotices();
		gameVersion = dversion(0, 0, 0, 0);
		tempState = nullptr;
		gameState = nullptr;
		dataManager = nullptr;
	}

	dstr getSystemPath()
	{
		return systemPath;
	}

	dversion getGameVersion()
	{
		return gameVersion;
	}

	// Gives the local time as text, for example "Thu Jan  1 00:00:00 1970" for 0 where local time
	// is UTC. The day is padded to two places, hence the double space. If the time cannot be
	// converted, the text is empty.
	dstr makeTimeString(uint32_t time)
	{
		// Widened without sign: times past 2038 stay in the future.
		time_t seconds = static_cast<time_t>(static_cast<uint64_t>(time));
		tm local{};
		if (::localtime_r(&seconds, &local) == nullptr)
		{
			return dstr();
		}
		// The asctime layout, spelled out so that no locale can change the names.
		return dorvik::format("%.3s %.3s%3d %.2d:%.2d:%.2d %d", weekdayNames[local.tm_wday % 7], monthNames[local.tm_mon % 12],
		                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
	}
} // namespace ludra
