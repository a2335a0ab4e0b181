#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dorvik/Mutex.h"
#include "support/AudioFiles.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

namespace support
{
	// A fresh working folder for sound files and the recording back-end started over it.
	class AudioFixture : public ::testing::Test
	{
	protected:
		TempDir dir;
		std::unique_ptr<RecordingAudio> audio;

		void SetUp() override { audio = std::make_unique<RecordingAudio>(options()); }
		void TearDown() override { audio.reset(); }
		virtual RecordingAudio::Options options() { return RecordingAudio::Options(); }

		RecordingAudioManager* manager() const { return audio->manager(); }
		dorvik::Mutex* lock() const { return audio->lock(); }

		// Mono 16-bit PCM at 8000 Hz, bytes long.
		static std::string wav(int bytes, int seed = 1) { return makeWav(1, 8000, 16, WavBuilder::samples(bytes, seed)); }

		// Writes the file and registers it in a category named after the buffer mode.
		sonra::Sound* addSound(const std::string& file, const std::string& bytes, sonra::BufferMode mode,
		                       sonra::SourceMode sourceMode = sonra::SourceMode::Disk)
		{
			if (!bytes.empty())
			{
				TempDir::write(file, bytes);
			}
			manager()->createCategory(mode.getName(), mode, sourceMode);
			dorvik::Mutex::ScopeLock held(lock());
			return manager()->createSound(file, mode.getName(), "");
		}

		RecordingPlayer* addPlayer(sonra::Sound* sound)
		{
			dorvik::Mutex::ScopeLock held(lock());
			return recording(manager()->createPlayer(sound->getName()));
		}

		void update(float timeDelta)
		{
			dorvik::Mutex::ScopeLock held(lock());
			manager()->update(timeDelta);
		}
	};
} // namespace support
