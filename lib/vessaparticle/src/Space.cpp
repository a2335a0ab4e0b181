#include "vessaparticle/Space.h"

#include <cmath>
#include <cstddef>

#include "vessaparticle/Affector.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"

namespace vessaparticle
{
	using Type = PropertyDescription::Type;

	namespace
	{
		// The pre-simulation's step.
		constexpr float preUpdateStep = 0.05f;
		// The trial step that finds the heading of a particle born with no time to move.
		constexpr float alignTrialStep = 0.1f;

		int wholeSteps(double value, int most)
		{
			if (!(value > 0.0) || most <= 0)
			{
				return 0;
			}
			return value >= (double)most ? most : (int)value;
		}
	} // namespace

	bool Space::Budget::take()
	{
		if (this->steps <= 0 || this->particleSteps <= 0)
		{
			return false;
		}
		--this->steps;
		return true;
	}

	Space::Space(const dstr& name) : SpaceObject(name, "Space") {}

	Space::Space(const Space& other)
	    : SpaceObject(other), AffectorContainer(), preUpdate(other.preUpdate), fixedTimeStep(other.fixedTimeStep), up(other.up),
	      preUpdated(other.preUpdated)
	{
	}

	Space::~Space()
	{
		for (Emitter* emitter : this->emitters)
		{
			delete emitter;
		}
		for (Particle* particle : this->particles)
		{
			delete particle;
		}
	}

