#pragma once

#include <cstdint>

#include "kelda/DataLookup.h"
#include "tarvos/DataManager.h"

namespace kelda
{
	namespace data
	{
		class Checkout;
		class Customer;
		class ItemSet;
		class Level;
	} // namespace data

	// Loads and owns the restaurant's definitions after the framework's own: items, item sets, map
	// items of every kind, customers, checkouts, upgradables and the levels found beside the maps. The
	// map-object kinds among them enter the framework's typed table under their type keys. Publishes
	// itself as kelda::dataLookup while it lives.
	class DataManager : public tarvos::DataManager, public DataLookup
	{
	public:
		static const char* const typeCheckout;
		static const char* const typeCustomer;
		static const char* const typeMapItem;
		static const char* const typeMapItemGenerator;
		static const char* const typeMapItemProcessor;
		static const char* const typeUpgradable;

		// Owned, in load order; the first of a name wins every lookup.
		darray<data::Item*> items;
		darray<data::ItemSet*> itemSets;
		darray<data::MapItem*> mapItems;
		darray<data::MapItemGenerator*> mapItemGenerators;
		darray<data::MapItemProcessor*> mapItemProcessors;
		darray<data::Customer*> customers;
		darray<data::Checkout*> checkouts;
		darray<data::Upgradable*> upgradables;
		darray<data::Level*> levels;

		DataManager(const dstr& path, const dstr& databasePath);
		~DataManager() override;
		DataManager(const DataManager&) = delete;
		DataManager& operator=(const DataManager&) = delete;

		dstr getLuaClassName() const override { return "kelda.DataManager"; }
		dstr getLuaMetatableName() const override { return "kelda.DataManager.__class_metatable"; }

		// The framework's load first; appends, so a second call loads a second copy of everything.
		bool load() override;

		darray<data::Item*> getItems() const override { return this->items; }
		darray<data::MapItem*> getMapItems() const override { return this->mapItems; }
		darray<data::MapItemGenerator*> getMapItemGenerators() const override { return this->mapItemGenerators; }
		darray<data::MapItemProcessor*> getMapItemProcessors() const override { return this->mapItemProcessors; }
		darray<data::ItemSet*> getItemSets() const override { return this->itemSets; }
		darray<data::Level*> getLevels() const override { return this->levels; }

		data::Item* findItem(const dstr& name) const override;
		data::ItemSet* findItemSet(const dstr& name) const;
		data::MapItem* findMapItem(const dstr& name) const;
		data::MapItemGenerator* findMapItemGenerator(const dstr& name) const;
		data::MapItemProcessor* findMapItemProcessor(const dstr& name) const;
		data::Customer* findCustomer(const dstr& name) const override;
		data::Checkout* findCheckout(const dstr& name) const override;
		data::Upgradable* findUpgradable(const dstr& name) const override;
		data::Level* findLevel(const dstr& name) const;
		tarvos::data::MapObject* findTypedMapObject(const dstr& typeKey, const dstr& name) const override
		{
			return tarvos::DataManager::findTypedMapObject(typeKey, name);
		}

		// The first item set listing the item among its interchangeables' or groups' item names.
		data::ItemSet* findItemSetByItemName(const dstr& itemName) const;
		// Every item set listing at least one of the items, in table order.
		darray<data::ItemSet*> findItemSetsByItemNames(const darray<dstr>& itemNames) const;
		data::ItemSet* findItemSetByUpgradeBoostName(const dstr& name) const;
		// The upgrade levels of the set the active profile's servings have unlocked (at least 1), and the
		// progress towards the next one (0 when every level is unlocked).
		int32_t findItemSetUnlockedLevelCount(data::ItemSet* itemSet, float* progress = nullptr);

		static dstr getTypeCheckout() { return typeCheckout; }
		static dstr getTypeCustomer() { return typeCustomer; }
		static dstr getTypeMapItem() { return typeMapItem; }
		static dstr getTypeMapItemGenerator() { return typeMapItemGenerator; }
		static dstr getTypeMapItemProcessor() { return typeMapItemProcessor; }
		static dstr getTypeUpgradable() { return typeUpgradable; }

		// Opens the Lua class "kelda.DataManager".
		static void _registerLuaMethods();

	protected:
		void _enterTypedMapObjects();
		void _loadLevels();
		// The answers the definitions keep for the rest of the run, computed once here.
		void _computeDerivedData();
	};
} // namespace kelda
