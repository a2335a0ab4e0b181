/*
 * Adds the work, cooldown, image and sound fields that map items share to the list from
 * Interactable; derived classes such as MapItem call this getVariables() and append their own.
 */
#include "kelda/data/MapItemBase.h"

#include "strova/Variable.h"

namespace kelda::data
{
	MapItemBase::~MapItemBase() = default;

	darray<strova::Variable*> MapItemBase::getVariables()
	{
		darray<strova::Variable*> variables = Interactable::getVariables();
		variables.add(STROVA_VARIABLE(workTime));
		variables.add(STROVA_VARIABLE(cooldownTime));
		variables.add(STROVA_VARIABLE(cooldownImageName));
		variables.add(STROVA_VARIABLE(executeSoundName));
		variables.add(STROVA_VARIABLE(processedSoundName));
		variables.add(STROVA_VARIABLE(overprocessedSoundName));
		return variables;
	}
} // namespace kelda::data
