#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "kelda/data/ItemSet.h"
#include "kelda/game/Customer.h"
#include "tarvos/game/Map.h"

namespace tarvos::game
{
	class MapLayer;
	class MapMarker;
} // namespace tarvos::game

namespace kelda::game
{
	class Checkout;
	class Customer;
	class CustomerMultiQueue;
	class CustomerQueue;
	class CustomerSingleQueue;
	class Item;
	class LevelOwner;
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
		// Where customers enter or leave the map and the script of the map's folder they run there.
		class MapMarkerScript : public strova::Serializable
		{
		public:
			// Not owned: a marker of the map, or null.
			tarvos::game::MapMarker* mapMarker = nullptr;
			// Empty: none.
			dstr script;

			MapMarkerScript() = default;
			~MapMarkerScript() override;

			dstr getClassName() const override { return "kelda::game::Map::MapMarkerScript"; }
			darray<strova::Variable*> getVariables() override;

			static strova::Serializable* _create();
		};

		// Not owned: an object of this map, or null.
		tarvos::game::MapObject* player = nullptr;
		dstr workFrameAnimationName;
		dstr failFrameAnimationName;
		dstr inventoryFullFrameAnimationName;
		// Owned.
		darray<CustomerSingleQueue*> customerSingleQueues;
		darray<CustomerMultiQueue*> customerMultiQueues;
		darray<MapMarkerScript*> customerSpawnScripts;
		darray<MapMarkerScript*> customerExitScripts;
		// Item set name -> the interchangeable or group index last applied on this map.
		dmap<dstr, int> currentItemSetLevels;

		// Not saved, not owned; rebuilt by _afterLoad and kept by addMapObject / removeMapObject.
		darray<Checkout*> checkouts;
		darray<Customer*> customers;
		darray<Upgradable*> upgradables;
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
		// The queues advance before any map object sees the frame.
		void _update() override;

		dstr getWorkFrameAnimationName() const { return this->workFrameAnimationName; }
		dstr getFailFrameAnimationName() const { return this->failFrameAnimationName; }
		dstr getInventoryFullFrameAnimationName() const { return this->inventoryFullFrameAnimationName; }
		darray<CustomerSingleQueue*> getCustomerSingleQueues() const { return this->customerSingleQueues; }
		darray<CustomerMultiQueue*> getCustomerMultiQueues() const { return this->customerMultiQueues; }
		darray<MapMarkerScript*> getCustomerSpawnScripts() const { return this->customerSpawnScripts; }
		darray<MapMarkerScript*> getCustomerExitScripts() const { return this->customerExitScripts; }
		// The single queues, then the multi queues.
		darray<CustomerQueue*> getCustomerQueues() const;
		// The first checkout, or null.
		Checkout* getCheckout() const;
		// Where a customer pays: the first checkout's queue, or null.
		virtual CustomerQueue* getCheckoutQueue() const;
		// Where customers leave: the exit markers on the path graph with their scripts.
		virtual darray<Customer::Exit> getExits() const;
		// How many upgrade levels of the set the servings so far unlock (the data manager's answer).
		virtual int getUnlockedLevelCount(data::ItemSet* itemSet) const;
		// The level's definition tables answer (in the game the same data manager as the framework's).
		tarvos::data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const override;

