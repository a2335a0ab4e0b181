#pragma once

#include "dorvik/Enumeration.h"

namespace vessa
{
	// How the player is steering the program: decides how the cursor is tracked.
	class InputMode : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(InputMode);

	public:
		static const InputMode Mouse;
		static const InputMode Touch;
		static const InputMode Controller;
	};
} // namespace vessa
