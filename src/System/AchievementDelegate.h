#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "trofel/Delegate.h"

namespace tarvos::game
{
	class Map;
}

namespace kelda::game
{
	class Upgradable;
}

namespace System
{
	// What each of the game's achievements measures: progress from the active profile's values, the
	// loaded definitions and, for two of them, the level being played.
	class AchievementDelegate : public trofel::Delegate
	{
	public:
		bool prepared = false;
		darray<dstr> levelNames;
		darray<dstr> regularLevelNames;
		dmap<dstr, darray<dstr>> regionLevelNames;
		darray<dstr> regionFinalLevelNames;
		// Not owned: the map definitions and their upgradables.
		dmap<tarvos::game::Map*, darray<kelda::game::Upgradable*>> mapUpgradables;
		// Items without ingredients that are no tasks.
		darray<dstr> basicItemNames;
		darray<dstr> levelsSolved;
		dmap<dstr, int> levelsStars;
		darray<dstr> levelsTaskCompleted;

		AchievementDelegate() = default;
		~AchievementDelegate() override;

		float getProgress(const dstr& id) override;
		// The lookup tables, once the data is loaded.
		void prepare();
		// Before every achievement check.
		void refreshProfileValues();

		// Three different items whose expanded recipes share one ingredient.
		static bool haveSharedIngredient(const darray<dstr>& itemNames);

	protected:
		// The names of the items the player holds while a level runs.
		virtual darray<dstr> _getInventoryItemNames() const;
		float _compute(const dstr& id);
		float _regionProgress(const dstr& prefix) const;
		float _trophyProgress() const;
		float _itemSetProgress() const;
		float _upgradableProgress() const;
		float _scaleProgress() const;
	};
} // namespace System
