#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessaparticle/AffectorContainer.h"
#include "vessaparticle/SpaceObject.h"

namespace vessaparticle
{
	class Emitter;
	class Particle;
	class System;

	// One simulation domain of a system: owns its emitters and all the particles they emitted and
	// applies its affectors (which the system owns) to every live particle in every step.
	class Space : public SpaceObject, public AffectorContainer
	{
	public:
		// Seconds simulated in steps of 0.05 s before the first step ("pre_update").
		float preUpdate = 0.0f;
		// When above 0, the space advances only in steps of exactly this length ("fixed_time_step").
		float fixedTimeStep = 0.0f;
		// Stored and copied; nothing computes with it ("up").
		mvec3 up = mvec3(0.0f, 1.0f, 0.0f);
		System* system = nullptr;
		// Owned, in registration order.
		darray<Emitter*> emitters;
		// Owned, in creation order (all emitters' particles interleaved).
		darray<Particle*> particles;
		// Live particles counted during the last step.
		int aliveCount = 0;
		bool preUpdated = false;
		// Scratch of the step: the displacement collected from the affectors for one particle.
		mvec3 movement;
		mvec3 newMovement;
		mvec3 alignMovement;
		// The particle an emitter is creating or drawing.
		Particle* newParticle = nullptr;
		// Time not yet consumed by fixed steps.
		float timeAccumulator = 0.0f;

		// An empty name becomes a generated "Space<n>".
		explicit Space(const dstr& name);
		// The configuration only: no system, emitters, affectors or particles.
		Space(const Space& other);
		Space& operator=(const Space&) = delete;
		~Space() override;

		darray<PropertyDescription> getPropertyDescriptions() const override;
		bool setProperty(const dstr& name, const dstr& value);

		// False when already registered.
		bool registerEmitter(Emitter* emitter);
		darray<Emitter*> getEmitters() const { return this->emitters; }

		// One simulation step of exactly timeDelta (the pre-simulation first, once).
		void update(float timeDelta);
		// Nothing while disabled; otherwise one step, or whole fixed steps from the accumulator.
		void _advance(float timeDelta);
		// No particles, emitters restarted, pre-simulation pending.
		void reset();
		// Nothing while invisible or for a colour with alpha 0; white draws the plain colours.
		void draw(const mvec2& offset, const vessa::Color& color);

		// Takes the emitter's newParticle, simulates it for timeDelta and answers its displacement.
		mvec3 _addNewParticle(float timeDelta);

	protected:
		void _updateParticle(Particle* particle, float timeDelta, mvec3& movement);
	};
} // namespace vessaparticle
