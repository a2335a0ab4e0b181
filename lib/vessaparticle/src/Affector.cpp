/*
 * Holds what affectors have in common: a name, a randomness range and the text access to both.
 * Derived classes pass property names on to the methods here, which log a warning for one they
 * don't know. The update and draw here do nothing, so a derived class overrides just what it
 * needs.
 */
#include "vessaparticle/Affector.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"
#include "vessaparticle/Util.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle
{
	using Type = PropertyDescription::Type;

	Affector::Affector(const dstr& name) : name(name != "" ? name : vessa::generateName("Affector")) {}

	Affector::~Affector() = default;

	darray<PropertyDescription> Affector::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions.add(PropertyDescription("name", Type::String));
			descriptions.add(PropertyDescription("randomness", Type::RangeFloat));
		}
		return descriptions;
	}

	void Affector::update(Particle*, float, mvec3&) {}

	void Affector::draw() {}

	dstr Affector::getProperty(const dstr& name)
	{
		if (name == "name")
		{
			return this->name;
		}
		if (name == "randomness")
		{
			if (this->randomnessMin == this->randomnessMax)
			{
				return dorvik::format("%f", this->randomnessMin);
			}
			return dorvik::format("%f;%f", this->randomnessMin, this->randomnessMax);
		}
		dlog::warnf(logTag, "Affector property '%s' does not exist in '%s'!", name.c_str(), this->name.c_str());
		return "";
	}

	bool Affector::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "name")
		{
			this->name = value;
			return true;
		}
		if (name == "randomness")
		{
			// "0.5;1.5" gives 0.5 and 1.5; with a single value the first part is also the last, so
			// both bounds become equal.
			darray<dstr> parts = value.split(';');
			this->randomnessMin = parts[0].toFloat();
			this->randomnessMax = parts[-1].toFloat();
			return true;
		}
		dlog::warnf(logTag, "Affector property '%s' does not exist in '%s'!", name.c_str(), this->name.c_str());
		return false;
	}

	float Affector::_randomFactor() const
	{
		// Equal bounds skip the random draw. Otherwise a range of 0.5 to 1.5 with a draw of 0.25
		// gives 0.75.
		if (this->randomnessMin == this->randomnessMax)
		{
			return this->randomnessMin;
		}
		return this->randomnessMin + (this->randomnessMax - this->randomnessMin) * randomUnit();
	}
} // namespace vessaparticle
