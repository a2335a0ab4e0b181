/*
 * Finds an affector by name with a linear search: the first match wins, and null means no match.
 */
#include "vessaparticle/AffectorContainer.h"

#include "vessaparticle/Affector.h"

namespace vessaparticle
{
	AffectorContainer::~AffectorContainer() = default;

	Affector* AffectorContainer::getAffector(const dstr& name) const
	{
		for (Affector* affector : this->affectors)
		{
			if (affector->name == name)
			{
				return affector;
			}
		}
		return nullptr;
	}
} // namespace vessaparticle
