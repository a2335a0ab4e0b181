/*
 * Builds the game's long-lived objects in dependency order and takes them down again. init()
 * creates the states, the global object and the log, then brings up the binding layer, ludra with
 * the profiles, the scene framework and finally the achievements. The states and the delegate are
 * owned here through plain pointers and lent to those libraries, so destroy() shuts trofel and
 * ludra down before deleting what they were given. userFolderLocked must have its final value
 * before init(), which reads it to decide whether this run may write to the user folder.
 */
#include "Shell/System.h"

#include <sys/stat.h>

#include "Shell/Global.h"
#include "Shell/Startup.h"
#include "System/AchievementDelegate.h"
#include "System/Achievements.h"
#include "System/DataManager.h"
#include "System/FileNotices.h"
#include "System/GameState.h"
#include "System/TempState.h"
#include "bindra/Modules.h"
#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "kelda/kelda.h"
#include "ludra/CfgCategory.h"
#include "ludra/DataManager.h"
#include "ludra/FileManager.h"
#include "ludra/GameState.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/SaveManager.h"
#include "ludra/TempState.h"
#include "ludra/ludra.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"
#include "vantor/Input.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"

namespace System
{
	const dversion gameVersion(1, 4, 0, 78);
	StartSelection startSelection;
	bool userFolderLocked = true;

	namespace
	{
		System::GameState* gameState = nullptr;
		System::TempState* tempState = nullptr;
		System::DataManager* dataManager = nullptr;
		System::AchievementDelegate* achievementDelegate = nullptr;

		// The log's own fall-back for a file it cannot write, reached as the log's subclasses reach it: the
		// file is never touched (another copy may be writing it).
		struct LogWithoutFile : dorvik::Log
		{
			static void refuse(const dstr& path, const dstr& reason)
			{
				// The name change and the fall-back happen under one lock, so a thread that takes
				// the same lock cannot see one without the other.
				dorvik::Mutex::ScopeLock lock(&_getMutex());
				filename = path;
				_fallBackToStandardError(reason);
			}
		};

		void createStates()
		{
			gameState = new System::GameState();
			tempState = new System::TempState();
			dataManager = new System::DataManager("data", "database");
		}

		void registerFrameworkProfileDefaults()
		{
			kelda::registerProfileDefaults();
		}

		// Holds addresses rather than copies, so the table does not depend on the key objects
		// having been constructed before it.
		const vessa::Key* const watchedKeys[] = {&vessa::Key::Tab,       &vessa::Key::Shift,     &vessa::Key::ArrowUp,
		                                         &vessa::Key::ArrowDown, &vessa::Key::Escape,    &vessa::Key::Return,
		                                         &vessa::Key::Space,     &vessa::Key::ArrowLeft, &vessa::Key::ArrowRight};
	} // namespace

	// With a profile whose list is {"a", "b"} the result is "b"; with an empty list the name stays
	// empty. A centre level replaces only the name, so createFirstProfile remains true when there
	// is no profile.
	StartSelection decideStartSelection(bool hasProfile, const darray<dstr>& levelsUnlocked, const dstr& centerLevel)
	{
		StartSelection result;
		if (!hasProfile)
		{
			result.createFirstProfile = true;
			result.selectedLevelName = "bertin_restaurant_1";
		}
		else if (levelsUnlocked.size() > 0)
		{
			result.selectedLevelName = levelsUnlocked[levelsUnlocked.size() - 1];
		}
		if (centerLevel != "")
		{
			result.selectedLevelName = centerLevel;
		}
		return result;
	}

	void registerProfileDefaults()
	{
		registerFrameworkProfileDefaults();
		// Single values are registered as text, which is why the numbers pass through format
		// first.
		ludra::ProfileManager::setGlobalDefault("MusicVolume", dorvik::format("%f", 0.4));
		ludra::ProfileManager::setGlobalDefault("SoundVolume", dorvik::format("%f", 0.7));
		ludra::ProfileManager::setGlobalDefault("Language", "");
		ludra::ProfileManager::setGlobalDefault("Fullscreen", "1");
		ludra::Profile::setDefault("Difficulty", "Normal");
		ludra::Profile::setDefault("MetaDifficulty", dorvik::format("%d", 2));
		ludra::Profile::setDefault("IntroSeen", "0");
		for (const char* key : {"LevelsTaskCompleted", "LevelsMouseFound", "LevelsCompletedNoUpgrades", "LevelsSecretsFound",
		                        "UnlockedGifts", "MapsNewMapItems", "AchievementsSeen"})
		{
			ludra::Profile::setDefaultArray(key, darray<dstr>());
		}
		ludra::Profile::setDefault("EntertainerPromptDisplayed", "0");
		ludra::Profile::setDefault("NewRecipesUnlocked", "0");
		ludra::Profile::setDefault("StatWalkedTime", dorvik::format("%f", 0.0));
		ludra::Profile::setDefault("StatQuickOrders", dorvik::format("%d", 0));
		ludra::Profile::setDefault("StatBonusTips", dorvik::format("%d", 0));
		ludra::Profile::setDefault("StatHappyCustomers", dorvik::format("%d", 0));
		// The same level name is the first selection in decideStartSelection(); the two must
		// change together.
		ludra::Profile::setDefault("LevelsUnlocked", "bertin_restaurant_1");
	}