	darray<PropertyDescription> Space::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SpaceObject::getPropertyDescriptions();
			descriptions.add(PropertyDescription("pre_update", Type::Float));
			descriptions.add(PropertyDescription("fixed_time_step", Type::Float));
			descriptions.add(PropertyDescription("up", Type::Mvec3));
		}
		return descriptions;
	}

	bool Space::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "pre_update")
		{
			this->preUpdate = value.toFloat();
			return true;
		}
		if (name == "fixed_time_step")
		{
			this->fixedTimeStep = value.toFloat();
			return true;
		}
		if (name == "up")
		{
			this->up = stringToVector3(value);
			return true;
		}
		return SpaceObject::setProperty(name, value);
	}

	bool Space::registerEmitter(Emitter* emitter)
	{
		if (this->emitters.has(emitter))
		{
			return false;
		}
		this->emitters.add(emitter);
		emitter->space = this;
		return true;
	}

	void Space::_updateParticle(Particle* particle, float timeDelta, mvec3& movement)
	{
		movement.set(0.0f, 0.0f, 0.0f);
		for (Affector* affector : this->affectors)
		{
			affector->space = this;
			affector->update(particle, timeDelta, movement);
		}
	}

	void Space::update(float timeDelta)
	{
		if (!this->preUpdated)
		{
			this->preUpdated = true;
			if (this->preUpdate > 0.0f)
			{
				this->_preSimulate();
			}
		}
		this->aliveCount = 0;
		// Emitters append to the list below; only the particles that were there move here.
		int count = this->particles.size();
		for (int i = 0; i < count; ++i)
		{
			Particle* particle = this->particles[i];
			particle->timer += timeDelta;
			if (particle->timer >= particle->life)
			{
				continue;
			}
			this->_updateParticle(particle, timeDelta, this->movement);
			particle->position = particle->position + this->movement + particle->direction * timeDelta;
			++this->aliveCount;
		}
		for (Emitter* emitter : this->emitters)
		{
			emitter->update(timeDelta);
		}
		int expired = 0;
		while (expired < this->particles.size() && !this->particles[expired]->isAlive())
		{
			++expired;
		}
		if (expired == 0)
		{
			return;
		}
		// A particle can die within the step that made it (a life of 0), after its emitter tidied
		// its own list: the emitters forget what is deleted here, so none keeps a dangling pointer.
		for (Emitter* emitter : this->emitters)
		{
			// Both lists keep creation order, so the emitter's deleted particles lead its list.
			int dropped = 0;
			for (int i = 0; i < expired && dropped < emitter->particles.size(); ++i)
			{
				if (emitter->particles[dropped] == this->particles[i])
				{
					++dropped;
				}
			}
			if (dropped > 0)
			{
				emitter->particles.erase(emitter->particles.begin(), emitter->particles.begin() + dropped);
			}
		}
		for (int i = 0; i < expired; ++i)
		{
			delete this->particles[i];
		}
		this->particles.erase(this->particles.begin(), this->particles.begin() + expired);
	}

	void Space::_preSimulate()
	{
		// One budget for the whole warm-up: a file's long pre-simulation in tiny fixed steps must not
		// freeze the first frame. What does not fit is dropped.
		Budget budget;
		int steps = wholeSteps((double)this->preUpdate * 20.0, budget.steps);
		for (int i = 0; i < steps && !budget.spent(); ++i)
		{
			this->_advance(preUpdateStep, budget);
		}
		double remainder = std::fmod((double)this->preUpdate, 0.05);
		if (remainder > 0.0 && !budget.spent())
		{
			this->_advance((float)remainder, budget);
		}
		if (budget.spent())
		{
			this->timeAccumulator = 0.0f;
		}
	}

	void Space::_advance(float timeDelta)
	{
		Budget budget;
		this->_advance(timeDelta, budget);
	}

	void Space::_advance(float timeDelta, Budget& budget)
	{
		if (!this->enabled)
		{
			return;
		}
		if (this->fixedTimeStep <= 0.0f)
		{
			this->_step(timeDelta, budget);
			return;
		}
		this->timeAccumulator += timeDelta;
		float quotient = this->timeAccumulator / this->fixedTimeStep;
		int steps = wholeSteps(quotient, budget.steps);
		this->timeAccumulator -= (float)steps * this->fixedTimeStep;
		// A backlog beyond the budget is dropped, not carried into the next frames.
		if (steps == budget.steps && quotient >= (float)(steps + 1))
		{
			this->timeAccumulator = 0.0f;
		}
		for (int i = 0; i < steps; ++i)
		{
			if (!this->_step(this->fixedTimeStep, budget))
			{
				this->timeAccumulator = 0.0f;
				return;
			}
		}
	}

	bool Space::_step(float timeDelta, Budget& budget)
	{
		if (!budget.take())
		{
			return false;
		}
		this->update(timeDelta);
		// A step costs as much as the particles it moved and made.
		budget.particleSteps -= (int64_t)this->particles.size() + 1;
		return true;
	}

	void Space::reset()
	{
		for (Particle* particle : this->particles)
		{
			delete particle;
		}
		this->particles.clear();
		this->aliveCount = 0;
		this->preUpdated = false;
		for (Emitter* emitter : this->emitters)
		{
			emitter->reset();
		}
	}

	void Space::draw(const mvec2& offset, const vessa::Color& color)
	{
		if (!this->visible || color.a == 0)
		{
			return;
		}
		bool plain = (color == vessa::Color::White);
		for (Emitter* emitter : this->emitters)
		{
			if (plain)
			{
				emitter->draw(offset);
			}
			else
			{
				emitter->draw(offset, color);
			}
		}
	}

	mvec3 Space::_addNewParticle(float timeDelta)
	{
		Particle* particle = this->newParticle;
		this->particles.add(particle);
		++this->aliveCount;
		this->_updateParticle(particle, timeDelta, this->movement);
		this->newMovement = this->movement + particle->direction * timeDelta;
		particle->position = particle->position + this->newMovement;
		if (timeDelta > 0.0f)
		{
			this->alignMovement = this->newMovement;
			return this->alignMovement;
		}
		// The first particle of a burst has no time to move: a trial step on a copy gives its heading.
		Particle trial(*particle);
		this->_updateParticle(&trial, alignTrialStep, this->alignMovement);
		this->alignMovement = this->alignMovement + particle->direction * alignTrialStep;
		return this->alignMovement;
	}
} // namespace vessaparticle
