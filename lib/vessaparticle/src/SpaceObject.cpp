/*
 * Gives an ActiveObject a position that can be set from text. Property names not handled here fall
 * through to the base class.
 */
#include "vessaparticle/SpaceObject.h"

#include "vessaparticle/Util.h"

namespace vessaparticle
{
	using Type = PropertyDescription::Type;

	SpaceObject::SpaceObject(const dstr& name) : SpaceObject(name, "SpaceObject") {}

	SpaceObject::SpaceObject(const dstr& name, const dstr& prefix) : ActiveObject(name, prefix) {}

	darray<PropertyDescription> SpaceObject::getPropertyDescriptions() const
	{
		// Shared by all calls and filled on the first one, with the base class entries ahead of
		// position.
		static darray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ActiveObject::getPropertyDescriptions();
			descriptions.add(PropertyDescription("position", Type::Mvec3));
		}
		return descriptions;
	}

	bool SpaceObject::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "position")
		{
			this->position = stringToVector3(value);
			return true;
		}
		return ActiveObject::setProperty(name, value);
	}
} // namespace vessaparticle
