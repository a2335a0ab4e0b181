/*
 * Implements affectors that change a particle's scale, size, color, angle or direction, or run a
 * callback on it. The first three blend a start and an end value by lifeRatio, so they overwrite
 * the old value and ignore the time step. Rotator and LinearForce add an amount scaled by the time
 * step and a random factor, so their effect builds up over calls. Property names a class doesn't
 * handle go to Affector, whereas CallbackAffector asks Affector first when setting and stores what
 * it rejects.
 */
#include "vessaparticle/Affectors.h"

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	// Share of the life that has passed, held to 0..1: a timer of 0.5 in a life of 2 gives 0.25.
	float lifeRatio(const Particle* particle)
	{
		// A life of 0 would divide by zero, so such a particle counts as being at its end.
		if (particle->life <= 0.0f)
		{
			return 1.0f;
		}
		float ratio = particle->timer / particle->life;
		if (ratio < 0.0f)
		{
			return 0.0f;
		}
		return (ratio > 1.0f ? 1.0f : ratio);
	}

	// The end color comes first: r = 0 gives start and r = 1 gives end.
	vessa::Color mixColors(const vessa::Color& end, const vessa::Color& start, float r)
	{
		return end * r + start * (1.0f - r);
	}

	// Scaler

	Scaler::Scaler(const dstr& name) : Affector(name) {}

	Affector* Scaler::createInstance(const dstr& name)
	{
		return new Scaler(name);
	}

	darray<PropertyDescription> Scaler::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		// Built once from the base entries plus the two of this class, so name and randomness stay
		// in front.
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("start_scale", Type::Float));
			descriptions.add(PropertyDescription("end_scale", Type::Float));
		}
		return descriptions;
	}

	void Scaler::update(Particle* particle, float, mvec3&)
	{
		// The member ratio is working storage for this call; the next particle overwrites it.
		this->ratio = lifeRatio(particle);
		// From 1 to 3 at a ratio of 0.25 this gives 0.75 + 0.75 = 1.5.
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

	// Resizer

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
		// Both axes use the same ratio but blend on their own, so the proportions may change over
		// the life.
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
			// Throws unless the text has exactly two parts; the old size then stays.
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

	// ColorChanger

	ColorChanger::ColorChanger(const dstr& name) : Affector(name) {}

	Affector* ColorChanger::createInstance(const dstr& name)
	{
		return new ColorChanger(name);
	}

	darray<PropertyDescription> ColorChanger::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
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
		// mixColors takes the end color first; swapped arguments would run the fade backwards.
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

	// Rotator

	Rotator::Rotator(const dstr& name) : Affector(name) {}

	Affector* Rotator::createInstance(const dstr& name)
	{
		return new Rotator(name);
	}

	darray<PropertyDescription> Rotator::getPropertyDescriptions() const
	{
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
		// Each call draws a fresh factor, so with a real range particles turn unevenly. Speed 90,
		// factor 1 and a step of 0.5 add 45 to the angle.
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

	// LinearForce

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
		// Changes the particle's own direction and leaves the movement argument alone, so the
		// pushes of successive calls add up. A direction of (0, 2, 0) with factor 1 and a step of
		// 0.5 adds (0, 1, 0).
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
			this->direction = stringToVector3(value);
			return true;
		}
		return Affector::setProperty(name, value);
	}

	// CallbackAffector

	CallbackAffector::CallbackAffector(const dstr& name) : Affector(name) {}

	Affector* CallbackAffector::createInstance(const dstr& name)
	{
		return new CallbackAffector(name);
	}

	void CallbackAffector::update(Particle* particle, float timeDelta, mvec3& movement)
	{
		// Without a callback the affector leaves the particle as it is.
		if (this->callback != nullptr)
		{
			// Passes itself along, which lets the callback read the properties stored on this
			// affector.
			this->callback(this, particle, timeDelta, movement);
		}
	}

	dstr CallbackAffector::getProperty(const dstr& name)
	{
		// Stored values are looked up first because the base would log a warning for their names.
		if (this->properties.hasKey(name))
		{
			return this->properties[name];
		}
		return Affector::getProperty(name);
	}

	bool CallbackAffector::setProperty(const dstr& name, const dstr& value)
	{
		// The base goes first, so name and randomness reach their fields; any other name is kept
		// as text in properties. The result is therefore true for every name.
		if (!Affector::setProperty(name, value))
		{
			this->properties[name] = value;
		}
		return true;
	}
} // namespace vessaparticle::Affectors
