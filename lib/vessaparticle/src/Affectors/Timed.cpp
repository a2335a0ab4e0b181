/*
 * Interpolates a value over a particle's life from a table of times and values, for floats, 2D
 * vectors and colours. setProperty() parses the "timings" text into two parallel lists sorted by
 * time, and _value() finds the interval around the particle's life ratio and blends its two ends.
 * Small overloads supply the parsing, printing and property type for each value type.
 */
#include "vessaparticle/Affectors/Timed.h"

#include <map>

#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vessaparticle/Affectors/Interpolation.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Util.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle::Affectors
{
	using Type = PropertyDescription::Type;

	namespace
	{
		// The pointer only picks the overload by its type and is not read, so callers can pass
		// null.
		PropertyDescription::Type timingType(const float*)
		{
			return Type::TimingFloat;
		}
		PropertyDescription::Type timingType(const mvec2*)
		{
			return Type::TimingMvec2;
		}
		PropertyDescription::Type timingType(const vessa::Color*)
		{
			return Type::TimingColor;
		}

		void parseValue(const dstr& text, float& value)
		{
			value = text.toFloat();
		}
		void parseValue(const dstr& text, mvec2& value)
		{
			value = stringToVector2(text);
		}
		void parseValue(const dstr& text, vessa::Color& value)
		{
			value.set(text);
		}

		dstr valueText(float value)
		{
			return dorvik::format("%f", value);
		}
		dstr valueText(const mvec2& value)
		{
			return mivra::vector2ToString(value);
		}
		dstr valueText(const vessa::Color& value)
		{
			return value.hex();
		}
	} // namespace

	template <class T> Timed<T>::Timed(const dstr& name, const T& start, const T& end) : Affector(name)
	{
		this->times.add(0.0f);
		this->times.add(1.0f);
		this->values.add(start);
		this->values.add(end);
	}

	template <class T> darray<PropertyDescription> Timed<T>::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Affector::getPropertyDescriptions();
			descriptions.add(PropertyDescription("timings", timingType((const T*)nullptr)));
		}
		return descriptions;
	}

	template <class T> dstr Timed<T>::getProperty(const dstr& name)
	{
		if (name == "timings")
		{
			darray<dstr> entries;
			for (int i = 0; i < this->times.size(); ++i)
			{
				entries.add(dorvik::format("%f%c%s", this->times[i], ':', valueText(this->values[i]).c_str()));
			}
			return dorvik::joined(entries, ",");
		}
		return Affector::getProperty(name);
	}

	template <class T> bool Timed<T>::setProperty(const dstr& name, const dstr& value)
	{
		if (name != "timings")
		{
			return Affector::setProperty(name, value);
		}
		// Read completely before anything changes: a value that throws leaves the table as it was.
		std::map<float, T> keys;
		for (const dstr& entry : value.split(' '))
		{
			darray<dstr> parts = entry.split(':');
			// An entry that is not exactly time:value, such as an empty one, is skipped without a
			// warning.
			if (parts.size() != 2)
			{
				continue;
			}
			T parsed = T();
			parseValue(parts[1], parsed);
			// The map sorts the times and keeps the last of two equal ones, so neighbouring times
			// differ, which the division in _value() relies on.
			keys[parts[0].toFloat()] = parsed;
		}
		this->times.clear();
		this->values.clear();
		// The table is already empty here, so _value() returns false and leaves its result alone
		// until valid timings are set. The answer is true because the name itself was known.
		if (keys.size() < 2)
		{
			dlog::warn(logTag, "Incorrect usage of 'timings' for Affector!");
			return true;
		}
		for (const auto& pair : keys)
		{
			this->times.add(pair.first);
			this->values.add(pair.second);
		}
		this->intervalCount = this->times.size() - 1;
		return true;
	}

	template <class T> bool Timed<T>::_value(const Particle* particle, T& result)
	{
		if (this->times.size() == 0)
		{
			return false;
		}
		float r = lifeRatio(particle);
		this->factor = r;
		if (r <= this->times[0])
		{
			result = this->values[0];
			return true;
		}
		this->index = 0;
		while (this->index < this->intervalCount)
		{
			if (this->times[this->index] < r && r <= this->times[this->index + 1])
			{
				break;
			}
			++this->index;
		}
		if (this->index == this->intervalCount)
		{
			result = this->values[-1];
			return true;
		}
		float t0 = this->times[this->index];
		float t1 = this->times[this->index + 1];
		// w is the share of the earlier value: with times 0.2 and 0.6 and a ratio of 0.3 it is
		// 0.75, so the later value counts 0.25.
		float w = (t1 - r) / (t1 - t0);
		this->factor = w;
		result = this->values[this->index + 1] * (1.0f - w) + this->values[this->index] * w;
		return true;
	}

	// The template bodies are in this source file, so a new T needs a line here as well as its own
	// timingType, parseValue and valueText.
	template class Timed<float>;
	template class Timed<mvec2>;
	template class Timed<vessa::Color>;
} // namespace vessaparticle::Affectors
