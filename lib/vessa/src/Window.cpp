/*
 * Keeps the state of a window between create() and destroy() and runs its main loop. In each round
 * updateOneFrame updates the async textures, measures the time step, handles events and passes the
 * step on through performUpdate; then the frame is presented and the time left in it is slept
 * away. Delegates are optional and tested for null before use. The resolution, cursor and
 * parameter methods at this level do nothing or log a warning, apart from the lookups and
 * calculations they share.
 */
#include "vessa/Window.h"

#include <algorithm>
#include <cmath>

#include "Clock.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Util.h"
#include "vessa/Cursor.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/SystemDelegate.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/vessa.h"

namespace vessa
{
	dstr Window::Options::toString() const
	{
		return (this->resizable ? dstr("resizable") : dstr("none"));
	}

	Window::VirtualKeyboard::~VirtualKeyboard() {}

	Window::Window()
	    : name("Generic"), created(false), fullscreen(true), focused(true), running(true), paused(false), lastWindowedWidth(0),
	      lastWindowedHeight(0), fps(0), fpsCount(0), fpsTimer(0.0f), fpsResolution(0.5f), timeDeltaMaxLimit(0.2f), frameRateLimit(0),
	      cursor(nullptr), cursorVisible(false), virtualKeyboardVisible(false), virtualKeyboardHeightRatio(0.0f), virtualKeyboard(nullptr),
	      inputMode(InputMode::Mouse), multiTouchActive(false), updateDelegate(nullptr), mouseDelegate(nullptr), keyboardDelegate(nullptr),
	      touchDelegate(nullptr), controllerDelegate(nullptr), systemDelegate(nullptr)
	{
	}

	// The base's destroy on purpose: a window deleted while created still logs its line.
	Window::~Window()
	{
		Window::destroy();
	}

	// Returns false and changes nothing if the window exists already. Otherwise it starts from
	// fresh counters and input state, but keeps the delegates that are set.
	bool Window::create(int width, int height, bool fullscreen, const dstr& title, Options options)
	{
		if (this->created)
		{
			return false;
		}
		dlog::writef(logTag, "Creating window: '%s' (%d, %d) %s, '%s', (options: %s)", this->name.c_str(), width, height,
		             fullscreen ? "fullscreen" : "windowed", title.c_str(), options.toString().c_str());
		this->fullscreen = fullscreen;
		this->title = title;
		this->options = options;
		this->created = true;
		this->paused = false;
		if (options.hotkeyFullscreen)
		{
			if (!fullscreen)
			{
				this->lastWindowedWidth = width;
				this->lastWindowedHeight = height;
			}
			else
			{
				// A window that starts in fullscreen has no earlier size to return to, so two
				// thirds of the display serve: 1920 x 1080 gives 1280 x 720.
				mvec2 resolution = getSystemInfo().displayResolution;
				this->lastWindowedWidth = dorvik::roundInt(resolution.x * 0.6666667f);
				this->lastWindowedHeight = dorvik::roundInt(resolution.y * 0.6666667f);
			}
		}
		this->fps = 0;
		this->fpsCount = 0;
		this->fpsTimer = 0.0f;
		this->fpsResolution = 0.5f;
		this->multiTouchActive = false;
		this->cursor = nullptr;
		this->virtualKeyboardVisible = false;
		this->virtualKeyboardHeightRatio = 0.0f;
		this->inputMode = InputMode::Mouse;
		return true;
	}

