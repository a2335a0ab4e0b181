#pragma once

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "tarvos/game/MapObject.h"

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
	};
} // namespace kelda::test
