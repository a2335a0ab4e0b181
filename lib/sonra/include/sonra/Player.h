#pragma once

#include <cstdint>

#include "dorvik/String.h"
#include "sonra/OwnedMutex.h"

namespace sonra
{
	class Buffer;
	class Category;
	class Sound;

	// Plays one sound: gain, pitch, looping, pause and fades, driving a back-end voice through the
	// _system operations. A streamed sound's player reads the file through a buffer of its own.
	// Actions (play, pause, stop) need the manager lock held; the Locked forms take it.
	class Player
	{
		friend class AudioManager;

	public:
		// The streaming ring of a voice: sections of this size, eight of them.
		static constexpr int streamSectionSize = 32768;
		static constexpr int streamRingSize = 262144;

		explicit Player(Sound* sound);
		virtual ~Player();
		Player(const Player&) = delete;
		Player& operator=(const Player&) = delete;

		float getGain();
		// Clamped to 0..1.
		void setGain(float value);
		float getPitch();
		// Clamped to 0.01..100.
		void setPitch(float value);
		Sound* getSound() const { return sound; }
		Category* getCategory() const;
		Buffer* getBuffer() const { return buffer; }
		const dstr& getName() const;
		const dstr& getFilename() const;
		float getDuration() const;
		int getSize() const;
		int getBufferSize() const;
		int getSourceSize() const;
		// Sample frames played, capped at the sound's length; wraps for a looping stream.
		unsigned int getSamplePosition();
		float getTimePosition();
		bool isPlaying();
		bool isPaused();
		bool isFading();
		bool isFadingIn();
		bool isFadingOut();
		bool isAsyncPlayQueued();
		bool isLooping() const { return looping; }

		void play(float fadeTime = 0.0f, bool looping = false);
		// Starts once the buffer is decoded, from a later update pass.
		void playAsync(float fadeTime = 0.0f, bool looping = false);
		void stop(float fadeTime = 0.0f);
		void pause(float fadeTime = 0.0f);
		void playLocked(float fadeTime = 0.0f, bool looping = false);
		void stopLocked(float fadeTime = 0.0f);

		// The update pass's step; caller holds the manager lock.
		virtual void _update(float timeDelta);

		// Back-end voice operations; the base has no voice.
		virtual bool _systemIsPlaying() { return false; }
		virtual unsigned int _systemGetBufferPosition() { return 0; }
		virtual bool _systemNeedsStreamedPositionCorrection() { return true; }
		virtual float _systemGetOffset() { return 0.0f; }
		virtual void _systemSetOffset(float /*value*/) {}
		virtual bool _systemPreparePlay() { return true; }
		virtual void _systemPrepareBuffer() {}
		virtual void _systemUpdateGain() {}
		virtual void _systemUpdatePitch() {}
		virtual void _systemPlay() {}
		// Bytes of a stream consumed since the last refill.
		virtual int _systemStop() { return 0; }
		virtual void _systemUpdateNormal() {}
		// Bytes consumed and refilled.
		virtual int _systemUpdateStream() { return 0; }

		// Playing or waiting for an asynchronous start.
		bool _isActive();
		// Waiting for an asynchronous start whose buffer is ready.
		bool _isReadyForAsyncStart();
		// Fields for back-ends and the manager; caller holds the manager lock.
		bool _isPaused() const { return paused; }
		float _getGain() const { return gain; }
		float _getPitch() const { return pitch; }
		float _getFadeSpeed() const { return fadeSpeed; }
		float _getFadeTime() const { return fadeTime; }
		float _getOffset() const { return offset; }
		int _getProcessedByteCount() const { return processedByteCount; }

	protected:
		float gain = 1.0f;
		float pitch = 1.0f;
		bool paused = false;
		bool looping = false;
		float fadeSpeed = 0.0f;
		float fadeTime = 0.0f;
		float offset = 0.0f;
		Sound* sound = nullptr;
		Buffer* buffer = nullptr;
		int writeSection = 0;
		int processedByteCount = 0;
		// Guarded by mutex: also read without the manager lock.
		bool asyncPlayQueued = false;
		OwnedMutex mutex;

		void _setAsyncPlayQueued(bool value);
		bool _getAsyncPlayQueued();
		// The voice starts from the prepared buffer (restoring a paused offset) unless it plays.
		void _startVoice();
		// Starts a queued asynchronous play whose buffer is ready.
		void _startAsync();
		// The stop step shared by stop and pause: a fade-out, or the voice stopped now.
		void _stopSound(float fadeTime);
		void _setFade(float fadeTime);
		// Reduces the consumed bytes of a looping stream to the sound's length.
		void _wrapProcessedBytes();
	};
} // namespace sonra
