#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessaparticle/Affectors/Timed.h"

namespace vessaparticle::Affectors
{
	// Colour from a table of timings over the particle's life.
	class ColorChangerTimed : public Timed<vessa::Color>
	{
	public:
		explicit ColorChangerTimed(const dstr& name);
		static Affector* createInstance(const dstr& name);
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
	};
} // namespace vessaparticle::Affectors
