#pragma once

namespace vessa
{
	// The per-frame interface the application implements: one update, then the present.
	class UpdateDelegate
	{
	public:
		virtual ~UpdateDelegate();
		// False ends the main loop after this frame; the default logs and answers false.
		virtual bool onUpdate(float timeDelta);
		// The default presents the render system's frame.
		virtual void onPresent();
	};
} // namespace vessa
