#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "tarvos/game/Map.h"

namespace kelda::data
{
	class ItemSet;
}

namespace kelda::game
{
	class Customer;
	class MapItem;
	class MapItemBase;
	class MapItemGenerator;
	class MapItemProcessor;
	class Upgradable;

	// The running level map: the player, the player's feedback animations, the step chosen for each
	// item set, and typed lists of the map's upgradables and map items kept in step with the object list.
	class Map : public tarvos::game::Map
	{
	public:
		// Not owned: an object of this map, or null.
		tarvos::game::MapObject* player = nullptr;
		dstr workFrameAnimationName;
		dstr failFrameAnimationName;
		dstr inventoryFullFrameAnimationName;
		// Item set name -> the interchangeable or group index last applied on this map.
		dmap<dstr, int> currentItemSetLevels;

		// Not saved, not owned; rebuilt by _afterLoad and kept by addMapObject / removeMapObject.
		darray<Upgradable*> upgradables;
		darray<Customer*> customers;
		darray<MapItemBase*> mapItemBases;
		darray<MapItem*> mapItems;
		darray<MapItemGenerator*> mapItemGenerators;
		darray<MapItemProcessor*> mapItemProcessors;

		Map() = default;
		~Map() override;

		dstr getClassName() const override { return "kelda::game::Map"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.game.Map"; }
		dstr getLuaMetatableName() const override { return "kelda.game.Map.__class_metatable"; }

		void _afterLoad() override;
		// The base's reset, then player and the typed lists; currentItemSetLevels stays.
		void reset() override;
		// The objects about to go are first dropped from whatever the game and temporary state hold of them.
		void destroyQueuedMapObjects() override;
		void addMapObject(tarvos::game::MapObject* mapObject) override;
		void removeMapObject(tarvos::game::MapObject* mapObject) override;

		dstr getWorkFrameAnimationName() const { return this->workFrameAnimationName; }
		dstr getFailFrameAnimationName() const { return this->failFrameAnimationName; }
		dstr getInventoryFullFrameAnimationName() const { return this->inventoryFullFrameAnimationName; }
		darray<Upgradable*> getUpgradables() const { return this->upgradables; }
		darray<Customer*> getCustomers() const { return this->customers; }
		darray<MapItemBase*> getMapItemBases() const { return this->mapItemBases; }
		darray<MapItem*> getMapItems() const { return this->mapItems; }
		darray<MapItemGenerator*> getMapItemGenerators() const { return this->mapItemGenerators; }
		darray<MapItemProcessor*> getMapItemProcessors() const { return this->mapItemProcessors; }

		// The profile's "ItemSetGroups" entry of the set (0 when absent), held within the set's groups
		// (0 when it has none); a stored value outside them is logged.
		static int loadItemSetGroupIndex(const data::ItemSet* itemSet);
		// The profile's "UpgradableLevels" entry under "<map name>|<object id>"; 0 when absent.
		int loadUpgradableLevel(const Upgradable* upgradable) const;

		// Points the upgradables' group and object hooks at the running level map.
		static void _installHooks();

	protected:
		void _addTyped(tarvos::game::MapObject* mapObject);
		void _clearTyped();
	};
} // namespace kelda::game
