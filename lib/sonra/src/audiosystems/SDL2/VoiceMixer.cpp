/*
 * Mixes PCM voices into one stereo float stream. Callers create a voice, write bytes into it and
 * start it; mix then adds each playing voice through _mixVoice, which resamples it to the device
 * rate and moves its cursor. One mutex guards the voice list and the state that changes during
 * playback, so slow work such as allocating, freeing or copying a whole sound is kept outside it.
 * Apart from release, the calls use the voice pointer unchecked: it must come from create and not
 * yet be released.
 */
#include "audiosystems/SDL2/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonra::detail
{
	// While the voice lives, frame stays below frames and phase below the device rate; sample and
	// the interpolation depend on both.
	class VoiceMixer::Voice
	{
	public:
		std::vector<uint8_t> data;
		int channels = 0;
		int rate = 0;
		int bits = 0;
		int blockAlign = 0;
		uint32_t frames = 0;
		bool playing = false;
		bool looping = false;
		// The next frame to consume and how far the resampler stands past it, in 1/deviceRate steps:
		// whole integers, so a rate ratio such as 88200/48000 never drifts.
		uint32_t frame = 0;
		uint32_t phase = 0;
		unsigned int frequency = 0;
		int volume = 0;
		float gain = 1.0f;

		float sample(uint32_t index, int channel) const
		{
			const size_t at = (size_t)index * (size_t)blockAlign + (size_t)(channel * (bits / 8));
			if (bits == 8)
			{
				// Unsigned 8-bit sound has its zero at 128: a byte of 192 gives 0.5, and 0 gives
				// -1.
				return ((float)data[at] - 128.0f) / 128.0f;
			}
			// Low byte first, whatever the machine's own order: bytes 0x00 0xC0 make 49152, which
			// as a signed value is -16384, or -0.5.
			const int16_t value = (int16_t)(uint16_t)(data[at] | (data[at + 1] << 8));
			return (float)value / 32768.0f;
		}
	};

	VoiceMixer::VoiceMixer(int deviceRate) : deviceRate(deviceRate) {}

	VoiceMixer::~VoiceMixer() = default;

	float VoiceMixer::gainOf(int volume)
	{
		// The lowest volume is true silence; the formula alone would leave a gain of 0.00001. For
		// the rest, -2000 gives 0.1, and a positive volume counts as 0, a gain of 1.
		if (volume <= -10000)
		{
			return 0.0f;
		}
		return (float)std::pow(10.0, std::min(volume, 0) / 2000.0);
	}

	VoiceMixer::Voice* VoiceMixer::create(int bytes, int channels, int rate, int bits)
	{
		if (bytes <= 0 || rate <= 0 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
		{
			return nullptr;
		}
		auto voice = std::make_unique<Voice>();
		voice->blockAlign = channels * bits / 8;
		// 16-bit stereo takes 4 bytes a frame. Bytes after the last whole frame are stored but
		// never played, and a size below one frame gives no voice.
		voice->frames = (uint32_t)(bytes / voice->blockAlign);
		if (voice->frames == 0)
		{
			return nullptr;
		}
		voice->data.assign((size_t)bytes, bits == 8 ? 0x80 : 0);
		voice->channels = channels;
		voice->rate = rate;
		voice->bits = bits;
		voice->frequency = (unsigned int)rate;
		Voice* result = voice.get();
		// The voice is complete before the lock is taken, so mix waits only for the list to grow.
		std::lock_guard<std::mutex> lock(mutex);
		voices.push_back(std::move(voice));
		return result;
	}

	void VoiceMixer::release(Voice* voice)
	{
		// Declared outside the locked scope, so the sound data is freed after the lock is gone and
		// the audio callback does not wait for it.
		std::unique_ptr<Voice> doomed;
		{
			std::lock_guard<std::mutex> lock(mutex);
			auto found = std::find_if(voices.begin(), voices.end(), [voice](const std::unique_ptr<Voice>& v) { return v.get() == voice; });
			if (found == voices.end())
			{
				return;
			}
			doomed = std::move(*found);
			voices.erase(found);
		}
	}

	int VoiceMixer::getVoiceCount()
	{
		std::lock_guard<std::mutex> lock(mutex);
		return (int)voices.size();
	}

	bool VoiceMixer::isPlaying(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		return voice->playing;
	}

	bool VoiceMixer::isLooping(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		return voice->looping;
	}

	unsigned int VoiceMixer::getPlayCursor(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		return voice->frame * (unsigned int)voice->blockAlign;
	}

	bool VoiceMixer::setPlayCursor(Voice* voice, unsigned int position)
	{
		std::lock_guard<std::mutex> lock(mutex);
		const uint32_t frame = position / (unsigned int)voice->blockAlign;
		if (frame >= voice->frames)
		{
			return false;
		}
		voice->frame = frame;
		// The fraction belonged to the old position; keeping it would start the sound between two
		// frames.
		voice->phase = 0;
		return true;
	}

	void VoiceMixer::play(Voice* voice, bool looping)
	{
		std::lock_guard<std::mutex> lock(mutex);
		voice->looping = looping;
		voice->playing = true;
	}

	void VoiceMixer::stop(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		voice->playing = false;
	}

	void VoiceMixer::setVolume(Voice* voice, int volume)
	{
		volume = std::clamp(volume, -10000, 0);
		// Worked out once here, before the lock, so mixing needs only a multiplication per sample.
		const float gain = gainOf(volume);
		std::lock_guard<std::mutex> lock(mutex);
		voice->volume = volume;
		voice->gain = gain;
	}

	int VoiceMixer::getVolume(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		return voice->volume;
	}

	bool VoiceMixer::setFrequency(Voice* voice, unsigned int frequency)
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (frequency == 0)
		{
			voice->frequency = (unsigned int)voice->rate;
			return true;
		}
		if (frequency < minFrequency || frequency > maxFrequency)
		{
			return false;
		}
		voice->frequency = frequency;
		return true;
	}

	unsigned int VoiceMixer::getFrequency(Voice* voice)
	{
		std::lock_guard<std::mutex> lock(mutex);
		return voice->frequency;
	}

	bool VoiceMixer::write(Voice* voice, int offset, const void* source, int length)
	{
		// Read without the lock: the data is never resized after create, as in getSize.
		const int size = (int)voice->data.size();
		if (length <= 0 || length > size || offset < 0 || offset >= size)
		{
			return false;
		}
		// The part that fits before the end; the rest goes to the start. In a voice of 8 bytes, 5
		// bytes at offset 6 are split into 2 and 3.
		const int first = std::min(length, size - offset);
		const uint8_t silence = voice->bits == 8 ? 0x80 : 0;
		auto copy = [&]()
		{
			if (source == nullptr)
			{
				std::memset(voice->data.data() + offset, silence, (size_t)first);
				std::memset(voice->data.data(), silence, (size_t)(length - first));
				return;
			}
			std::memcpy(voice->data.data() + offset, source, (size_t)first);
			if (first < length)
			{
				std::memcpy(voice->data.data(), (const uint8_t*)source + first, (size_t)(length - first));
			}
		};
		std::unique_lock<std::mutex> lock(mutex);
		if (voice->playing)
		{
			// A ring refill behind the cursor: small, and the callback reads this data.
			copy();
			return true;
		}
		// The callback never reads a stopped voice: a whole sound is copied without holding it up,
		// and taking the lock again publishes the bytes before the voice can be played.
		lock.unlock();
		// The lock is not held here, so the caller must not start this voice or write to it from
		// another thread until the call returns.
		copy();
		lock.lock();
		return true;
	}

	int VoiceMixer::getSize(Voice* voice)
	{
		return (int)voice->data.size();
	}

	void VoiceMixer::mix(float* output, int frames)
	{
		std::fill(output, output + (size_t)frames * 2, 0.0f);
		{
			std::lock_guard<std::mutex> lock(mutex);
			for (const std::unique_ptr<Voice>& voice : voices)
			{
				if (voice->playing)
				{
					_mixVoice(*voice, output, frames);
				}
			}
		}
		// Clipped after all voices are added, so loud voices of opposite sign can still cancel
		// out. The output belongs to the caller, so this needs no lock.
		for (int i = 0; i < frames * 2; ++i)
		{
			output[i] = std::clamp(output[i], -1.0f, 1.0f);
		}
	}

	void VoiceMixer::_mixVoice(Voice& voice, float* output, int frames)
	{
		const uint32_t rate = (uint32_t)deviceRate;
		const int right = voice.channels - 1;
		for (int i = 0; i < frames; ++i)
		{
			// The neighbour to blend with: past the last frame a looping voice takes frame 0, and
			// one played once holds its last frame.
			const uint32_t next = voice.frame + 1 < voice.frames ? voice.frame + 1 : (voice.looping ? 0 : voice.frame);
			const float t = (float)voice.phase / (float)rate;
			for (int c = 0; c < 2; ++c)
			{
				// A mono voice has only channel 0, which then feeds both sides.
				const int channel = std::min(c, right);
				const float a = voice.sample(voice.frame, channel);
				const float b = voice.phase > 0 ? voice.sample(next, channel) : a;
				output[i * 2 + c] += (a + (b - a) * t) * voice.gain;
			}
			// At 88200 on a 48000 device the first step moves 1 frame and leaves 40200; the second
			// reaches 128400, moves 2 and leaves 32400.
			const uint64_t phase = (uint64_t)voice.phase + voice.frequency;
			voice.phase = (uint32_t)(phase % rate);
			const uint64_t frame = (uint64_t)voice.frame + phase / rate;
			if (frame < voice.frames)
			{
				voice.frame = (uint32_t)frame;
			}
			else if (voice.looping)
			{
				// A remainder, not a reset to 0: one step may cross the end by several frames, and
				// the excess must carry over to keep the loop in time.
				voice.frame = (uint32_t)(frame % voice.frames);
			}
			else
			{
				// The end of a sound played once: stopped, back at the start.
				voice.playing = false;
				voice.frame = 0;
				voice.phase = 0;
				return;
			}
		}
	}
} // namespace sonra::detail
