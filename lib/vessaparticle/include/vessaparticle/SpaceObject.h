#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Vector3.h"
#include "vessaparticle/ActiveObject.h"

namespace vessaparticle
{
	// An active object with a position: base of spaces and emitters.
	class SpaceObject : public ActiveObject
	{
	public:
		mvec3 position;

		// An empty name becomes a generated "SpaceObject<n>".
		explicit SpaceObject(const dstr& name);
		SpaceObject(const SpaceObject& other) = default;
		SpaceObject& operator=(const SpaceObject& other) = default;

		darray<PropertyDescription> getPropertyDescriptions() const override;
		// "position" (three comma-separated numbers, throws for another count), then the base's names.
		bool setProperty(const dstr& name, const dstr& value);

	protected:
		SpaceObject(const dstr& name, const dstr& prefix);
	};
} // namespace vessaparticle
