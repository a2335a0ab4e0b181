/*
 * Loads the game's definition lists from the database folder and answers lookups by name. load()
 * runs the base load first, then fills the typed arrays, files the map object kinds under their
 * type names, reads the levels out of the map folders and at the end triggers the derived data,
 * which relies on the lists before it. The constructor publishes the object through the global
 * dataLookup. The arrays own their definitions, so a pointer returned by a finder is valid only as
 * long as this manager lives.
 */
#include "kelda/DataManager.h"

#include "Owned.h"
#include "dorvik/Dir.h"
#include "dorvik/Log.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "tarvos/game/Map.h"

namespace kelda
{
	namespace
	{
		// Linear search that skips null entries. Of several definitions with one name the first in
		// the array wins; an unknown name gives null.
		template <class T> T* findByName(const darray<T*>& definitions, const dstr& name)
		{
			for (T* definition : definitions)
			{
				if (definition != nullptr && definition->name == name)
				{
					return definition;
				}
			}
			return nullptr;
		}

		// An array of T* does not convert to an array of base pointers, so the pointers are copied
		// one by one. The result owns nothing.
		template <class T> darray<tarvos::data::MapObject*> asMapObjects(const darray<T*>& definitions)
		{
			darray<tarvos::data::MapObject*> result;
			for (T* definition : definitions)
			{
				result.add(definition);
			}
			return result;
		}

		// The set's names are fetched once, not again for each wanted name. An empty itemNames
		// gives false.
		bool listsAnyOf(const data::ItemSet* itemSet, const darray<dstr>& itemNames)
		{
			const darray<dstr> names = itemSet->getItemNames();
			for (const dstr& itemName : itemNames)
			{
				if (names.has(itemName))
				{
					return true;
				}
			}
			return false;
		}
	} // namespace

	const char* const DataManager::typeCheckout = "Checkout";
	const char* const DataManager::typeCustomer = "Customer";
	const char* const DataManager::typeMapItem = "MapItem";
	const char* const DataManager::typeMapItemGenerator = "MapItemGenerator";
	const char* const DataManager::typeMapItemProcessor = "MapItemProcessor";
	const char* const DataManager::typeUpgradable = "Upgradable";

	DataManager::DataManager(const dstr& path, const dstr& databasePath) : tarvos::DataManager(path, databasePath)
	{
		dataLookup = this;
	}

	DataManager::~DataManager()
	{
		// Another manager may have taken over dataLookup since; only the one it still points at
		// may clear it.
		if (dataLookup == this)
		{
			dataLookup = nullptr;
		}
		detail::deleteOwned(this->items);
		detail::deleteOwned(this->itemSets);
		detail::deleteOwned(this->mapItems);
		detail::deleteOwned(this->mapItemGenerators);
		detail::deleteOwned(this->mapItemProcessors);
		detail::deleteOwned(this->customers);
		detail::deleteOwned(this->checkouts);
		detail::deleteOwned(this->upgradables);
		detail::deleteOwned(this->levels);
	}

