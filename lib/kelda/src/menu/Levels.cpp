/*
 * Lists the game's levels for a menu, keeps the player's progress beside them, and starts or
 * resumes a level. The constructor copies level names and progress, createDataset may widen the
 * unlocked list, and refresh turns that list into enabled or disabled buttons. selectLevel has to
 * come before playSelectedLevel, which works on the stored name and hands over to the shared game
 * and temporary states.
 */
#include "kelda/menu/Levels.h"

#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace kelda::menu
{
	Levels::Levels(vantor::Context* owner, const dstr& name) : vantor::menu::Base(owner, name)
	{
		if (dataLookup != nullptr)
		{
			for (data::Level* level : dataLookup->getLevels())
			{
				this->allLevelNames.add(level->name);
			}
		}
		if (ludra::profile != nullptr)
		{
			this->unlockedLevels = ludra::profile->getArray("LevelsUnlocked");
			this->solvedLevels = ludra::profile->getArray("LevelsSolved");
		}
		// These reads are made on the class, not through the profile pointer, so they stand
		// outside the check above.
		this->levelScores = ludra::Profile::getIntMap("LevelsScores");
		this->levelStars = ludra::Profile::getIntMap("LevelsStars");
	}

	Levels::~Levels() = default;

	bool Levels::refresh()
	{
		bool result = vantor::Context::refresh();
		if (this->dataset == nullptr || dataLookup == nullptr)
		{
			return result;
		}
		for (data::Level* level : dataLookup->getLevels())
		{
			// A level without a button (its region's page is not in the dataset) is skipped.
			if (!this->dataset->hasObject(this->_getLevelButtonName(level->name)))
			{
				continue;
			}
			vessaui::Object* button = this->dataset->getObject(this->_getLevelButtonName(level->name));
			// setEnabled notifies "EnabledChanged" only on a change.
			button->setEnabled(this->unlockedLevels.has(level->name));
		}
		return result;
	}

	vessaui::Object* Levels::createDataset()
	{
		if (this->unlockAllLevels)
		{
			dorvik::Log::warn(logTag, "Unlocking all levels.");
			// Only this menu's copy of the list is replaced; nothing here writes it back to the
			// profile.
			this->unlockedLevels = this->allLevelNames;
		}
		return vantor::menu::Base::createDataset();
	}

	void Levels::selectLevel(const dstr& levelName)
	{
		this->selectedLevelName = levelName;
	}

	void Levels::playSelectedLevel(bool play)
	{
		if (this->selectedLevelName == "")
		{
			dorvik::Log::error(logTag, "No level has been selected!");
			return;
		}
		TempState* tempState = currentTempState();
		GameState* gameState = currentGameState();
		if (tempState == nullptr || gameState == nullptr)
		{
			dorvik::Log::error(logTag, "Cannot play a level without the game and temporary states!");
			return;
		}
		tempState->clear();
		tempState->setup();
		gameState->_clear();
		gameState->levelName = this->selectedLevelName;
		if (!play)
		{
			tempState->shopOnly = true;
		}
		gameState->_clear();
		gameState->load();
		// The flag is lowered again whatever play was, so it covers the load and does not stay set
		// for later work.
		tempState->shopOnly = false;
	}

	// The first check returns false with nothing touched. A false from the load or the reload
	// comes after both states were cleared.
	bool Levels::_resumeLevel()
	{
		TempState* tempState = currentTempState();
		GameState* gameState = currentGameState();
		if (tempState == nullptr || gameState == nullptr || ludra::saveManager == nullptr)
		{
			return false;
		}
		tempState->clear();
		gameState->_clear();
		if (!ludra::saveManager->load(ludra::saveManager->_makeFilename()))
		{
			return false;
		}
		// The load swapped the saved data into the live state, so gameState is still the one in use.
		if (!gameState->reload())
		{
			return false;
		}
		gameState->refresh();
		// Set last, so the flag marks a resume that succeeded and is not lost to the clear above.
		tempState->resumingSave = true;
		return true;
	}
} // namespace kelda::menu
