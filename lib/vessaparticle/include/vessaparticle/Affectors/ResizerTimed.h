#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affectors/Timed.h"

namespace vessaparticle::Affectors
{
	// Size from a table of timings over the particle's life.
	class ResizerTimed : public Timed<mvec2>
	{
	public:
		explicit ResizerTimed(const dstr& name);
		static Affector* createInstance(const dstr& name);
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
	};
} // namespace vessaparticle::Affectors
