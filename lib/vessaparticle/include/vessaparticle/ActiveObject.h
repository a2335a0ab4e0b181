#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vessaparticle/PropertyDescription.h"

namespace vessaparticle
{
	// A named particle object that can be hidden and disabled: base of systems, spaces and emitters.
	class ActiveObject
	{
	public:
		dstr name;
		bool visible = true;
		bool enabled = true;

		// An empty name becomes a generated "ActiveObject<n>".
		explicit ActiveObject(const dstr& name);
		ActiveObject(const ActiveObject& other) = default;
		ActiveObject& operator=(const ActiveObject& other) = default;
		virtual ~ActiveObject();

		virtual darray<PropertyDescription> getPropertyDescriptions() const;
		// "name", "visible", "enabled"; any other name warns and answers false.
		bool setProperty(const dstr& name, const dstr& value);

	protected:
		// Derived classes generate their empty names with their own prefix.
		ActiveObject(const dstr& name, const dstr& prefix);
	};
} // namespace vessaparticle
