#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affectors/Space.h"

namespace vessaparticle::Affectors
{
	// Pushes particles along a fixed direction inside the sphere, with a quadratic falloff.
	class ForceField : public Space
	{
	public:
		mvec3 direction = mvec3(0.0f, 0.0f, 1.0f);
		float factor = 0.0f;
		float squaredDistance = 0.0f;

		explicit ForceField(const dstr& name);
		static Affector* createInstance(const dstr& name);
		// Colours the shared debug geometry white; run once at start-up.
		static void initDrawing();

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		// Three circles of radius |direction| and a line along direction, as line strips.
		void draw() override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