	bool Window::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		dlog::writef(logTag, "Destroying window '%s'.", this->name.c_str());
		this->created = false;
		this->paused = false;
		this->fps = 0;
		this->fpsCount = 0;
		this->fpsTimer = 0.0f;
		this->fpsResolution = 0.5f;
		this->multiTouchActive = false;
		this->cursor = nullptr;
		// Done while the delegates are still set, so the change event is raised before they are
		// forgotten below.
		if (this->virtualKeyboard != nullptr && this->virtualKeyboard->visible && this->virtualKeyboard->hide(true))
		{
			this->virtualKeyboard->visible = false;
			this->handleVirtualKeyboardChangeEvent(false, 0.0f);
		}
		this->virtualKeyboard = nullptr;
		this->virtualKeyboardVisible = false;
		this->virtualKeyboardHeightRatio = 0.0f;
		this->inputMode = InputMode::Mouse;
		// The delegates are only let go, not deleted, and have to be set again after another
		// create().
		this->updateDelegate = nullptr;
		this->mouseDelegate = nullptr;
		this->keyboardDelegate = nullptr;
		this->touchDelegate = nullptr;
		this->controllerDelegate = nullptr;
		this->systemDelegate = nullptr;
		this->mouseEvents.clear();
		this->keyEvents.clear();
		this->touchEvents.clear();
		this->controllerEvents.clear();
		this->touches.clear();
		// The two axis tables keep their entries.
		this->controllerEmulationKeys.clear();
		return true;
	}

	void Window::unassign() {}

	void Window::setTitle(const dstr& title)
	{
		this->title = title;
	}

	bool Window::isCursorVisible() const
	{
		return this->cursorVisible;
	}

	void Window::setCursorVisible(bool value)
	{
		this->cursorVisible = value;
		this->_refreshCursor();
	}

	// The window just points to the cursor: create() and destroy() forget it without deleting it.
	void Window::setCursor(Cursor* value)
	{
		this->cursor = value;
		this->_refreshCursor();
	}

	// The right and bottom borders lie outside: at a width of 800, x = 799 is inside and 800 is
	// not.
	bool Window::isCursorInside() const
	{
		return (this->cursorPosition.x >= 0.0f && this->cursorPosition.y >= 0.0f && this->cursorPosition.x < (float)this->getWidth() &&
		        this->cursorPosition.y < (float)this->getHeight());
	}

	void Window::setResolution(int width, int height, bool fullscreen)
	{
		(void)width;
		(void)height;
		(void)fullscreen;
		dlog::warnf(logTag, "setResolution() is not available in '%s'.", this->name.c_str());
	}

	void Window::setResolution(int width, int height)
	{
		this->setResolution(width, height, this->fullscreen);
	}

	void Window::toggleFullscreen()
	{
		if (!this->options.hotkeyFullscreen)
		{
			return;
		}
		mvec2 resolution = getSystemInfo().displayResolution;
		int width = dorvik::roundInt(resolution.x);
		int height = dorvik::roundInt(resolution.y);
		if (this->fullscreen)
		{
			width = this->lastWindowedWidth;
			height = this->lastWindowedHeight;
		}
		else
		{
			// Remembered for the next toggle, which returns to this size.
			this->lastWindowedWidth = this->getWidth();
			this->lastWindowedHeight = this->getHeight();
		}
		this->setResolution(width, height, !this->fullscreen);
	}

	void Window::setFullscreen(bool fullscreen)
	{
		mvec2 resolution = getSystemInfo().displayResolution;
		int width = dorvik::roundInt(resolution.x);
		int height = dorvik::roundInt(resolution.y);
		if (!fullscreen)
		{
			// The fraction is cut off, not rounded: 1920 x 1080 with a factor of 0.5 gives 960 x
			// 540.
			width = (int)((float)width * this->options.windowSizeFactor);
			height = (int)((float)height * this->options.windowSizeFactor);
		}
		this->setResolution(width, height, fullscreen);
		this->fullscreen = fullscreen;
	}

	// Runs at least one frame, since running is set here and tested only at the end of a round.
	void Window::enterMainLoop()
	{
		this->fps = 0;
		this->fpsCount = 0;
		this->fpsTimer = 0.0f;
		this->running = true;
		do
		{
			// Taken before the frame's work, so that the work counts towards the frame's time.
			int64_t frameStart = detail::clockCounts();
			if (!this->updateOneFrame())
			{
				this->running = false;
			}
			// A failed frame is still presented.
			if (this->updateDelegate != nullptr)
			{
				this->updateDelegate->onPresent();
			}
			this->_waitForNextFrame(frameStart);
		} while (this->running);
	}

	// Returns 0 for no limit, which is also what a negative limit other than followDisplay gives.
	// When following a display whose rate is not known, 60 is used.
	int Window::getFrameRate() const
	{
		if (this->frameRateLimit != followDisplay)
		{
			return std::max(this->frameRateLimit, 0);
		}
		int rate = this->getDisplayRefreshRate();
		return (rate > 0 ? rate : 60);
	}

	// Sleeps until one frame length after frameStart, a sixtieth of a second at a rate of 60.
	// Without a limit, or once the loop is ending, it returns at once.
	void Window::_waitForNextFrame(int64_t frameStart)
	{
		int rate = this->getFrameRate();
		if (rate <= 0 || !this->running)
		{
			return;
		}
		// A swap that waits for the display returns when the display's frame is over, which has
		// used the frame's time up: only a swap that returns at once leaves time to sleep. Counted
		// from each frame's own start, so a display a little faster than the rate never falls out
		// of step with it. The time steps stay the clock's, sleep included.
		detail::sleepUntil(frameStart + detail::clockFrequency / rate);
	}

	bool Window::updateOneFrame()
	{
		updateAsyncTextures();
		float timeDelta = this->_calcTimeSinceLastFrame();
		if (!this->focused)
		{
			// Holds an unfocused window to about 25 frames a second, 1000 / 40, to spare the
			// processor.
			detail::sleepMilliseconds(40);
		}
		this->checkEvents();
		bool result = this->performUpdate(timeDelta);
		// The flag is tested too, because an event or the update may have called
		// terminateMainLoop.
		return (result && this->running);
	}

	void Window::terminateMainLoop()
	{
		this->running = false;
	}

	// Counts the frame and hands the step to the delegate; false from the delegate ends the loop.
	// A paused window passes a step of 0. Steps are cut to timeDeltaMaxLimit, so with 0.2 a stall
	// of 1.5 seconds moves things on by 0.2; a limit of 0 or less turns this off.
	bool Window::performUpdate(float timeDelta)
	{
		float step = (this->paused ? 0.0f : timeDelta);
		if (this->timeDeltaMaxLimit > 0.0f && step >= this->timeDeltaMaxLimit)
		{
			step = this->timeDeltaMaxLimit;
		}
		this->fpsTimer += step;
		if (this->fpsTimer > 0.0f)
		{
			++this->fpsCount;
			if (this->fpsTimer >= this->fpsResolution)
			{
				// Rounded up: 31 frames in 0.516 seconds make 60.08 and show as 61. The timer
				// holds the cut steps, not the real time.
				this->fps = dorvik::ceilInt((float)this->fpsCount / this->fpsTimer);
				this->fpsTimer = 0.0f;
				this->fpsCount = 0;
			}
		}
		else
		{
			this->fps = 0;
			this->fpsCount = 0;
		}
		if (this->updateDelegate != nullptr)
		{
			if (!this->updateDelegate->onUpdate(step))
			{
				return false;
			}
			if (this->virtualKeyboard != nullptr && this->virtualKeyboard->visible)
			{
				this->virtualKeyboard->update();
			}
			return true;
		}
		// With no delegate to draw anything, the frame is just cleared.
		if (renderSystem != nullptr)
		{
			renderSystem->clear(false);
		}
		return true;
	}

	float Window::_calcTimeSinceLastFrame()
	{
		// The timer runs on while unfocused, so regaining focus brings no long step.
		float difference = this->timer.diff();
		return (this->focused ? difference : 0.0f);
	}

	// The render system changes first, so the delegate hears of the new size once it is in force.
	void Window::_setRenderSystemResolution(int width, int height, bool fullscreen)
	{
		dlog::writef(logTag, "Setting window resolution: (%d,%d); fullscreen: %s", width, height, fullscreen ? "yes" : "no");
		if (renderSystem != nullptr)
		{
			renderSystem->_deviceChangeResolution(width, height, fullscreen);
		}
		if (this->systemDelegate != nullptr)
		{
			this->systemDelegate->onWindowSizeChanged(width, height, fullscreen);
		}
	}

	// Tries the extensions in their stored order and returns the first name that exists, or an
	// empty one if none does.
	dstr Window::findCursorResource(const dstr& name)
	{
		for (const dstr& extension : this->cursorExtensions)
		{
			dstr candidate = name + extension;
			if (dorvik::Resource::exists(candidate, true))
			{
				return candidate;
			}
		}
		return "";
	}

	dstr Window::findCursorFile(const dstr& name)
	{
		for (const dstr& extension : this->cursorExtensions)
		{
			dstr candidate = name + extension;
			if (dorvik::File::exists(candidate, true))
			{
				return candidate;
			}
		}
		return "";
	}

	// Returns null if no matching resource exists or the cursor cannot be made; a half-made cursor
	// is deleted here.
	Cursor* Window::createCursorFromResource(const dstr& name)
	{
		dstr filename = this->findCursorResource(name);
		if (filename == "")
		{
			return nullptr;
		}
		Cursor* result = this->createCursor(true);
		if (result != nullptr && !result->_create(filename))
		{
			delete result;
			result = nullptr;
		}
		return result;
	}

	Cursor* Window::createCursor(bool fromResource)
	{
		(void)fromResource;
		dlog::warnf(logTag, "Cursors are not available in '%s'.", this->name.c_str());
		return nullptr;
	}

	// Called after each change of cursor or visibility; at this level there is nothing to refresh.
	void Window::_refreshCursor() {}

	dstr Window::getParam(const dstr& param)
	{
		(void)param;
		return "";
	}

	void Window::setParam(const dstr& param, const dstr& value)
	{
		(void)param;
		(void)value;
	}
} // namespace vessa
