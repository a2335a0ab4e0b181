/*
 * Holds what affectors with a spherical region share: a position and a radius, both exposed as
 * text properties. Names it does not know go on to Affector, and _center() gives the middle of the
 * sphere for use in calculations.
 */
#include "vessaparticle/Affectors/Space.h"

#include "dorvik/Util.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/Util.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	Space::Space(const dstr& name) : Affector(name) {}

	darray<PropertyDescription> Space::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("position", Type::Mvec3));
			descriptions.add(PropertyDescription("radius", Type::Float));
		}
		return descriptions;
	}

	dstr Space::getProperty(const dstr& name)
	{
		if (name == "position")
		{
			return mivra::vector3ToString(this->position);
		}
		if (name == "radius")
		{
			return dorvik::format("%f", this->radius);
		}
		return Affector::getProperty(name);
	}

	bool Space::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "position")
		{
			this->position = stringToVector3(value);
			return true;
		}
		if (name == "radius")
		{
			this->radius = value.toFloat();
			return true;
		}
		return Affector::setProperty(name, value);
	}

	// The position is relative to the space once the affector belongs to one, so moving the space
	// moves the sphere; with no space the position is used as it is.
	mvec3 Space::_center() const
	{
		return (this->space != nullptr ? this->position + this->space->position : this->position);
	}
} // namespace vessaparticle::Affectors
