#pragma once

#include "dorvik/Array.h"
#include "strova/Serializable.h"

namespace tarvos::game
{
	class MapObject;

	// Map objects that belong together; the map keeps no group empty.
	class MapObjectGroup : public strova::Serializable
	{
	public:
		// Not owned.
		darray<MapObject*> mapObjects;

		MapObjectGroup() = default;
		~MapObjectGroup() override;
		MapObjectGroup(const MapObjectGroup&) = delete;
		MapObjectGroup& operator=(const MapObjectGroup&) = delete;

		dstr getClassName() const override { return "tarvos::game::MapObjectGroup"; }
		darray<strova::Variable*> getVariables() override;

		darray<MapObject*> getMapObjects() const { return this->mapObjects; }
	};
} // namespace tarvos::game
