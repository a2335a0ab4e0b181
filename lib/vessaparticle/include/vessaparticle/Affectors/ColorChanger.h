/*
 * Recolours live particles by relative age: a factory builds the affector, setProperty configures
 * its two end colours, and the particle space then applies update to each live particle in every
 * step.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Colour from start to end over the particle's life.
	class ColorChanger : public Affector
	{
	public:
		vessa::Color startColor = vessa::Color::White;
		vessa::Color endColor = vessa::Color::Blank;
		// One value for the whole affector, so it cannot be read as the progress of a particular
		// particle.
		float ratio = 0.0f;

		explicit ColorChanger(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
