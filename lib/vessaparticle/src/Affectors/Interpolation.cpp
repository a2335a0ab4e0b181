/*
 * Gives affectors the age of a particle as a ratio from 0 to 1 and a color blend driven by such a
 * ratio.
 */
#include "vessaparticle/Affectors/Interpolation.h"

#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	float lifeRatio(const Particle* particle)
	{
		// Avoids a division by zero; a particle without a life counts as ended.
		if (particle->life <= 0.0f)
		{
			return 1.0f;
		}
		float ratio = particle->timer / particle->life;
		if (ratio < 0.0f)
		{
			return 0.0f;
		}
		return (ratio > 1.0f ? 1.0f : ratio);
	}

	vessa::Color mixColors(const vessa::Color& end, const vessa::Color& start, float r)
	{
		return end * r + start * (1.0f - r);
	}
} // namespace vessaparticle::Affectors
