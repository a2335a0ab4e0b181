/*
 * Turns particles at a steady speed: update() adds to the angle on each call, in proportion to the
 * elapsed time and a random factor. The speed is read and written as text through the property
 * methods, which pass other names on to Affector.
 */
#include "vessaparticle/Affectors/Rotator.h"

#include "dorvik/Util.h"
#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	Rotator::Rotator(const dstr& name) : Affector(name) {}

	Affector* Rotator::createInstance(const dstr& name)
	{
		return new Rotator(name);
	}

	darray<PropertyDescription> Rotator::getPropertyDescriptions() const
	{
		// Filled on the first call, while it is still empty; later calls return a copy.
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("rotation_speed", Type::Float));
		}
		return descriptions;
	}

	void Rotator::update(Particle* particle, float timeDelta, mvec3&)
	{
		particle->angle += this->rotationSpeed * this->_randomFactor() * timeDelta;
	}

	dstr Rotator::getProperty(const dstr& name)
	{
		if (name == "rotation_speed")
		{
			return dorvik::format("%f", this->rotationSpeed);
		}
		return Affector::getProperty(name);
	}

	bool Rotator::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "rotation_speed")
		{
			this->rotationSpeed = value.toFloat();
			return true;
		}
		return Affector::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
