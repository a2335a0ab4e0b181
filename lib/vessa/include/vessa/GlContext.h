#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"

namespace vessa
{
	class Window;

	// The OpenGL context as the window layer owns it: an OpenGL render back-end asks it for the
	// context, the entry points and the buffer swap and makes no platform call of its own.
	class GlContext
	{
	public:
		// What the windows this layer makes must offer the context.
		struct Attributes
		{
			bool depthBuffer = false;
			int majorVersion = 2;
			int minorVersion = 1;
			bool compatibilityProfile = true;
		};

		struct DisplayMode
		{
			int width = 0;
			int height = 0;
			int refreshRate = 0;
		};

		virtual ~GlContext() = default;

		// Runs before the window exists, which takes these attributes; false with the reason.
		virtual bool prepare(const Attributes& attributes, dstr& error) = 0;
		// Undoes prepare; destroys the context first when one exists.
		virtual void release() = 0;
		// A context on the window (not yet current); false with the reason.
		virtual bool create(Window* window, dstr& error) = 0;
		virtual bool isCreated() const = 0;
		virtual bool makeCurrent() = 0;
		// 0 swaps at once, 1 waits for the vertical blank.
		virtual void setSwapInterval(int interval) = 0;
		virtual void swap() = 0;
		// Null when the context has no such entry point.
		virtual void* getProcAddress(const char* name) = 0;
		// The renderer's video memory as the platform reports it; false when it cannot tell.
		virtual bool queryVideoMemory(int& megabytes) = 0;
		virtual darray<DisplayMode> getDisplayModes() = 0;
	};
} // namespace vessa
