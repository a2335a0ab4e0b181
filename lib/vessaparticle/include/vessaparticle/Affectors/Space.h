#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// An affector acting inside a sphere around position + the running space's position.
	class Space : public Affector
	{
	public:
		mvec3 position;
		float radius = 10.0f;

		explicit Space(const dstr& name);

		darray<PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

	protected:
		mvec3 _center() const;
	};
} // namespace vessaparticle::Affectors
