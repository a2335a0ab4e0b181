/*
 * Turns an achievement id into a progress value, where 1.0 means completed. prepare() builds
 * tables of level, item and upgradable names from the loaded definitions, and
 * refreshProfileValues() copies the level results of the active profile. getProgress() then picks
 * a formula by id in _compute(), which mostly divides what the profile shows as achieved by the
 * size of a table. The map table keeps pointers into the data manager's maps, so prepare() has to
 * run again whenever those definitions are replaced.
 */
#include "System/AchievementDelegate.h"

#include <algorithm>

#include "System/DataManager.h"
#include "System/Game.h"
#include "System/Gifts.h"
#include "kelda/GameState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/Upgradable.h"
#include "kelda/game/Item.h"
#include "kelda/game/Upgradable.h"
#include "ludra/Profile.h"
#include "tarvos/GameState.h"
#include "tarvos/game/Map.h"
#include "tarvos/tarvos.h"
#include "trofel/Achievement.h"
#include "trofel/Manager.h"
#include "trofel/trofel.h"

namespace System
{
	namespace
	{
		// How many entries of values occur in within; a value listed twice counts twice.
		int countIn(const darray<dstr>& values, const darray<dstr>& within)
		{
			int count = 0;
			// The order of the arguments matters: {"a", "a", "c"} counted in {"a", "b"} gives 2,
			// the reverse gives 1.
			for (const dstr& value : values)
			{
				if (within.has(value))
				{
					++count;
				}
			}
			return count;
		}

		// An empty table makes no progress rather than a division by zero.
		float ratio(double achieved, double total)
		{
			// Divides as doubles, so whole-number counts keep their fraction: 3 of 4 gives 0.75.
			// The result is not limited to 1.0.
			return total > 0.0 ? (float)(achieved / total) : 0.0f;
		}

		darray<dstr> namesOf(const darray<kelda::data::Level*>& levels)
		{
			darray<dstr> names;
			for (const kelda::data::Level* level : levels)
			{
				names.add(level->name);
			}
			return names;
		}

		bool isLevelRunning()
		{
			return tarvos::gameState != nullptr && tarvos::gameState->running;
		}

		// Map definitions keep their objects unbound until a level runs: the definition is found by name then.
		int upgradableLevelCount(const kelda::game::Upgradable* upgradable)
		{
			// Tries the bound definition, then the definition found by name, and last the levels
			// the object itself carries.
			const kelda::data::Upgradable* definition = upgradable->upgradableData;
			if (definition == nullptr)
			{
				DataManager* manager = getDataManager();
				definition = manager != nullptr ? manager->findUpgradable(upgradable->dataName) : nullptr;
			}
			return definition != nullptr ? definition->levels.size() : upgradable->levels.size();
		}
	} // namespace

	AchievementDelegate::~AchievementDelegate() = default;

	// Every table is emptied first, so a repeated call rebuilds them instead of adding the same
	// names twice.
	void AchievementDelegate::prepare()
	{
		this->levelNames.clear();
		this->regularLevelNames.clear();
		this->regionLevelNames.clear();
		this->regionFinalLevelNames.clear();
		this->mapUpgradables.clear();
		this->basicItemNames.clear();
		DataManager* manager = getDataManager();
		if (manager != nullptr)
		{
			this->levelNames = namesOf(manager->levels);
		}
		this->regularLevelNames = namesOf(DataManager::getRegularLevels());
		// Each region's tenth level is its final one.
		for (const dstr& prefix : regionList.split(","))
		{
			this->regionLevelNames[prefix] = namesOf(DataManager::getRegionLevels(prefix));
			// A prefix "bertin_restaurant" gives "bertin_restaurant_10"; the name is built without
			// checking that such a level exists.
			this->regionFinalLevelNames.add(prefix + "_10");
		}
		if (manager != nullptr)
		{
			for (tarvos::game::Map* map : manager->maps)
			{
				darray<kelda::game::Upgradable*> upgradables;
				for (tarvos::game::MapObject* object : map->mapObjects)
				{
					kelda::game::Upgradable* upgradable = dynamic_cast<kelda::game::Upgradable*>(object);
					if (upgradable != nullptr)
					{
						upgradables.add(upgradable);
					}
				}
				// A map without upgradables gets an empty list, which adds nothing to the sums
				// later.
				this->mapUpgradables[map] = upgradables;
			}
			for (kelda::data::Item* item : manager->items)
			{
				if (item->getExpandedRecipe().size() == 0 && !item->categories.has("tasks"))
				{
					this->basicItemNames.add(item->name);
				}
			}
		}
		// From here on getProgress() computes values instead of returning the stored ones.
		this->prepared = true;
	}

	// The copies do not follow the profile by themselves: a level solved after this call counts
	// only after the next one. Without a profile they stay empty, so nothing of the previous
	// profile remains.
	void AchievementDelegate::refreshProfileValues()
	{
		this->levelsSolved.clear();
		this->levelsStars.clear();
		this->levelsTaskCompleted.clear();
		if (ludra::profile == nullptr)
		{
			return;
		}
		this->levelsSolved = ludra::profile->getArray("LevelsSolved");
		this->levelsStars = ludra::Profile::getIntMap("LevelsStars");
		this->levelsTaskCompleted = ludra::profile->getArray("LevelsTaskCompleted");
	}

