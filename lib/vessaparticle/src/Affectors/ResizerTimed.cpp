/*
 * Sets a particle's size by passing its size field to the inherited _value, with (1, 1) and (0, 0)
 * given to the base at construction.
 */
#include "vessaparticle/Affectors/ResizerTimed.h"

#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	ResizerTimed::ResizerTimed(const dstr& name) : Timed<mvec2>(name, mvec2(1.0f, 1.0f), mvec2(0.0f, 0.0f)) {}

	Affector* ResizerTimed::createInstance(const dstr& name)
	{
		return new ResizerTimed(name);
	}

	void ResizerTimed::update(Particle* particle, float, mvec3&)
	{
		this->_value(particle, particle->size);
	}
} // namespace vessaparticle::Affectors
