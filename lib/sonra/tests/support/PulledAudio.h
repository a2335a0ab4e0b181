#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ManagerFactory.h"
#include "audiosystems/NoAudio/NoAudio_AudioManager.h"
#include "audiosystems/SDL2/SDL2_AudioManager.h"
#include "audiosystems/SDL2/SDL2_Player.h"
#include "dorvik/Mutex.h"
#include "sonra/sonra.h"
#include "support/AudioFiles.h"

// The SDL back-end without a device: the test pulls the voice mixer itself, as a virtual clock.
namespace support
{
	class PulledAudio
	{
	public:
		PulledAudio()
		{
			sonra::detail::setManagerMaker(
			    [](sonra::AudioSystemType type, void* backendId, bool threaded, float updateTime,
			       const dstr& deviceName) -> sonra::AudioManager*
			    {
				    if (type == sonra::AudioSystemType::SDL)
				    {
					    return new sonra::SDL2_AudioManager(backendId, threaded, updateTime, deviceName,
					                                        sonra::SDL2_AudioManager::Output::Pulled);
				    }
				    return new sonra::NoAudio_AudioManager(backendId, threaded, updateTime, deviceName);
			    });
			sonra::init(nullptr, sonra::AudioSystemType::Default, false, 0.01f, "");
		}
		~PulledAudio()
		{
			sonra::destroy();
			sonra::detail::setManagerMaker(nullptr);
		}
		PulledAudio(const PulledAudio&) = delete;
		PulledAudio& operator=(const PulledAudio&) = delete;

		sonra::SDL2_AudioManager* manager() const { return static_cast<sonra::SDL2_AudioManager*>(sonra::manager); }
		sonra::detail::VoiceMixer& mixer() const { return *manager()->getMixer(); }
		dorvik::Mutex* lock() const { return &sonra::manager->getMutex(); }

		// Interleaved stereo output of frames frames at 48 kHz.
		std::vector<float> pull(int frames) const
		{
			std::vector<float> out((size_t)frames * 2);
			mixer().mix(out.data(), frames);
			return out;
		}
		void update(float timeDelta = 0.01f) const
		{
			dorvik::Mutex::ScopeLock held(lock());
			sonra::manager->update(timeDelta);
		}
		// As the device and the update thread would: 10 ms of output, then one update pass.
		std::vector<float> run(int passes) const
		{
			std::vector<float> out;
			for (int i = 0; i < passes; ++i)
			{
				std::vector<float> part = pull(480);
				out.insert(out.end(), part.begin(), part.end());
				update();
			}
			return out;
		}
	};

	// The value of sample i of the test pattern: distinct from its neighbours all along.
	inline int16_t patternSample(int64_t i)
	{
		return (int16_t)(uint16_t)(((uint64_t)i * 2654435761u) >> 13);
	}

	// Mono 16-bit WAV bytes of frames frames of the pattern, starting at sample first.
	inline std::string patternWav(int rate, int frames, int64_t first = 0)
	{
		std::string pcm;
		pcm.reserve((size_t)frames * 2);
		for (int i = 0; i < frames; ++i)
		{
			const int16_t value = patternSample(first + i);
			pcm += (char)(value & 0xFF);
			pcm += (char)((value >> 8) & 0xFF);
		}
		return makeWav(1, rate, 16, pcm);
	}
} // namespace support
