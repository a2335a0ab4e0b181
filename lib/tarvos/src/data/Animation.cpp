/*
 * Registers Animation with strova by name and lists the timing fields it adds to those of Base.
 */
#include "tarvos/data/Animation.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<Animation> registration("tarvos::data::Animation");
	}

	Animation::~Animation() = default;

	darray<strova::Variable*> Animation::getVariables()
	{
		// Starting from the base list keeps "name" among the variables; an empty list would lose
		// it.
		darray<strova::Variable*> variables = Base::getVariables();
		variables.add(STROVA_VARIABLE(duration));
		variables.add(STROVA_VARIABLE(minDelay));
		variables.add(STROVA_VARIABLE(maxDelay));
		variables.add(STROVA_VARIABLE(minLoopDelay));
		variables.add(STROVA_VARIABLE(maxLoopDelay));
		variables.add(STROVA_VARIABLE(speedVariance));
		variables.add(STROVA_VARIABLE(startVariance));
		variables.add(STROVA_VARIABLE(loops));
		return variables;
	}
} // namespace tarvos::data
