/*
 * Connects a particle animation with its definition and reads the particle file name from it,
 * giving an empty name while no definition is set.
 */
#include "tarvos/game/ParticleAnimation.h"

#include "strova/Factory.h"
#include "tarvos/data/ParticleAnimation.h"

namespace tarvos::game
{
	namespace
	{
		strova::Registration<ParticleAnimation> registration("tarvos::game::ParticleAnimation");
	}

	ParticleAnimation::~ParticleAnimation() = default;

	void ParticleAnimation::bind(data::ParticleAnimation* definition)
	{
		this->particleAnimationData = definition;
		this->_bind(definition);
	}

	void ParticleAnimation::rebind(data::ParticleAnimation* definition)
	{
		// Both pointers must refer to the same definition, so they are replaced together before
		// the data object is rebound.
		this->particleAnimationData = definition;
		this->animationData = definition;
		this->_rebindDataObject(definition);
	}

	dstr ParticleAnimation::getParticleFilename() const
	{
		return this->particleAnimationData != nullptr ? this->particleAnimationData->particleFilename : dstr();
	}
} // namespace tarvos::game
