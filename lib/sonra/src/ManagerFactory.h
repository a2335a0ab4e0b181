#pragma once

#include <functional>

#include "dorvik/String.h"
#include "sonra/AudioManager.h"
#include "sonra/Enumerations.h"

namespace sonra::detail
{
	using ManagerMaker =
	    std::function<AudioManager*(AudioSystemType type, void* backendId, bool threaded, float updateTime, const dstr& deviceName)>;

	// The one place that names back-end classes: a manager for SDL or Disabled.
	AudioManager* createManager(AudioSystemType type, void* backendId, bool threaded, float updateTime, const dstr& deviceName);
	// Test seam: while set, every manager comes from maker instead of the back-ends.
	void setManagerMaker(ManagerMaker maker);
} // namespace sonra::detail
