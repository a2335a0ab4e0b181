#include "SDL2_Platform.h"

#include <SDL.h>

#include "dorvik/Log.h"
#include "dorvik/Thread.h"
#include "vessa/vessa.h"

namespace vessa::detail
{
	namespace
	{
		bool sdlVideoStarted = false;
	}

	bool startSdlVideo()
	{
		if (sdlVideoStarted)
		{
			return true;
		}
		// The program decides itself when to quit, and touch input arrives only as touch events
		// (the window turns the first finger into mouse events by its own rules). SDL would turn SIGTERM
		// and SIGINT into the close button's quit, which asks the player: the library's main takes them.
		SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
		SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
		SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		{
			dlog::warn(logTag, dstr("Could not start SDL video: ") + SDL_GetError());
			return false;
		}
		sdlVideoStarted = true;
		return true;
	}

	void stopSdl()
	{
		if (sdlVideoStarted)
		{
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
			sdlVideoStarted = false;
		}
		// Another library (audio) may still use its part of SDL; the last one out quits it.
		if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
		{
			SDL_Quit();
		}
	}

	void fillSdlSystemInfo(SystemInfo& info)
	{
		// Not SDL_GetCPUCount: it counts every processor online, also those the process may not run on.
		info.cpuCores = dorvik::Thread::getUsableProcessorCount();
		info.ram = SDL_GetSystemRAM();
		info.displayResolution.set(0.0f, 0.0f);
		SDL_DisplayMode mode;
		if (startSdlVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
		{
			info.displayResolution.set((float)mode.w, (float)mode.h);
		}
	}
} // namespace vessa::detail
