#pragma once

#include "sonra/AudioManager.h"
#include "sonra/Player.h"

namespace sonra
{
	// The silent back-end, for disabled audio and unsupported systems: never enabled, so nothing
	// is decoded and no player starts; sounds of any extension are accepted.
	class NoAudio_AudioManager : public AudioManager
	{
	public:
		NoAudio_AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName);
		~NoAudio_AudioManager() override;

		// The name unchanged: no file is looked for.
		dstr findAudioFile(const dstr& name) override;
		Sound* createSound(const dstr& filename, const dstr& categoryName, const dstr& prefix) override;
		Player* _createSystemPlayer(Sound* sound) override;
	};

	// A player without a voice: a play flag only.
	class NoAudio_Player : public Player
	{
	public:
		using Player::Player;

		bool _systemIsPlaying() override { return playing; }
		void _systemPlay() override { playing = true; }
		int _systemStop() override
		{
			playing = false;
			return 0;
		}

	protected:
		bool playing = false;
	};
} // namespace sonra
