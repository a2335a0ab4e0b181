/*
 * Applies a constant push by adding to the particle's direction, scaled by the time step and a
 * random factor. Since the change stays in the particle and movement is not used, the pushes of
 * successive updates add up.
 */
#include "vessaparticle/Affectors/LinearForce.h"

#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	LinearForce::LinearForce(const dstr& name) : Affector(name) {}

	Affector* LinearForce::createInstance(const dstr& name)
	{
		return new LinearForce(name);
	}

	darray<PropertyDescription> LinearForce::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("direction", Type::Mvec3));
		}
		return descriptions;
	}

	void LinearForce::update(Particle* particle, float timeDelta, mvec3&)
	{
		// With a direction of (0, 2, 0), a factor of 1 and a step of 0.5, the call adds (0, 1, 0).
		particle->direction = particle->direction + this->direction * (this->_randomFactor() * timeDelta);
	}

	dstr LinearForce::getProperty(const dstr& name)
	{
		if (name == "direction")
		{
			return mivra::vector3ToString(this->direction);
		}
		return Affector::getProperty(name);
	}

	bool LinearForce::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "direction")
		{
			// Throws unless the text has exactly three parts, leaving the old direction.
			this->direction = stringToVector3(value);
			return true;
		}
		return Affector::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
