#include "vessa/InputMode.h"

namespace vessa
{
	// Numbered by registration order: 0, 1, 2.
	const InputMode InputMode::Mouse("Mouse");
	const InputMode InputMode::Touch("Touch");
	const InputMode InputMode::Controller("Controller");
} // namespace vessa
