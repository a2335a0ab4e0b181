#include "platform/linux/EndSignals.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		// Appended by main, never shortened.
		darray<dstr>& args()
		{
			static darray<dstr> list;
			return list;
		}
	} // namespace

	int main(int argc, char** argv, InitHook initHook, DestroyHook destroyHook)
	{
		// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C) become a quit request that cannot be
		// cancelled in the window's next event pass; a second one ends the process at once. Caught before
		// the start-up, so a session that ends while the program loads still ends it cleanly.
		detail::catchEndSignals();
		if (argv != nullptr && argv[0] != nullptr)
		{
			for (int i = 0; i < argc; ++i)
			{
				args().add(dstr(argv[i]));
			}
		}
		if (initHook != nullptr)
		{
			initHook(args());
		}
		if (window != nullptr && renderSystem != nullptr)
		{
			window->enterMainLoop();
		}
		if (destroyHook != nullptr)
		{
			destroyHook();
		}
		detail::releaseEndSignals();
		return 0;
	}

	darray<dstr> getArgs()
	{
		return args();
	}
} // namespace vessa
