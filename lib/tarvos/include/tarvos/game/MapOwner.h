#pragma once

#include "dorvik/Vector2.h"

namespace tarvos::game
{
	class Map;
	class MapObject;

	// Whoever holds a running map: the map asks it what belongs to the game around the map rather than
	// to the map itself (where it is shown, what the pointer hovers or selected, who holds pointers into it).
	class MapOwner
	{
	public:
		virtual ~MapOwner() = default;

		// The offset the map is shown at.
		virtual mvec2 getMapOffset() const = 0;
		virtual MapObject* getHoveredObject() const = 0;
		virtual MapObject* getSelectedObject() const = 0;
		// Before a map object is deleted, or with a null object before the map's objects and layers all go
		// (deleted or handed away): whoever points into them lets go.
		virtual void _releasing(Map* map, MapObject* object) = 0;
	};
} // namespace tarvos::game
