#pragma once

#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/Affector.h"

namespace vessaparticle::Affectors
{
	// Hands every particle to a function of the caller's; keeps unknown properties as text.
	class CallbackAffector : public Affector
	{
	public:
		using Callback = void (*)(CallbackAffector* affector, Particle* particle, float timeDelta, mvec3& movement);

		dmap<dstr, dstr> properties;
		Callback callback = nullptr;

		explicit CallbackAffector(const dstr& name);
		static Affector* createInstance(const dstr& name);

		void update(Particle* particle, float timeDelta, mvec3& movement) override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;
	};
} // namespace vessaparticle::Affectors