		// The owner as the game holding a level, or null; what follows goes to it.
		LevelOwner* getLevelOwner() const;
		void queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name);
		void announceUpgradeBoosts(const darray<dstr>& names);
		void queueItemAnimation(Item* item, const dstr& itemName, tarvos::game::MapObject* source, tarvos::game::MapObject* target);
		void forgetItem(Item* item);
		void releasePointer(tarvos::game::MapObject* object);
		// To the level's owner: a level's sounds take its road.
		void playSound(const dstr& name) override;
		darray<Checkout*> getCheckouts() const { return this->checkouts; }
		darray<Upgradable*> getUpgradables() const { return this->upgradables; }
		darray<Customer*> getCustomers() const { return this->customers; }
		darray<MapItemBase*> getMapItemBases() const { return this->mapItemBases; }
		darray<MapItem*> getMapItems() const { return this->mapItems; }
		darray<MapItemGenerator*> getMapItemGenerators() const { return this->mapItemGenerators; }
		darray<MapItemProcessor*> getMapItemProcessors() const { return this->mapItemProcessors; }

		// By data name, exactly; the first match, or null.
		CustomerSingleQueue* findCustomerSingleQueue(const dstr& name) const;
		CustomerMultiQueue* findCustomerMultiQueue(const dstr& name) const;
		// The single queues first.
		CustomerQueue* findCustomerQueue(const dstr& name) const;

		// New customers bound to their definitions on the layer, added to the map (not yet to the queue).
		// The whole request is checked first: on a refusal nothing has been created.
		bool createCustomers(const darray<dstr>& ids, const darray<dstr>& names, tarvos::game::MapLayer* mapLayer, CustomerQueue* queue,
		                     bool permanent, darray<Customer*>* out = nullptr);

		// Item set -> its stock map items / generators on this map, each list in map order.
		using ItemSetMapItems = dmap<data::ItemSet*, darray<MapItem*>>;
		using ItemSetGenerators = dmap<data::ItemSet*, darray<MapItemGenerator*>>;

		void findItemSets(ItemSetMapItems& mapItemsResult, ItemSetGenerators& generatorsResult) const;
		void _findItemSetMapItems(data::ItemSet* itemSet, darray<MapItem*>& mapItemsResult,
		                          darray<MapItemGenerator*>& generatorsResult) const;
		int getCurrentItemSetLevel(const data::ItemSet* itemSet) const;
		// The object takes the chosen variant; the set's other items give way so each holds a different
		// one. Every refusal is logged and leaves the map as it was.
		void setItemSetInterchangeableIndex(data::ItemSet* itemSet, int index, tarvos::game::MapObject* object);
		darray<int> findItemSetInterchangeableIndices(data::ItemSet* itemSet) const;
		// Indices not one per affected object become 0, 1, 2...; a duplicate, negative or out-of-range
		// index refuses the whole call.
		void setItemSetInterchangeableIndices(data::ItemSet* itemSet, const darray<int>& indices);
		void setItemSetGroupIndex(data::ItemSet* itemSet, int groupIndex);
		// The profile's "ItemsServed" counts summed over the items the step affects; 0 for a step not of the set.
		static int getUpgradeBoostBaseUses(data::ItemSet* itemSet, data::ItemSet::UpgradeBoostBase* upgradeBoost);

		// The profile's "ItemSetInterchangeables" entry of the set, empty parts dropped; empty when absent
		// or when a part is not a decimal number (logged).
		static darray<int> loadItemSetInterchangeableIndices(const data::ItemSet* itemSet);
		static void saveItemSetInterchangeableIndices(const data::ItemSet* itemSet, const darray<int>& indices);
		// The profile's "ItemSetGroups" entry of the set (0 when absent), held within the set's groups
		// (0 when it has none); a stored value outside them is logged.
		static int loadItemSetGroupIndex(const data::ItemSet* itemSet);
		// Held within the set's groups.
		static void saveItemSetGroupIndex(const data::ItemSet* itemSet, int index);
		// The profile's "UpgradableLevels" entry under "<map name>|<object id>"; 0 when absent.
		int loadUpgradableLevel(const Upgradable* upgradable) const;
		// The upgradable's level held within [0, number of its levels].
		void saveUpgradableLevel(const Upgradable* upgradable) const;

		static void _registerLuaMethods();

	protected:
		// The level checks of a map a level names: player, checkouts (binding the first), queue names.
		void _checkLevelMap();
		// Objects the load deleted (a missing definition) are dropped from the queues, seats and groups.
		void _dropMissingReferences();
		void _addTyped(tarvos::game::MapObject* mapObject);
		void _clearTyped();
	};

	// The level map holding the object, or null.
	Map* levelMapOf(const tarvos::game::MapObject* mapObject);

	// The data manager's count of the upgrade levels of the set the servings so far unlock; 0 without one.
	int unlockedLevelCountOf(data::ItemSet* itemSet);
} // namespace kelda::game
