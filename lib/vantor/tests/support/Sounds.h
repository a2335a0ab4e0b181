#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "dorvik/Mutex.h"
#include "sonra/AudioManager.h"
#include "sonra/Enumerations.h"
#include "sonra/sonra.h"

namespace support
{
	// A mono 16-bit PCM WAV file of silence, samples long.
	inline void writeSilentWav(const std::string& path, int samples)
	{
		auto put32 = [](std::string& out, uint32_t value)
		{
			for (int i = 0; i < 4; ++i)
			{
				out.push_back((char)((value >> (8 * i)) & 0xFF));
			}
		};
		auto put16 = [](std::string& out, uint16_t value)
		{
			out.push_back((char)(value & 0xFF));
			out.push_back((char)(value >> 8));
		};
		std::string bytes = "RIFF";
		put32(bytes, 36 + samples * 2);
		bytes += "WAVEfmt ";
		put32(bytes, 16);
		put16(bytes, 1);
		put16(bytes, 1);
		put32(bytes, 8000);
		put32(bytes, 16000);
		put16(bytes, 2);
		put16(bytes, 16);
		bytes += "data";
		put32(bytes, samples * 2);
		bytes.append(samples * 2, '\0');
		std::ofstream(path, std::ios::binary) << bytes;
	}

	// The audio library without an update thread for the life of the object: the SDL back-end (on
	// the dummy driver in tests) when playing matters, else the silent one.
	class SilentAudio
	{
	public:
		explicit SilentAudio(bool sdl = false)
		{
			sonra::init(nullptr, sdl ? sonra::AudioSystemType::SDL : sonra::AudioSystemType::Disabled, false, 0.01f, "");
		}
		~SilentAudio() { sonra::destroy(); }
		SilentAudio(const SilentAudio&) = delete;
		SilentAudio& operator=(const SilentAudio&) = delete;

		bool hasCategory = false;

		// A sound from a fresh WAV file in the working folder, in a category of fully loaded sounds.
		void addSound(const std::string& name)
		{
			writeSilentWav(name + ".wav", 16000);
			if (!hasCategory)
			{
				sonra::manager->createCategory("music", sonra::BufferMode::Full, sonra::SourceMode::Disk);
				hasCategory = true;
			}
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			sonra::manager->createSound(name + ".wav", "music", "");
		}
	};
} // namespace support
