#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sonra::detail
{
	// The voices of the SDL back-end mixed into one stereo float stream, pulled frame by frame by
	// whoever drives it: the device's callback, or a test standing in for it as a virtual clock.
	// A voice keeps the buffer contract the players rely on: a play cursor in bytes, play once or
	// looping, set position, volume in hundredths of a dB, frequency, wrapped writes.
	// Every call takes the mixer's own lock only, always last (manager, player, buffer, loader queue,
	// mixer); mix takes nothing else, allocates nothing, logs nothing.
	class VoiceMixer
	{
	public:
		// The limit of a voice's frequency, reported as the device's maximum.
		static constexpr unsigned int maxFrequency = 200000;
		static constexpr unsigned int minFrequency = 100;

		class Voice;

		explicit VoiceMixer(int deviceRate);
		~VoiceMixer();
		VoiceMixer(const VoiceMixer&) = delete;
		VoiceMixer& operator=(const VoiceMixer&) = delete;

		int getDeviceRate() const { return deviceRate; }
		// Zeroed PCM of bytes bytes: channels 1-2, bits 8 (unsigned) or 16 (signed little-endian).
		// Null for 0 bytes, a rate of 0 or another format.
		Voice* create(int bytes, int channels, int rate, int bits);
		void release(Voice* voice);
		int getVoiceCount();

		bool isPlaying(Voice* voice);
		bool isLooping(Voice* voice);
		// The offset of the next byte the mixer consumes.
		unsigned int getPlayCursor(Voice* voice);
		// Rounded down to a whole frame; false (cursor kept) at or beyond the end.
		bool setPlayCursor(Voice* voice, unsigned int position);
		// Starts at the cursor; a playing voice only takes the looping flag.
		void play(Voice* voice, bool looping);
		// Keeps the cursor.
		void stop(Voice* voice);
		// Hundredths of a dB, clamped to -10000..0; -10000 is silence.
		void setVolume(Voice* voice, int volume);
		int getVolume(Voice* voice);
		// Samples per second; 0 restores the voice's own rate; false (rate kept) outside 100..maxFrequency.
		bool setFrequency(Voice* voice, unsigned int frequency);
		unsigned int getFrequency(Voice* voice);
		// Copies length bytes from offset (zeros of the voice's silence for a null source), wrapping
		// past the end into the start. False for a length of 0 or above the size, or an offset at or
		// beyond the end.
		bool write(Voice* voice, int offset, const void* source, int length);
		// Bytes of PCM the voice holds; fixed at creation.
		int getSize(Voice* voice);

		// Adds every playing voice into frames stereo frames of output (which it zeroes first) and
		// advances their cursors; the result is clipped to -1..1.
		void mix(float* output, int frames);

		// The gain of a volume in hundredths of a dB.
		static float gainOf(int volume);

	private:
		const int deviceRate;
		std::mutex mutex;
		std::vector<std::unique_ptr<Voice>> voices;

		void _mixVoice(Voice& voice, float* output, int frames);
	};
} // namespace sonra::detail
