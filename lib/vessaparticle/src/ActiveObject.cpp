/*
 * Gives an object a name plus visible and enabled flags, which can be listed and set by text. An
 * empty name becomes one generated from the prefix; the one-argument constructor passes
 * "ActiveObject" as that prefix.
 */
#include "vessaparticle/ActiveObject.h"

#include "dorvik/Log.h"
#include "vessa/vessa.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle
{
	using Type = PropertyDescription::Type;

	ActiveObject::ActiveObject(const dstr& name) : ActiveObject(name, "ActiveObject") {}

	ActiveObject::ActiveObject(const dstr& name, const dstr& prefix) : name(name != "" ? name : vessa::generateName(prefix)) {}

	ActiveObject::~ActiveObject() = default;

	darray<PropertyDescription> ActiveObject::getPropertyDescriptions() const
	{
		static darray<PropertyDescription> descriptions;
		// Filled on the first call; later calls find the entries and return the same list.
		if (descriptions.size() == 0)
		{
			descriptions.add(PropertyDescription("name", Type::String));
			descriptions.add(PropertyDescription("visible", Type::Bool));
			descriptions.add(PropertyDescription("enabled", Type::Bool));
		}
		return descriptions;
	}

	bool ActiveObject::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "name")
		{
			this->name = value;
			return true;
		}
		if (name == "visible")
		{
			this->visible = value.toBool();
			return true;
		}
		if (name == "enabled")
		{
			this->enabled = value.toBool();
			return true;
		}
		// The false result tells the caller that nothing was changed.
		dlog::warnf(logTag, "Property '%s' does not exist in '%s'!", name.c_str(), this->name.c_str());
		return false;
	}
} // namespace vessaparticle
