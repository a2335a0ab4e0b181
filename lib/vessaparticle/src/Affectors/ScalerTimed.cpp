/*
 * Sets a particle's scale from a table of timed values that starts out running from 1 to 0; an
 * empty table leaves the scale alone.
 */
#include "vessaparticle/Affectors/ScalerTimed.h"

#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	ScalerTimed::ScalerTimed(const dstr& name) : Timed<float>(name, 1.0f, 0.0f) {}

	Affector* ScalerTimed::createInstance(const dstr& name)
	{
		return new ScalerTimed(name);
	}

	void ScalerTimed::update(Particle* particle, float, mvec3&)
	{
		this->_value(particle, particle->scale);
	}
} // namespace vessaparticle::Affectors
