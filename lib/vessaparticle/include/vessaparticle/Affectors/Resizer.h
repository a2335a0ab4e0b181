/*
 * Drives a particle's two-component size by its relative age, so width and height can change
 * differently; the particle's separate scale is the Scaler's concern.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Size from start to end over the particle's life.
	class Resizer : public Affector
	{
	public:
		mvec2 startSize = mvec2(1.0f, 1.0f);
		// With the defaults a particle starts at 1 by 1 and has shrunk to nothing when its life
		// ends.
		mvec2 endSize = mvec2(0.0f, 0.0f);
		float ratio = 0.0f;

		explicit Resizer(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
