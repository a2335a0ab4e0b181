/*
 * Describes tutorials and their steps to the strova serialiser, by static registrations under
 * fixed names and lists of saved members, and lets a tutorial delete the steps it owns.
 */
#include "ludra/Tutorial.h"

#include <set>

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace ludra
{
	namespace
	{
		strova::Registration<Tutorial> registerTutorial("ludra::Tutorial");
		strova::Registration<Tutorial::Step> registerStep("ludra::Tutorial::Step");
	} // namespace

	darray<strova::Variable*> Tutorial::Step::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		variables.add(STROVA_VARIABLE(type));
		variables.add(STROVA_VARIABLE(data));
		variables.add(STROVA_VARIABLE(textKey));
		variables.add(STROVA_VARIABLE(skippable));
		variables.add(STROVA_VARIABLE(restoreState));
		return variables;
	}

	Tutorial::~Tutorial()
	{
		// A data file may hold the same step at several places; each is deleted once.
		std::set<Step*> deleted;
		for (Step* step : this->steps)
		{
			// insert().second is false for a pointer seen before, so steps holding a, b, a and
			// null delete a and b once each; a second delete would be undefined behaviour.
			if (step != nullptr && deleted.insert(step).second)
			{
				delete step;
			}
		}
	}

	darray<strova::Variable*> Tutorial::getVariables()
	{
		darray<strova::Variable*> variables = strova::Serializable::getVariables();
		variables.add(STROVA_VARIABLE(name));
		variables.add(STROVA_OWNED(steps));
		return variables;
	}
} // namespace ludra
