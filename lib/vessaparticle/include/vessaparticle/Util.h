#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Vector3.h"

// The vector texts that particle properties read. The render library offers no conversion that
// throws, so the particle library keeps its own, with the render library's messages and fixed
// positions; vectors are written with mivra::vector2ToString and mivra::vector3ToString.
namespace vessaparticle
{
	// Exactly two (three) comma-separated parts, each trimmed and read with "%f" (0 when it is no
	// number); any other count throws "Cannot convert string '...' to mivra::Vector2." ("Vector3.").
	mvec2 stringToVector2(const dstr& text);
	mvec3 stringToVector3(const dstr& text);
	// u in [0, 1) from two 15-bit draws: ((rand() << 15) | rand()) * 2^-30.
	float randomUnit();
} // namespace vessaparticle

namespace vessaparticle
{
	// A minimum and a maximum of one element type; text "min;max", or one value for both.
	template <class T> struct Range
	{
		T min;
		T max;

		bool isSingle() const { return this->min == this->max; }
	};
} // namespace vessaparticle