	// Needs no Global object, because the path comes from a static function; it can therefore run
	// before init().
	dstr prepareUserFolder()
	{
		dstr folder = Global::makeUserFolderPath();
		ludra::createPrivateFolders(folder);
		return folder;
	}

	// The mask belongs to the whole process and clears the group and other bits at creation: a
	// requested 0666 becomes 0600. Files that already exist keep their mode.
	void makeFilesPrivate()
	{
		::umask(077);
	}

	void init(bool mobileGui)
	{
		createStates();
		global = new Global(mobileGui);
		// Without the lock another copy may be writing the folder: this one keeps its hands off it, its log
		// included, and the first save that fails tells the player, as in a folder that cannot be written.
		const dstr refused = (userFolderLocked ? dstr() : dstr("the folder's lock could not be taken"));
		// An empty file name stands for no log file when the lock was refused.
		ludra::platformInit(global->getSystemPath(), refused.empty() ? global->getLogFilename() : dstr(), global->debugLogging);
		if (!refused.empty())
		{
			LogWithoutFile::refuse(dorvik::Dir::joinPath(global->getSystemPath(), global->getLogFilename()), refused);
		}
		// Must be set before the profile save below, which would otherwise write to a folder this
		// copy does not hold. An empty reason leaves writing allowed.
		ludra::FileManager::writesRefused = refused;
		bindra::init("", "");
		bindra::maxChunkDescriptionLength = 1000;
		ludra::init(gameVersion, gameState, tempState, dataManager);
		// The defaults go in before load(), so a value missing from a stored profile already has
		// its fall-back.
		registerProfileDefaults();
		ludra::ProfileManager::load();
		ludra::ProfileManager::save();
		ludra::CfgCategory* system = ludra::findCfgCategory("System");
		// A missing section and a missing key both give an empty name, which
		// decideStartSelection() takes as no centre level.
		dstr centerLevel = (system != nullptr && system->has("CenterLevel") ? system->get("CenterLevel") : dstr(""));
		bool hasProfile = (ludra::profile != nullptr);
		startSelection =
		    decideStartSelection(hasProfile, hasProfile ? ludra::profile->getArray("LevelsUnlocked") : darray<dstr>(), centerLevel);
		tempState->createFirstProfile = startSelection.createFirstProfile;
		tempState->selectedLevelName = startSelection.selectedLevelName;
		// Extends the path the manager already holds, so repeating this on the same manager would
		// nest "save" inside "save".
		ludra::saveManager->path = dorvik::Dir::joinPath(ludra::saveManager->path, "save");
		ludra::saveManager->slotName = "";
		vantor::init(global, gameState, tempState, false);
		for (const vessa::Key* key : watchedKeys)
		{
			vantor::input->registerKey(*key);
		}
		// The delegate starts unprepared and reports the stored progress until its prepare() has
		// run.
		achievementDelegate = new System::AchievementDelegate();
		setAchievementDelegate(achievementDelegate);
		trofel::init(global->getSystemPath(), achievementDelegate);
		trofel::getManager()->writesRefused = !userFolderLocked;
	}

	void destroy()
	{
		clearFileNotices();
		trofel::destroy();
		// Cleared before the delete, so getAchievementDelegate() cannot hand out a dangling
		// pointer.
		setAchievementDelegate(nullptr);
		delete achievementDelegate;
		achievementDelegate = nullptr;
		// Runs while the states and the data manager lent to it in init() still exist.
		ludra::destroy();
		delete tempState;
		tempState = nullptr;
		// Quitting from a level leaves its map and inventory in the state: they go with a clear, as the
		// base expects of every owner.
		if (gameState != nullptr)
		{
			gameState->_clear();
		}
		delete gameState;
		gameState = nullptr;
		delete dataManager;
		dataManager = nullptr;
		delete global;
		global = nullptr;
		bindra::destroy();
		startSelection = StartSelection();
	}
} // namespace System
