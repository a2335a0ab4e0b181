/*
 * Fades a particle's scale in a straight line from a start to an end value over its life. update()
 * takes the life ratio and mixes the two values, which are set and read as text properties; other
 * names go on to Affector.
 */
#include "vessaparticle/Affectors/Scaler.h"

#include "dorvik/Util.h"
#include "vessaparticle/Affectors/Interpolation.h"
#include "vessaparticle/Particle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	Scaler::Scaler(const dstr& name) : Affector(name) {}

	Affector* Scaler::createInstance(const dstr& name)
	{
		return new Scaler(name);
	}

	darray<PropertyDescription> Scaler::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("start_scale", Type::Float));
			descriptions.add(PropertyDescription("end_scale", Type::Float));
		}
		return descriptions;
	}

	// Replaces the scale instead of multiplying it, so the scale the particle was created with
	// does not survive. With a start of 1, an end of 0 and a ratio of 0.25 the result is 0.75.
	void Scaler::update(Particle* particle, float, mvec3&)
	{
		this->ratio = lifeRatio(particle);
		particle->scale = this->startScale * (1.0f - this->ratio) + this->endScale * this->ratio;
	}

	dstr Scaler::getProperty(const dstr& name)
	{
		if (name == "start_scale")
		{
			return dorvik::format("%f", this->startScale);
		}
		if (name == "end_scale")
		{
			return dorvik::format("%f", this->endScale);
		}
		return Affector::getProperty(name);
	}

	bool Scaler::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "start_scale")
		{
			this->startScale = value.toFloat();
			return true;
		}
		if (name == "end_scale")
		{
			this->endScale = value.toFloat();
			return true;
		}
		return Affector::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
