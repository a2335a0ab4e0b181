/*
 * Blends a particle's size from a start to an end size over its life, x and y each on its own.
 * Each update overwrites the size from the life ratio, so the result depends neither on the time
 * step nor on the size before. Property names other than the two sizes go to Affector.
 */
#include "vessaparticle/Affectors/Resizer.h"

#include "vessaparticle/Affectors/Interpolation.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	Resizer::Resizer(const dstr& name) : Affector(name) {}

	Affector* Resizer::createInstance(const dstr& name)
	{
		return new Resizer(name);
	}

	darray<PropertyDescription> Resizer::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("start_size", Type::Mvec2));
			descriptions.add(PropertyDescription("end_size", Type::Mvec2));
		}
		return descriptions;
	}

	void Resizer::update(Particle* particle, float, mvec3&)
	{
		this->ratio = lifeRatio(particle);
		// From 2 to 6 at a ratio of 0.25 this gives 1.5 + 1.5 = 3.
		particle->size.x = this->startSize.x * (1.0f - this->ratio) + this->endSize.x * this->ratio;
		particle->size.y = this->startSize.y * (1.0f - this->ratio) + this->endSize.y * this->ratio;
	}

	dstr Resizer::getProperty(const dstr& name)
	{
		if (name == "start_size")
		{
			return mivra::vector2ToString(this->startSize);
		}
		if (name == "end_size")
		{
			return mivra::vector2ToString(this->endSize);
		}
		return Affector::getProperty(name);
	}

	bool Resizer::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "start_size")
		{
			// A text without exactly two parts throws before the assignment, so the old size
			// stays.
			this->startSize = stringToVector2(value);
			return true;
		}
		if (name == "end_size")
		{
			this->endSize = stringToVector2(value);
			return true;
		}
		return Affector::setProperty(name, value);
	}
} // namespace vessaparticle::Affectors
