/*
 * Registers MapObject with strova and lists its appearance, movement and animation fields after
 * those of Viewable.
 */
#include "tarvos/data/MapObject.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		// Exists for its constructor, which registers the class during static initialisation;
		// nothing else here uses the object.
		strova::Registration<MapObject> registration("tarvos::data::MapObject");
	}

	MapObject::~MapObject() = default;

	darray<strova::Variable*> MapObject::getVariables()
	{
		// Viewable's list already holds the fields of Base, so they must not be added again. The
		// fields below are those the Lua class "tarvos.data.MapObject" offers, in the same order.
		darray<strova::Variable*> variables = Viewable::getVariables();
		variables.add(STROVA_VARIABLE(imageBaseName));
		variables.add(STROVA_VARIABLE(pose));
		variables.add(STROVA_VARIABLE(expression));
		variables.add(STROVA_VARIABLE(size));
		variables.add(STROVA_VARIABLE(direction));
		variables.add(STROVA_VARIABLE(moveSpeed));
		variables.add(STROVA_VARIABLE(supportedDir8));
		variables.add(STROVA_VARIABLE(offsetZ));
		variables.add(STROVA_VARIABLE(idleAnimationEnabled));
		variables.add(STROVA_VARIABLE(moveAnimationEnabled));
		variables.add(STROVA_VARIABLE(idleFrameAnimationName));
		variables.add(STROVA_VARIABLE(idleParticleAnimationName));
		variables.add(STROVA_VARIABLE(moveFrameAnimationName));
		variables.add(STROVA_VARIABLE(moveParticleAnimationName));
		variables.add(STROVA_VARIABLE(useBorder));
		variables.add(STROVA_VARIABLE(useShadow));
		variables.add(STROVA_VARIABLE(awake));
		return variables;
	}
} // namespace tarvos::data
