#pragma once

#include "dorvik/Array.h"
#include "dorvik/Vector2.h"

namespace vessa
{
	// Receives the set of touch points while more than one finger is down. The default logs that
	// it was not implemented.
	class TouchDelegate
	{
	public:
		virtual ~TouchDelegate();
		virtual void onTouch(const darray<mvec2>& touches);
	};
} // namespace vessa
