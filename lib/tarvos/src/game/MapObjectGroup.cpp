/*
 * Registers the group type with the factory under its qualified name and adds its list of map
 * objects to the variables the serializable base reports.
 */
#include "tarvos/game/MapObjectGroup.h"

#include "strova/Factory.h"
#include "strova/Variable.h"
#include "tarvos/game/MapObject.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<MapObjectGroup> registration("tarvos::game::MapObjectGroup");
	}

	MapObjectGroup::~MapObjectGroup() = default;

	darray<strova::Variable*> MapObjectGroup::getVariables()
	{
		darray<strova::Variable*> members = strova::Serializable::getVariables();
		members.add(STROVA_REFERENCE(mapObjects));
		return members;
	}
} // namespace tarvos::game
