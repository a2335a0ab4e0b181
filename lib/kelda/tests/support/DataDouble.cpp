/*
 * Serves definitions to tests from tables of its own in place of the game's data manager. The
 * constructor copies the fixture tree into the temporary working folder and publishes the object;
 * load() then fills the tables and computeDerived() runs the calculations that build on them, in
 * that order. Lookups search the tables by name, so definitions a test adds by hand are found as
 * well. The object owns what its tables point to.
 */
#include "support/DataDouble.h"

#include <cstdlib>
#include <filesystem>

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

namespace kelda::test
{
	namespace
	{
		// Null entries are skipped, the first of several equal names wins, and an unknown name
		// gives null.
		template <class T> T* findByName(const darray<T*>& table, const dstr& name)
		{
			for (T* definition : table)
			{
				if (definition != nullptr && definition->name == name)
				{
					return definition;
				}
			}
			return nullptr;
		}

		// Clearing afterwards leaves no pointers to deleted definitions; null entries do no harm
		// to delete.
		template <class T> void deleteAll(darray<T*>& table)
		{
			for (T* definition : table)
			{
				delete definition;
			}
			table.clear();
		}
	} // namespace

	DataDouble::DataDouble()
	{
		const char* data = std::getenv("OLVENA_TEST_DATA");
		// The environment variable takes precedence over the path built into the tests. The target
		// "." is the temporary folder, because the folder member is constructed before this body
		// runs. A failed copy throws, so the object is published only once its files are there.
		std::filesystem::copy(data != nullptr ? data : KELDA_TEST_DATA, ".", std::filesystem::copy_options::recursive);
		dataLookup = this;
	}

	DataDouble::~DataDouble()
	{
		// Withdrawn before the tables are emptied, so nobody can look up a definition that is
		// being deleted.
		dataLookup = nullptr;
		deleteAll(this->items);
		deleteAll(this->itemSets);
		deleteAll(this->mapItems);
		deleteAll(this->mapItemGenerators);
		deleteAll(this->mapItemProcessors);
		deleteAll(this->customers);
		deleteAll(this->checkouts);
		deleteAll(this->upgradables);
		deleteAll(this->levels);
		deleteAll(this->mapObjects);
	}

	bool DataDouble::load()
	{
		bool loaded = this->manager._loadArrayOrFolder("database/items", this->items);
		// The load stands to the left of &&, so one failing table does not keep the rest from
		// loading, yet the result stays false.
		loaded = this->manager._loadArrayOrFolder("database/item_sets", this->itemSets) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/map_items", this->mapItems) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/map_item_generators", this->mapItemGenerators) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/map_item_processors", this->mapItemProcessors) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/customers", this->customers) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/checkouts", this->checkouts) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/upgradables", this->upgradables) && loaded;
		loaded = this->manager._loadArrayOrFolder("database/map_objects", this->mapObjects) && loaded;
		return loaded;
	}

	void DataDouble::computeDerived()
	{
		for (data::Item* item : this->items)
		{
			// The returned values are dropped; the calls are made for the work they do. Items come
			// before the item sets.
			item->getExpandedRecipe();
			item->getCompleteComboSequence();
		}
		for (data::ItemSet* itemSet : this->itemSets)
		{
			itemSet->getUpgradeBoostItemMap();
			itemSet->getMapItems();
			itemSet->getMapItemGenerators();
		}
	}

	data::Item* DataDouble::findItem(const dstr& name) const
	{
		return findByName(this->items, name);
	}

	data::Upgradable* DataDouble::findUpgradable(const dstr& name) const
	{
		return findByName(this->upgradables, name);
	}

	tarvos::data::MapObject* DataDouble::findTypedMapObject(const dstr& typeKey, const dstr& name) const
	{
		// Another type key gives null even when the name is in the table.
		return typeKey == "MapObject" ? findByName(this->mapObjects, name) : nullptr;
	}

	data::ItemSet* DataDouble::findItemSet(const dstr& name) const
	{
		return findByName(this->itemSets, name);
	}

	data::MapItem* DataDouble::findMapItem(const dstr& name) const
	{
		return findByName(this->mapItems, name);
	}

	data::MapItemGenerator* DataDouble::findMapItemGenerator(const dstr& name) const
	{
		return findByName(this->mapItemGenerators, name);
	}

	data::MapItemProcessor* DataDouble::findMapItemProcessor(const dstr& name) const
	{
		return findByName(this->mapItemProcessors, name);
	}

	data::Customer* DataDouble::findCustomer(const dstr& name) const
	{
		return findByName(this->customers, name);
	}

	data::Checkout* DataDouble::findCheckout(const dstr& name) const
	{
		return findByName(this->checkouts, name);
	}
} // namespace kelda::test
