/*
 * Drives a particle's single scale number by its relative age, leaving the two-component size to
 * the Resizer.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Scale from start to end over the particle's life.
	class Scaler : public Affector
	{
	public:
		float startScale = 1.0f;
		float endScale = 0.0f;
		// Relative age runs from 0 to 1: a particle of life 2 s is at 0.25 after 0.5 s.
		float ratio = 0.0f;

		explicit Scaler(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
