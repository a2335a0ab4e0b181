/*
 * Drives one mixer voice for one sound. _systemPreparePlay makes the voice, _systemPrepareBuffer
 * fills it, and _systemPlay starts it; until the voice exists the other calls do nothing or return
 * zero. A streamed sound uses the voice as a ring: _systemUpdateStream compares the play cursor
 * with writeSection, loads as many sections as were passed and writes them there. filledSections
 * counts decoded data only, while queuedSections also counts silence, so the stream ends when the
 * first reaches zero.
 */
#include "audiosystems/SDL2/SDL2_Player.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Log.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/Category.h"
#include "sonra/Sound.h"
#include "sonra/Source.h"
#include "sonra/sonra.h"

namespace sonra
{
	namespace
	{
		constexpr int sectionCount = Player::streamRingSize / Player::streamSectionSize;

		int modSections(int value)
		{
			// The remainder of a negative number is negative in C++, so the ring size is added
			// before the second one: -5 % 8 is -5, and the result is 3.
			return ((value % sectionCount) + sectionCount) % sectionCount;
		}
	} // namespace

	SDL2_Player::SDL2_Player(Sound* sound, detail::VoiceMixer* mixer, unsigned int maxSampleRate)
	    : Player(sound), mixer(mixer), maxSampleRate(maxSampleRate)
	{
	}

	SDL2_Player::~SDL2_Player()
	{
		if (voice != nullptr)
		{
			// The mixer owns the voice and is not owned here, so a player must be deleted while
			// its mixer still exists.
			mixer->release(voice);
		}
	}

	bool SDL2_Player::_systemIsPlaying()
	{
		return voice != nullptr && mixer->isPlaying(voice);
	}

	unsigned int SDL2_Player::_systemGetBufferPosition()
	{
		return voice != nullptr ? mixer->getPlayCursor(voice) : 0;
	}

	float SDL2_Player::_systemGetOffset()
	{
		return (float)_systemGetBufferPosition();
	}

	void SDL2_Player::_systemSetOffset(float value)
	{
		if (voice != nullptr)
		{
			// Offsets are bytes, not seconds. A negative one becomes 0; one at or past the end is
			// refused by the mixer and the cursor stays.
			mixer->setPlayCursor(voice, value > 0.0f ? (unsigned int)value : 0);
		}
	}

	bool SDL2_Player::_systemPreparePlay()
	{
		if (voice != nullptr)
		{
			return true;
		}
		if (mixer == nullptr)
		{
			return false;
		}
		const int bytes = sound->isStreamed() ? streamRingSize : buffer->getSize();
		voice = mixer->create(bytes, buffer->getChannels(), buffer->getSamplingRate(), buffer->getBitsPerSample());
		if (voice == nullptr)
		{
			// The voice depends only on the sound's properties: it will never be made, so a waiting
			// asynchronous play ends here instead of keeping a silent player queued for ever.
			_setAsyncPlayQueued(false);
			return false;
		}
		return true;
	}

	void SDL2_Player::_advanceWriteSection(int count)
	{
		queuedSections += count;
		writeSection = modSections(writeSection + count);
	}

	bool SDL2_Player::_write(const unsigned char* data, int have, int total)
	{
		const int size = mixer->getSize(voice);
		const int offset = sound->isStreamed() ? writeSection * streamSectionSize : 0;
		// A streamed write starts at the write section, any other at byte 0. A total of zero or
		// more than the voice holds is refused here, and the callers then leave the ring counts as
		// they were.
		if (total <= 0 || total > size || offset >= size)
		{
			dlog::error(logTag, "Cannot lock buffer for: " + sound->getFilename());
			return false;
		}
		have = std::clamp(have, 0, total);
		if (have > 0)
		{
			mixer->write(voice, offset, data, have);
		}
		if (have < total)
		{
			// Data may end exactly at the end of the ring, an offset the mixer refuses, so the
			// silence wraps: two sections of data at section 6 put it at section 0.
			mixer->write(voice, (offset + have) % size, nullptr, total - have);
		}
		return true;
	}

	void SDL2_Player::_fillData(int sectionSize, int count)
	{
		bool written = false;
		{
			// The lock covers the copy, as the voice is filled straight from the buffer's stream.
			dorvik::Mutex::ScopeLock lock(&buffer->getMutex());
			dorvik::Stream& stream = buffer->getStream();
			const int total = sectionSize * count;
			// A chunk shorter than its sections (the end of a sound played once) goes on with silence.
			const int have = (int)std::min<int64_t>(stream.size(), total);
			written = _write(have > 0 ? &stream[0] : nullptr, have, total);
		}
		if (written && sound->isStreamed())
		{
			_advanceWriteSection(count);
		}
	}

	void SDL2_Player::_fillSilence(int count)
	{
		if (_write(nullptr, 0, count * streamSectionSize) && sound->isStreamed())
		{
			_advanceWriteSection(count);
		}
	}

	void SDL2_Player::_systemPrepareBuffer()
	{
		if (voice == nullptr)
		{
			return;
		}
		if (!sound->isStreamed())
		{
			int size = 0;
			{
				dorvik::Mutex::ScopeLock lock(&buffer->getMutex());
				// The size is read in a scope of its own, so the lock is free again when _fillData
				// takes it.
				size = (int)buffer->getStream().size();
			}
			_fillData(size, 1);
			return;
		}
		if (paused)
		{
			_topUpPausedRing();
			return;
		}
		// A fresh start fills the whole ring from section 0. It adds to both counts, so it relies
		// on a full _systemStop having cleared them.
		writeSection = 0;
		const int bytes = buffer->loadStreamChunk(looping, streamRingSize);
		// Rounded up, so a partly filled section counts as data: two and a half sections give 3,
		// and the other five are filled with silence below.
		const int sections = (bytes + streamSectionSize - 1) / streamSectionSize;
		filledSections += sections;
		if (sections > 0)
		{
			_fillData(streamSectionSize, sections);
		}
		if (queuedSections < sectionCount)
		{
			_fillSilence(sectionCount - queuedSections);
		}
	}

