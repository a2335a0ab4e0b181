#pragma once

#include <dlfcn.h>

namespace support
{
	// Mesa keeps allocations in globals of its libraries; when SDL unloads them with the last GL
	// window, the leak checker sees those as leaks. Loaded once more, never unloaded, they stay reachable.
	inline void keepGlLoaded()
	{
		static bool done = false;
		if (!done)
		{
			done = true;
			// The software driver too: a GL context leaves a few blocks of it behind.
			for (const char* library :
			     {"libEGL.so.1", "libGL.so.1", "libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
			{
				dlopen(library, RTLD_NOW | RTLD_NODELETE);
			}
		}
	}
} // namespace support
