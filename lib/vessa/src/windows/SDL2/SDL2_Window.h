#pragma once

#include <SDL.h>

#include "SDL2_EventTranslation.h"
#include "SDL2_GlContext.h"
#include "vessa/Window.h"

namespace vessa
{
	namespace detail
	{
		class SDL2_WindowEventTarget;
	}

	// The program window on SDL: one OpenGL-capable window, its event pump turned into the base's
	// queued input, full screen by display mode, cursor shapes from files.
	class SDL2_Window : public Window
	{
		friend class detail::SDL2_WindowEventTarget;

	public:
		SDL2_Window();
		~SDL2_Window() override;

		// False, with an error line and a message box, when the system window cannot be made.
		bool create(int width, int height, bool fullscreen, const dstr& title, Options options) override;
		bool destroy() override;
		void setTitle(const dstr& title) override;
		bool isCursorVisible() const override;
		void setResolution(int width, int height, bool fullscreen) override;
		int getWidth() const override;
		int getHeight() const override;
		void* getBackendId() const override { return this->sdlWindow; }
		GlContext* getGlContext() override { return &this->glContext; }
		int getDisplayRefreshRate() const override;
		// False at once without a system window, so a loop over a window that failed ends.
		bool updateOneFrame() override;
		void checkEvents() override;
		Cursor* createCursor(bool fromResource) override;

	protected:
		void _presentFrame() override {}
		// Controller input switches the input mode and holds back the pointer's next moves.
		void queueControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
		                          float axisValue) override;
		SDL_Window* sdlWindow;
		SDL_Cursor* defaultCursor;
		// What the title bar last got while the frame rate is shown.
		dstr lastTitle;
		bool fpsDisplay;
		detail::SdlInputState inputState;
		// The render system borrows it between its create and destroy.
		SDL2_GlContext glContext;

		void _refreshCursor() override;
		void _updateCursorPosition();
		void _updateCursorAnimation();
		// Full screen at this size: the desktop itself when the size matches it, else a display mode.
		void _enterFullscreen(int width, int height);
		void _releaseWindow();
		void _handleClientResize();
	};
} // namespace vessa
