#include "System/DataManager.h"

#include "dorvik/String.h"
#include "kelda/data/Level.h"
#include "tarvos/tarvos.h"

namespace System
{
	namespace
	{
		darray<kelda::data::Level*> allLevels()
		{
			DataManager* manager = getDataManager();
			return manager != nullptr ? manager->levels : darray<kelda::data::Level*>();
		}
	} // namespace

	DataManager::DataManager(const dstr& path, const dstr& databasePath) : kelda::DataManager(path, databasePath) {}

	DataManager::~DataManager() = default;

	bool DataManager::load()
	{
		if (!kelda::DataManager::load())
		{
			return false;
		}
		this->_fillTables();
		return true;
	}

	void DataManager::_fillTables()
	{
		this->difficultyFactors["Easy"] = darray<float>{1.8f, 1.4f, 1.2f};
		this->difficultyFactors["Normal"] = darray<float>{1.4f, 1.1f, 1.0f};
		this->difficultyFactors["Hard"] = darray<float>{1.0f, 0.95f, 0.9f};
		static const char* const regions[] = {"bertin_restaurant_", "marisel_restaurant_", "tomaso_restaurant_",
		                                      "farmer_market_",     "dunrow_restaurant_",  "barbecue_"};
		for (int i = 1; i <= 10; ++i)
		{
			for (int region = 0; region < 6; ++region)
			{
				this->levelNumbers[dstr(regions[region]) + dorvik::format("%d", i)] = i + region * 10;
			}
		}
		for (int j = 1; j <= 5; ++j)
		{
			for (int region = 0; region < 6; ++region)
			{
				this->levelNumbers[dstr(regions[region]) + "x" + dorvik::format("%d", j)] = j + region * 5;
			}
		}
		// One diamond for each level whose task was done. The cheapest six take the first restaurant's fifteen
		// with two to spare, the cheapest two after its second level; the next four take those two and ten of
		// the second restaurant's fifteen (a good cook leaves a few tasks undone there); all twelve cost one
		// diamond for each of the 90 levels.
		static const std::pair<const char*, int> prices[] = {{"smartphone", 2}, {"lights", 2}, {"shoes", 2},  {"sunglasses", 2},
		                                                     {"trophy", 2},     {"purse", 3},  {"lamp", 3},   {"mirror", 3},
		                                                     {"tv", 3},         {"chest", 3},  {"chair", 30}, {"closet", 35}};
		for (const auto& [name, price] : prices)
		{
			this->giftPrices[name] = price;
		}
		static const char* const ids[] = {"mill",    "spoon", "pan",       "oil", "knife_holder", "jar_spice",     "trophy",
		                                  "blender", "milk",  "egg_timer", "pot", "plates",       "viola_flowers", "balsam_flowers",
		                                  "roses",   "mixer", "tea_box",   "jam", "jar_mint",     "scale",         "kettle"};
		// Built afresh: a second load must not register an achievement twice.
		this->achievementIds.clear();
		for (const char* id : ids)
		{
			this->achievementIds.add(id);
		}
	}

	darray<kelda::data::Level*> DataManager::getRegularLevels()
	{
		darray<kelda::data::Level*> result;
		for (kelda::data::Level* level : allLevels())
		{
			if (level->scores.size() > 2)
			{
				result.add(level);
			}
		}
		return result;
	}

	darray<kelda::data::Level*> DataManager::getSpecialLevels()
	{
		darray<kelda::data::Level*> result;
		for (kelda::data::Level* level : allLevels())
		{
			if (level->scores.size() <= 2)
			{
				result.add(level);
			}
		}
		return result;
	}

	darray<kelda::data::Level*> DataManager::getRegionLevels(const dstr& prefix)
	{
		darray<kelda::data::Level*> result;
		for (kelda::data::Level* level : getRegularLevels())
		{
			if (level->name.startsWith(prefix.c_str()))
			{
				result.add(level);
			}
		}
		return result;
	}

	DataManager* getDataManager()
	{
		return dynamic_cast<DataManager*>(tarvos::dataManager);
	}
} // namespace System
