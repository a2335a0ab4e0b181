/*
 * Describes a map marker for saving; its layer and path node are references, because the map and
 * its graph own them.
 */
#include "tarvos/game/MapMarker.h"

#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/game/MapLayer.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<MapMarker> registration("tarvos::game::MapMarker");
	}

	MapMarker::~MapMarker() = default;

	darray<strova::Variable*> MapMarker::getVariables()
	{
		darray<strova::Variable*> members = strova::Serializable::getVariables();
		members.add(STROVA_REFERENCE(mapLayer));
		members.add(STROVA_REFERENCE(node));
		return members;
	}
} // namespace tarvos::game
