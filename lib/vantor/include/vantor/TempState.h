#pragma once

namespace vantor
{
	// Base of the application's state that lives only while the program runs.
	class TempState
	{
	public:
		virtual ~TempState() = default;

		// Progress of the scene loaded on the loading thread, 0 to 1.
		float loading_progress = 0.0f;
	};
} // namespace vantor
