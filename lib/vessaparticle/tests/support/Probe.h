/*
 * Lets a test check what an affector was run with. The constructor installs the static record as
 * the callback, record appends to calls in call order, and steps reduces that list to its time
 * deltas.
 */
#pragma once

#include <vector>

#include "vessaparticle/Affectors.h"
#include "vessaparticle/Particle.h"
#include "vessaparticle/Space.h"

namespace support
{
	// A CallbackAffector that records every call: the particle, the step and the space it ran for.
	struct ProbeCall
	{
		vessaparticle::Particle* particle;
		float timeDelta;
		vessaparticle::Space* space;
	};

	class Probe : public vessaparticle::Affectors::CallbackAffector
	{
	public:
		std::vector<ProbeCall> calls;

		Probe() : vessaparticle::Affectors::CallbackAffector("probe") { this->callback = &Probe::record; }

		static void record(vessaparticle::Affectors::CallbackAffector* affector, vessaparticle::Particle* particle, float timeDelta, mvec3&)
		{
			// The cast is valid only for a Probe, so record must not be installed on another
			// CallbackAffector.
			static_cast<Probe*>(affector)->calls.push_back({particle, timeDelta, affector->space});
		}
		std::vector<float> steps() const
		{
			std::vector<float> result;
			for (const ProbeCall& call : this->calls)
			{
				result.push_back(call.timeDelta);
			}
			return result;
		}
	};
} // namespace support