	float AchievementDelegate::getProgress(const dstr& id)
	{
		trofel::Manager* manager = trofel::getManager();
		trofel::Achievement* record = manager != nullptr ? manager->getAchievement(id) : nullptr;
		if (record == nullptr)
		{
			return 0.0f;
		}
		// A completed achievement stays completed, even when its measure falls back. "egg_timer",
		// for example, computes 0 as soon as the level ends.
		if (record->progress >= 1.0f)
		{
			return 1.0f;
		}
		if (!this->prepared)
		{
			// Without the tables the ratios would come out as 0, so the stored progress stands in
			// for them.
			return record->progress;
		}
		return this->_compute(id);
	}

	float AchievementDelegate::_compute(const dstr& id)
	{
		static const dmap<dstr, dstr> regions = {{"mill", "bertin_restaurant"},         {"spoon", "marisel_restaurant"},
		                                         {"pan", "tomaso_restaurant"},          {"oil", "farmer_market"},
		                                         {"knife_holder", "dunrow_restaurant"}, {"jar_spice", "barbecue"}};
		// These six ids share one formula and differ only in the level prefix.
		if (regions.hasKey(id))
		{
			return this->_regionProgress(regions.at(id));
		}
		if (id == "trophy")
		{
			return this->_trophyProgress();
		}
		if (id == "blender")
		{
			return this->_itemSetProgress();
		}
		if (id == "milk")
		{
			// Only regular levels count, above and below the line: a mouse found in another level
			// changes nothing.
			return ratio(
			    countIn(ludra::profile != nullptr ? ludra::profile->getArray("LevelsMouseFound") : darray<dstr>(), this->regularLevelNames),
			    this->regularLevelNames.size());
		}
		if (id == "egg_timer")
		{
			return isLevelRunning() && tarvos::gameState->getVariable("golden_egg") != nullptr ? 1.0f : 0.0f;
		}
		if (id == "pot")
		{
			int count = 0;
			for (const auto& [name, stars] : this->levelsStars)
			{
				// With 10 regular levels, 4 of them at three stars or more and one at two, the
				// progress is 0.4.
				if (stars >= 3 && this->regularLevelNames.has(name))
				{
					++count;
				}
			}
			return ratio(count, this->regularLevelNames.size());
		}
		if (id == "plates")
		{
			// Measured against all levels, not just the regular ones as in "milk" and "pot".
			return ratio(countIn(this->levelsTaskCompleted, this->levelNames), this->levelNames.size());
		}
		if (id == "viola_flowers")
		{
			return ratio(countIn(ludra::profile != nullptr ? ludra::profile->getArray("ItemsUsed") : darray<dstr>(), this->basicItemNames),
			             this->basicItemNames.size());
		}
		if (id == "balsam_flowers")
		{
			return this->_upgradableProgress();
		}
		if (id == "roses")
		{
			return ratio(getUnlockedGiftTotal(), this->levelNames.size());
		}
		if (id == "mixer")
		{
			// Reaches 1.0 at a stored value of about 652.2, since 652.2 * 230 / 150 is about 1000.
			return (float)(ludra::Profile::getFloat("StatWalkedTime") * 230.0 / 150.0 / 1000.0);
		}
		if (id == "tea_box")
		{
			// The float divisor keeps the fraction: 100 quick orders give 0.25, where a
			// whole-number division would give 0.
			return ludra::Profile::getInt("StatQuickOrders") / 400.0f;
		}
		if (id == "jam")
		{
			return ludra::Profile::getInt("StatBonusTips") / 200.0f;
		}
		if (id == "jar_mint")
		{
			return ludra::Profile::getInt("StatHappyCustomers") / 500.0f;
		}
		if (id == "scale")
		{
			return this->_scaleProgress();
		}
		if (id == "kettle")
		{
			return ratio(countIn(ludra::profile != nullptr ? ludra::profile->getArray("LevelsCompletedNoUpgrades") : darray<dstr>(),
			                     this->regionFinalLevelNames),
			             this->regionFinalLevelNames.size());
		}
		// An id without a formula makes no progress.
		return 0.0f;
	}

	float AchievementDelegate::_regionProgress(const dstr& prefix) const
	{
		// An unknown prefix yields an empty list, which ratio() turns into 0.
		const darray<dstr> names = this->regionLevelNames.tryGet(prefix, darray<dstr>());
		return ratio(countIn(this->levelsSolved, names), names.size());
	}

