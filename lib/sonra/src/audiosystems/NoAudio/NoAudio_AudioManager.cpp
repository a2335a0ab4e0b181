/*
 * Provides the manager used when audio is disabled: it hands sounds to _createSound and gives each
 * player no more than a play flag.
 */
#include "audiosystems/NoAudio/NoAudio_AudioManager.h"

#include "dorvik/Log.h"
#include "sonra/sonra.h"

namespace sonra
{
	NoAudio_AudioManager::NoAudio_AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName)
	    : AudioManager(backendId, threaded, updateTime, deviceName)
	{
		name = "Disabled";
		dlog::write(logTag, "Initializing NoAudio.");
	}

	NoAudio_AudioManager::~NoAudio_AudioManager()
	{
		dlog::write(logTag, "Destroying NoAudio.");
	}

	dstr NoAudio_AudioManager::findAudioFile(const dstr& name)
	{
		// The parameter hides the manager's own name member, so this is the caller's file name,
		// not "Disabled".
		return name;
	}

	Sound* NoAudio_AudioManager::createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix)
	{
		return _createSound(filename, categoryName, prefix, false);
	}

	Player* NoAudio_AudioManager::_createSystemPlayer(Sound* sound)
	{
		return new NoAudio_Player(sound);
	}
} // namespace sonra
