/*
 * Registers Viewable with strova and adds image, offset and scale to the variables of Base.
 */
#include "tarvos/data/Viewable.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<Viewable> registration("tarvos::data::Viewable");
	}

	Viewable::~Viewable() = default;

	darray<strova::Variable*> Viewable::getVariables()
	{
		// MapObject builds on this list, so a field added here reaches it too.
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(imageName));
		variables.add(STROVA_VARIABLE(offset));
		variables.add(STROVA_VARIABLE(baseScale));
		return variables;
	}
} // namespace tarvos::data
