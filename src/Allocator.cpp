#include <mimalloc.h>

#include <cstdlib>

namespace
{
	// Memory freed by a start or a change of screen is mostly taken again within a fraction of a second; given back
	// to the system at once (the allocator's default: after 25 ms), every page of it costs a fault to take back,
	// which made a cold start twice as slow. Half a second unused before it goes back, unless the environment
	// (MIMALLOC_DECOMMIT_DELAY) says otherwise. Set, not defaulted: the allocator may have read its defaults already.
	// It holds for the start and for each change of screen; once a screen has settled, the scene manager has what
	// is freed go back at once until the next change (dorvik::enterAllocationCalm), as pages kept under the delay
	// through a long stretch of play are never given back.
	const bool tuned = []
	{
		if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr)
		{
			mi_option_set(mi_option_decommit_delay, 500);
		}
		return true;
	}();
} // namespace
