#include "audiosystems/SDL2/SDL2_AudioManager.h"

#include <SDL.h>

#include "audiosystems/SDL2/SDL2_Player.h"
#include "dorvik/Log.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		constexpr int preferredRate = 48000;
		constexpr int framesPerCallback = 1024;

		// SDL's audio thread: only the mixer's own lock is taken here.
		void fillDevice(void* userdata, Uint8* stream, int length)
		{
			auto* mixer = static_cast<detail::VoiceMixer*>(userdata);
			mixer->mix(reinterpret_cast<float*>(stream), length / (int)(2 * sizeof(float)));
		}
	} // namespace

	SDL2_AudioManager::SDL2_AudioManager(void* backendId, bool threaded, float updateTime, const dstr& deviceName, Output output)
	    : AudioManager(backendId, threaded, updateTime, deviceName)
	{
		name = "SDL";
		dlog::write(logTag, "Initializing SDL.");
		// backendId would name a window for a cooperative level; SDL's device has none.
		if (output == Output::Device)
		{
			if (!_openDevice())
			{
				dlog::error(logTag, "Could not create device!");
				return;
			}
		}
		else
		{
			mixer = std::make_unique<detail::VoiceMixer>(preferredRate);
		}
		maxSampleRate = detail::VoiceMixer::maxFrequency;
		dlog::writef(logTag, "SDL device caps: { maxSampleRate = %u }", maxSampleRate);
		enabled = true;
		if (deviceId != 0)
		{
			SDL_PauseAudioDevice(deviceId, 0);
		}
	}

	SDL2_AudioManager::~SDL2_AudioManager()
	{
		dlog::write(logTag, "Destroying SDL.");
		_closeDevice();
	}

	bool SDL2_AudioManager::_openDevice()
	{
		// Starting audio starts SDL's events, which would turn SIGTERM and SIGINT into a quit event: the
		// window library's main takes the signals.
		SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
		if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
		{
			dlog::debug(logTag, dstr("SDL audio: ") + SDL_GetError());
			return false;
		}
		// The mixer exists before the device, which opens paused: the callback never sees it missing.
		// SDL converts from float stereo to whatever the hardware wants; only the rate may change.
		SDL_AudioSpec wanted;
		SDL_zero(wanted);
		wanted.freq = preferredRate;
		wanted.format = AUDIO_F32SYS;
		wanted.channels = 2;
		wanted.samples = framesPerCallback;
		wanted.callback = &fillDevice;
		SDL_AudioSpec obtained;
		SDL_zero(obtained);
		auto candidate = std::make_unique<detail::VoiceMixer>(preferredRate);
		wanted.userdata = candidate.get();
		deviceId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
		if (deviceId == 0)
		{
			dlog::debug(logTag, dstr("SDL audio: ") + SDL_GetError());
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
			return false;
		}
		mixer = std::move(candidate);
		return true;
	}

	void SDL2_AudioManager::_closeDevice()
	{
		if (deviceId == 0)
		{
			return;
		}
		// Closing waits for a running callback, so the mixer outlives every pull.
		SDL_CloseAudioDevice(deviceId);
		deviceId = 0;
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
	}

	Player* SDL2_AudioManager::_createSystemPlayer(Sound* sound)
	{
		return new SDL2_Player(sound, mixer.get(), maxSampleRate);
	}
} // namespace sonra
