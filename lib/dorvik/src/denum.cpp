/*
 * Maps enumeration values to names in a registry that registration fills and getName reads; a
 * duplicate value or an unknown one throws.
 */
#include "dorvik/Enumeration.h"

namespace dorvik
{
	Enumeration::~Enumeration() = default;

	String Enumeration::getName() const
	{
		const Map<int, String>& registry = this->_getRegistry();
		auto it = registry.find(this->value);
		if (it == registry.end())
		{
			throw _EnumerationValueNotExistsException(this->value, "denum", 33);
		}
		return it->second;
	}

	Map<int, String>& Enumeration::_getRegistry() const
	{
		// Built on first use, so registering during static initialisation never meets an
		// unconstructed map.
		static Map<int, String> registry;
		return registry;
	}

	void Enumeration::_registerValue(const String& name, int value)
	{
		Map<int, String>& registry = this->_getRegistry();
		if (registry.hasKey(value))
		{
			throw _EnumerationValueAlreadyExistsException(value);
		}
		registry[value] = name;
	}

	void Enumeration::_registerWithNextValue(const String& name)
	{
		Map<int, String>& registry = this->_getRegistry();
		// The first entry keeps the value the object already has. After 0 and 5, the next is 6.
		if (!registry.empty())
		{
			// Unsigned arithmetic: the step past the largest int wraps instead of overflowing.
			this->value = (int)((unsigned int)registry.rbegin()->first + 1u);
		}
		this->_registerValue(name.empty() ? format("%u", (unsigned int)this->value) : name, this->value);
	}
} // namespace dorvik
