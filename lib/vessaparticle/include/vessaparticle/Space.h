#pragma once

#include <cstdint>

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
		// The most simulation steps one advance runs, and the whole pre-simulation together: a file's
		// tiny fixed step or long pre-simulation must not freeze a frame. Steps beyond it are dropped.
		static constexpr int maxStepsPerUpdate = 10000;
		// The same for the work of those steps: each costs the space's particles plus one.
		static constexpr int64_t maxParticleStepsPerUpdate = 10000000;
		// The shortest fixed step a system file may ask for (1 ms); a loader raises shorter ones to it.
		static constexpr float minFixedTimeStep = 0.001f;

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
		// Nothing while disabled; otherwise one step, or whole fixed steps from the accumulator, within
		// one budget of maxStepsPerUpdate steps and maxParticleStepsPerUpdate.
		void _advance(float timeDelta);
		// No particles, emitters restarted, pre-simulation pending.
		void reset();
		// Nothing while invisible or for a colour with alpha 0; white draws the plain colours.
		void draw(const mvec2& offset, const vessa::Color& color);

		// Takes the emitter's newParticle, simulates it for timeDelta and answers its displacement.
		mvec3 _addNewParticle(float timeDelta);

	protected:
		// What an advance, or the whole pre-simulation, may still spend.
		struct Budget
		{
			int steps = maxStepsPerUpdate;
			int64_t particleSteps = maxParticleStepsPerUpdate;
			// Takes one step; false when none is left.
			bool take();
			bool spent() const { return this->steps <= 0 || this->particleSteps <= 0; }
		};

		void _updateParticle(Particle* particle, float timeDelta, mvec3& movement);
		// The pre-simulation of preUpdate seconds in steps of 0.05 s, within one budget.
		void _preSimulate();
		void _advance(float timeDelta, Budget& budget);
		// One update of timeDelta charged to the budget; false (nothing done) when it is spent.
		bool _step(float timeDelta, Budget& budget);
	};
} // namespace vessaparticle
