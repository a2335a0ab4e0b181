#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ManagerFactory.h"
#include "dorvik/Log.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"

// A back-end that plays nothing and writes down every voice operation, derived from the manager and
// the player as the real back-ends are. Its voice is a play flag and a byte cursor the test moves.
namespace support
{
	class RecordingPlayer : public sonra::Player
	{
	public:
		explicit RecordingPlayer(sonra::Sound* sound, std::vector<std::string>& journal) : sonra::Player(sound), journal(journal) {}

		// The voice.
		bool voice = false;
		bool playing = false;
		bool voiceLooping = false;
		unsigned int cursor = 0;
		// Bytes the voice was filled with by the last _systemPrepareBuffer.
		int filledBytes = 0;
		float volume = -1.0f;
		float frequency = 0.0f;
		// Failure injection and what the next stream update reports as consumed.
		bool failPreparePlay = false;
		int consumedPerUpdate = 0;
		int stopConsumed = 0;

		// The voice reached the end of a sound played once.
		void finish() { playing = false; }

		// The read-only calls are counted instead of journaled: they come many times per pass.
		std::map<std::string, int> queries;

		bool _systemIsPlaying() override
		{
			++queries["IsPlaying"];
			return playing;
		}
		unsigned int _systemGetBufferPosition() override
		{
			++queries["GetBufferPosition"];
			return cursor;
		}
		bool _systemNeedsStreamedPositionCorrection() override
		{
			++queries["NeedsStreamedPositionCorrection"];
			return true;
		}
		float _systemGetOffset() override
		{
			++queries["GetOffset"];
			return (float)cursor;
		}
		void _systemSetOffset(float value) override
		{
			note("SetOffset " + std::to_string((int)value));
			cursor = (unsigned int)value;
		}
		bool _systemPreparePlay() override
		{
			note("PreparePlay");
			voice = voice || !failPreparePlay;
			return voice;
		}
		void _systemPrepareBuffer() override
		{
			if (sound->isStreamed())
			{
				writeSection = 0;
				filledBytes = buffer->loadStreamChunk(looping, streamRingSize);
			}
			else
			{
				dorvik::Mutex::ScopeLock lock(&buffer->getMutex());
				filledBytes = (int)buffer->getStream().size();
			}
			note("PrepareBuffer " + std::to_string(filledBytes));
		}
		void _systemUpdateGain() override
		{
			float value = gain * sound->getCategory()->_getGain() * sonra::manager->_getGlobalGain();
			if (fadeSpeed != 0.0f)
			{
				value *= fadeTime;
			}
			volume = std::clamp(value, 0.0f, 1.0f);
			note("UpdateGain");
		}
		void _systemUpdatePitch() override
		{
			frequency = (float)buffer->getSamplingRate() * pitch;
			note("UpdatePitch");
		}
		void _systemPlay() override
		{
			playing = true;
			voiceLooping = looping || sound->isStreamed();
			note("Play");
		}
		int _systemStop() override
		{
			note("Stop");
			playing = false;
			const int consumed = stopConsumed;
			stopConsumed = 0;
			return consumed;
		}
		void _systemUpdateNormal() override { ++queries["UpdateNormal"]; }
		int _systemUpdateStream() override
		{
			note("UpdateStream");
			return consumedPerUpdate;
		}

		// The journal's lines for this player, without the player's own prefix.
		std::vector<std::string> calls() const
		{
			std::vector<std::string> result;
			const std::string prefix = getName() + ": ";
			for (const std::string& line : journal)
			{
				if (line.compare(0, prefix.size(), prefix) == 0)
				{
					result.push_back(line.substr(prefix.size()));
				}
			}
			return result;
		}

	private:
		std::vector<std::string>& journal;

		void note(const std::string& call) { journal.push_back(getName() + ": " + call); }
	};

	class RecordingAudioManager : public sonra::AudioManager
	{
	public:
		RecordingAudioManager(sonra::AudioSystemType type, void* backendId, bool threaded, float updateTime, const dstr& deviceName,
		                      bool deviceOpens)
		    : sonra::AudioManager(backendId, threaded, updateTime, deviceName)
		{
			name = type == sonra::AudioSystemType::SDL ? "SDL" : "Disabled";
			enabled = type == sonra::AudioSystemType::SDL && deviceOpens;
		}

		// Every voice operation as "<sound>: <call>"; written under the manager lock.
		std::vector<std::string> journal;
		std::atomic<int> conversions{0};

		sonra::Player* _createSystemPlayer(sonra::Sound* sound) override { return new RecordingPlayer(sound, journal); }
		void _convertStream(sonra::Source*, dorvik::Stream&) override { ++conversions; }
		void _suspendSystem() override { journal.push_back("SuspendSystem"); }
		void _resumeSystem() override { journal.push_back("ResumeSystem"); }
	};

	// sonra::init over the recording back-end for the object's life; sonra::destroy at its end.
	class RecordingAudio
	{
	public:
		struct Options
		{
			sonra::AudioSystemType type = sonra::AudioSystemType::Default;
			bool threaded = false;
			float updateTime = 0.01f;
			bool deviceOpens = true;
		};

		RecordingAudio() : RecordingAudio(Options()) {}
		explicit RecordingAudio(Options options)
		{
			sonra::detail::setManagerMaker(
			    [options](sonra::AudioSystemType type, void* backendId, bool threaded, float updateTime, const dstr& deviceName)
			    { return new RecordingAudioManager(type, backendId, threaded, updateTime, deviceName, options.deviceOpens); });
			sonra::init(this, options.type, options.threaded, options.updateTime, "device");
		}
		~RecordingAudio()
		{
			sonra::destroy();
			sonra::detail::setManagerMaker(nullptr);
		}
		RecordingAudio(const RecordingAudio&) = delete;
		RecordingAudio& operator=(const RecordingAudio&) = delete;

		RecordingAudioManager* manager() const { return static_cast<RecordingAudioManager*>(sonra::manager); }
		dorvik::Mutex* lock() const { return &sonra::manager->getMutex(); }
	};

	inline RecordingPlayer* recording(sonra::Player* player)
	{
		return static_cast<RecordingPlayer*>(player);
	}
} // namespace support
