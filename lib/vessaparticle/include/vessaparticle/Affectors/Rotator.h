/*
 * Spins particles at a steady rate by changing the angle each one stores in degrees, whatever its
 * age.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Turns the particle's angle by degrees per second.
	class Rotator : public Affector
	{
	public:
		// At the default of 1 a step of 0.05 s adds 0.05 degrees, so a full turn takes 360 s.
		float rotationSpeed = 1.0f;

		explicit Rotator(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
