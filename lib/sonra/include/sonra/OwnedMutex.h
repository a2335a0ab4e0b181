#pragma once

#include "dorvik/Mutex.h"

namespace sonra
{
	// The audio locks: a dorvik::Mutex that can tell whether the calling thread holds it, so that
	// operations whose caller must hold the lock can check it in debug builds.
	class OwnedMutex : public dorvik::Mutex
	{
	public:
		using dorvik::Mutex::Mutex;

		bool isHeldByCaller() const { return owner.load() == std::this_thread::get_id(); }
	};
} // namespace sonra
