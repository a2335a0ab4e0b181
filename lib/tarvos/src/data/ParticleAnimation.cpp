/*
 * Registers ParticleAnimation with strova and adds the particle file to the variables of
 * Animation.
 */
#include "tarvos/data/ParticleAnimation.h"

#include "strova/Factory.h"
#include "strova/Variable.h"

namespace tarvos::data
{
	namespace
	{
		strova::Registration<ParticleAnimation> registration("tarvos::data::ParticleAnimation");
	}

	ParticleAnimation::~ParticleAnimation() = default;

	darray<strova::Variable*> ParticleAnimation::getVariables()
	{
		// Already includes the timing fields and, through Base, the name.
		darray<strova::Variable*> variables = Animation::getVariables();
		variables.add(STROVA_VARIABLE(particleFilename));
		return variables;
	}
} // namespace tarvos::data