	bool DataManager::load()
	{
		// The maps that _loadLevels walks are not filled by this class, so the base has to load
		// first. If it fails, none of the lists below is read.
		if (!tarvos::DataManager::load())
		{
			return false;
		}
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "items"), this->items);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "item_sets"), this->itemSets);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "map_items"), this->mapItems);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "map_item_generators"), this->mapItemGenerators);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "map_item_processors"), this->mapItemProcessors);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "customers"), this->customers);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "checkouts"), this->checkouts);
		this->_loadArrayOrFolder(dorvik::Dir::joinPath(this->databasePath, "upgradables"), this->upgradables);
		this->_enterTypedMapObjects();
		this->_loadLevels();
		this->_computeDerivedData();
		return true;
	}

	// Offers the definitions as plain map objects under a type name. The lists hold the same
	// pointers as the typed arrays and are snapshots: a definition added to an array later is
	// missing here until this runs again.
	void DataManager::_enterTypedMapObjects()
	{
		this->typedMapObjects[typeMapItem] = asMapObjects(this->mapItems);
		this->typedMapObjects[typeMapItemGenerator] = asMapObjects(this->mapItemGenerators);
		this->typedMapObjects[typeMapItemProcessor] = asMapObjects(this->mapItemProcessors);
		this->typedMapObjects[typeCustomer] = asMapObjects(this->customers);
		this->typedMapObjects[typeCheckout] = asMapObjects(this->checkouts);
		this->typedMapObjects[typeUpgradable] = asMapObjects(this->upgradables);
	}

	// A level is a sub-folder of its map's folder with a "level" file in it. For a map with
	// filepath maps/town, the folder maps/town/day1 gives a level named day1 with that folder as
	// filepath and the map's name as mapName.
	void DataManager::_loadLevels()
	{
		// With every map in one folder there is no folder of a map to hold levels.
		if (!this->useSeparateMapDirectories)
		{
			return;
		}
		for (const tarvos::game::Map* map : this->maps)
		{
			const dstr mapFolder = dorvik::Dir::joinPath(this->path, map->filepath);
			if (!dorvik::ResourceDir::exists(mapFolder))
			{
				continue;
			}
			// Sorted, so that the order of the levels does not depend on how the file system lists
			// folders.
			for (const dstr& folder : dorvik::ResourceDir::directories(mapFolder).sorted())
			{
				const dstr filepath = dorvik::Dir::joinPath(map->filepath, folder);
				strova::Serializable* object = nullptr;
				// Any other sub-folder of a map (art, scripts) holds no level file.
				if (!this->_loadObject(dorvik::Dir::joinPath(filepath, "level"), &object) || object == nullptr)
				{
					continue;
				}
				// No list holds the object yet, so one of another class has to be deleted here
				// before moving on.
				data::Level* level = dynamic_cast<data::Level*>(object);
				if (level == nullptr)
				{
					dlog::warnf(logTag, "Level '%s' of map '%s' holds a '%s' instead of a level!", folder.c_str(), map->name.c_str(),
					            object->getClassName().c_str());
					delete object;
					continue;
				}
				bool binary = false;
				// The level is in no list yet, so when the check throws it is freed here before
				// the exception leaves load().
				try
				{
					level->checkBounds(this->_findDataFile(dorvik::Dir::joinPath(filepath, "level"), binary));
				}
				catch (...)
				{
					delete level;
					throw;
				}
				// The place on disk decides these three, whatever the file itself says; the folder
				// name is what findLevel matches.
				level->filepath = filepath;
				level->mapName = map->name;
				level->name = folder;
				this->levels.add(level);
			}
		}
	}

	// The return values are dropped: the getters are called for the work they do inside. This runs
	// when all lists are loaded, so that any definition they look up can be found.
	void DataManager::_computeDerivedData()
	{
		for (data::Item* item : this->items)
		{
			if (item != nullptr)
			{
				item->getExpandedRecipe();
				item->getCompleteComboSequence();
			}
		}
		for (data::ItemSet* itemSet : this->itemSets)
		{
			if (itemSet != nullptr)
			{
				itemSet->getUpgradeBoostItemMap();
				itemSet->getMapItems();
				itemSet->getMapItemGenerators();
			}
		}
	}

	data::Item* DataManager::findItem(const dstr& name) const
	{
		return findByName(this->items, name);
	}

	data::ItemSet* DataManager::findItemSet(const dstr& name) const
	{
		return findByName(this->itemSets, name);
	}

	data::MapItem* DataManager::findMapItem(const dstr& name) const
	{
		return findByName(this->mapItems, name);
	}

	data::MapItemGenerator* DataManager::findMapItemGenerator(const dstr& name) const
	{
		return findByName(this->mapItemGenerators, name);
	}

	data::MapItemProcessor* DataManager::findMapItemProcessor(const dstr& name) const
	{
		return findByName(this->mapItemProcessors, name);
	}

	data::Customer* DataManager::findCustomer(const dstr& name) const
	{
		return findByName(this->customers, name);
	}

	data::Checkout* DataManager::findCheckout(const dstr& name) const
	{
		return findByName(this->checkouts, name);
	}

	data::Upgradable* DataManager::findUpgradable(const dstr& name) const
	{
		return findByName(this->upgradables, name);
	}

	data::Level* DataManager::findLevel(const dstr& name) const
	{
		return findByName(this->levels, name);
	}

	// An item listed by several sets belongs to the first of them in load order; null when no set
	// lists it.
	data::ItemSet* DataManager::findItemSetByItemName(const dstr& itemName) const
	{
		for (data::ItemSet* itemSet : this->itemSets)
		{
			if (itemSet != nullptr && itemSet->getItemNames().has(itemName))
			{
				return itemSet;
			}
		}
		return nullptr;
	}

	// Each matching set appears once, in load order, however many of the names it lists.
	darray<data::ItemSet*> DataManager::findItemSetsByItemNames(const darray<dstr>& itemNames) const
	{
		darray<data::ItemSet*> result;
		for (data::ItemSet* itemSet : this->itemSets)
		{
			if (itemSet != nullptr && listsAnyOf(itemSet, itemNames))
			{
				result.add(itemSet);
			}
		}
		return result;
	}

	data::ItemSet* DataManager::findItemSetByUpgradeBoostName(const dstr& name) const
	{
		for (data::ItemSet* itemSet : this->itemSets)
		{
			if (itemSet == nullptr)
			{
				continue;
			}
			for (const data::ItemSet::UpgradeBoostBase* boost : itemSet->getUpgradeBoosts())
			{
				if (boost->name == name)
				{
					return itemSet;
				}
			}
		}
		return nullptr;
	}

	// Counts how many of the set's boosts are unlocked. The first is free; each further one needs
	// the items of all boosts before it to have been served requiredUses times in total. With
	// requiredUses 0, 10 and 30, 12 serves of the first boost's items and 5 of the second's, 12
	// reaches 10 but 17 misses 30: the result is 2 and progress is 17/30, about 0.57. When all are
	// unlocked, progress stays 0.
	int32_t DataManager::findItemSetUnlockedLevelCount(data::ItemSet* itemSet, float* progress)
	{
		if (progress != nullptr)
		{
			*progress = 0.0f;
		}
		// No set, like a set with fewer than two boosts, counts as one level with nothing to
		// progress towards.
		if (itemSet == nullptr)
		{
			return 1;
		}
		const darray<data::ItemSet::UpgradeBoostBase*> boosts = itemSet->getUpgradeBoosts();
		int32_t unlocked = 1;
		if (boosts.size() < 2)
		{
			return unlocked;
		}
		const dmap<dstr, int> served = ludra::Profile::getIntMap("ItemsServed");
		// Wide enough that a damaged profile's counts cannot overflow the sum.
		int64_t total = 0;
		// An item listed under several boosts is counted once, at the first of them; its serves
		// would otherwise be added again for each.
		darray<data::Item*> counted;
		// Ends one short of the last boost, because step i decides whether boost i + 1 opens.
		for (int i = 0; i < boosts.size() - 1; ++i)
		{
			for (data::Item* item : itemSet->getUpgradeBoostItems(boosts[i]))
			{
				if (item == nullptr || counted.has(item))
				{
					continue;
				}
				counted.add(item);
				auto count = served.find(item->name);
				total += (count != served.end() ? count->second : 0);
			}
			const int32_t required = boosts[i + 1]->requiredUses;
			if (total < required)
			{
				if (progress != nullptr && required > 0)
				{
					*progress = (float)total / (float)required;
				}
				// Boosts open strictly in order: a later one stays locked behind this one even if
				// its own requirement is lower.
				break;
			}
			++unlocked;
		}
		return unlocked;
	}
} // namespace kelda
