#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"
#include "vessa/Color.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Interpolates a particle value from a table of (life ratio, value) keys: "timings".
	template <class T> class Timed : public Affector
	{
	public:
		// Strictly ascending life ratios, and the value of each.
		darray<float> times;
		darray<T> values;
		float factor = 0.0f;
		int index = 0;
		int intervalCount = 1;

		Timed(const dstr& name, const T& start, const T& end);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

	protected:
		// False when the table is empty; otherwise the value at the particle's life ratio.
		bool _value(const Particle* particle, T& result);
	};

	extern template class Timed<float>;
	extern template class Timed<mvec2>;
	extern template class Timed<vessa::Color>;
} // namespace vessaparticle::Affectors
