/*
 * Pulls particles inside a sphere toward its center. Each update turns the distance to the center
 * into a factor that runs from 1 at the center to 0 at the surface, shapes it with the exponent
 * and adds the resulting step to movement; the particle itself is not written. Center and radius
 * come from the Space base, which also takes the property names not handled here.
 */
#include "vessaparticle/Affectors/Attractor.h"

#include <cmath>

#include "dorvik/Util.h"
#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	namespace
	{
		float lengthOf(const mvec3& v)
		{
			return (float)std::sqrt((double)(v.x * v.x + v.y * v.y + v.z * v.z));
		}
	} // namespace

	Attractor::Attractor(const dstr& name) : Space(name) {}

	Affector* Attractor::createInstance(const dstr& name)
	{
		return new Attractor(name);
	}

	darray<PropertyDescription> Attractor::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Space::getPropertyDescriptions();
			descriptions.add(PropertyDescription("force", Type::Float));
			descriptions.add(PropertyDescription("exponent", Type::Float));
		}
		return descriptions;
	}

	void Attractor::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		this->offset = this->_center() - particle->position;
		this->squaredDistance = this->offset.x * this->offset.x + this->offset.y * this->offset.y + this->offset.z * this->offset.z;
		// Skips a particle outside the sphere or within about 0.14 of the center (the square root
		// of 0.02). The radius test also guards the division below.
		if (this->radius <= 0.0f || this->squaredDistance <= 0.02f || this->squaredDistance > this->radius * this->radius)
		{
			return;
		}
		// Radius 10 and distance 5 give 0.5, which an exponent of 2 turns into 0.25.
		this->factor = (this->radius - (float)std::sqrt((double)this->squaredDistance)) / this->radius;
		if (this->exponent != 1.0f)
		{
			if (this->exponent == 2.0f)
			{
				this->factor = this->factor * this->factor;
			}
			else
			{
				this->factor = (float)std::pow((double)this->factor, (double)this->exponent);
			}
		}
		// A negative exponent is infinite at the surface: no pull rather than an infinite one.
		if (!std::isfinite(this->factor))
		{
			return;
		}
		float k = this->_randomFactor();
		float length = lengthOf(this->offset);
		mvec3 unit = (length != 0.0f ? this->offset * (1.0f / length) : this->offset);
		// A force of 4 with k = 1, factor 0.5 and a step of 0.1 adds 0.2 toward the center; a
		// negative force turns the pull into a push.
		movement = movement + unit * (this->force * k * this->factor * timeDelta);
	}

	dstr Attractor::getProperty(const dstr& name)
	{
		if (name == "force")
		{
			return dorvik::format("%f", this->force);
		}
		if (name == "exponent")
		{
			return dorvik::format("%f", this->exponent);
		}
		return Space::getProperty(name);
	}

	bool Attractor::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "force")
		{
			this->force = value.toFloat();
			return true;
		}
		if (name == "exponent")
		{
			this->exponent = value.toFloat();
			return true;
		}
		return Space::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
