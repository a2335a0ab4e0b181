#pragma once

#include "dorvik/PropertyDescription.h"

namespace vessaui
{
	// The name of a property and the kind of value its string stands for.
	using PropertyDescription = dorvik::PropertyDescription;
} // namespace vessaui
