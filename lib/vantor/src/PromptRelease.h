#pragma once

#include "dorvik/Util.h"

// mimalloc's, where the program runs on it; the library itself does not link it.
#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#pragma weak mi_option_get
#pragma weak mi_option_set
#define VANTOR_MIMALLOC_OPTIONS 1
#endif

namespace vantor::detail
{
	// While it lives, what is freed goes back to the system at once; on leaving, what the allocator still keeps
	// free goes as well. A scene switch frees the pictures of the scene that goes just before the next one's
	// come in: left to mimalloc's purge delay, both would be resident together. Within a switch the delay is
	// lowered only here: memory freed elsewhere in it is mostly taken again within a moment.
	class PromptRelease
	{
	public:
		PromptRelease()
		{
#ifdef VANTOR_MIMALLOC_OPTIONS
			if (mi_option_get != nullptr && mi_option_set != nullptr)
			{
				this->delay = mi_option_get(mi_option_decommit_delay);
				mi_option_set(mi_option_decommit_delay, 0);
			}
#endif
			dorvik::returnFreedMemory();
		}
		~PromptRelease()
		{
			dorvik::returnFreedMemory();
#ifdef VANTOR_MIMALLOC_OPTIONS
			if (this->delay >= 0)
			{
				mi_option_set(mi_option_decommit_delay, this->delay);
			}
#endif
		}
		PromptRelease(const PromptRelease&) = delete;
		PromptRelease& operator=(const PromptRelease&) = delete;

	private:
		long delay = -1;
	};
} // namespace vantor::detail
