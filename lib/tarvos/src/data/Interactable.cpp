/*
 * Registers Interactable with strova and adds one sound field to the variables of MapObject.
 */
#include "tarvos/data/Interactable.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<Interactable> registration("tarvos::data::Interactable");
	}

	Interactable::~Interactable() = default;

	darray<strova::Variable*> Interactable::getVariables()
	{
		// Brings in the fields of MapObject, Viewable and Base.
		darray<strova::Variable*> variables = MapObject::getVariables();
		variables.add(STROVA_VARIABLE(activationSoundName));
		return variables;
	}
} // namespace tarvos::data
