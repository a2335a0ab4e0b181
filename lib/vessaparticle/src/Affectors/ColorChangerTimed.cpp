/*
 * Sets a particle's color by passing its color field to the inherited _value; the time step and
 * movement are not used. The base is constructed with White and Blank.
 */
#include "vessaparticle/Affectors/ColorChangerTimed.h"

#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	ColorChangerTimed::ColorChangerTimed(const dstr& name) : Timed<vessa::Color>(name, vessa::Color::White, vessa::Color::Blank) {}

	Affector* ColorChangerTimed::createInstance(const dstr& name)
	{
		return new ColorChangerTimed(name);
	}

	void ColorChangerTimed::update(Particle* particle, float, mvec3&)
	{
		this->_value(particle, particle->color);
	}
} // namespace vessaparticle::Affectors
