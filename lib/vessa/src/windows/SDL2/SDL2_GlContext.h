#pragma once

#include <SDL.h>

#include "vessa/GlContext.h"

namespace vessa
{
	// The OpenGL context of an SDL window: SDL loads the driver, picks the visual from the
	// attributes set before the window is made, and swaps its buffers.
	class SDL2_GlContext : public GlContext
	{
	public:
		SDL2_GlContext() = default;
		~SDL2_GlContext() override;
		SDL2_GlContext(const SDL2_GlContext&) = delete;
		SDL2_GlContext& operator=(const SDL2_GlContext&) = delete;

		bool prepare(const Attributes& attributes, dstr& error) override;
		void release() override;
		bool create(Window* window, dstr& error) override;
		bool isCreated() const override { return this->context != nullptr; }
		bool makeCurrent() override;
		void setSwapInterval(int interval) override;
		void swap() override;
		void* getProcAddress(const char* name) override;
		bool queryVideoMemory(int& megabytes) override;
		darray<DisplayMode> getDisplayModes() override;

	protected:
		bool prepared = false;
		SDL_Window* sdlWindow = nullptr;
		SDL_GLContext context = nullptr;

		void _destroyContext();
	};
} // namespace vessa
