#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vantor/menu/Base.h"

namespace kelda::menu
{
	// Base of the level-selection menu: the player's progress as the profile held it at construction,
	// a button per level enabled exactly when the level is unlocked, and the start or resume of a level.
	// The derived game menu names the buttons and switches scenes after a level was loaded.
	class Levels : public vantor::menu::Base
	{
	public:
		explicit Levels(vantor::Context* owner = nullptr, const dstr& name = "");
		~Levels() override;

		darray<dstr> allLevelNames;
		darray<dstr> unlockedLevels;
		darray<dstr> solvedLevels;
		dmap<dstr, int> levelScores;
		dmap<dstr, int> levelStars;
		dstr selectedLevelName;
		// Debug switch: every level counts as unlocked; the profile keeps its own list.
		bool unlockAllLevels = false;

		bool refresh() override;
		vessaui::Object* createDataset() override;
		virtual void selectLevel(const dstr& levelName);
		// play false: the level is loaded for the upgrade shop (the temporary state's shopOnly meanwhile).
		virtual void playSelectedLevel(bool play);
		darray<dstr> getSolvedLevels() const { return this->solvedLevels; }

	protected:
		virtual dstr _getLevelButtonName(const dstr& levelName) = 0;
		// Loads the current profile's save into the live game state; false when it cannot be continued.
		virtual bool _resumeLevel();
	};
} // namespace kelda::menu
