/*
 * Plays one sound through back-end hooks, the _system methods, and handles fading, pausing and
 * queued starts around them. play starts the voice at once, while playAsync only queues the decode
 * and the start, which _startAsync carries out later. stop and pause either end the voice
 * immediately or set a negative fadeSpeed that _update brings to its end. Most of the state is
 * guarded by the manager's lock, which play, stop and pause expect to be held already; the queued
 * flag has the player's own mutex.
 */
#include "sonra/Player.h"

#include <algorithm>

#include "bindra/Marshal.h"
#include "dorvik/Log.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"

namespace sonra
{
	Player::Player(Sound* sound) : sound(sound)
	{
		if (sound->isStreamed())
		{
			// Each streamed player reads the file on its own.
			buffer = new Buffer(sound);
			manager->_addBuffer(buffer);
		}
		else
		{
			buffer = sound->getBuffer();
		}
	}

	Player::~Player()
	{
		bindra::forgetObject(this);
		// A buffer other than the sound's shared one belongs to this player, and the manager must
		// forget it before it is deleted.
		if (buffer != sound->getBuffer())
		{
			manager->_removeBuffer(buffer);
			delete buffer;
		}
	}

	float Player::getGain()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return gain;
	}

	void Player::setGain(float value)
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		gain = std::clamp(value, 0.0f, 1.0f);
		_systemUpdateGain();
	}

	float Player::getPitch()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return pitch;
	}

	void Player::setPitch(float value)
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		pitch = std::clamp(value, 0.01f, 100.0f);
		_systemUpdatePitch();
	}

	Category* Player::getCategory() const
	{
		return sound->getCategory();
	}

	const dstr& Player::getName() const
	{
		return sound->getName();
	}

	const dstr& Player::getFilename() const
	{
		return sound->getFilename();
	}

	float Player::getDuration() const
	{
		return buffer->getDuration();
	}

	int Player::getSize() const
	{
		return buffer->getSize();
	}

	int Player::getBufferSize() const
	{
		return buffer->getSourceSize();
	}

	int Player::getSourceSize() const
	{
		return buffer->getSourceSize();
	}

	unsigned int Player::getSamplePosition()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		unsigned int position = _systemGetBufferPosition();
		if (sound->isStreamed() && _systemNeedsStreamedPositionCorrection())
		{
			// The distance from the write section, wrapped round the ring, is added to the bytes
			// already processed. With a ring of 4096, sections of 1024, writeSection 3 and
			// position 512, 512 - 3072 wraps to 1536. The mask works only if the ring size is a
			// power of two.
			position = ((position - (unsigned int)(writeSection * streamSectionSize)) & (unsigned int)(streamRingSize - 1)) +
			           (unsigned int)processedByteCount;
		}
		position = std::min(position, (unsigned int)sound->getSize());
		// Bytes per sample frame: 16-bit stereo gives 2 * 16 * 0.125 = 4, so byte 4000 is frame
		// 1000.
		const float frameBytes = (float)buffer->getChannels() * (float)buffer->getBitsPerSample() * 0.125f;
		return frameBytes > 0.0f ? (unsigned int)((float)position / frameBytes) : 0;
	}

	float Player::getTimePosition()
	{
		const unsigned int samples = getSamplePosition();
		const int rate = buffer->getSamplingRate();
		// The rate stays 0 for a file that could not be read.
		return rate > 0 ? (float)samples / (float)rate : 0.0f;
	}

	bool Player::isPlaying()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		// A player fading out counts as no longer playing, although its voice still sounds.
		return _isActive() && !(fadeSpeed < 0.0f);
	}

	bool Player::isPaused()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		// True only once the fade-out of a pause has finished.
		return paused && fadeSpeed == 0.0f;
	}

	bool Player::isFading()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return fadeSpeed != 0.0f;
	}

	bool Player::isFadingIn()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return fadeSpeed > 0.0f;
	}

	bool Player::isFadingOut()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return fadeSpeed < 0.0f;
	}

	bool Player::isAsyncPlayQueued()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return _isReadyForAsyncStart();
	}

	void Player::_setAsyncPlayQueued(bool value)
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		asyncPlayQueued = value;
	}

	bool Player::_getAsyncPlayQueued()
	{
		dorvik::Mutex::ScopeLock lock(&mutex);
		return asyncPlayQueued;
	}

	bool Player::_isActive()
	{
		return _systemIsPlaying() || _getAsyncPlayQueued();
	}

	bool Player::_isReadyForAsyncStart()
	{
		if (!_getAsyncPlayQueued())
		{
			return false;
		}
		// A decode the loader gave up (a file it could not open) leaves the buffer neither loaded nor
		// queued: the play goes on without data instead of waiting for ever.
		return buffer->isStreamed() || buffer->isLoaded() || !buffer->isAsyncLoadQueued();
	}

	void Player::_setFade(float time)
	{
		// A time of 2 gives a speed of 0.5, so a rise from 0 takes 2, but one from 0.5 only 1.
		if (time > 0.0f)
		{
			// The factor rises from wherever it stands.
			fadeSpeed = 1.0f / time;
		}
		else
		{
			fadeTime = 1.0f;
			fadeSpeed = 0.0f;
		}
	}

	void Player::_startVoice()
	{
		// The data must be there before the back-end takes the buffer; this call may block on a
		// queued decode.
		buffer->prepare();
		_systemPrepareBuffer();
		if (paused)
		{
			_systemSetOffset(offset);
		}
		buffer->addPlayer(this);
	}

	void Player::play(float time, bool loop)
	{
		manager->_assertLocked();
		if (!manager->enabled)
		{
			return;
		}
		// While suspended, a play is only noted in suspendedPlayers and no voice starts.
		if (manager->suspended)
		{
			if (!manager->suspendedPlayers.has(this))
			{
				manager->suspendedPlayers.add(this);
			}
			if (!paused)
			{
				looping = loop;
			}
			return;
		}
		if (!_systemPreparePlay())
		{
			return;
		}
		// A paused player resumes with the looping it had, and the loop argument is ignored.
		if (!paused)
		{
			looping = loop;
		}
		// A running fade means the voice plays already: it is turned around, not restarted.
		const bool fading = fadeSpeed != 0.0f;
		if (!fading && !_systemIsPlaying())
		{
			_startVoice();
		}
		_setFade(time);
		_systemUpdateGain();
		_systemUpdatePitch();
		if (!fading)
		{
			_systemPlay();
		}
		// Cleared only now because _startVoice reads it to restore the offset.
		paused = false;
		_setAsyncPlayQueued(false);
	}

	void Player::playAsync(float time, bool loop)
	{
		manager->_assertLocked();
		if (!manager->enabled)
		{
			return;
		}
		if (!paused)
		{
			looping = loop;
		}
		_setFade(time);
		// A streamed buffer has no full decode to queue; _startVoice opens its source later.
		if (!buffer->isStreamed())
		{
			buffer->prepareAsync();
		}
		_setAsyncPlayQueued(true);
	}

	void Player::_startAsync()
	{
		if (!_systemPreparePlay())
		{
			// Stays queued: the next pass tries again.
			return;
		}
		// Looping and fade were already set by playAsync, so only the voice is left to start.
		if (!_systemIsPlaying())
		{
			_startVoice();
		}
		_systemUpdateGain();
		_systemUpdatePitch();
		_systemPlay();
		paused = false;
		_setAsyncPlayQueued(false);
	}

	void Player::stop(float time)
	{
		manager->_assertLocked();
		if (manager->suspended)
		{
			// Otherwise the stopped player would still be listed among the suspended ones.
			manager->suspendedPlayers.removeAll(this);
		}
		paused = false;
		_stopSound(time);
		// Reset after _stopSound, which stores the current offset; the next play begins at the
		// start.
		offset = 0.0f;
		processedByteCount = 0;
	}

	void Player::pause(float time)
	{
		manager->_assertLocked();
		// A player already marked paused passes, so _update can call again to finish a fade-out.
		if (!_isActive() && !paused)
		{
			dlog::warn(logTag, "Player cannot be paused, it's not playing: " + sound->getName());
			return;
		}
		// Set before _stopSound, which hands it to release so that the buffer keeps this player
		// listed.
		paused = true;
		_stopSound(time);
	}

	void Player::playLocked(float time, bool loop)
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		play(time, loop);
	}

	void Player::stopLocked(float time)
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		stop(time);
	}

	void Player::_wrapProcessedBytes()
	{
		const int size = sound->getSize();
		// For a looping stream of 1000 bytes, a count of 2500 becomes 500, the place within the
		// current round.
		if (size > 0 && sound->isStreamed() && looping && processedByteCount >= size)
		{
			processedByteCount %= size;
		}
	}

	void Player::_stopSound(float time)
	{
		const bool sounding = _systemIsPlaying();
		_setAsyncPlayQueued(false);
		// A silent player has nothing to fade: a fade-out left on it would make the next play take
		// it for a sounding voice and never start it.
		if (time > 0.0f && sounding)
		{
			// _update finishes the fade-out from the current factor.
			fadeSpeed = -1.0f / time;
			return;
		}
		// Read while the voice still exists; after _systemStop the position may be lost.
		offset = _systemGetOffset();
		processedByteCount += _systemStop();
		_wrapProcessedBytes();
		buffer->release(this, paused);
		// The factor drops to silence, so a later fade-in rises from 0.
		fadeTime = 0.0f;
		fadeSpeed = 0.0f;
	}

	void Player::_update(float timeDelta)
	{
		if (_isActive())
		{
			buffer->setIdleTime(0.0f);
			if (!sound->isStreamed())
			{
				_systemUpdateNormal();
			}
			else if (!_getAsyncPlayQueued())
			{
				// Reached only when no start is queued, as a queued player has no running stream
				// to refill.
				processedByteCount += _systemUpdateStream();
				_wrapProcessedBytes();
			}
		}
		else if (paused)
		{
			// A paused player keeps its data.
			buffer->setIdleTime(0.0f);
		}
		if (fadeSpeed == 0.0f)
		{
			return;
		}
		// A fade-out over 0.5 has speed -2, so a step of 0.1 lowers the factor by 0.2.
		fadeTime += fadeSpeed * timeDelta;
		if (fadeTime >= 1.0f && fadeSpeed > 0.0f)
		{
			_systemUpdateGain();
			fadeTime = 1.0f;
			fadeSpeed = 0.0f;
		}
		else if (fadeTime <= 0.0f && fadeSpeed < 0.0f)
		{
			fadeTime = 0.0f;
			fadeSpeed = 0.0f;
			// The paused flag, set when the fade began, tells which ending was asked for. The time
			// 0 makes _stopSound end the voice now instead of starting another fade.
			if (paused)
			{
				pause(0.0f);
			}
			else
			{
				stop(0.0f);
			}
		}
		else
		{
			_systemUpdateGain();
		}
	}
} // namespace sonra
