/*
 * Defines the particle's destructor out of line, with default member cleanup.
 */
#include "vessaparticle/Particle.h"

namespace vessaparticle
{
	Particle::~Particle() = default;
} // namespace vessaparticle
