/*
 * Hands each particle to a callback and keeps free-form text properties that the callback can read
 * from the affector passed to it. Without a callback, update changes nothing.
 */
#include "vessaparticle/Affectors/CallbackAffector.h"

#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	CallbackAffector::CallbackAffector(const dstr& name) : Affector(name) {}

	Affector* CallbackAffector::createInstance(const dstr& name)
	{
		return new CallbackAffector(name);
	}

	void CallbackAffector::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		if (this->callback != nullptr)
		{
			this->callback(this, particle, timeDelta, movement);
		}
	}

	dstr CallbackAffector::getProperty(const dstr& name)
	{
		if (this->properties.hasKey(name))
		{
			return this->properties[name];
		}
		return Affector::getProperty(name);
	}

	bool CallbackAffector::setProperty(const dstr& name, const dstr& value)
	{
		// Name and randomness go to the base fields; names the base rejects are stored, so the
		// result is true either way.
		if (!Affector::setProperty(name, value))
		{
			this->properties[name] = value;
		}
		return true;
	}
} // namespace vessaparticle::Affectors
