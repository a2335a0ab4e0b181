#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "kelda/DataManager.h"

namespace kelda::data
{
	class Level;
}

namespace System
{
	// The game's data manager: the restaurant definitions of the framework plus the game's built-in
	// tables (difficulty factors, level numbers, gift prices, achievement ids), filled by load.
	class DataManager : public kelda::DataManager
	{
	public:
		// Difficulty name -> the customers' patience factor per meta-difficulty step.
		dmap<dstr, darray<float>> difficultyFactors;
		dmap<dstr, int> giftPrices;
		// In display order.
		darray<dstr> achievementIds;
		// The game defines no platform ids; handed to the achievements manager as it is.
		dmap<dstr, dstr> achievementTranslationIds;
		// Level id -> its number as the in-level menus show it (regular and bonus levels share the map).
		dmap<dstr, int> levelNumbers;

		DataManager(const dstr& path, const dstr& databasePath);
		~DataManager() override;

		bool load() override;

		// Of the global data manager, in its level order: more than two score thresholds make a level regular.
		static darray<kelda::data::Level*> getRegularLevels();
		static darray<kelda::data::Level*> getSpecialLevels();
		// The regular levels whose name begins with the prefix.
		static darray<kelda::data::Level*> getRegionLevels(const dstr& prefix);

	protected:
		void _fillTables();
	};

	// The framework's data manager as the game's; null when there is none or it is another kind.
	DataManager* getDataManager();
} // namespace System
