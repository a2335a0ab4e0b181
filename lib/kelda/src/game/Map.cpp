/*
 * Holds a level's objects together with its customer queues and its spawn and exit scripts. The
 * base map keeps the full object list, while this class sorts the same objects into typed lists
 * that own nothing and must follow every addition, removal, load and reset. After loading, stale
 * references are dropped before the typed lists are filled. Before queued objects are destroyed,
 * groups, queues and the game state let go of them. Sounds, score and item animations are passed
 * on to the level owner, if there is one.
 */
#include "kelda/game/Map.h"

#include <algorithm>
#include <set>

#include "Owned.h"
#include "Registrar.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/LevelOwner.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/game/MapMarker.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda::game
{
	namespace
	{
		strova::Registration<Map> registration("kelda::game::Map");
		detail::Registrar markerScriptRegistration("kelda::game::Map::MapMarkerScript", &Map::MapMarkerScript::_create);
	} // namespace

	Map::MapMarkerScript::~MapMarkerScript() = default;

	strova::Serializable* Map::MapMarkerScript::_create()
	{
		return new MapMarkerScript();
	}

	// The marker is saved as a reference because it belongs to the map, and the script is saved as
	// a plain value.
	darray<strova::Variable*> Map::MapMarkerScript::getVariables()
	{
		darray<strova::Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_REFERENCE(mapMarker));
		variables.add(STROVA_VARIABLE(script));
		return variables;
	}

	// The reset has to happen while the Map part still exists, because the base destructor cannot
	// reach the queues and scripts that this class adds.
	Map::~Map()
	{
		// The base's destructor deletes the objects; the typed lists must not outlive them as valid.
		this->Map::reset();
	}

	// Gives null for a null object, for an object on no map, and for a map of another type, so
	// callers need a single check.
	Map* levelMapOf(const tarvos::game::MapObject* mapObject)
	{
		return mapObject != nullptr ? dynamic_cast<Map*>(mapObject->map()) : nullptr;
	}

	// The count is available just when the global lookup is a DataManager; with another lookup, or
	// none, the answer is 0.
	int unlockedLevelCountOf(data::ItemSet* itemSet)
	{
		auto* manager = dynamic_cast<DataManager*>(dataLookup);
		return manager != nullptr ? manager->findItemSetUnlockedLevelCount(itemSet) : 0;
	}

	// Null covers both a map without a checkout and a checkout that has no queue linked.
	// _checkLevelMap() makes that link.
	CustomerQueue* Map::getCheckoutQueue() const
	{
		Checkout* checkout = this->getCheckout();
		return checkout != nullptr ? checkout->customerSingleQueue : nullptr;
	}

	// Exits whose marker or node is missing are left out, so the result can be shorter than
	// customerExitScripts, or empty. Position and script are copied into each Exit.
	darray<Customer::Exit> Map::getExits() const
	{
		darray<Customer::Exit> exits;
		for (const MapMarkerScript* exit : this->customerExitScripts)
		{
			if (exit != nullptr && exit->mapMarker != nullptr && exit->mapMarker->node != nullptr)
			{
				exits.add(Customer::Exit{exit->mapMarker->node->position, exit->script});
			}
		}
		return exits;
	}

	int Map::getUnlockedLevelCount(data::ItemSet* itemSet) const
	{
		return unlockedLevelCountOf(itemSet);
	}

	// The base's search is used only when no lookup is set. With a lookup, its answer is final,
	// even a null one.
	tarvos::data::MapObject* Map::findMapObjectData(const dstr& typeKey, const dstr& name) const
	{
		return dataLookup != nullptr ? dataLookup->findTypedMapObject(typeKey, name) : tarvos::game::Map::findMapObjectData(typeKey, name);
	}

	// Null when the map has no owner or one of another type. The forwarding methods below then do
	// nothing, so a map also works without a level around it.
	LevelOwner* Map::getLevelOwner() const
	{
		return dynamic_cast<LevelOwner*>(this->owner);
	}

	void Map::queueScoreAnimation(tarvos::game::MapObject* source, int value, const dstr& name)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->queueScoreAnimation(source, value, name);
		}
	}

	void Map::announceUpgradeBoosts(const darray<dstr>& names)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->announceUpgradeBoosts(names);
		}
	}

	void Map::queueItemAnimation(Item* item, const dstr& itemName, tarvos::game::MapObject* source, tarvos::game::MapObject* target)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->queueItemAnimation(item, itemName, source, target);
		}
	}

	void Map::forgetItem(Item* item)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->forgetItem(item);
		}
	}

	void Map::releasePointer(tarvos::game::MapObject* object)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->releasePointer(object);
		}
	}

	void Map::playSound(const dstr& name)
	{
		if (LevelOwner* levelOwner = this->getLevelOwner())
		{
			levelOwner->playSound(name);
		}
	}

	// Single queues come before multi queues, the same order in which findCustomerQueue()
	// searches. The list is built anew on each call, so changing it does not change the map.
	darray<CustomerQueue*> Map::getCustomerQueues() const
	{
		// A map file may hold null entries; they are no queues.
		darray<CustomerQueue*> queues;
		for (CustomerSingleQueue* queue : this->customerSingleQueues)
		{
			if (queue != nullptr)
			{
				queues.add(queue);
			}
		}
		for (CustomerMultiQueue* queue : this->customerMultiQueues)
		{
			if (queue != nullptr)
			{
				queues.add(queue);
			}
		}
		return queues;
	}

	Checkout* Map::getCheckout() const
	{
		return this->checkouts.size() > 0 ? this->checkouts[0] : nullptr;
	}

	// The first queue with the name wins, so a later one with the same name cannot be found.
	// _checkLevelMap() warns about such names.
	CustomerSingleQueue* Map::findCustomerSingleQueue(const dstr& name) const
	{
		for (CustomerSingleQueue* queue : this->customerSingleQueues)
		{
			if (queue != nullptr && queue->dataName == name)
			{
				return queue;
			}
		}
		return nullptr;
	}

	CustomerMultiQueue* Map::findCustomerMultiQueue(const dstr& name) const
	{
		for (CustomerMultiQueue* queue : this->customerMultiQueues)
		{
			if (queue != nullptr && queue->dataName == name)
			{
				return queue;
			}
		}
		return nullptr;
	}

	// A single queue hides a multi queue of the same name.
	CustomerQueue* Map::findCustomerQueue(const dstr& name) const
	{
		if (CustomerSingleQueue* queue = this->findCustomerSingleQueue(name))
		{
			return queue;
		}
		return this->findCustomerMultiQueue(name);
	}

	// The player is saved as a reference, as it is one of the map's objects, while queues and
	// marker scripts are saved as owned. The typed lists are left out because _afterLoad()
	// rebuilds them.
	darray<strova::Variable*> Map::getVariables()
	{
		darray<strova::Variable*> members = tarvos::game::Map::getVariables();
		members.add(STROVA_REFERENCE(player));
		members.add(STROVA_VARIABLE(workFrameAnimationName));
		members.add(STROVA_VARIABLE(failFrameAnimationName));
		members.add(STROVA_VARIABLE(inventoryFullFrameAnimationName));
		members.add(STROVA_OWNED(customerSingleQueues));
		members.add(STROVA_OWNED(customerMultiQueues));
		members.add(STROVA_OWNED(customerSpawnScripts));
		members.add(STROVA_OWNED(customerExitScripts));
		members.add(STROVA_VARIABLE(currentItemSetLevels));
		return members;
	}

	// Forgets the pointers without deleting anything, as the objects belong to the base map.
	void Map::_clearTyped()
	{
		this->checkouts.clear();
		this->customers.clear();
		this->upgradables.clear();
		this->mapItemBases.clear();
		this->mapItems.clear();
		this->mapItemGenerators.clear();
		this->mapItemProcessors.clear();
	}

	// The outer checks are independent, so an object goes into each list whose type it has. The
	// three item kinds exclude each other, and a MapItemBase of another kind is listed in
	// mapItemBases alone. Objects that match nothing are ignored.
	void Map::_addTyped(tarvos::game::MapObject* mapObject)
	{
		if (auto* checkout = dynamic_cast<Checkout*>(mapObject))
		{
			this->checkouts.add(checkout);
		}
		if (auto* customer = dynamic_cast<Customer*>(mapObject))
		{
			this->customers.add(customer);
		}
		if (auto* upgradable = dynamic_cast<Upgradable*>(mapObject))
		{
			this->upgradables.add(upgradable);
		}
		if (auto* base = dynamic_cast<MapItemBase*>(mapObject))
		{
			this->mapItemBases.add(base);
			if (auto* mapItem = dynamic_cast<MapItem*>(base))
			{
				this->mapItems.add(mapItem);
			}
			else if (auto* generator = dynamic_cast<MapItemGenerator*>(base))
			{
				this->mapItemGenerators.add(generator);
			}
			else if (auto* processor = dynamic_cast<MapItemProcessor*>(base))
			{
				this->mapItemProcessors.add(processor);
			}
		}
	}

	// The order matters: the base finishes its loading first, then references to objects that did
	// not survive are dropped, then the level checks run, and the typed lists are filled last.
	void Map::_afterLoad()
	{
		this->_clearTyped();
		tarvos::game::Map::_afterLoad();
		// A player that is not one of this map's objects (deleted for a missing definition) is none.
		if (this->player != nullptr && !this->mapObjects.has(this->player))
		{
			this->player = nullptr;
		}
		this->_dropMissingReferences();
		if (dataLookup != nullptr)
		{
			// The checks are for maps that a level uses by name. One matching level is enough, so
			// the checks run once even if several levels share the map.
			for (const data::Level* level : dataLookup->getLevels())
			{
				if (level != nullptr && level->mapName == this->name)
				{
					this->_checkLevelMap();
					break;
				}
			}
		}
		for (tarvos::game::MapObject* mapObject : this->interactables)
		{
			this->_addTyped(mapObject);
		}
		// The kinds keep the order of mapItemBases, as the rebuild takes them from there.
		darray<MapItemBase*> bases = this->mapItemBases;
		// bases is a separate copy, so the list can be emptied here and refilled by the loop that
		// walks the copy.
		this->mapItemBases.clear();
		this->mapItems.clear();
		this->mapItemGenerators.clear();
		this->mapItemProcessors.clear();
		for (MapItemBase* base : bases)
		{
			this->_addTyped(base);
		}
	}

	// Clears pointers to objects that are no longer in mapObjects from seats, queues, positions
	// and customer groups.
	void Map::_dropMissingReferences()
	{
		std::set<const tarvos::game::MapObject*> present(this->mapObjects.begin(), this->mapObjects.end());
		// Such a pointer may lead to a deleted object, so it is compared by address and not
		// followed. Null does not count as missing, which means null entries stay in the lists and
		// later loops must still test for them.
		auto missing = [&present](const tarvos::game::MapObject* object) { return object != nullptr && !present.contains(object); };
		for (CustomerMultiQueue* seat : this->customerMultiQueues)
		{
			if (seat != nullptr && missing(seat->activationObject))
			{
				seat->activationObject = nullptr;
			}
		}
		for (CustomerQueue* queue : this->getCustomerQueues())
		{
			darray<Customer*> kept;
			for (Customer* customer : queue->customers)
			{
				if (!missing(customer))
				{
					kept.add(customer);
				}
			}
			queue->customers = kept;
			for (CustomerQueue::Position* position : queue->positions)
			{
				if (position != nullptr && missing(position->customer))
				{
					position->customer = nullptr;
				}
			}
		}
		// Customers are taken from mapObjects because _afterLoad() fills the typed customer list
		// after this step.
		for (tarvos::game::MapObject* mapObject : this->mapObjects)
		{
			if (auto* customer = dynamic_cast<Customer*>(mapObject))
			{
				if (missing(customer->leader))
				{
					customer->leader = nullptr;
				}
				darray<Customer*> followers;
				for (Customer* follower : customer->followers)
				{
					if (!missing(follower))
					{
						followers.add(follower);
					}
				}
				customer->followers = followers;
			}
		}
	}

	// Besides logging problems, this links the first checkout found to its queue, so it cannot be
	// dropped as a mere check. Problems do not stop the loading.
	void Map::_checkLevelMap()
	{
		const char* name = this->name.c_str();
		if (this->player == nullptr)
		{
			dlog::errorf(logTag, "No player defined in map '%s'!", name);
		}
		darray<Checkout*> found;
		for (tarvos::game::MapObject* mapObject : this->mapObjects)
		{
			if (auto* checkout = dynamic_cast<Checkout*>(mapObject))
			{
				found.add(checkout);
			}
		}
		if (found.size() == 0)
		{
			dlog::errorf(logTag, "No checkout defined in map '%s'!", name);
		}
		else
		{
			// The name is turned into a pointer here. An unknown name hands over null, and further
			// checkouts are reported but not linked.
			found[0]->setCustomerSingleQueue(this->findCustomerSingleQueue(found[0]->customerSingleQueueName));
			if (found.size() > 1)
			{
				dlog::errorf(logTag, "Too many checkouts defined in map '%s'!", name);
			}
		}
		darray<dstr> names;
		for (const CustomerQueue* queue : this->getCustomerQueues())
		{
			names.add(queue->dataName);
		}
		const int count = names.size();
		// Duplicates show as a shorter list: the names a, b and a shrink from 3 to 2 and cause the
		// warning.
		names.removeDuplicates();
		if (names.size() < count)
		{
			dlog::warnf(logTag, "Map '%s' has multiple customer queues with the same name!", name);
		}
	}

	// Queues and marker scripts belong to this class and are deleted here. The player and the
	// typed lists merely point at the base's objects, so they are just cleared.
	void Map::reset()
	{
		tarvos::game::Map::reset();
		this->player = nullptr;
		detail::deleteOwned(this->customerSingleQueues);
		detail::deleteOwned(this->customerMultiQueues);
		detail::deleteOwned(this->customerSpawnScripts);
		detail::deleteOwned(this->customerExitScripts);
		this->_clearTyped();
	}

	// The queues advance by the frame time before the base updates the map.
	void Map::_update()
	{
		for (CustomerQueue* queue : this->getCustomerQueues())
		{
			queue->advance(this->frameTime);
		}
		tarvos::game::Map::_update();
	}

	// Works in a fixed order: spare the followers that are still needed, detach dying customers,
	// tell the game state, let the base destroy, then mark the spared followers again. A queued
	// follower of a leading customer outlives the call. Once its leader is queued too, it is no
	// longer spared, and both can go together.
	void Map::destroyQueuedMapObjects()
	{
		// The pointer is cleared while the object still exists, since the flag could not be read
		// after the destruction.
		if (this->player != nullptr && this->player->destructionQueued)
		{
			this->player = nullptr;
		}
		// A follower stays while its leader leads: the group's scripts still read it.
		darray<Customer*> held;
		for (Customer* customer : this->customers)
		{
			if (!customer->leaderBehavior || customer->destructionQueued)
			{
				continue;
			}
			for (Customer* follower : customer->followers)
			{
				// Two leaders may list the same follower, so it is added once.
				if (follower != nullptr && follower->destructionQueued && !held.has(follower))
				{
					held.add(follower);
				}
			}
		}
		// The flag is lifted before the detaching below, which would otherwise remove these
		// followers from their leader's group.
		for (Customer* follower : held)
		{
			follower->destructionQueued = false;
		}
		// Those about to go leave their groups and queues, so nothing that stays points at them.
		for (Customer* dying : this->customers)
		{
			if (!dying->destructionQueued)
			{
				continue;
			}
			// The other customers are searched from both sides, as leader and as follower, because
			// the two links are stored separately.
			for (Customer* other : this->customers)
			{
				if (other->leader == dying)
				{
					other->leader = nullptr;
				}
				other->followers.removeAll(dying);
			}
			for (CustomerQueue* queue : this->getCustomerQueues())
			{
				queue->customers.removeAll(dying);
				for (CustomerQueue::Position* position : queue->positions)
				{
					if (position != nullptr && position->customer == dying)
					{
						position->customer = nullptr;
					}
				}
			}
		}
		GameState* state = currentGameState();
		for (tarvos::game::MapObject* mapObject : this->mapObjects)
		{
			// The game state is told only if it is showing this very map; another map's objects
			// are not its concern.
			if (mapObject->destructionQueued && state != nullptr && state->map == this)
			{
				state->_forgetMapObject(mapObject);
			}
		}
		tarvos::game::Map::destroyQueuedMapObjects();
		// The mark is put back, so the next call looks at these followers again. releasePointer()
		// tells the level owner about them already, although they still exist.
		for (Customer* follower : held)
		{
			follower->destructionQueued = true;
			this->releasePointer(follower);
		}
	}

	// The base takes the object first, then the typed lists follow, which keeps them in step with
	// objects added after loading.
	void Map::addMapObject(tarvos::game::MapObject* mapObject)
	{
		tarvos::game::Map::addMapObject(mapObject);
		this->_addTyped(mapObject);
	}

	// The object must still be alive after the base call, because the casts below read its type.
	// Places in queues and links in customer groups are not touched here;
	// destroyQueuedMapObjects() clears those for dying customers.
	void Map::removeMapObject(tarvos::game::MapObject* mapObject)
	{
		tarvos::game::Map::removeMapObject(mapObject);
		if (auto* checkout = dynamic_cast<Checkout*>(mapObject))
		{
			this->checkouts.remove(checkout);
		}
		if (auto* customer = dynamic_cast<Customer*>(mapObject))
		{
			this->customers.removeAll(customer);
		}
		if (auto* upgradable = dynamic_cast<Upgradable*>(mapObject))
		{
			this->upgradables.remove(upgradable);
		}
		if (auto* base = dynamic_cast<MapItemBase*>(mapObject))
		{
			this->mapItemBases.remove(base);
			if (auto* mapItem = dynamic_cast<MapItem*>(base))
			{
				this->mapItems.remove(mapItem);
			}
			else if (auto* generator = dynamic_cast<MapItemGenerator*>(base))
			{
				this->mapItemGenerators.remove(generator);
			}
			else if (auto* processor = dynamic_cast<MapItemProcessor*>(base))
			{
				this->mapItemProcessors.remove(processor);
			}
		}
		if (this->player == mapObject)
		{
			this->player = nullptr;
		}
	}

	// Creates all the requested customers or none, because everything is checked before the first
	// one is made. The queue serves to limit the number; the customers are not entered into it
	// here. On failure out is left untouched.
	bool Map::createCustomers(const darray<dstr>& ids, const darray<dstr>& names, tarvos::game::MapLayer* mapLayer, CustomerQueue* queue,
	                          bool permanent, darray<Customer*>* out)
	{
		if (ids.size() != names.size())
		{
			dlog::error(logTag, "IDs and names data are not the same size!");
			return false;
		}
		if (ids.size() == 0)
		{
			dlog::error(logTag, "No IDs and names specified!");
			return false;
		}
		if (mapLayer == nullptr)
		{
			dlog::error(logTag, "Cannot create Customers, MapLayer is NULL!");
			return false;
		}
		if (queue == nullptr)
		{
			dlog::error(logTag, "Cannot create Customers, CustomerQueue is NULL!");
			return false;
		}
		// A single queue takes as many customers as it has front places. Another queue takes one
		// fewer than its positions, so 5 positions allow 4 customers and an empty list gives -1,
		// which refuses any request.
		const int capacity = dynamic_cast<CustomerSingleQueue*>(queue) != nullptr ? queue->getFrontSize() : queue->positions.size() - 1;
		if (ids.size() > capacity)
		{
			dlog::errorf(logTag, "Cannot create %d Customers, CustomerMultiQueue has only %d positions!", ids.size(), capacity);
			return false;
		}
		darray<data::Customer*> definitions;
		// For the ids a, b and a, the third round finds a among the first two and refuses the
		// request. Definitions are collected on the way, so the creation loop needs no second
		// lookup.
		for (int i = 0; i < ids.size(); ++i)
		{
			data::Customer* definition = dataLookup != nullptr ? dataLookup->findCustomer(names[i]) : nullptr;
			if (definition == nullptr)
			{
				dlog::errorf(logTag, "Cannot create Customer '%s', it does not exist!", names[i].c_str());
				return false;
			}
			// An ID named twice in the request would make the second addition fail halfway through.
			if (this->getMapObject(ids[i]) != nullptr || ids.sub(0, i).has(ids[i]))
			{
				dlog::errorf(logTag, "Cannot create Customer with ID '%s', a MapObject using that ID already exists!", ids[i].c_str());
				return false;
			}
			definitions.add(definition);
		}
		darray<Customer*> created;
		for (int i = 0; i < ids.size(); ++i)
		{
			auto* customer = new Customer(permanent);
			// Definition, id and layer are set before addMapObject(), so the map receives a
			// finished customer.
			customer->setDataObject(definitions[i]);
			customer->id = ids[i];
			customer->mapLayer = mapLayer;
			this->addMapObject(customer);
			created.add(customer);
		}
		// The caller gets plain pointers to use; the customers themselves now belong to the map.
		if (out != nullptr)
		{
			*out = created;
		}
		return true;
	}

	// The saved index may no longer fit the item set, so it is limited to the groups that exist.
	// With 3 groups, a stored 5 becomes 2 and a stored -1 becomes 0, and both are logged. No entry
	// means 0.
	int Map::loadItemSetGroupIndex(const data::ItemSet* itemSet)
	{
		if (itemSet == nullptr)
		{
			return 0;
		}
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("ItemSetGroups");
		auto entry = stored.find(itemSet->name);
		const int value = entry != stored.end() ? entry->second : 0;
		// An item set without groups would give -1 here, which is not a valid upper bound for the
		// clamp. It is raised to 0, so the caller can receive 0 even though there is no group to
		// read.
		const int last = std::max(itemSet->groups.size() - 1, 0);
		const int index = std::clamp(value, 0, last);
		if (index != value)
		{
			dlog::errorf(logTag, "ItemSet '%s': stored group index %d is outside its %d groups, %d is used!", itemSet->name.c_str(), value,
			             itemSet->groups.size(), index);
		}
		return index;
	}

	// The level is returned as stored, without a limit, and a null object or a missing entry gives
	// 0.
	int Map::loadUpgradableLevel(const Upgradable* upgradable) const
	{
		if (upgradable == nullptr)
		{
			return 0;
		}
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("UpgradableLevels");
		// The map's name is part of the key, so equal ids on different maps keep separate levels.
		// Id "oven" on map "cafe" is stored under "cafe|oven", and renaming either one loses the
		// stored level.
		auto entry = stored.find(this->name + "|" + upgradable->id);
		return entry != stored.end() ? entry->second : 0;
	}
} // namespace kelda::game
