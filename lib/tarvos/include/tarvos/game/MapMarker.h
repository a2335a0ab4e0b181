#pragma once

#include "ludra/pather/Node.h"
#include "strova/Serializable.h"

namespace tarvos::game
{
	class MapLayer;

	// A named spot of a map: a node of its graph on one of its layers. The time-management layer reads
	// markers; the framework only keeps them.
	class MapMarker : public strova::Serializable
	{
	public:
		// Neither is owned.
		MapLayer* mapLayer = nullptr;
		ludra::pather::Graph::Node* node = nullptr;

		MapMarker() = default;
		~MapMarker() override;
		MapMarker(const MapMarker&) = delete;
		MapMarker& operator=(const MapMarker&) = delete;

		dstr getClassName() const override { return "tarvos::game::MapMarker"; }
		darray<strova::Variable*> getVariables() override;
	};
} // namespace tarvos::game
