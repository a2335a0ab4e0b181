/*
 * Fades a particle's color from a start to an end color over its life. Each update overwrites the
 * color from the life ratio, so the time step does not matter and a color set earlier is lost. The
 * two colors are read and written as text properties, with other names left to Affector.
 */
#include "vessaparticle/Affectors/ColorChanger.h"

#include "vessaparticle/Affectors/Interpolation.h"
#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	ColorChanger::ColorChanger(const dstr& name) : Affector(name) {}

	Affector* ColorChanger::createInstance(const dstr& name)
	{
		return new ColorChanger(name);
	}

	darray<PropertyDescription> ColorChanger::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		// The base entries are copied first, once, and the two colors appended.
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("start_color", Type::Color));
			descriptions.add(PropertyDescription("end_color", Type::Color));
		}
		return descriptions;
	}

	void ColorChanger::update(Particle* particle, float, mvec3&)
	{
		this->ratio = lifeRatio(particle);
		// A ratio of 0.25 mixes a quarter of endColor with three quarters of startColor.
		particle->color = mixColors(this->endColor, this->startColor, this->ratio);
	}

	dstr ColorChanger::getProperty(const dstr& name)
	{
		if (name == "start_color")
		{
			return this->startColor.hex();
		}
		if (name == "end_color")
		{
			return this->endColor.hex();
		}
		return Affector::getProperty(name);
	}

	bool ColorChanger::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "start_color")
		{
			this->startColor.set(value);
			return true;
		}
		if (name == "end_color")
		{
			this->endColor.set(value);
			return true;
		}
		return Affector::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
