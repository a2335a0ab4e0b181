#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/PropertyDescription.h"

namespace vessaparticle
{
	class Particle;
	class Space;

	// Base of every affector kind: a name, a randomness range and the space it is working for.
	class Affector
	{
	public:
		dstr name;
		// Minimum and maximum of the random factor; equal ends draw no random number.
		float randomnessMin = 1.0f;
		float randomnessMax = 1.0f;
		// Set by the space just before each update, so a shared affector sees the space it works for.
		Space* space = nullptr;

		// An empty name becomes a generated "Affector<n>".
		explicit Affector(const dstr& name);
		Affector(const Affector&) = delete;
		Affector& operator=(const Affector&) = delete;
		virtual ~Affector();

		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		// Changes one live particle during one step; movement collects the step's displacement.
		virtual void update(Particle* particle, float timeDelta, mvec3& movement);
		// A debug drawing; nothing in the library calls it.
		virtual void draw();
		// "name", "randomness"; any other name warns and answers "".
		virtual dstr getProperty(const dstr& name);
		// "name", "randomness"; any other name warns and answers false.
		virtual bool setProperty(const dstr& name, const dstr& value);

	protected:
		// min + (max - min) * u from two draws of the generator; min without a draw when the ends are equal.
		float _randomFactor() const;
	};
} // namespace vessaparticle
