/*
 * Picks the manager class for an audio system type, unless an installed maker takes over the
 * choice.
 */
#include "ManagerFactory.h"

#include "audiosystems/NoAudio/NoAudio_AudioManager.h"
#include "audiosystems/SDL2/SDL2_AudioManager.h"
#include "dorvik/Exception.h"

namespace sonra::detail
{
	namespace
	{
		ManagerMaker& maker()
		{
			// A local static is built on first use, so it exists however early a maker is set.
			static ManagerMaker installed;
			return installed;
		}
	} // namespace

	void setManagerMaker(ManagerMaker value)
	{
		maker() = std::move(value);
	}

	AudioManager* createManager(AudioSystemType type, void* backendId, bool threaded, float updateTime, const dstr& deviceName)
	{
		if (maker())
		{
			return maker()(type, backendId, threaded, updateTime, deviceName);
		}
		if (type == AudioSystemType::SDL)
		{
			return new SDL2_AudioManager(backendId, threaded, updateTime, deviceName);
		}
		if (type == AudioSystemType::Disabled)
		{
			return new NoAudio_AudioManager(backendId, threaded, updateTime, deviceName);
		}
		// Default ends here too, so it must be resolved to a concrete type before the call.
		DORVIK_THROW("Audio Manager: no back-end is built for " + type.getName());
	}
} // namespace sonra::detail
