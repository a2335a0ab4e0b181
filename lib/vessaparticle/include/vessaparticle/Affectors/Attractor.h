/*
 * Defines a pull confined to the sphere inherited from the Space affector, whose centre is
 * relative to the running particle space, so one attractor shared by several spaces acts around a
 * different point in each.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affectors/Space.h"

namespace vessaparticle::Affectors
{
	// Pulls particles towards the centre, strongest there, nothing at the surface.
	class Attractor : public Space
	{
	public:
		float force = 1.0f;
		float exponent = 2.0f;
		mvec3 offset;
		float factor = 0.0f;
		// Held once per affector, not per particle, so it says nothing lasting about a given
		// particle.
		float squaredDistance = 0.0f;

		explicit Attractor(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