	// Adds up single steps from item sets, upgradables and level stars before dividing, so a group
	// with more steps weighs more. Each part is clamped to its own maximum, so a surplus in one
	// cannot cover a gap in another.
	float AchievementDelegate::_trophyProgress() const
	{
		int64_t total = 0;
		int64_t achieved = 0;
		DataManager* manager = getDataManager();
		if (manager != nullptr)
		{
			for (kelda::data::ItemSet* itemSet : manager->itemSets)
			{
				// A set without boosts has nothing to unlock; it must not take progress away.
				const int n = std::max(0, itemSet->getUpgradeBoosts().size() - 1);
				total += n;
				// The first level is not counted as a step: a set with 4 boosts has 3 steps, and 3
				// unlocked levels achieve 2 of them. A count of 0 would give -1 and is raised to
				// 0.
				achieved += std::clamp(manager->findItemSetUnlockedLevelCount(itemSet) - 1, 0, n);
			}
		}
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("UpgradableLevels");
		for (const auto& [map, upgradables] : this->mapUpgradables)
		{
			for (const kelda::game::Upgradable* upgradable : upgradables)
			{
				const int n = std::max(0, upgradableLevelCount(upgradable) - 1);
				total += n;
				// Stored levels are keyed by map name and object id joined with "|", and a missing
				// entry counts as 0. The stored number is used as it is: with 3 levels, a stored 2
				// is the full 2 steps.
				achieved += std::clamp(stored.tryGet(map->name + "|" + upgradable->id, 0), 0, n);
			}
		}
		if (manager != nullptr)
		{
			for (const kelda::data::Level* level : manager->levels)
			{
				// A level offers as many steps as it has score entries.
				const int n = level->scores.size();
				total += n;
				achieved += std::clamp(this->levelsStars.tryGet(level->name, 0), 0, n);
			}
		}
		return ratio(achieved, total);
	}

	float AchievementDelegate::_itemSetProgress() const
	{
		DataManager* manager = getDataManager();
		if (manager == nullptr)
		{
			return 0.0f;
		}
		int64_t total = 0;
		int64_t achieved = 0;
		for (kelda::data::ItemSet* itemSet : manager->itemSets)
		{
			// Counts steps beyond the first level: 4 boosts with 2 levels unlocked add 3 to the
			// total and 1 to the achieved.
			total += itemSet->getUpgradeBoosts().size() - 1;
			achieved += manager->findItemSetUnlockedLevelCount(itemSet) - 1;
		}
		return ratio(achieved, total);
	}

	float AchievementDelegate::_upgradableProgress() const
	{
		int64_t total = 0;
		int64_t achieved = 0;
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("UpgradableLevels");
		for (const auto& [map, upgradables] : this->mapUpgradables)
		{
			for (const kelda::game::Upgradable* upgradable : upgradables)
			{
				total += upgradableLevelCount(upgradable) - 1;
				// Uses the same key as _trophyProgress(); a change to its form must be made in
				// both places.
				achieved += stored.tryGet(map->name + "|" + upgradable->id, 0);
			}
		}
		return ratio(achieved, total);
	}

	float AchievementDelegate::_scaleProgress() const
	{
		if (!isLevelRunning())
		{
			// The items belong to the level being played, so there is nothing to measure outside
			// one.
			return 0.0f;
		}
		return haveSharedIngredient(this->_getInventoryItemNames()) ? 1.0f : 0.0f;
	}

	darray<dstr> AchievementDelegate::_getInventoryItemNames() const
	{
		darray<dstr> names;
		// The cast gives null both without a state and for a state of another type; either way the
		// list is empty.
		const kelda::GameState* state = dynamic_cast<const kelda::GameState*>(tarvos::gameState);
		if (state == nullptr)
		{
			return names;
		}
		for (const kelda::game::Item* item : state->items)
		{
			// An item without bound data is known by the name it would be looked up with.
			names.add(item->itemData != nullptr ? item->itemData->name : item->dataName);
		}
		return names;
	}

	// Given the recipes {flour, egg}, {egg, milk} and {egg, sugar}, the count for egg starts at 1
	// for the first, rises to 2 and 3, and the answer is true.
	bool AchievementDelegate::haveSharedIngredient(const darray<dstr>& itemNames)
	{
		darray<dstr> names;
		for (const dstr& name : itemNames)
		{
			// Three copies of one item must not pass as three different items.
			if (!names.has(name))
			{
				names.add(name);
			}
		}
		if (names.size() < 3)
		{
			return false;
		}
		DataManager* manager = getDataManager();
		if (manager == nullptr)
		{
			return false;
		}
		darray<darray<dstr>> recipes;
		for (const dstr& name : names)
		{
			kelda::data::Item* item = manager->findItem(name);
			if (item != nullptr)
			{
				recipes.add(item->getExpandedRecipe());
			}
		}
		// Names without a definition were dropped above, so the minimum of three is checked again.
		if (recipes.size() < 3)
		{
			return false;
		}
		for (int i = 0; i < recipes.size() - 1; ++i)
		{
			for (const dstr& ingredient : recipes[i])
			{
				int count = 1;
				// Looking only at later recipes is enough, because the first recipe that holds a
				// shared ingredient meets all the others from there. Each later recipe adds at
				// most 1.
				for (int j = i + 1; j < recipes.size(); ++j)
				{
					if (recipes[j].has(ingredient) && ++count >= 3)
					{
						return true;
					}
				}
			}
		}
		return false;
	}
} // namespace System
