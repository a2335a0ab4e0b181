#pragma once

#include "dorvik/Vector2.h"
#include "vessa/Key.h"

namespace vessa
{
	// Receives pointer buttons, moves and wheel turns. Every default logs that it was not implemented.
	class MouseDelegate
	{
	public:
		// The pointer of the event being delivered, set by the window before every call but onMouseScroll.
		mvec2 position;

		virtual ~MouseDelegate();
		virtual void onMouseDown(const Key& keyCode);
		virtual void onMouseUp(const Key& keyCode);
		// A press that will not be released normally (a second finger turned it into a gesture).
		virtual void onMouseCancel(const Key& keyCode);
		virtual void onMouseMove();
		virtual void onMouseScroll(float x, float y);
	};
} // namespace vessa
