/*
 * Manages an OpenGL context through SDL, from starting the video subsystem to swapping buffers.
 * prepare must run before the window is made, because the attributes it sets shape that window;
 * create then attaches a context to the window, and makeCurrent binds it. release undoes both
 * stages and may be followed by a new prepare.
 */
#include "SDL2_GlContext.h"

#include <cstring>

#include "vessa/Window.h"

namespace vessa
{
	SDL2_GlContext::~SDL2_GlContext()
	{
		this->release();
	}

	bool SDL2_GlContext::prepare(const Attributes& attributes, dstr& error)
	{
		// SDL counts subsystem starts, so repeated calls start it once and release stops it once.
		// The attributes below are still set on every call.
		if (!this->prepared)
		{
			// As the platform layer: signals are never SDL's quit.
			SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
			if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			{
				error = SDL_GetError();
				return false;
			}
			this->prepared = true;
		}
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
		// No alpha in the back buffer, as Direct3D's X8R8G8B8: a compositor would show cleared areas through.
		SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBuffer ? 16 : 0);
		SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
		                    attributes.compatibilityProfile ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : SDL_GL_CONTEXT_PROFILE_CORE);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attributes.majorVersion);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attributes.minorVersion);
		return true;
	}

	// Unbinds the context before deleting it and leaves the video subsystem running, so create can
	// use it to replace a context.
	void SDL2_GlContext::_destroyContext()
	{
		if (this->context != nullptr)
		{
			SDL_GL_MakeCurrent(this->sdlWindow, nullptr);
			SDL_GL_DeleteContext(this->context);
			this->context = nullptr;
		}
		this->sdlWindow = nullptr;
	}

	void SDL2_GlContext::release()
	{
		// The context goes first, since deleting it needs the video subsystem that is stopped
		// next.
		this->_destroyContext();
		if (this->prepared)
		{
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
			this->prepared = false;
		}
	}

	// Any earlier context is destroyed before the window is checked, so after a failure isCreated
	// returns false.
	bool SDL2_GlContext::create(Window* window, dstr& error)
	{
		this->_destroyContext();
		SDL_Window* sdlWindow = (window != nullptr ? (SDL_Window*)window->getBackendId() : nullptr);
		if (sdlWindow == nullptr)
		{
			error = "the window has no system window";
			return false;
		}
		this->context = SDL_GL_CreateContext(sdlWindow);
		if (this->context == nullptr)
		{
			error = SDL_GetError();
			return false;
		}
		this->sdlWindow = sdlWindow;
		return true;
	}

	bool SDL2_GlContext::makeCurrent()
	{
		return (this->context != nullptr && SDL_GL_MakeCurrent(this->sdlWindow, this->context) == 0);
	}

	void SDL2_GlContext::setSwapInterval(int interval)
	{
		// SDL applies the interval to the current context, so makeCurrent has to come first.
		SDL_GL_SetSwapInterval(interval);
	}

	void SDL2_GlContext::swap()
	{
		if (this->context != nullptr)
		{
			SDL_GL_SwapWindow(this->sdlWindow);
		}
	}

	void* SDL2_GlContext::getProcAddress(const char* name)
	{
		return SDL_GL_GetProcAddress(name);
	}

	// Asks about the renderer of the current context, so makeCurrent must have succeeded before.
	// On false, megabytes keeps its old value.
	bool SDL2_GlContext::queryVideoMemory(int& megabytes)
	{
		// EGL hands out a stub for any name, so only GLX is asked.
		const char* driver = SDL_GetCurrentVideoDriver();
		if (this->context == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0)
		{
			return false;
		}
		using QueryInteger = int (*)(int attribute, unsigned int* value);
		auto query = (QueryInteger)SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA");
		unsigned int value = 0;
		// GLX_RENDERER_VIDEO_MEMORY_MESA
		if (query == nullptr || !query(0x8187, &value))
		{
			return false;
		}
		megabytes = (int)value;
		return true;
	}

	// Lists the modes of display 0. A failed count is negative, so the loop is skipped and the
	// list stays empty. Pixel formats are left out, so modes differing only in format appear as
	// equal entries.
	darray<GlContext::DisplayMode> SDL2_GlContext::getDisplayModes()
	{
		darray<DisplayMode> modes;
		int count = SDL_GetNumDisplayModes(0);
		for (int i = 0; i < count; ++i)
		{
			SDL_DisplayMode mode;
			if (SDL_GetDisplayMode(0, i, &mode) == 0)
			{
				modes.add(DisplayMode{mode.w, mode.h, mode.refresh_rate});
			}
		}
		return modes;
	}
} // namespace vessa
