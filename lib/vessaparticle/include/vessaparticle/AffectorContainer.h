#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace vessaparticle
{
	class Affector;

	// An ordered list of affectors that it does not own (the system does).
	class AffectorContainer
	{
	public:
		darray<Affector*> affectors;

		AffectorContainer() = default;
		virtual ~AffectorContainer();

		// The first affector with exactly that name, or null.
		Affector* getAffector(const dstr& name) const;
	};
} // namespace vessaparticle
