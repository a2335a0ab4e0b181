/*
 * Ties a sound's file name and category to a Buffer that it creates, owns and registers with the
 * global manager, which must therefore exist when a sound is made or destroyed. Queries about the
 * audio data pass to that buffer.
 */
#include "sonra/Sound.h"

#include "bindra/Marshal.h"
#include "sonra/AudioManager.h"
#include "sonra/Buffer.h"
#include "sonra/sonra.h"

namespace sonra
{
	Sound::Sound(const dstr& filename, Category* category, const dstr& name) : name(name), filename(filename), category(category)
	{
		buffer = new Buffer(this);
		manager->_addBuffer(buffer);
	}

	Sound::~Sound()
	{
		// Scripts still holding the sound get an error instead of a dangling pointer.
		bindra::forgetObject(this);
		// Unregistered before the delete, so that the manager is not left with a freed buffer.
		manager->_removeBuffer(buffer);
		delete buffer;
	}

	int Sound::getSize() const
	{
		return buffer->getSize();
	}

	int Sound::getChannels() const
	{
		return buffer->getChannels();
	}

	int Sound::getSamplingRate() const
	{
		return buffer->getSamplingRate();
	}

	int Sound::getBitsPerSample() const
	{
		return buffer->getBitsPerSample();
	}

	float Sound::getDuration() const
	{
		return buffer->getDuration();
	}

	Format Sound::getFormat() const
	{
		// Judged from the file's name alone; the buffer is not asked.
		return Format::fromFilename(filename);
	}

	bool Sound::isStreamed() const
	{
		return buffer->isStreamed();
	}

	bool Sound::isLoaded() const
	{
		return buffer->isLoaded();
	}

	int Sound::getSourceSize() const
	{
		return buffer->getSourceSize();
	}
} // namespace sonra
