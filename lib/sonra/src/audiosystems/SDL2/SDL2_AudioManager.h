#pragma once

#include <cstdint>
#include <memory>

#include "audiosystems/SDL2/VoiceMixer.h"
#include "sonra/AudioManager.h"

namespace sonra
{
	// The real output: an SDL audio device whose callback pulls the voice mixer. Every player gets
	// one voice; a device that cannot be opened leaves the manager disabled.
	class SDL2_AudioManager : public AudioManager
	{
	public:
		enum class Output
		{
			// SDL's default device, fed from SDL's audio thread.
			Device,
			// No device: the owner pulls the mixer itself, as a virtual clock.
			Pulled,
		};

		SDL2_AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName, Output output = Output::Device);
		~SDL2_AudioManager() override;

		Player* _createSystemPlayer(Sound* sound) override;

		// Null while disabled.
		detail::VoiceMixer* getMixer() const { return mixer.get(); }
		// The upper limit of a voice's frequency.
		unsigned int getMaxSampleRate() const { return maxSampleRate; }

	protected:
		std::unique_ptr<detail::VoiceMixer> mixer;
		uint32_t deviceId = 0;
		unsigned int maxSampleRate = 0;

		bool _openDevice();
		void _closeDevice();
	};
} // namespace sonra
