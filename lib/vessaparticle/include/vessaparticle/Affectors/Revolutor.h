#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affectors/Space.h"

namespace vessaparticle::Affectors
{
	// Turns particles around an axis through the centre, evolution_speed turns per second there.
	class Revolutor : public Space
	{
	public:
		mvec3 axis = mvec3(0.0f, 1.0f, 0.0f);
		float evolutionSpeed = 1.0f;
		// -360 for clockwise, +360 otherwise.
		float clockwise = -360.0f;
		mvec3 center;
		mvec3 offset;
		float squaredDistance = 0.0f;

		explicit Revolutor(const dstr& name);
		static Affector* createInstance(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
