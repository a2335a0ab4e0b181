#pragma once

#include "dorvik/Array.h"

namespace vessaparticle
{
	class Emitter;
} // namespace vessaparticle

namespace vessauiparticle::detail
{
	// Scales every emitter's x and y dimensions by the factors that give the first emitter the size
	// (w, h); a size of 0 or less leaves its axis alone, as does z always.
	void resizeEmitters(const darray<vessaparticle::Emitter*>& emitters, float w, float h);
} // namespace vessauiparticle::detail
