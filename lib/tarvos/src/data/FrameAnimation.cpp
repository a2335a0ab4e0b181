/*
 * Registers FrameAnimation with strova and adds its image and frame fields to the variables of
 * Animation.
 */
#include "tarvos/data/FrameAnimation.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<FrameAnimation> registration("tarvos::data::FrameAnimation");
	}

	FrameAnimation::~FrameAnimation() = default;

	darray<strova::Variable*> FrameAnimation::getVariables()
	{
		// Calls Animation, not Base, so the timing fields stay in the list.
		darray<strova::Variable*> variables = Animation::getVariables();
		variables.add(STROVA_VARIABLE(imageBaseName));
		variables.add(STROVA_VARIABLE(frames));
		variables.add(STROVA_VARIABLE(useDirection));
		variables.add(STROVA_VARIABLE(resetFramesOnLoop));
		return variables;
	}
} // namespace tarvos::data
