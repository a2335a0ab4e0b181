#pragma once

#include "vessa/InputMode.h"

namespace vessa
{
	// Receives the window's system events: quit requests, size, focus, input mode, on-screen
	// keyboard, low memory. Every default logs that it was not implemented.
	class SystemDelegate
	{
	public:
		virtual ~SystemDelegate();
		// True lets the window close; the default consents.
		virtual bool onQuit(bool canCancel);
		virtual void onWindowSizeChanged(int width, int height, bool fullscreen);
		virtual void onWindowFocusChanged(bool focused);
		virtual void onInputModeChanged(const InputMode& inputMode);
		virtual void onVirtualKeyboardChanged(bool visible, float heightRatio);
		virtual void onLowMemoryWarning();
	};
} // namespace vessa
