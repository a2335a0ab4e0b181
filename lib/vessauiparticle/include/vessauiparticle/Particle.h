#pragma once

#include "vessauiparticle/Base.h"

namespace vessauiparticle
{
	// Simulates its whole particle system and draws it centred in its rectangle.
	class Particle : public Base
	{
	public:
		explicit Particle(const dstr& name);
		Particle(const Particle& other) = default;
		~Particle() override = default;

		Particle* clone() const override { return new Particle(*this); }
		dstr getClassName() const override { return "vessauiparticle.Particle"; }
		// The system first (triggering "ParticleSystemExpired" when this step expires it), then the object.
		void update(float timeDelta) override;

		static vessaui::Object* createInstance(const dstr& name);

	protected:
		void _draw() override;
	};
} // namespace vessauiparticle
