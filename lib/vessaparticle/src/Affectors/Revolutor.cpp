/*
 * Turns particles inside a sphere around an axis through its center, by an angle that is largest
 * near the center and shrinks to nothing at the surface. An update rotates the offset from the
 * center and adds the difference to movement, leaving the particle's position alone. All instances
 * work in one shared matrix, which update sets before each use. Center and radius come from the
 * Space base.
 */
#include "vessaparticle/Affectors/Revolutor.h"

#include <cmath>

#include "dorvik/Util.h"
#include "vessaparticle/Matrix3.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	namespace
	{
		// Every Revolutor computes in this one matrix (main thread only).
		mivra::Matrix3 revolutorMatrix;
	} // namespace

	Revolutor::Revolutor(const dstr& name) : Space(name) {}

	Affector* Revolutor::createInstance(const dstr& name)
	{
		return new Revolutor(name);
	}

	darray<PropertyDescription> Revolutor::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Space::getPropertyDescriptions();
			descriptions.add(PropertyDescription("axis", Type::Mvec3));
			descriptions.add(PropertyDescription("evolution_speed", Type::Float));
			descriptions.add(PropertyDescription("clockwise", Type::Bool));
		}
		return descriptions;
	}

	void Revolutor::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		this->center = this->_center();
		this->offset = particle->position - this->center;
		this->squaredDistance = this->offset.x * this->offset.x + this->offset.y * this->offset.y + this->offset.z * this->offset.z;
		// The negated test also rejects a radius of 0, which the angle below divides by, and a
		// distance that is NaN.
		if (!(this->squaredDistance < this->radius * this->radius))
		{
			return;
		}
		float k = this->_randomFactor();
		// Distance 5 in radius 10, k = 1, speed 0.5, clockwise 360 and a step of 0.1 give 0.5 *
		// 0.5 * 360 * 0.1 = 9.
		float angle = (1.0f - (float)std::sqrt((double)this->squaredDistance) / this->radius) * k * this->evolutionSpeed * this->clockwise *
		              timeDelta;
		revolutorMatrix.setRotation(this->axis, angle);
		// The rotated offset plus the center is the new position; subtracting the old one leaves
		// the displacement.
		movement = movement + (revolutorMatrix * this->offset) + this->center - particle->position;
	}

	dstr Revolutor::getProperty(const dstr& name)
	{
		if (name == "axis")
		{
			return mivra::vector3ToString(this->axis);
		}
		if (name == "evolution_speed")
		{
			return dorvik::format("%f", this->evolutionSpeed);
		}
		if (name == "clockwise")
		{
			// The flag is kept as a sign: setProperty stores true as -360, so a negative value
			// reads back as "1".
			return (this->clockwise < 0.0f ? "1" : "0");
		}
		return Space::getProperty(name);
	}

	bool Revolutor::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "axis")
		{
			this->axis = stringToVector3(value);
			return true;
		}
		if (name == "evolution_speed")
		{
			this->evolutionSpeed = value.toFloat();
			return true;
		}
		if (name == "clockwise")
		{
			this->clockwise = (value.toBool() ? -360.0f : 360.0f);
			return true;
		}
		return Space::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
