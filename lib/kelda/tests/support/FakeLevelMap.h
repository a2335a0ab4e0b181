#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "kelda/game/Upgradable.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	// Stands in for the running map and the temporary state's pointer state while it lives: installs
	// the upgradable hooks, the "MapObject" factory (a plain map object bound to its definition) and
	// the framework's map-object definition lookup over the data double. Owns the objects it is given.
	class FakeLevelMap
	{
	public:
		darray<tarvos::game::MapObject*> objects;
		// Object -> group number.
		dmap<tarvos::game::MapObject*, int> groups;
		bool refuseGroups = false;
		tarvos::game::MapObject* hovered = nullptr;
		tarvos::game::MapObject* pushed = nullptr;
		tarvos::game::MapObject* selected = nullptr;

		FakeLevelMap();
		~FakeLevelMap();
		FakeLevelMap(const FakeLevelMap&) = delete;
		FakeLevelMap& operator=(const FakeLevelMap&) = delete;

		// The objects of the map in that group.
		darray<tarvos::game::MapObject*> groupOf(tarvos::game::MapObject* member) const;

	private:
		int nextGroup = 1;
		// What was installed before, put back when this map goes, so later tests see the real ones.
		decltype(game::upgradableHooks::ensureGroup) savedEnsureGroup = nullptr;
		decltype(game::upgradableHooks::hasMapObject) savedHasMapObject = nullptr;
		decltype(game::upgradableHooks::addMapObject) savedAddMapObject = nullptr;
		decltype(game::upgradableHooks::releasePointer) savedReleasePointer = nullptr;
		decltype(tarvos::game::mapObjectHooks::findMapObjectData) savedFindMapObjectData = nullptr;
		tarvos::MapObjectFactory savedFactory = nullptr;
	};
} // namespace kelda::test
