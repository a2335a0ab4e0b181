#pragma once

#include "kelda/DataLookup.h"
#include "support/DataLoading.h"
#include "support/TempDir.h"
#include "tarvos/data/MapObject.h"

namespace kelda
{
	namespace data
	{
		class Checkout;
		class Customer;
		class ItemSet;
		class Level;
	} // namespace data
} // namespace kelda

namespace kelda::test
{
	// Stands in for the time-management data manager: the fixture tree (tests/data) copied into a fresh
	// working folder, its definition folders loaded through the game-system base's typed array loads,
	// the lookups answered from those tables. Published as kelda::dataLookup while it lives.
	class DataDouble : public DataLookup
	{
	public:
		support::TempDir folder;
		tarvos::test::OpenDataManager manager;
		darray<data::Item*> items;
		darray<data::ItemSet*> itemSets;
		darray<data::MapItem*> mapItems;
		darray<data::MapItemGenerator*> mapItemGenerators;
		darray<data::MapItemProcessor*> mapItemProcessors;
		darray<data::Customer*> customers;
		darray<data::Checkout*> checkouts;
		darray<data::Upgradable*> upgradables;
		// None in the fixture tree: tests add their own.
		darray<data::Level*> levels;
		// Entered under the type key "MapObject".
		darray<tarvos::data::MapObject*> mapObjects;

		DataDouble();
		~DataDouble() override;

		// Loads every table in the data manager's order; false when one of them did not load.
		bool load();
		// The derived answers, once, as the data manager computes them after loading.
		void computeDerived();

		darray<data::Item*> getItems() const override { return this->items; }
		darray<data::MapItem*> getMapItems() const override { return this->mapItems; }
		darray<data::MapItemGenerator*> getMapItemGenerators() const override { return this->mapItemGenerators; }
		darray<data::MapItemProcessor*> getMapItemProcessors() const override { return this->mapItemProcessors; }
		darray<data::ItemSet*> getItemSets() const override { return this->itemSets; }
		darray<data::Level*> getLevels() const override { return this->levels; }
		data::Item* findItem(const dstr& name) const override;
		data::Upgradable* findUpgradable(const dstr& name) const override;
		// Under the type key "MapObject" only.
		tarvos::data::MapObject* findTypedMapObject(const dstr& typeKey, const dstr& name) const override;

		data::ItemSet* findItemSet(const dstr& name) const;
		data::MapItem* findMapItem(const dstr& name) const;
		data::MapItemGenerator* findMapItemGenerator(const dstr& name) const;
		data::MapItemProcessor* findMapItemProcessor(const dstr& name) const;
		data::Customer* findCustomer(const dstr& name) const override;
		data::Checkout* findCheckout(const dstr& name) const override;
	};
} // namespace kelda::test
