#include "kelda/game/Map.h"

#include <algorithm>

#include "dorvik/Log.h"
#include "kelda/GameState.h"
#include "kelda/data/ItemSet.h"
#include "kelda/game/Customer.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/game/MapObject.h"

namespace kelda::game
{
	namespace
	{
		strova::Registration<Map> registration("kelda::game::Map");

		Map* runningLevelMap()
		{
			GameState* state = currentGameState();
			return state != nullptr ? dynamic_cast<Map*>(state->map) : nullptr;
		}

		const bool hooksInstalled = (Map::_installHooks(), true);
	} // namespace

	void Map::_installHooks()
	{
		upgradableHooks::ensureGroup = [](tarvos::game::MapObject* object)
		{
			Map* map = runningLevelMap();
			if (map == nullptr)
			{
				return false;
			}
			return map->getMapObjectGroup(object) != nullptr || map->addMapObjectToGroup(object, nullptr);
		};
		upgradableHooks::hasMapObject = [](const dstr& id)
		{
			Map* map = runningLevelMap();
			return map != nullptr && map->getMapObject(id) != nullptr;
		};
		upgradableHooks::addMapObject = [](tarvos::game::MapObject* object, tarvos::game::MapObject* member)
		{
			Map* map = runningLevelMap();
			if (map == nullptr)
			{
				return;
			}
			map->addMapObject(object);
			map->addMapObjectToGroup(object, map->getMapObjectGroup(member));
		};
	}

	Map::~Map()
	{
		// The base's destructor deletes the objects; the typed lists must not outlive them as valid.
		this->_clearTyped();
		this->player = nullptr;
	}

	darray<strova::Variable*> Map::getVariables()
	{
		darray<strova::Variable*> members = tarvos::game::Map::getVariables();
		members.add(STROVA_VARIABLE(player));
		members.add(STROVA_VARIABLE(workFrameAnimationName));
		members.add(STROVA_VARIABLE(failFrameAnimationName));
		members.add(STROVA_VARIABLE(inventoryFullFrameAnimationName));
		members.add(STROVA_VARIABLE(currentItemSetLevels));
		return members;
	}

	void Map::_clearTyped()
	{
		this->upgradables.clear();
		this->customers.clear();
		this->mapItemBases.clear();
		this->mapItems.clear();
		this->mapItemGenerators.clear();
		this->mapItemProcessors.clear();
	}

	void Map::_addTyped(tarvos::game::MapObject* mapObject)
	{
		if (auto* upgradable = dynamic_cast<Upgradable*>(mapObject))
		{
			this->upgradables.add(upgradable);
		}
		if (auto* customer = dynamic_cast<Customer*>(mapObject))
		{
			this->customers.add(customer);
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

	void Map::_afterLoad()
	{
		this->_clearTyped();
		tarvos::game::Map::_afterLoad();
		// A player that is not one of this map's objects (deleted for a missing definition) is none.
		if (this->player != nullptr && !this->mapObjects.has(this->player))
		{
			this->player = nullptr;
		}
		for (tarvos::game::MapObject* mapObject : this->interactables)
		{
			this->_addTyped(mapObject);
		}
		// The kinds keep the order of mapItemBases, as the rebuild takes them from there.
		darray<MapItemBase*> bases = this->mapItemBases;
		this->mapItemBases.clear();
		this->mapItems.clear();
		this->mapItemGenerators.clear();
		this->mapItemProcessors.clear();
		for (MapItemBase* base : bases)
		{
			this->_addTyped(base);
		}
	}

	void Map::reset()
	{
		tarvos::game::Map::reset();
		this->player = nullptr;
		this->_clearTyped();
	}

	void Map::destroyQueuedMapObjects()
	{
		if (this->player != nullptr && this->player->destructionQueued)
		{
			this->player = nullptr;
		}
		GameState* state = currentGameState();
		for (tarvos::game::MapObject* mapObject : this->mapObjects)
		{
			if (mapObject->destructionQueued && state != nullptr && state->map == this)
			{
				state->_forgetMapObject(mapObject);
			}
		}
		tarvos::game::Map::destroyQueuedMapObjects();
	}

	void Map::addMapObject(tarvos::game::MapObject* mapObject)
	{
		tarvos::game::Map::addMapObject(mapObject);
		this->_addTyped(mapObject);
	}

	void Map::removeMapObject(tarvos::game::MapObject* mapObject)
	{
		tarvos::game::Map::removeMapObject(mapObject);
		if (auto* upgradable = dynamic_cast<Upgradable*>(mapObject))
		{
			this->upgradables.remove(upgradable);
		}
		if (auto* customer = dynamic_cast<Customer*>(mapObject))
		{
			this->customers.removeAll(customer);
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

	int Map::loadItemSetGroupIndex(const data::ItemSet* itemSet)
	{
		if (itemSet == nullptr)
		{
			return 0;
		}
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("ItemSetGroups");
		auto entry = stored.find(itemSet->name);
		const int value = entry != stored.end() ? entry->second : 0;
		const int last = std::max(itemSet->groups.size() - 1, 0);
		const int index = std::clamp(value, 0, last);
		if (index != value)
		{
			dlog::warnf(logTag, "ItemSet '%s': stored group index %d is outside its %d groups, %d is used!", itemSet->name.c_str(), value,
			            itemSet->groups.size(), index);
		}
		return index;
	}

	int Map::loadUpgradableLevel(const Upgradable* upgradable) const
	{
		if (upgradable == nullptr)
		{
			return 0;
		}
		const dmap<dstr, int> stored = ludra::Profile::getIntMap("UpgradableLevels");
		auto entry = stored.find(this->name + "|" + upgradable->id);
		return entry != stored.end() ? entry->second : 0;
	}
} // namespace kelda::game
