#pragma once

#include "vessa/Color.h"

namespace vessaparticle
{
	class Particle;
} // namespace vessaparticle

namespace vessaparticle::Affectors
{
	// The particle's life ratio: 1 when its life is 0 or less, else timer / life clamped to [0, 1].
	float lifeRatio(const Particle* particle);
	// c1 * r + c2 * (1 - r), each product and the sum saturating per channel.
	vessa::Color mixColors(const vessa::Color& end, const vessa::Color& start, float r);
} // namespace vessaparticle::Affectors
