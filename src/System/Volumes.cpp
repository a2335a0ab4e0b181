#include "System/Volumes.h"

#include <cstdio>

#include "dorvik/Mutex.h"
#include "ludra/Profile.h"
#include "ludra/ProfileManager.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/sonra.h"

namespace System
{
	float volumeSetting(const dstr& key)
	{
		// The volumes are kept for all profiles: before the first profile exists they still apply,
		// rather than the 0 an absent profile answers.
		if (ludra::profile == nullptr && ludra::profileManager != nullptr)
		{
			float result = 0.0f;
			std::sscanf(ludra::profileManager->getGlobal(key).c_str(), "%f", &result);
			return result;
		}
		return ludra::Profile::getFloat(key);
	}

	void applyVolumes()
	{
		sonra::AudioManager* audio = sonra::manager;
		if (audio == nullptr)
		{
			return;
		}
		float music = volumeSetting("MusicVolume");
		float sound = volumeSetting("SoundVolume");
		sonra::Category* musicCategory = nullptr;
		sonra::Category* soundCategory = nullptr;
		{
			dorvik::Mutex::ScopeLock lock(&audio->getMutex());
			musicCategory = audio->getCategory("music");
			soundCategory = audio->getCategory("sound");
		}
		// setGain takes the manager's lock itself.
		if (musicCategory != nullptr)
		{
			musicCategory->setGain(music);
		}
		if (soundCategory != nullptr)
		{
			soundCategory->setGain(sound);
		}
	}
} // namespace System
