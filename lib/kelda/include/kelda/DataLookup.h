#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace tarvos::data
{
	class MapObject;
}

namespace kelda
{
	namespace data
	{
		class Checkout;
		class Customer;
		class Item;
		class ItemSet;
		class Level;
		class MapItem;
		class MapItemGenerator;
		class MapItemProcessor;
		class Upgradable;
	} // namespace data

	// The data manager's definition tables, in load order, and its lookups by exact name (null when
	// none); the definitions' derived answers and the game objects' rebinding read them through this.
	class DataLookup
	{
	public:
		virtual ~DataLookup();

		virtual darray<data::Item*> getItems() const = 0;
		virtual darray<data::MapItem*> getMapItems() const = 0;
		virtual darray<data::MapItemGenerator*> getMapItemGenerators() const = 0;
		virtual darray<data::MapItemProcessor*> getMapItemProcessors() const = 0;
		virtual data::Item* findItem(const dstr& name) const = 0;
		virtual data::Upgradable* findUpgradable(const dstr& name) const = 0;
		virtual data::Customer* findCustomer(const dstr& name) const = 0;
		virtual data::Checkout* findCheckout(const dstr& name) const = 0;
		virtual darray<data::ItemSet*> getItemSets() const = 0;
		virtual darray<data::Level*> getLevels() const = 0;
		// The map-object definition a level's map builds an object of the type key from.
		virtual tarvos::data::MapObject* findTypedMapObject(const dstr& typeKey, const dstr& name) const = 0;

		// Lookups over the tables above (the data manager's own lookups give the same answers).
		data::MapItem* findMapItem(const dstr& name) const;
		data::MapItemGenerator* findMapItemGenerator(const dstr& name) const;
		data::MapItemProcessor* findMapItemProcessor(const dstr& name) const;
		data::Level* findLevel(const dstr& name) const;
		// The item sets that hold any of the names, in table order.
		darray<data::ItemSet*> findItemSetsByItemNames(const darray<dstr>& names) const;
	};
} // namespace kelda
