/*
 * Runs the program window on SDL2 and turns SDL's events into the base window's queued input.
 * create asks the base first, then makes the system window, and installs the clipboard hooks. Each
 * frame refreshes the pointer position, pumps events through a short-lived event target into the
 * shared input state, runs the base's update, then refreshes the title and cursor animation. Size
 * changes, whether requested or dragged, end in telling the render system the real drawable size.
 * A null system window means nothing is open, and most methods then do nothing or answer zero.
 */
#include "SDL2_Window.h"

#include "Clock.h"
#include "SDL2_Cursor.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Util.h"
#include "platform/SDL2/SDL2_Platform.h"
#include "vessa/Image.h"
#include "vessa/MessageBox.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace detail
	{
		// The window as the event translation sees it.
		class SDL2_WindowEventTarget : public SdlEventTarget
		{
		public:
			explicit SDL2_WindowEventTarget(SDL2_Window& window) : window(window) {}

			void queueMouseEvent(const Window::MouseInputEvent::Type& type, const mvec2& position, const Key& keyCode) override
			{
				this->window.queueMouseEvent(type, position, keyCode);
			}
			void queueKeyEvent(const Window::KeyInputEvent::Type& type, const Key& keyCode, uint32_t charCode) override
			{
				this->window.queueKeyEvent(type, keyCode, charCode);
			}
			InputMode getInputMode() const override { return this->window.getInputMode(); }
			void setInputMode(const InputMode& mode) override { this->window.setInputMode(mode); }
			void setCursorPosition(const mvec2& position) override { this->window.cursorPosition = position; }
			void updateCursorPosition() override { this->window._updateCursorPosition(); }
			bool isFullscreen() const override { return this->window.isFullscreen(); }
			int getClientWidth() const override { return this->window.getWidth(); }
			int getClientHeight() const override { return this->window.getHeight(); }
			// With capture on, SDL keeps reporting the mouse after it leaves the window, so a drag
			// that ends outside still delivers its release.
			void captureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
			bool isShiftHeld() const override { return ((SDL_GetModState() & KMOD_SHIFT) != 0); }
			bool isDirectTouch(SDL_TouchID touchId) const override { return (SDL_GetTouchDeviceType(touchId) == SDL_TOUCH_DEVICE_DIRECT); }
			void toggleFullscreen() override { this->window.toggleFullscreen(); }
			bool handleQuitRequest(bool canCancel) override { return this->window.handleQuitRequest(canCancel); }
			void terminateMainLoop() override { this->window.terminateMainLoop(); }
			void handleFocusChangeEvent(bool focused) override { this->window.handleFocusChangeEvent(focused); }
			void handleClientResize() override { this->window._handleClientResize(); }
			void refreshCursor() override { this->window._refreshCursor(); }
			void handleExpose() override
			{
				if (renderSystem != nullptr)
				{
					renderSystem->_deviceScreenExposed();
				}
			}

		private:
			// Not owned. The target is built on the stack in checkEvents, so the window outlives
			// it.
			SDL2_Window& window;
		};
	} // namespace detail

	namespace
	{
		// At most this many system events per pump; a frame pumps twice.
		const int maxEventsPerPump = 100;
		// Moves dropped after controller input: the fifth one passes.
		const int controllerMoveSuppression = 5;
		// An optional image at the resource root that becomes the window's icon.
		const char* const iconFilename = "icon.png";

		// On false, text is left as it was. SDL hands over its own allocation, so the string is
		// copied into text before SDL_free.
		bool getSdlClipboard(dstr& text)
		{
			if (!SDL_HasClipboardText())
			{
				return false;
			}
			char* clipboard = SDL_GetClipboardText();
			if (clipboard == nullptr)
			{
				return false;
			}
			text = clipboard;
			SDL_free(clipboard);
			return true;
		}

		// Passes on SDL's result: 0 on success, negative on failure.
		int setSdlClipboard(const dstr& text)
		{
			return SDL_SetClipboardText(text.c_str());
		}

		// The icon is optional: a missing or undecodable image leaves the window with its default
		// one, and no exception gets out to create.
		void setIcon(SDL_Window* window)
		{
			if (!dorvik::Resource::exists(iconFilename))
			{
				return;
			}
			Image* image = nullptr;
			try
			{
				image = Image::createFromResource(iconFilename, Image::Format::RGBA);
			}
			catch (...)
			{
				image = nullptr;
			}
			if (image != nullptr && image->data != nullptr && image->format == Image::Format::RGBA)
			{
				// The surface only borrows the image's pixels, so the image must live until the
				// surface is freed. The row length is width * 4 bytes: a 32 pixel wide icon has
				// 128 bytes per row. SDL_SetWindowIcon keeps its own copy, so both can go
				// afterwards.
				SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->data, image->width, image->height, 32, image->width * 4,
				                                                          SDL_PIXELFORMAT_RGBA32);
				if (surface != nullptr)
				{
					SDL_SetWindowIcon(window, surface);
					SDL_FreeSurface(surface);
				}
			}
			delete image;
		}

		// Compares with the first display only, the same one create places the window on. A failed
		// query counts as no match, which leads to a real display mode.
		bool isDesktopSize(int width, int height)
		{
			SDL_DisplayMode desktop;
			return (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == width && desktop.h == height);
		}
	} // namespace

	SDL2_Window::SDL2_Window() : Window(), sdlWindow(nullptr), defaultCursor(nullptr), fpsDisplay(false)
	{
		this->name = WindowType::SDL.getName();
		this->cursorExtensions.add(".ani");
		this->cursorExtensions.add(".cur");
	}

	// destroy skips the release when the base reports false, so it is called here once more. A
	// second run finds null pointers and does nothing harmful.
	SDL2_Window::~SDL2_Window()
	{
		this->destroy();
		this->_releaseWindow();
	}

	bool SDL2_Window::create(int width, int height, bool fullscreen, const dstr& title, Options options)
	{
		if (!Window::create(width, height, fullscreen, title, options))
		{
			return false;
		}
		this->inputMode = InputMode::Mouse;
		if (detail::startSdlVideo())
		{
			// Hidden until the display mode, icon and cursor are set, so the user doesn't see a
			// half-prepared window.
			Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
			if (fullscreen)
			{
				// At the desktop's own size no mode switch is needed; other sizes change the
				// display's mode. The resizable option has no effect in full screen.
				flags |= (isDesktopSize(width, height) ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN);
			}
			else if (options.resizable)
			{
				flags |= SDL_WINDOW_RESIZABLE;
			}
			int position = (fullscreen ? (int)SDL_WINDOWPOS_UNDEFINED_DISPLAY(0) : (int)SDL_WINDOWPOS_CENTERED_DISPLAY(0));
			this->sdlWindow = SDL_CreateWindow(title.c_str(), position, position, width, height, flags);
		}
		if (this->sdlWindow == nullptr)
		{
			// Copied at once, because later SDL calls may replace the message. This branch also
			// handles a failed video start, where no window was attempted.
			dstr error = SDL_GetError();
			dlog::error(logTag, "Could not create window: " + error);
			// The window never existed: nothing for destroy to undo, and the main loop ends at once.
			this->created = false;
			showMessageBox("Error", "Could not create window: " + error, MessageBoxButton::Ok, MessageBoxStyle::Critical);
			return false;
		}
		if (fullscreen)
		{
			SDL_DisplayMode wanted = {0, width, height, 0, nullptr};
			SDL_DisplayMode closest;
			// Zero for format and refresh rate leaves both to SDL. Null means no mode is large
			// enough, and the window then keeps SDL's own choice.
			if (SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr)
			{
				SDL_SetWindowDisplayMode(this->sdlWindow, &closest);
			}
			SDL_SetWindowAlwaysOnTop(this->sdlWindow, SDL_TRUE);
		}
		setIcon(this->sdlWindow);
		this->defaultCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
		SDL_StartTextInput();
		dorvik::setClipboardHooks(getSdlClipboard, setSdlClipboard);
		SDL_ShowWindow(this->sdlWindow);
		if (fullscreen && (this->getWidth() != width || this->getHeight() != height))
		{
			// The display gave a different size than asked: everything sizes itself by the real one.
			this->_setRenderSystemResolution(this->getWidth(), this->getHeight(), true);
		}
		if (this->defaultCursor != nullptr)
		{
			SDL_SetCursor(this->defaultCursor);
		}
		this->setCursorVisible(true);
		this->fpsDisplay = options.fpsCounter;
		return true;
	}

	bool SDL2_Window::destroy()
	{
		if (!Window::destroy())
		{
			return false;
		}
		this->_releaseWindow();
		return true;
	}

	// Can be called repeatedly, since each handle is nulled once freed. The hooks are removed
	// along with the window, and clearing lastTitle keeps a later window from skipping its first
	// title as unchanged.
	void SDL2_Window::_releaseWindow()
	{
		if (this->sdlWindow != nullptr)
		{
			SDL_StopTextInput();
			dorvik::setClipboardHooks(nullptr, nullptr);
			if (SDL_GetMouseFocus() == this->sdlWindow)
			{
				SDL_CaptureMouse(SDL_FALSE);
			}
			SDL_DestroyWindow(this->sdlWindow);
			this->sdlWindow = nullptr;
		}
		if (this->defaultCursor != nullptr)
		{
			SDL_FreeCursor(this->defaultCursor);
			this->defaultCursor = nullptr;
		}
		this->lastTitle = "";
	}

	// With the counter on, title "Game" at 60 frames shows as "Game [FPS: 60]". updateOneFrame
	// calls this every frame, so an unchanged text returns early without bothering the system. The
	// member keeps the bare title; storing the shown text would append another suffix each frame.
	void SDL2_Window::setTitle(const dstr& title)
	{
		if (this->fpsDisplay)
		{
			dstr shown = title + dorvik::format(" [FPS: %d]", this->fps);
			if (shown == this->lastTitle)
			{
				return;
			}
			this->lastTitle = shown;
			if (this->sdlWindow != nullptr)
			{
				SDL_SetWindowTitle(this->sdlWindow, shown.c_str());
			}
		}
		else if (this->sdlWindow != nullptr)
		{
			SDL_SetWindowTitle(this->sdlWindow, title.c_str());
		}
		this->title = title;
	}

	// A hidden cursor still shows in mouse mode while it is outside the window.
	bool SDL2_Window::isCursorVisible() const
	{
		return (this->cursorVisible || (this->inputMode == InputMode::Mouse && !this->isCursorInside()));
	}

	void SDL2_Window::_refreshCursor()
	{
		if (this->sdlWindow == nullptr)
		{
			return;
		}
		if (!this->isCursorVisible())
		{
			SDL_ShowCursor(SDL_DISABLE);
			return;
		}
		SDL_ShowCursor(SDL_ENABLE);
		// The cast gives null for no cursor as well as for a foreign type; both fall back to the
		// default arrow, as does a shape without a handle.
		SDL2_Cursor* shape = dynamic_cast<SDL2_Cursor*>(this->cursor);
		SDL_Cursor* handle = (shape != nullptr ? shape->getHandle() : nullptr);
		handle = (handle != nullptr ? handle : this->defaultCursor);
		if (handle != nullptr)
		{
			SDL_SetCursor(handle);
		}
	}

	void SDL2_Window::_updateCursorPosition()
	{
		if (this->sdlWindow == nullptr)
		{
			return;
		}
		// Global minus the window's corner: also valid while the pointer is outside the window.
		int x = 0;
		int y = 0;
		int windowX = 0;
		int windowY = 0;
		SDL_GetGlobalMouseState(&x, &y);
		SDL_GetWindowPosition(this->sdlWindow, &windowX, &windowY);
		// A pointer at 500 with the window at 420 gives 80; a pointer at 400 gives -20, left of
		// the window.
		this->cursorPosition.set((float)(x - windowX), (float)(y - windowY));
	}

	void SDL2_Window::_updateCursorAnimation()
	{
		SDL2_Cursor* shape = dynamic_cast<SDL2_Cursor*>(this->cursor);
		if (shape == nullptr || !shape->isAnimated())
		{
			return;
		}
		// Counts become milliseconds: at 10,000,000 counts per second, 25,000,000 counts divided
		// by 10,000 give 2500.
		uint64_t now = (uint64_t)(detail::clockCounts() / (detail::clockFrequency / 1000));
		// Clamped because the values are unsigned: a load time later than now would otherwise wrap
		// to a huge elapsed time.
		uint64_t elapsed = (now > shape->getLoadTime() ? now - shape->getLoadTime() : 0);
		// The animation step comes first in the condition, so it also advances while the cursor is
		// hidden.
		if (shape->_updateAnimation(elapsed) && this->isCursorVisible() && shape->getHandle() != nullptr)
		{
			SDL_SetCursor(shape->getHandle());
		}
	}

	void SDL2_Window::_enterFullscreen(int width, int height)
	{
		if (isDesktopSize(width, height))
		{
			SDL_SetWindowFullscreen(this->sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
			return;
		}
		SDL_DisplayMode wanted = {0, width, height, 0, nullptr};
		SDL_DisplayMode closest;
		if (SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr)
		{
			SDL_SetWindowDisplayMode(this->sdlWindow, &closest);
		}
		// Mode and size are set before the switch, so that full screen starts at the wanted
		// resolution.
		SDL_SetWindowSize(this->sdlWindow, width, height);
		SDL_SetWindowFullscreen(this->sdlWindow, SDL_WINDOW_FULLSCREEN);
	}

	void SDL2_Window::setResolution(int width, int height, bool fullscreen)
	{
		if (this->sdlWindow == nullptr)
		{
			return;
		}
		// Compares with the real drawable size, not with the size last asked for.
		if (fullscreen == this->fullscreen && width == this->getWidth() && height == this->getHeight())
		{
			return;
		}
		if (fullscreen)
		{
			this->_enterFullscreen(width, height);
		}
		else
		{
			// Centred when coming from full screen, which has no useful position to keep; a window
			// that stays windowed keeps its corner.
			int x = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
			int y = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
			if (this->fullscreen)
			{
				// Leaving full screen gives the desktop its own mode back.
				SDL_SetWindowFullscreen(this->sdlWindow, 0);
			}
			else
			{
				SDL_GetWindowPosition(this->sdlWindow, &x, &y);
			}
			SDL_SetWindowSize(this->sdlWindow, width, height);
			// Must follow the size change, since centring is worked out from the window's current
			// size.
			SDL_SetWindowPosition(this->sdlWindow, x, y);
		}
		SDL_SetWindowAlwaysOnTop(this->sdlWindow, fullscreen ? SDL_TRUE : SDL_FALSE);
		SDL_ShowWindow(this->sdlWindow);
		this->fullscreen = fullscreen;
		// Reads the size back, because the system may not have granted the one asked for.
		this->_setRenderSystemResolution(this->getWidth(), this->getHeight(), fullscreen);
	}

	int SDL2_Window::getWidth() const
	{
		if (this->sdlWindow == nullptr)
		{
			return 0;
		}
		int width = 0;
		// The size in pixels of the OpenGL drawable, which is what rendering needs. SDL accepts
		// null for the side not wanted.
		SDL_GL_GetDrawableSize(this->sdlWindow, &width, nullptr);
		return width;
	}

	int SDL2_Window::getHeight() const
	{
		if (this->sdlWindow == nullptr)
		{
			return 0;
		}
		int height = 0;
		SDL_GL_GetDrawableSize(this->sdlWindow, nullptr, &height);
		return height;
	}

	// Returns 0 when there is no window or the query fails; SDL also uses 0 for an unspecified
	// rate.
	int SDL2_Window::getDisplayRefreshRate() const
	{
		int display = (this->sdlWindow != nullptr ? SDL_GetWindowDisplayIndex(this->sdlWindow) : -1);
		SDL_DisplayMode mode;
		if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
		{
			return 0;
		}
		return mode.refresh_rate;
	}

	bool SDL2_Window::updateOneFrame()
	{
		if (this->sdlWindow == nullptr)
		{
			return false;
		}
		// In other modes the real pointer must not overwrite the position.
		if (this->inputMode == InputMode::Mouse)
		{
			this->_updateCursorPosition();
		}
		this->checkEvents();
		bool result = Window::updateOneFrame();
		if (this->fpsDisplay)
		{
			this->setTitle(this->title);
		}
		this->_updateCursorAnimation();
		return result;
	}

	void SDL2_Window::checkEvents()
	{
		if (this->sdlWindow != nullptr)
		{
			detail::SDL2_WindowEventTarget target(*this);
			SDL_Event event;
			// The limit is tested before polling, so event 101 stays in SDL's queue for the next
			// pump instead of being taken out and lost. Events polled while the window is not
			// created are removed but not translated.
			for (int i = 0; i < maxEventsPerPump && SDL_PollEvent(&event) != 0; ++i)
			{
				// Events reach the window only between the base's create and destroy.
				if (this->created)
				{
					detail::translateSdlEvent(event, this->inputState, target);
				}
			}
		}
		Window::checkEvents();
	}

	void SDL2_Window::_handleClientResize()
	{
		// Runs inside the pump, so the window repaints while it is being dragged.
		this->_setRenderSystemResolution(this->getWidth(), this->getHeight(), false);
		// A zero time step redraws the contents at the new size without advancing time.
		this->performUpdate(0.0f);
		if (renderSystem != nullptr)
		{
			renderSystem->presentFrame();
		}
	}

	void SDL2_Window::queueControllerEvent(const ControllerInputEvent::Type& type, int controllerIndex, const Button& buttonCode,
	                                       float axisValue)
	{
		// Plugging a controller in or out is not use of it, so the input mode stays as it is. The
		// event is queued in either case.
		if (type != ControllerInputEvent::Type::Connected && type != ControllerInputEvent::Type::Disconnected)
		{
			this->inputState.moveSuppression = controllerMoveSuppression;
			this->setInputMode(InputMode::Controller);
		}
		Window::queueControllerEvent(type, controllerIndex, buttonCode, axisValue);
	}

	Cursor* SDL2_Window::createCursor(bool fromResource)
	{
		// _refreshCursor and _updateCursorAnimation cast to this type; a cursor of another type
		// would show only the default arrow.
		return new SDL2_Cursor(fromResource);
	}
} // namespace vessa
