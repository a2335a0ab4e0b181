/*
 * Applies a constant acceleration that builds up in the particle's stored velocity from step to
 * step.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Accelerates: changes the particle's velocity by direction per second.
	class LinearForce : public Affector
	{
	public:
		// Units per second squared: with this default, a step of 0.05 s changes the velocity by
		// (0, -0.05, 0).
		mvec3 direction = mvec3(0.0f, -1.0f, 0.0f);

		explicit LinearForce(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
