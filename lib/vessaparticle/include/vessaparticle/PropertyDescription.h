#pragma once

#include "dorvik/PropertyDescription.h"

namespace vessaparticle
{
	// A property of a particle class: its name and the kind of text it takes.
	using PropertyDescription = dorvik::PropertyDescription;
} // namespace vessaparticle
