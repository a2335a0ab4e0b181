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
		return 0;
	}

	darray<dstr> getArgs()
	{
		return args();
	}
} // namespace vessa
