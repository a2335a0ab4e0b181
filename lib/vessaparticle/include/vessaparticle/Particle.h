#pragma once

#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"

namespace vessaparticle
{
	// One particle: a plain record that emitters fill, affectors change and spaces move.
	class Particle
	{
	public:
		// Seconds lived; the particle is live while timer < life.
		float timer = 0.0f;
		float life = 1.0f;
		mvec3 position;
		// Velocity in units per second.
		mvec3 direction;
		// A multiple of the texture's pixel size.
		mvec2 size = mvec2(1.0f, 1.0f);
		float scale = 1.0f;
		// Degrees.
		float angle = 0.0f;
		// A particle whose alpha is 0 is not drawn.
		vessa::Color color = vessa::Color::White;

		Particle() = default;
		Particle(const Particle& other) = default;
		Particle& operator=(const Particle& other) = default;
		virtual ~Particle();

		bool isAlive() const { return this->timer < this->life; }
	};
} // namespace vessaparticle