	void SDL2_Player::_topUpPausedRing()
	{
		const int count = sectionCount - queuedSections;
		if (count <= 0)
		{
			return;
		}
		// The pause left writeSection on the section under the cursor, with the queued sections from
		// there on still unplayed: the file goes on after them, in the sections the cursor has left.
		// Writing at writeSection itself would overwrite what is still to be heard.
		const int resumeSection = writeSection;
		// With writeSection 2 and 5 sections queued, the new data goes to sections 7, 0 and 1.
		writeSection = modSections(writeSection + queuedSections);
		const int bytes = buffer->loadStreamChunk(looping, count * streamSectionSize);
		const int sections = (bytes + streamSectionSize - 1) / streamSectionSize;
		filledSections += sections;
		if (sections > 0)
		{
			_fillData(streamSectionSize, sections);
		}
		if (queuedSections < sectionCount)
		{
			_fillSilence(sectionCount - queuedSections);
		}
		// Back to the section under the cursor: _consumedSections measures from here, and any
		// other value would report sections as played that were not.
		writeSection = resumeSection;
	}

	void SDL2_Player::_systemUpdateGain()
	{
		if (voice == nullptr)
		{
			return;
		}
		float value = gain * sound->getCategory()->_getGain() * manager->_getGlobalGain();
		if (fadeSpeed != 0.0f)
		{
			value *= fadeTime;
		}
		int volume = -10000;
		if (value > 0.0f)
		{
			const float limited = std::min(value, 1.0f);
			// Hundredths of a dB, on a curve steeper than linear: 0.5 gives -752, which the mixer
			// turns into a gain of about 0.42. Zero never gets here, as its logarithm is not
			// finite.
			volume = (int)((float)std::log10((double)limited) * 0.25f * 10000.0f);
		}
		mixer->setVolume(voice, volume);
	}

	void SDL2_Player::_systemUpdatePitch()
	{
		if (voice == nullptr)
		{
			return;
		}
		unsigned int frequency = (unsigned int)((float)buffer->getSamplingRate() * pitch);
		// The mixer refuses a rate above its limit and would keep the old one. 44100 at pitch 5 is
		// 220500 and becomes 200000.
		frequency = std::min(frequency, maxSampleRate);
		// Below the mixer's lowest rate the voice keeps the frequency it has.
		mixer->setFrequency(voice, frequency);
	}

	void SDL2_Player::_systemPlay()
	{
		if (voice != nullptr)
		{
			// A streamed voice has to loop even for a sound played once, since the cursor must run
			// round the ring; filledSections decides when it ends.
			mixer->play(voice, looping || sound->isStreamed());
		}
	}

	int SDL2_Player::_consumedSections()
	{
		// With writeSection 6 and the cursor in section 1 this gives 3: sections 6, 7 and 0 are
		// done. A full lap reads as 0, so the update pass must come round before the cursor laps
		// the ring.
		return modSections((int)(mixer->getPlayCursor(voice) / (unsigned int)streamSectionSize) - writeSection);
	}

	int SDL2_Player::_systemStop()
	{
		if (voice == nullptr)
		{
			return 0;
		}
		// Stopped first, so the cursor stands still while the sections are counted.
		mixer->stop(voice);
		int consumed = 0;
		if (sound->isStreamed() && paused)
		{
			// A pause keeps the unplayed sections and moves writeSection up to the cursor, where
			// _topUpPausedRing expects it. The return value is the bytes passed since the last
			// fill.
			const int count = _consumedSections();
			writeSection = modSections(writeSection + count);
			filledSections = std::max(0, filledSections - count);
			queuedSections = std::max(0, queuedSections - count);
			consumed = count * streamSectionSize;
		}
		else if (sound->isStreamed())
		{
			writeSection = 0;
			filledSections = 0;
			queuedSections = 0;
			dorvik::Mutex::ScopeLock lock(&buffer->getMutex());
			if (buffer->getSource()->isOpen())
			{
				buffer->getSource()->rewind();
			}
		}
		if (!paused)
		{
			_systemSetOffset(0.0f);
		}
		return consumed;
	}

	int SDL2_Player::_systemUpdateStream()
	{
		if (voice == nullptr)
		{
			return 0;
		}
		if (filledSections == 0)
		{
			stop(0.0f);
			return 0;
		}
		const int count = _consumedSections();
		if (count == 0)
		{
			return 0;
		}
		filledSections = std::max(0, filledSections - count);
		queuedSections = std::max(0, queuedSections - count);
		const int bytes = buffer->loadStreamChunk(looping, count * streamSectionSize);
		const int sections = (bytes + streamSectionSize - 1) / streamSectionSize;
		if (sections > 0)
		{
			_fillData(streamSectionSize, sections);
			filledSections += sections;
		}
		// Once the file runs out, silence replaces the played sections, so the looping ring does
		// not repeat old sound while the last data plays.
		if (!looping && queuedSections < sectionCount)
		{
			_fillSilence(sectionCount - queuedSections);
		}
		if (filledSections == 0)
		{
			stop(0.0f);
			return 0;
		}
		return count * streamSectionSize;
	}
} // namespace sonra
