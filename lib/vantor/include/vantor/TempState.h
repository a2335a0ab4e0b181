#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace vantor
{
	// Base of the application's state that lives only while the program runs.
	class TempState
	{
	public:
		virtual ~TempState() = default;

		// Progress of the scene loaded on the loading thread, 0 to 1.
		float loading_progress = 0.0f;

		// The tutorial filter: whether the object named by the parts may be clicked now.
		virtual bool checkSelect(const darray<dstr>& /*parts*/) { return true; }
		// A click the tutorial counted.
		virtual void increaseTutorialStepIndex() {}
	};
} // namespace vantor
