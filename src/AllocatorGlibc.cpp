#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
	// glibc's allocator gives the top of its heap back to the system as soon as a free leaves more than 128 KiB
	// there, and maps large blocks of their own until its threshold has risen: a screen or dataset loaded after
	// another's unload takes every page back with a fault. The heap keeps twice glibc's own highest threshold on
	// top, unless the environment sets them. Blocks of 2 MiB and more (decoded backgrounds and panels) are still
	// mapped on their own: kept in the decoders' arena once uploaded, they stood beside their textures until the
	// screen's trim, and a level load in a window peaked at 212 MB instead of 186 MB.
	const bool tuned = []
	{
#ifdef __GLIBC__
		if (std::getenv("MALLOC_TRIM_THRESHOLD_") == nullptr && std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr &&
		    std::getenv("GLIBC_TUNABLES") == nullptr)
		{
			mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
			mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
		}
		// Every thread that allocates (the picture decoder, the rasteriser's, the audio's) would get an arena of
		// its own, whose free pages no other thread takes again: a picture decoded on one thread and freed on the
		// main one leaves its pages there. Two arenas, the main thread's and one shared, kept the level 15 MB
		// smaller, its frame as fast.
		if (std::getenv("MALLOC_ARENA_MAX") == nullptr && std::getenv("GLIBC_TUNABLES") == nullptr)
		{
			mallopt(M_ARENA_MAX, 2);
		}
#endif
		return true;
	}();
} // namespace
